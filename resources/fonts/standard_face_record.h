// The static data of the 14 standard PDF fonts, generated from their Adobe
// Font Metrics files by tools/gen_standard_fonts.py
// (resources/fonts/standard_face_data.cpp).
#ifndef FOLVANE_RESOURCES_FONTS_STANDARD_FACE_RECORD_H
#define FOLVANE_RESOURCES_FONTS_STANDARD_FACE_RECORD_H

#include "resources/fonts/typeface.h"

#include <cstddef>
#include <cstdint>

namespace kest {
namespace resources {

// One character of an AFM file.
struct StandardGlyph {
    std::int32_t codepoint;  // Unicode, 0 when the glyph name has none
    std::int32_t code;       // code in the built-in encoding, -1 when unencoded
    std::int32_t width;      // advance in 1/1000 em
};

struct StandardFaceRecord {
    TypefaceMetrics metrics;
    const char* postscript_name;
    const char* full_name;
    const char* family_name;
    const char* encoding_scheme;
    // Symbolic faces (Symbol, ZapfDingbats) keep glyphs sorted by code and
    // are measured by code; the others are sorted by code point.
    bool symbolic;
    double italic_angle;
    bool fixed_pitch;
    int weight;
    std::size_t glyph_count;
    const StandardGlyph* glyphs;
    int kerning_column;  // column in the kerning store, -1 without kerning
    typeface_fingerprint fingerprint;
};

const std::size_t k_standard_face_count = 14;
extern const StandardFaceRecord standard_face_records[k_standard_face_count];

// The record whose PostScript name is exactly name (case-sensitive), or
// null.
const StandardFaceRecord* find_standard_face(const char* name);

}  // namespace resources
}  // namespace kest

#endif
