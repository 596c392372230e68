// OutlineStyle: the flags and color of outline entries (PDF 1.4; PDF
// Reference, 8.2.2, outline item dictionaries). All zero: plain, black.
#ifndef FOLVANE_PDF_NAVIGATION_OUTLINE_STYLE_H
#define FOLVANE_PDF_NAVIGATION_OUTLINE_STYLE_H

#include <cstdint>

namespace kest {
namespace pdf {

struct OutlineStyle {
    enum { italic = 1, bold = 2 };
    std::int32_t flags = 0;
    double red = 0;
    double green = 0;
    double blue = 0;

    bool has_color() const;
    bool is_default() const { return flags == 0 && !has_color(); }
    bool operator==(const OutlineStyle& o) const
    {
        return flags == o.flags && red == o.red && green == o.green && blue == o.blue;
    }
};

inline bool OutlineStyle::has_color() const
{
    // Within 1e-8 of black is black.
    const double e = 1e-8;
    return !(red > -e && red < e && green > -e && green < e && blue > -e && blue < e);
}

}  // namespace pdf
}  // namespace kest

#endif
