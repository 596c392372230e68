// UsedGlyphs: the glyphs a composite font has shown, and the Unicode code
// point each was shown for. Text output records code points (mapped to
// glyph indices through the face's character map) or bare glyph indices; at
// finalize the font dictionary writes its widths and ToUnicode map from it
// and the subsetter keeps exactly these glyphs.
#ifndef FOLVANE_RESOURCES_FONTS_USED_GLYPHS_H
#define FOLVANE_RESOURCES_FONTS_USED_GLYPHS_H

#include "resources/fonts/codepoint_map.h"
#include "resources/fonts/glyph_set.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kest {
namespace resources {

class ITypeface;

class UsedGlyphs {
public:
    // An empty record over face, which must outlive it (and every copy:
    // copies share one record).
    explicit UsedGlyphs(const ITypeface* face);

    // The glyph of code point c: the one recorded before, or the face's
    // char_to_gid (0 when the face lacks c), which is then recorded.
    std::uint16_t glyph_for_codepoint(std::uint32_t c);
    // glyph_for_codepoint of each of the n code points into out, and marks
    // the code point map changed. Raises what char_to_gid raises.
    void glyphs_for_codepoints(const std::uint32_t* codepoints, std::size_t n, std::uint16_t* out);
    // Records a glyph shown by index.
    void add_glyph(std::uint16_t g);
    // Records a glyph of shaped text and the n characters it stands for
    // (a ligature, a contextual form the character map does not reach):
    // the glyph's text in the ToUnicode map, unless the glyph has one
    // already. Returns the text the glyph stands for after the call.
    const std::u32string& add_glyph_text(std::uint16_t g, const std::u32string& chars);
    // The glyph of code point c as the character map has it, recorded (as
    // glyph_for_codepoint), without a search of what was recorded before.
    bool maps_to(std::uint32_t c, std::uint16_t g);
    // Brings the glyph set and the map up to date before they are read:
    // the glyphs of recorded code points join the set, and glyphs shown by
    // index get a code point from the face's character map when it reaches
    // them (for the ToUnicode map).
    void complete();
    // Adds other's glyphs and code points; code points already present keep
    // their glyph. An empty record takes other's record and shares it.
    void merge(const UsedGlyphs& other);

    bool empty() const { return impl_->glyphs.empty() && impl_->codepoints.empty(); }
    const GlyphSet& glyphs() const { return impl_->glyphs; }
    const CodepointMap& codepoints() const { return impl_->codepoints; }
    // Glyph -> text of the glyphs of shaped text that the code point map
    // does not give.
    const std::map<std::uint16_t, std::u32string>& glyph_texts() const { return impl_->texts; }
    const ITypeface* typeface() const { return face_; }

private:
    struct record {
        GlyphSet glyphs;
        CodepointMap codepoints;
        std::map<std::uint16_t, std::u32string> texts;
        bool map_changed = false;
        bool glyphs_added = false;
    };

    const ITypeface* face_;
    std::shared_ptr<record> impl_;
};

}  // namespace resources
}  // namespace kest

#endif
