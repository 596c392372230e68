// Writes documents of vector art (1000 A4 pages of 400 shapes each by
// default: lines, rectangles, circles and curves, the line width and dash
// changing from shape to shape) and reports seconds, output size and peak
// memory, in each compression mode (doc.compression). In the same run it
// measures what zlib, libdeflate and ISA-L alone need to compress the same
// content, page by page as the library does, and prints the ratios of the
// modes to the "zlib" mode.
//
// Each measurement is repeated, interleaved with the others, and the best
// run counts: the machine is shared, and other work only ever adds time.
//
//   bench_vector_pages [pages=1000] [more pages for the memory check=5000]
//                      [repetitions=3] [output=/tmp/folvane-bench-vector-PID.pdf]
#include "bench_codecs.h"
#include "bench_support.h"
#include "bench_workloads.h"

#include <folvane/folvane.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace benchsupport;

const double k_width = k_a4_width;
const double k_height = k_a4_height;

struct run_result {
    double seconds;
    double cpu;
    long long bytes;
    long peak_growth_kb;
};

run_result run_library(int pages, const char* path, const char* mode = "default")
{
    kest::profile_ptr profile = kest::create_profile();
    profile->set("info.creation_date", "0");
    profile->set("doc.compressed", "1");
    profile->set("doc.compression", mode);
    Shapes rnd;
    std::vector<Shape> page;
    page.reserve(k_shapes_per_page);
    remove_output(path);
    reset_peak_rss();
    long base = peak_rss_kb();
    double t = 0;
    double cpu = 0;
    {
        auto t0 = std::chrono::steady_clock::now();
        double c0 = cpu_seconds();
        kest::document_ptr doc = kest::create_file(path, profile.get());
        t += seconds_since(t0);
        cpu += cpu_seconds() - c0;
        for (int i = 0; i < pages; ++i) {
            make_page(rnd, page);
            t0 = std::chrono::steady_clock::now();
            c0 = cpu_seconds();
            doc->page_start(k_width, k_height);
            draw_page(doc->page().canvas(), page.data(), page.data() + page.size());
            doc->page_end();
            t += seconds_since(t0);
            cpu += cpu_seconds() - c0;
        }
        t0 = std::chrono::steady_clock::now();
        c0 = cpu_seconds();
        doc->finalize_doc();
        doc.reset();
        t += seconds_since(t0);
        cpu += cpu_seconds() - c0;
    }
    long peak = peak_rss_kb();
    return run_result{t, cpu, file_bytes(path), peak - base};
}

// The page contents of the same drawing, uncompressed.
std::vector<std::string> uncompressed_pages(int pages)
{
    kest::profile_ptr profile = kest::create_profile();
    profile->set("info.creation_date", "0");
    profile->set("doc.compressed", "0");
    boost::intrusive_ptr<CaptureOut> out(new CaptureOut);
    {
        kest::document_ptr doc = kest::create_stream(out.get(), profile.get());
        Shapes rnd;
        std::vector<Shape> page;
        for (int i = 0; i < pages; ++i) {
            make_page(rnd, page);
            doc->page_start(k_width, k_height);
            draw_page(doc->page().canvas(), page.data(), page.data() + page.size());
            doc->page_end();
        }
        doc->finalize_doc();
    }
    return stream_data(out->bytes);
}

// Runs the library in a child process, so that the heap starts fresh and the
// peak reflects this run alone, and prints what it used.
void memory_run(int pages, const char* path, const char* mode)
{
    std::fflush(stdout);
    pid_t child = fork();
    if (child == 0) {
        run_result r = run_library(pages, path, mode);
        std::printf("  %-8s %6d pages: %7.3f s, output %7.2f MB, peak %6ld KB above the start\n",
                    mode, pages, r.seconds, r.bytes / 1e6, r.peak_growth_kb);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
    int more = argc > 2 ? std::atoi(argv[2]) : 5000;
    int reps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const std::string output = output_path(argc, argv, 4, "vector");
    const char* path = output.c_str();
    const char* const modes[] = {"zlib", "default", "fast"};
    try {
        // Memory first, each run in a fresh process.
        std::printf("memory (peak growth should stay under 10 MB, flat in the page count):\n");
        for (const char* mode : modes) {
            memory_run(pages, path, mode);
            if (more > 0)
                memory_run(more, path, mode);
        }

        std::vector<std::string> contents = uncompressed_pages(pages);
        long long raw = 0;
        for (const auto& c : contents)
            raw += static_cast<long long>(c.size());
        for (const char* mode : modes)
            run_library(20, path, mode);  // warm-up
        run_result lib[3];
        for (run_result& l : lib)
            l = run_result{1e30, 1e30, 0, 0};
        for (int r = 0; r < reps; ++r) {
            for (int m = 0; m < 3; ++m) {
                run_result l = run_library(pages, path, modes[m]);
                lib[m].seconds = std::min(lib[m].seconds, l.seconds);
                lib[m].cpu = std::min(lib[m].cpu, l.cpu);
                lib[m].bytes = l.bytes;
            }
        }
        std::printf("time, %d A4 pages of %d shapes, best of %d runs:\n", pages, k_shapes_per_page,
                    reps);
        std::printf("  content: %.2f MB in %zu streams\n", raw / 1e6, contents.size());
        for (int m = 0; m < 3; ++m)
            std::printf("  library, doc.compression=%-8s %7.3f s (cpu %7.3f s), output %.3f MB\n",
                        modes[m], lib[m].seconds, lib[m].cpu, lib[m].bytes / 1e6);
        print_codecs(contents, reps);
        std::printf(
            "  default / zlib mode: time %.3f (target 0.45 at most), output %.3f (1 at most)\n",
            lib[1].seconds / lib[0].seconds,
            static_cast<double>(lib[1].bytes) / static_cast<double>(lib[0].bytes));
        std::printf("  fast / zlib mode:    time %.3f (target 0.2 at most), output %.3f\n",
                    lib[2].seconds / lib[0].seconds,
                    static_cast<double>(lib[2].bytes) / static_cast<double>(lib[0].bytes));
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "%s", kest::describe_exception(e).c_str());
        return 1;
    }
    std::remove(path);
    return 0;
}
