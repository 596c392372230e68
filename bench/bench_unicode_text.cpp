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
            const text_run r =
                timed_text_document(path, k_font, lines, pages, k_lines, 40, 800, 15);
            if (round == 1)
                std::printf("pages %d  seconds %.3f  output MB %.3f  peak growth KB %ld\n", pages,
                            r.seconds, r.bytes / 1048576.0, r.peak_growth_kb);
        }
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "%s", kest::describe_exception(e).c_str());
        return 1;
    }
    return 0;
}
