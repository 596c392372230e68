// Writes documents of empty pages and reports pages per second, output size
// and peak memory, and how finalize scales with the page count.
//
//   bench_empty_pages [pages=100000] [output=/tmp/folvane-bench-empty.pdf]
#include "bench_support.h"

#include <folvane/folvane.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

using namespace benchsupport;

// The two times don't overlap. The peak growth is a difference of two readings in KB, so it leaves
// out the level at the start of the run.
struct result {
    double pages_seconds;
    double finalize_seconds;
    long peak_growth_kb;
    long long bytes;
};

// Creating the file counts towards the page time, finalize is timed separately, and destroying the
// document falls in neither.
result run(int pages, const char* path)
{
    kest::profile_ptr profile = kest::create_profile();
    profile->set("info.creation_date", "0");
    remove_output(path);
    reset_peak_rss();
    // The base is read after the reset and before the document exists, so the later difference
    // covers the document's whole life up to finalize.
    long base = peak_rss_kb();
    auto t0 = std::chrono::steady_clock::now();
    kest::document_ptr doc = kest::create_file(path, profile.get());
    for (int i = 0; i < pages; ++i) {
        doc->page_start(595.3, 841.9);
        doc->page_end();
    }
    double t_pages = seconds_since(t0);
    auto t1 = std::chrono::steady_clock::now();
    doc->finalize_doc();
    double t_final = seconds_since(t1);
    long peak = peak_rss_kb();
    // The peak has been read by now; the document is destroyed before the file's size is taken.
    doc.reset();
    return result{t_pages, t_final, peak - base, file_bytes(path)};
}

}  // namespace

int main(int argc, char** argv)
{
    int pages = argc > 1 ? std::atoi(argv[1]) : 100000;
    const char* path = argc > 2 ? argv[2] : "/tmp/folvane-bench-empty.pdf";
    try {
        run(1000, path);  // warm-up
        std::printf("%10s %12s %12s %12s %14s %14s\n", "pages", "pages/s", "finalize s",
                    "output MB", "peak growth KB", "bytes/page");
        // Three sizes, each twice the one before: 25000, 50000 and 100000 by default.
        for (int n : {pages / 4, pages / 2, pages}) {
            result r = run(n, path);
            double total = r.pages_seconds + r.finalize_seconds;
            // Pages per second include finalize. The last column is memory growth, not file size:
            // 50000 KB over 100000 pages prints 512.0.
            std::printf("%10d %12.0f %12.3f %12.2f %14ld %14.1f\n", n, n / total, r.finalize_seconds,
                        r.bytes / 1e6, r.peak_growth_kb, r.peak_growth_kb * 1024.0 / n);
        }
        std::printf("finalize should double with the page count; peak growth per page well under 1 KB\n");
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "%s", kest::describe_exception(e).c_str());
        return 1;
    }
    std::remove(path);
    return 0;
}
