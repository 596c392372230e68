// Unicode text: pages of lines mixing Latin, Latin Extended, Greek and
// Cyrillic in DejaVu Sans, shown as a composite font and embedded as a
// subset with a ToUnicode map. Reports seconds, output size and peak
// memory growth in each compression mode (doc.compression), beside zlib,
// libdeflate and ISA-L alone on the same streams.
//
//   bench_unicode_text [pages=200] [output=/tmp/folvane-bench-unicode-PID.pdf] [repetitions=7]
#include "bench_codecs.h"
#include "bench_support.h"

#include <folvane/folvane.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace benchsupport;

// With the start at 800 and the distance of 15 used below, the last of the 50 lines sits at 800 -
// 49 * 15 = 65.
const int k_lines = 50;
const char k_font[] = "file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=10;enc=utf-8";

const char* const k_phrases[] = {
    "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich. ",
    "Pchnąć w tę łódź jeża lub ośm skrzyń fig. ",
    "Įlinkusi šiukšlių dėžė, ąžuolas ir žąsys. ",
    "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία. ",
    "Съешь же ещё этих мягких французских булок, да выпей чаю. ",
    "Příliš žluťoučký kůň úpěl ďábelské ódy. ",
};

std::string line_text(int page, int line)
{
    std::string s = std::to_string(page) + "." + std::to_string(line) + " ";
    s += k_phrases[(page + line) % 6];
    s += k_phrases[(page + 2 * line + 1) % 6];
    return s;
}

// The streams of the document, uncompressed (pages, font program,
// ToUnicode map).
std::vector<std::string> uncompressed_streams(const std::vector<std::string>& lines, int pages)
{
    kest::profile_ptr profile = kest::create_profile();
    profile->set("info.creation_date", "0");
    // stream_data copies the bytes between the stream markers as they stand, so compression has to
    // be off for the codecs to get the raw content.
    profile->set("doc.compressed", "0");
    // This reference keeps the sink alive after the document is gone at the end of the inner
    // block, and its bytes are read only then.
    boost::intrusive_ptr<CaptureOut> out(new CaptureOut);
    {
        kest::document_ptr doc = kest::create_stream(out.get(), profile.get());
        write_text_pages(*doc, doc->font_load(k_font), lines, pages, k_lines, 40, 800, 15);
        doc->finalize_doc();
    }
    return stream_data(out->bytes);
}

}  // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 200;
    const std::string output = output_path(argc, argv, 2, "unicode");
    const char* path = output.c_str();
    // At least one repetition, or the table would print the 1e30 starting values.
    const int reps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    const char* const modes[] = {"zlib", "default", "fast"};
    try {
        std::vector<std::string> lines;
        // Made once for the larger document, before any clock starts. The smaller one uses the
        // first pages * 50 lines of the same list.
        for (int p = 0; p < 5 * pages; ++p)
            for (int l = 0; l < k_lines; ++l)
                lines.push_back(line_text(p, l));
        for (const char* mode : modes)  // warm-up
            timed_text_document(path, k_font, lines, pages, k_lines, 40, 800, 15, mode);
        std::printf("%8s %-8s %10s %12s %14s %12s   (best of %d, interleaved)\n", "pages", "mode",
                    "seconds", "output MB", "peak growth KB", "/ zlib mode", reps);
        // The larger document shows that memory stays flat in the page count.
        for (int n : {pages, 5 * pages}) {
            text_run best[3];
            for (text_run& b : best)
                b = text_run{1e30, 0, 0};
            for (int r = 0; r < reps; ++r) {
                // Running the three modes in turn within each repetition spreads a slow spell of
                // the machine over all of them.
                for (int m = 0; m < 3; ++m) {
                    text_run one =
                        timed_text_document(path, k_font, lines, n, k_lines, 40, 800, 15, modes[m]);
                    best[m].seconds = std::min(best[m].seconds, one.seconds);
                    // Memory keeps the worst run where time keeps the best. As the starting value
                    // is 0, a negative growth is shown as 0.
                    best[m].peak_growth_kb = std::max(best[m].peak_growth_kb, one.peak_growth_kb);
                    best[m].bytes = one.bytes;
                }
            }
            // best[0] is the "zlib" mode, so modes must keep it first: its own ratio is 1.000, and
            // 0.2 s against its 0.5 s prints 0.400.
            for (int m = 0; m < 3; ++m)
                std::printf("%8d %-8s %10.3f %12.3f %14ld %12.3f\n", n, modes[m], best[m].seconds,
                            best[m].bytes / 1e6, best[m].peak_growth_kb,
                            best[m].seconds / best[0].seconds);
        }
        std::vector<std::string> streams = uncompressed_streams(lines, pages);
        long long raw = 0;
        for (const auto& c : streams)
            raw += static_cast<long long>(c.size());
        std::printf("the %zu streams of %d pages, %.3f MB, compressed one by one:\n",
                    streams.size(), pages, raw / 1e6);
        print_codecs(streams, reps);
        std::printf(
            "targets (%d pages): default 0.7 at most of the time before the faster\n"
            "compressors (run that commit's bench_unicode_text), 0.40 MB at most\n",
            pages);
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "%s", kest::describe_exception(e).c_str());
        return 1;
    }
    // The output is deleted even when its path came from the command line; its size was already
    // read after each run.
    std::remove(path);
    return 0;
}
