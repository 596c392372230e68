// Glyph space units: font metrics as PDF font objects hold them, 1/1000 of
// the em.
#ifndef FOLVANE_PDF_TEXT_GLYPH_SPACE_H
#define FOLVANE_PDF_TEXT_GLYPH_SPACE_H

#include <cmath>
#include <cstdint>

namespace kest {
namespace pdf {

// v font units of a face with units_per_em units to the em, rounded half
// away from zero.
inline std::int32_t glyph_space(double v, std::int32_t units_per_em)
{
    double x = v * 1000.0 / units_per_em;
    return static_cast<std::int32_t>(x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
}

}  // namespace pdf
}  // namespace kest

#endif
