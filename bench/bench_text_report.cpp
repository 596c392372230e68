// A text report: pages of lines of Helvetica, the commonest document there
// is. Reports seconds, output size and peak memory growth, and in the same
// run the time zlib alone takes to compress the same content at the
// library's level: text output should cost little beyond compression.
//
//   bench_text_report [pages=1000] [output=/tmp/folvane-bench-text.pdf] [repetitions=7]
#include "bench_support.h"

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

const int k_lines = 60;

// About 90 characters of report text, different on every line.
std::string line_text(int page, int line)
{
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "%05d-%02d  Account statement line with amount %10.2f EUR, reference "
                  "AB%07d, status ok",
                  page, line, (page * 61 + line) * 1.37, page * 100 + line);
    return buf;
}

text_run run(int pages, const char* path)
{
    // The text is made before the clock starts: formatting it is not the
    // library's work.
    std::vector<std::string> lines;
    for (int p = 0; p < pages; ++p)
        for (int l = 0; l < k_lines; ++l)
            lines.push_back(line_text(p, l));
    return timed_text_document(path, "standard;name=Helvetica;size=10", lines, pages, k_lines, 50,
                               800, 12.5);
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
        s += "(" + line_text(p, l) + ") Tj ";
    }
    return s + "ET ";
}

double zlib_seconds(int pages)
{
    std::vector<std::string> contents;
    for (int p = 0; p < pages; ++p)
        contents.push_back(page_content(p));
    std::vector<unsigned char> out;
    auto t0 = std::chrono::steady_clock::now();
    for (const std::string& s : contents) {
        uLongf n = compressBound(static_cast<uLong>(s.size()));
        out.resize(n);
        compress2(out.data(), &n, reinterpret_cast<const Bytef*>(s.data()),
                  static_cast<uLong>(s.size()), Z_DEFAULT_COMPRESSION);
    }
    return seconds_since(t0);
}

}  // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
    const char* path = argc > 2 ? argv[2] : "/tmp/folvane-bench-text.pdf";
    const int reps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    try {
        run(pages / 10 + 1, path);  // warm-up
        std::printf("%8s %10s %10s %12s %14s %10s   (best of %d, interleaved)\n", "pages",
                    "seconds", "zlib s", "output MB", "peak growth KB", "ratio", reps);
        for (int n : {pages / 4, pages}) {
            // The machine is shared and other work only ever adds time: the
            // best of several runs of each counts.
            text_run best{1e30, 0, 0};
            double z = 1e30;
            for (int r = 0; r < reps; ++r) {
                text_run one = run(n, path);
                if (one.seconds < best.seconds)
                    best.seconds = one.seconds;
                best.peak_growth_kb = std::max(best.peak_growth_kb, one.peak_growth_kb);
                best.bytes = one.bytes;
                z = std::min(z, zlib_seconds(n));
            }
            std::printf("%8d %10.3f %10.3f %12.2f %14ld %10.2f\n", n, best.seconds, z,
                        best.bytes / 1048576.0, best.peak_growth_kb, best.seconds / z);
        }
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "%s", kest::describe_exception(e).c_str());
        return 1;
    }
    return 0;
}
