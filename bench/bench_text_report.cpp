// A text report: pages of lines of Helvetica, the commonest document there
// is. Reports seconds, output size and peak memory growth in each
// compression mode (doc.compression), and in the same run the time zlib,
// libdeflate and ISA-L alone take to compress the same content: text output
// should cost little beyond compression.
//
//   bench_text_report [pages=1000] [output=/tmp/folvane-bench-text-PID.pdf] [repetitions=7]
#include "bench_codecs.h"
#include "bench_support.h"
#include "bench_workloads.h"

#include <folvane/folvane.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace benchsupport;

const int k_lines = k_report_lines;

text_run run(int pages, const char* path, const char* mode)
{
    // The text is made before the clock starts: formatting it is not the
    // library's work.
    std::vector<std::string> lines;
    for (int p = 0; p < pages; ++p)
        for (int l = 0; l < k_lines; ++l)
            lines.push_back(report_line(p, l));
    return timed_text_document(path, "standard;name=Helvetica;size=10", lines, pages, k_lines, 50,
                               800, 12.5, mode);
}

// The content of one page as the library writes it, uncompressed, byte
// for byte: the font is selected in the text object, by the first text
// call, which commits it after BT and the first Td.
std::string page_content(int p)
{
    std::string s = "BT 50 800 Td ";
    for (int l = 0; l < k_lines; ++l) {
        if (l)
            s += "0 -12.5 Td ";
        else
            s += "/fn1 10 Tf ";
        s += "(" + report_line(p, l) + ") Tj ";
    }
    return s + "ET ";
}

}  // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
    const std::string output = output_path(argc, argv, 2, "text");
    const char* path = output.c_str();
    const int reps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    const char* const modes[] = {"zlib", "default", "fast"};
    try {
        for (const char* mode : modes)
            run(pages / 10 + 1, path, mode);  // warm-up
        std::printf("%8s %-8s %10s %12s %14s %12s   (best of %d, interleaved)\n", "pages", "mode",
                    "seconds", "output MB", "peak growth KB", "/ zlib mode", reps);
        for (int n : {pages / 4, pages}) {
            // The machine is shared and other work only ever adds time: the
            // best of several runs of each counts.
            text_run best[3];
            for (text_run& b : best)
                b = text_run{1e30, 0, 0};
            for (int r = 0; r < reps; ++r) {
                for (int m = 0; m < 3; ++m) {
                    text_run one = run(n, path, modes[m]);
                    best[m].seconds = std::min(best[m].seconds, one.seconds);
                    best[m].peak_growth_kb = std::max(best[m].peak_growth_kb, one.peak_growth_kb);
                    best[m].bytes = one.bytes;
                }
            }
            for (int m = 0; m < 3; ++m)
                std::printf("%8d %-8s %10.3f %12.3f %14ld %12.3f\n", n, modes[m], best[m].seconds,
                            best[m].bytes / 1e6, best[m].peak_growth_kb,
                            best[m].seconds / best[0].seconds);
        }
        std::vector<std::string> contents;
        for (int p = 0; p < pages; ++p)
            contents.push_back(page_content(p));
        long long raw = 0;
        for (const auto& c : contents)
            raw += static_cast<long long>(c.size());
        std::printf("the content of %d pages, %.3f MB, compressed page by page:\n", pages,
                    raw / 1e6);
        print_codecs(contents, reps);
        std::printf("target: default / zlib mode 0.8 at most (%d pages)\n", pages);
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "%s", kest::describe_exception(e).c_str());
        return 1;
    }
    std::remove(path);
    return 0;
}
