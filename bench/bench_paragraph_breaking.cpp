// The paragraph layout's line breaking: the same text (the example's
// German paragraphs over and over, 1 MB) set box after box in
// a justified column (fit, no drawing), by greedy filling without
// hyphenation (the layout's default), greedy filling with hyphenation, and
// total fit with hyphenation, each against the first in the same run
// (target: at most 2 times). The dictionaries are loaded before the clock
// starts.
//
//   bench_paragraph_breaking [megabytes=1] [repetitions=3]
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

double set_all(kest::IParagraphLayout& layout, const std::string& text, int repetitions)
{
    double best = 1e9;
    for (int r = 0; r < repetitions; ++r) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t at = 0;
        while (at < text.size())
            at += layout.fit(400, 680, text.data() + at, text.data() + text.size()).consumed;
        best = std::min(best, seconds_since(start));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 1;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 3;
    try {
        std::ifstream in(FOLVANE_SOURCE_DIR "/examples/paragraphs.txt", std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        const std::string example = read.str();
        // The German paragraphs, with their long compounds.
        const std::size_t from = example.find("Ein Absatz");
        const std::string unit = example.substr(from, example.find("Każdy") - from);
        std::string text;
        while (text.size() < megabytes * 1024 * 1024)
            text += unit;
        kest::profile_ptr profile =
            kest::create_profile_from_string("text.encoding = utf-8\ntext.kerning = 1\n");
        remove_output("/tmp/folvane-bench-para-breaking.pdf");
        kest::document_ptr doc =
            kest::create_file("/tmp/folvane-bench-para-breaking.pdf", profile.get());
        kest::IFont* font = doc->font_load("name=DejaVu Sans;size=11;enc=utf-8");
        const struct {
            const char* name;
            const char* language;
            kest::paragraph_line_breaking breaking;
        } modes[] = {{"greedy", nullptr, kest::line_breaking_greedy},
                     {"greedy, hyphenated", "de", kest::line_breaking_greedy},
                     {"total fit, hyphenated", "de", kest::line_breaking_total_fit}};
        double base = 0;
        for (const auto& m : modes) {
            kest::ParagraphStyle style;
            style.fonts = &font;
            style.font_count = 1;
            style.line_height = 15;
            style.align = kest::align_justified;
            style.find_installed_fonts = false;
            style.hyphenation_language = m.language;
            style.line_breaking = m.breaking;
            auto layout = kest::create_paragraph_layout(*doc, style);
            set_all(*layout, unit, 1);  // warm-up
            const double t = set_all(*layout, text, repetitions);
            if (base == 0)
                base = t;
            std::printf("%-22s %.2f MB: %.3f s, x%.2f of greedy (target 2)\n", m.name,
                        text.size() / 1048576.0, t, t / base);
        }
        doc->page_start(10, 10);
        doc->page_end();
        doc->finalize_doc();
        remove_output("/tmp/folvane-bench-para-breaking.pdf");
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "bench_paragraph_breaking: %s", kest::describe_exception(e).c_str());
        return 1;
    }
    return 0;
}
