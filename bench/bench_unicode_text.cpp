// Unicode text: pages of lines mixing Latin, Latin Extended, Greek and
// Cyrillic in DejaVu Sans, shown as a composite font and embedded as a
// subset with a ToUnicode map. Reports seconds, output size and peak
// memory growth.
//
//   bench_unicode_text [pages=200] [output=/tmp/folvane-bench-unicode.pdf]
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

}  // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 200;
    const char* path = argc > 2 ? argv[2] : "/tmp/folvane-bench-unicode.pdf";
    try {
        std::vector<std::string> lines;
        for (int p = 0; p < pages; ++p)
            for (int l = 0; l < k_lines; ++l)
                lines.push_back(line_text(p, l));
        for (int round = 0; round < 2; ++round) {  // the first is a warm-up
            kest::profile_ptr profile = kest::create_profile();
            profile->set("info.creation_date", "0");
            remove_output(path);
            reset_peak_rss();
            const long base = peak_rss_kb();
            auto t0 = std::chrono::steady_clock::now();
            kest::document_ptr doc = kest::create_file(path, profile.get());
            kest::IFont* font = doc->font_load(k_font);
            write_text_pages(*doc, font, lines, pages, k_lines, 40, 800, 15);
            doc->finalize_doc();
            const double seconds = seconds_since(t0);
            const long peak = peak_rss_kb();
            doc.reset();
            if (round == 1)
                std::printf("pages %d  seconds %.3f  output MB %.3f  peak growth KB %ld\n", pages,
                            seconds, file_bytes(path) / 1048576.0, peak - base);
        }
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "%s", kest::describe_exception(e).c_str());
        return 1;
    }
    return 0;
}
