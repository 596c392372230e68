/*
 * Writes a CID font's W array with one run for each series of consecutive glyphs: glyphs 3, 4 and
 * 7 of widths 500, 600 and 250 give 3 [500 600] 7 [250].
 */
#include "pdf/cid_font_dictionary.h"

namespace kest {
namespace pdf {

void write_w_array(ObjFmtBasic& fmt, const resources::GlyphSet& glyphs,
                   const std::function<std::int32_t(std::uint16_t)>& width)
{
    fmt.name("W");
    fmt.array_start();
    // With -2, even glyph 0 differs from previous + 1 and opens a run; -1 would make it look like
    // a continuation.
    std::int32_t previous = -2;
    for (std::uint16_t g : glyphs) {
        if (g != previous + 1) {
            if (previous >= 0)
                fmt.array_end();
            fmt.integer(g);
            fmt.array_start();
        } else {
            fmt.space();
        }
        fmt.integer(width(g));
        previous = g;
    }
    if (previous >= 0)
        fmt.array_end();
    fmt.array_end();
}

}  // namespace pdf
}  // namespace kest
