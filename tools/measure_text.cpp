// Measures a text in the 14 standard PDF fonts and in a TrueType font, and
// checks each width against the font data itself: the AFM files in data/afm
// for the standard fonts, the font file's hmtx table for the TrueType font.
//
//   measure_text [font.ttf [text [size]]]
//
// The text is taken byte by byte in each font's own encoding, so keep it to
// printable ASCII. Exits with 1 when a width disagrees.
#include "foundation/config_impl.h"
#include "foundation/exec_context.h"
#include "resources/fonts/type_man_impl.h"

#include <folvane/exception.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef FOLVANE_SOURCE_DIR
#define FOLVANE_SOURCE_DIR "."
#endif

using namespace kest;
using namespace kest::resources;

namespace {

const char* const k_standard_fonts[] = {
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Symbol",      "ZapfDingbats",
};

// Widths by code from an AFM file's character metrics ("C code ; WX w ;").
std::map<int, int> afm_widths(const std::string& name, int& missing)
{
    std::map<int, int> widths;
    std::ifstream in(std::string(FOLVANE_SOURCE_DIR) + "/data/afm/" + name + ".afm");
    std::string line;
    missing = 0;
    while (std::getline(in, line)) {
        int code = 0, wx = 0;
        char glyph[64];
        if (std::sscanf(line.c_str(), "C %d ; WX %d ; N %63s", &code, &wx, glyph) == 3) {
            if (code >= 0)
                widths[code] = wx;
            if (std::string(glyph) == "space")
                missing = wx;
        }
    }
    return widths;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

unsigned be16(const std::string& s, std::size_t at)
{
    if (at + 2 > s.size())
        return 0;
    return (static_cast<unsigned char>(s[at]) << 8) | static_cast<unsigned char>(s[at + 1]);
}

std::uint32_t be32(const std::string& s, std::size_t at)
{
    return (static_cast<std::uint32_t>(be16(s, at)) << 16) | be16(s, at + 2);
}

// The advance widths of an sfnt file's hmtx table (of the first font of a
// collection), by glyph index; the last advance repeats for the glyphs after
// numberOfHMetrics.
std::vector<unsigned> hmtx_advances(const std::string& font)
{
    std::size_t hhea = 0, hmtx = 0;
    const std::size_t start = font.compare(0, 4, "ttcf") == 0 ? be32(font, 12) : 0;
    const unsigned tables = be16(font, start + 4);
    for (unsigned i = 0; i < tables; ++i) {
        const std::size_t entry = start + 12 + 16 * i;
        if (entry + 16 > font.size())
            break;
        const std::string tag = font.substr(entry, 4);
        if (tag == "hhea")
            hhea = be32(font, entry + 8);
        else if (tag == "hmtx")
            hmtx = be32(font, entry + 8);
    }
    std::vector<unsigned> advances;
    if (!hhea || !hmtx)
        return advances;
    const unsigned count = be16(font, hhea + 34);
    for (unsigned i = 0; i < count; ++i)
        advances.push_back(be16(font, hmtx + 4 * i));
    return advances;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string ttf = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string text = argc > 2 ? argv[2] : "Hello, World!";
    const double size = argc > 3 ? std::atof(argv[3]) : 12;
    int failures = 0;
    try {
        ExecContextImpl ctx(kstd::create_config());
        TypeManImpl type_man;
        char spec[256];
        std::printf("\"%s\" at %g points\n\n", text.c_str(), size);
        std::printf("%-24s %12s %12s\n", "font", "advance", "from data");
        for (const char* name : k_standard_fonts) {
            // Symbol and ZapfDingbats are measured in their own encoding;
            // for the others the standard encoding has the ASCII letters,
            // digits and punctuation at their ASCII codes.
            std::snprintf(spec, sizeof spec, "standard;name=%s;size=%g", name, size);
            IFontEx* font = type_man.font_load(spec, ctx);
            const double advance = font->advance(text.c_str());
            int missing = 0;
            const std::map<int, int> widths = afm_widths(name, missing);
            long sum = 0;
            for (unsigned char c : text) {
                auto it = widths.find(c);
                sum += it != widths.end() ? it->second : missing;
            }
            const double expected = sum * size / 1000;
            const bool ok = std::fabs(advance - expected) < 1e-9;
            failures += !ok;
            std::printf("%-24s %12.5f %12.5f%s\n", name, advance, expected, ok ? "" : "  MISMATCH");
        }

        std::snprintf(spec, sizeof spec, "file=%s;size=%g;enc=windows-1252", ttf.c_str(), size);
        IFontEx* font = type_man.font_load(spec, ctx);
        const double advance = font->advance(text.c_str());
        const std::vector<unsigned> advances = hmtx_advances(read_file(ttf));
        const ITypeface& face = font->typeface();
        long sum = 0;
        for (unsigned char c : text) {
            const unsigned gid = face.char_to_gid(c);
            if (!advances.empty())
                sum += advances[gid < advances.size() ? gid : advances.size() - 1];
        }
        const double expected = sum * size / face.metrics().units_per_em;
        const bool ok = !advances.empty() && std::fabs(advance - expected) < 1e-9;
        failures += !ok;
        std::printf("%-24s %12.5f %12.5f%s\n", face.full_name(), advance, expected,
                    ok ? "" : "  MISMATCH");
        std::printf("\n%s: ascender %.5f, descender %.5f, height %.5f\n", face.full_name(),
                    font->ascender(), font->descender(), font->height());
    } catch (const exception& e) {
        std::fprintf(stderr, "%s", describe_exception(e).c_str());
        return 2;
    }
    return failures ? 1 : 0;
}
