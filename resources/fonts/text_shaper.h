// TextShaper: HarfBuzz over one TrueType or OpenType face, and the line
// shaping around it: the text's bidirectional runs (ICU ubidi, UAX #9) in
// visual order, each split where the script changes and shaped as one
// HarfBuzz run, so that joining, reordering and mark positioning work
// inside it. Positions are in font units: the HarfBuzz font's scale is the
// face's units per em, as hb-shape's default is.
#ifndef FOLVANE_RESOURCES_FONTS_TEXT_SHAPER_H
#define FOLVANE_RESOURCES_FONTS_TEXT_SHAPER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct hb_face_t;
struct hb_font_t;
struct hb_buffer_t;

namespace kest {
namespace resources {

class ITypeface;
struct HarfBuzzApi;

// The text.shaping option and the font option "shaping": "off" shapes
// nothing (each character through the character map), "auto" the runs of
// scripts that need it (and every text with right-to-left characters or
// explicit direction marks), "all" every text.
enum shaping_mode { shaping_off = 0, shaping_auto = 1, shaping_all = 2 };

// The mode of a value; null or empty is "auto". Raises err_invalid_value
// "Unknown value '%2%' for profile option '%1%'." with key as %1% for
// another value.
shaping_mode shaping_mode_of(const char* key, const char* value);

// The base direction of a text: found from its first strong character
// (UAX #9 rules P2 and P3; left to right when it has none), or set.
enum text_direction { direction_auto = 0, direction_ltr = 1, direction_rtl = 2 };

// Whether the "auto" mode shapes a text: whether a character of it belongs
// to a script whose glyphs depend on their neighbours (Hebrew, Arabic and
// the other right-to-left scripts, the Indic and South-East Asian scripts,
// Tibetan, Mongolian) or is an explicit direction mark. Latin, Greek,
// Cyrillic and CJK text is not.
bool needs_shaping(const std::uint32_t* codepoints, std::size_t n);

// One glyph of a shaped text, in visual order. cluster is the index of the
// first character (of the code points passed in) that the glyph stands
// for; advance and offsets are HarfBuzz's, in font units.
struct ShapedGlyph {
    std::uint16_t gid;
    std::uint32_t cluster;
    std::int32_t x_advance;
    std::int32_t x_offset;
    std::int32_t y_offset;
};

// A shaped text: its glyphs from left to right, and whether any run of it
// is right to left.
struct ShapedRun {
    std::size_t glyph_begin;
    std::size_t glyph_end;
    std::size_t char_begin;
    std::size_t char_end;
    bool rtl;
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    // The runs HarfBuzz shaped (one direction, one script), left to right.
    std::vector<ShapedRun> runs;
    bool has_rtl = false;
    // The total advance, in font units.
    std::int64_t advance = 0;
};

class TextShaper {
public:
    // A shaper over a FreeType face (TypefaceImpl): HarfBuzz reads the
    // face's tables through FreeType as it needs them. The typeface must
    // outlive the shaper. Raises err_invalid_operation "Invalid
    // operation." for a standard face, which has no tables, and
    // err_operation_failed "The library %1% could not be loaded (Debian
    // package %2%): %3%." when HarfBuzz cannot be loaded.
    explicit TextShaper(const ITypeface& face);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // Shapes n code points (logical order) as a line with the base
    // direction into out (replaced), with HarfBuzz's default features (as
    // hb-shape: kerning and ligatures included). Raises err_operation_failed
    // "HarfBuzz could not shape the text." when HarfBuzz runs out of memory.
    void shape(const std::uint32_t* codepoints, std::size_t n, text_direction direction,
               ShapedText& out);

private:
    void shape_run(const std::uint32_t* codepoints, std::size_t n, std::size_t start,
                   std::size_t length, bool rtl, std::uint32_t script, ShapedText& out);

    const ITypeface& typeface_;
    const HarfBuzzApi* hb_ = nullptr;
    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;
    hb_buffer_t* buffer_ = nullptr;
    // Scratch of the line: UTF-16 for ubidi and the code point of each
    // UTF-16 unit; reused from line to line.
    std::vector<std::uint16_t> units_;
    std::vector<std::uint32_t> unit_to_cp_;
    std::vector<std::uint32_t> scripts_;
    std::vector<std::pair<std::size_t, std::size_t>> pieces_;
};

}  // namespace resources
}  // namespace kest

#endif
