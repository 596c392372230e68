// The paragraph layout over 2.5, 5 and 10 MB of text: box after box until
// the text is set (fit, no drawing), in three shapes of text: the example's
// paragraphs (examples/paragraphs.txt over and over), the same words as
// one paragraph without line feeds, and one word without a break
// opportunity (split between characters). A box must cost what it sets,
// so the time per megabyte must stay the same for each shape: the ratios
// of 5 and 10 MB to 2.5 MB, per megabyte, should stay within 1.2.
//
//   bench_paragraph_scaling [repetitions=3] [word_mb=2.5]
// (the word shape runs over word_mb, 2 and 4 times it: splitting a word
// measures each line's prefixes and is much slower per byte.)
#include "bench_support.h"

#include <folvane/folvane.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace benchsupport;

const char* const k_fallback =
    "file=/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf;size=11;enc=utf-8";

std::string read_all(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string repeated(const std::string& unit, std::size_t bytes)
{
    std::string out;
    out.reserve(bytes + unit.size());
    while (out.size() < bytes)
        out += unit;
    return out;
}

// The best time to set all of text in boxes 400 points wide and 680 high.
double set_all(kest::IParagraphLayout& layout, const std::string& text, int repetitions,
               std::size_t& boxes)
{
    double best = 1e9;
    for (int r = 0; r < repetitions; ++r) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t at = 0;
        boxes = 0;
        while (at < text.size()) {
            const kest::ParagraphFit fit =
                layout.fit(400, 680, text.data() + at, text.data() + text.size());
            at += fit.consumed;
            ++boxes;
        }
        best = std::min(best, seconds_since(start));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const int repetitions = argc > 1 ? std::atoi(argv[1]) : 3;
    const double word_mb = argc > 2 ? std::atof(argv[2]) : 2.5;
    try {
        std::string example =
            read_all(FOLVANE_SOURCE_DIR "/examples/paragraphs.txt");
        std::string flat = example;
        std::replace(flat.begin(), flat.end(), '\n', ' ');
        kest::profile_ptr profile =
            kest::create_profile_from_string("text.encoding = utf-8\ntext.kerning = 1\n");
        remove_output("/tmp/folvane-bench-para-scaling.pdf");
        kest::document_ptr doc =
            kest::create_file("/tmp/folvane-bench-para-scaling.pdf", profile.get());
        kest::IFont* fonts[] = {doc->font_load("name=DejaVu Sans;size=11;enc=utf-8"),
                                doc->font_load(k_fallback)};
        kest::ParagraphStyle style;
        style.fonts = fonts;
        style.font_count = 2;
        style.line_height = 15;
        style.align = kest::align_justified;
        style.find_installed_fonts = false;
        auto layout = kest::create_paragraph_layout(*doc, style);
        const struct {
            const char* name;
            std::string unit;
            double mb;
        } shapes[] = {
            {"paragraphs", example, 2.5},
            {"one paragraph", flat, 2.5},
            {"one word", std::string(4096, 'w'), word_mb},
        };
        {
            // Fonts loaded and caches filled before the first clock.
            std::size_t boxes = 0;
            set_all(*layout, repeated(example, 256 * 1024), 1, boxes);
        }
        for (const auto& s : shapes) {
            double per_mb[3];
            for (int i = 0; i < 3; ++i) {
                const double mb = s.mb * (1 << i);
                const std::string text =
                    repeated(s.unit, static_cast<std::size_t>(mb * 1024 * 1024));
                std::size_t boxes = 0;
                const double t = set_all(*layout, text, repetitions, boxes);
                per_mb[i] = t / mb;
                std::printf("%-14s %5.1f MB: %8.3f s, %7zu boxes, %.4f s per MB\n", s.name, mb, t,
                            boxes, per_mb[i]);
            }
            std::printf("%-14s per MB against %.1f MB: x%.2f at %.1f MB, x%.2f at %.1f MB "
                        "(linear: within 1.2)\n",
                        s.name, s.mb, per_mb[1] / per_mb[0], 2 * s.mb, per_mb[2] / per_mb[0],
                        4 * s.mb);
        }
        doc->page_start(10, 10);
        doc->page_end();
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "bench_paragraph_scaling: %s", kest::describe_exception(e).c_str());
        return 1;
    }
    return 0;
}
