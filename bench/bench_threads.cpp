// doc.threads: the vector document of bench_vector_pages (A4 pages of 400
// shapes each), 20,000 pages by default, written to a file in the
// "default" and the "fast" compression modes with doc.threads 1, 2, 4 and
// 8. Reports the wall time of each, the ratio of one thread's time to
// each (the other side: the same document, same mode, same process, with
// doc.threads=1, every stream compressed on the caller's thread), the CPU
// time, the core count, the load average before and after, and a CRC-32
// of every output, which must be the same for every thread count of a mode
// (reproducible mode: doc.static_file_id on, info.creation_date off).
//
// The drawing (make_page) is done before the clock starts for each page, as
// in bench_vector_pages: what is timed is the library's work.
//
// Each measurement is repeated, interleaved with the others, and the best
// run counts: the machine is shared, and other work only ever adds time.
//
//   bench_threads [pages=20000] [repetitions=2] [output=/tmp/folvane-bench-threads-PID.pdf]
#include "bench_support.h"
#include "bench_workloads.h"

#include <folvane/folvane.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace benchsupport;

struct timing {
    double seconds = 1e30;
    double cpu = 0;
    long long bytes = 0;
    unsigned long crc = 0;
};

double thread_cpu_seconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

unsigned long file_crc(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    uLong crc = crc32(0, Z_NULL, 0);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize n = in.gcount();
        if (n > 0)
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(n));
    }
    return crc;
}

timing run_library(int pages, const char* path, const char* mode, int threads)
{
    kest::profile_ptr profile = kest::create_profile();
    profile->set("info.creation_date", "0");
    profile->set("doc.static_file_id", "1");
    profile->set("doc.compression", mode);
    profile->set("doc.threads", std::to_string(threads).c_str());
    Shapes rnd;
    std::vector<Shape> page;
    page.reserve(k_shapes_per_page);
    remove_output(path);
    // The CPU time of all threads is read once, before and after: read per
    // page, getrusage would visit every worker's counters 40,000 times
    // inside the timed part. The drawing's own CPU time is taken off, read
    // on the caller's thread alone.
    double t = 0;
    double drawing_cpu = 0;
    const double cpu_start = cpu_seconds();
    {
        auto t0 = std::chrono::steady_clock::now();
        kest::document_ptr doc = kest::create_file(path, profile.get());
        for (int i = 0; i < pages; ++i) {
            t += seconds_since(t0);
            const double d0 = thread_cpu_seconds();
            make_page(rnd, page);
            drawing_cpu += thread_cpu_seconds() - d0;
            t0 = std::chrono::steady_clock::now();
            doc->page_start(k_a4_width, k_a4_height);
            draw_page(doc->page().canvas(), page.data(), page.data() + page.size());
            doc->page_end();
        }
        doc->finalize_doc();
        doc.reset();
        t += seconds_since(t0);
    }
    const double cpu = cpu_seconds() - cpu_start - drawing_cpu;
    timing r;
    r.seconds = t;
    r.cpu = cpu;
    r.bytes = file_bytes(path);
    r.crc = file_crc(path);
    return r;
}

std::string load_average()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
    const std::string path = output_path(argc, argv, 3, "threads");
    const char* modes[] = {"default", "fast"};
    const int counts[] = {1, 2, 4, 8};
    timing best[2][4];

    std::printf("doc.threads: %d vector pages, best of %d; %ld cores online "
                "(hardware_concurrency %u)\n",
                pages, repetitions, sysconf(_SC_NPROCESSORS_ONLN),
                std::thread::hardware_concurrency());
    std::printf("load average before: %s\n", load_average().c_str());
    for (int rep = 0; rep < repetitions; ++rep)
        for (int m = 0; m < 2; ++m)
            for (int c = 0; c < 4; ++c) {
                const timing r = run_library(pages, path.c_str(), modes[m], counts[c]);
                timing& b = best[m][c];
                if (rep > 0 && (r.crc != b.crc || r.bytes != b.bytes)) {
                    std::printf("FAIL: %s, %d threads: output differs between runs\n", modes[m],
                                counts[c]);
                    return 1;
                }
                if (r.seconds < b.seconds)
                    b = r;
            }
    std::printf("load average after:  %s\n", load_average().c_str());
    bool same = true;
    for (int m = 0; m < 2; ++m) {
        std::printf("%s mode\n", modes[m]);
        for (int c = 0; c < 4; ++c) {
            const timing& r = best[m][c];
            const bool equal = r.crc == best[m][0].crc && r.bytes == best[m][0].bytes;
            same = same && equal;
            std::printf("  threads %d: %7.3f s wall, %7.3f s CPU, %6.2f MB, crc32 %08lx%s; "
                        "1 thread / this: %5.2f\n",
                        counts[c], r.seconds, r.cpu, r.bytes / 1e6, r.crc,
                        equal ? " (same as 1 thread)" : " DIFFERS", best[m][0].seconds / r.seconds);
        }
    }
    remove_output(path.c_str());
    if (!same) {
        std::printf("FAIL: the outputs differ between thread counts\n");
        return 1;
    }
    return 0;
}
