// IFontEx: the library's view of a font, beyond what callers see. Plain
// fonts (FontImpl) have one typeface and one encoding; a multi-encoding font
// (MultiEncFontImpl) spreads UTF-8 text over several single-byte fonts of a
// standard face, and answers only the operations that make sense for it:
// callers check is_multi_encoding first.
#ifndef FOLVANE_RESOURCES_FONTS_FONT_EX_H
#define FOLVANE_RESOURCES_FONTS_FONT_EX_H

#include "foundation/multi_encoding_splitter.h"
#include "resources/fonts/text_shaper.h"
#include "resources/fonts/typeface.h"

#include <folvane/font.h>

#include <cstddef>

namespace kest {
namespace resources {

class IFontEx : public IFont {
public:
    using IFont::advance;

    // The typeface (owned by the type manager).
    virtual const ITypeface& typeface() const = 0;
    // The CharEncoding id of the font's encoding.
    virtual int encoding_id() const = 0;
    // Its canonical converter name; empty for the typeface's own encoding.
    virtual const char* encoding_name() const = 0;
    // The width of length bytes of text (nul bytes included).
    virtual double advance(const char* text, std::size_t length) = 0;
    // Whether every character of the text has a glyph in the typeface.
    virtual bool has_glyphs(const char* text, std::size_t length) = 0;
    // Kerning at the font size between two glyph indices / two characters.
    virtual double kerning_glyphs(std::uint16_t left, std::uint16_t right) const = 0;
    virtual double kerning_chars(std::uint32_t left, std::uint32_t right) const = 0;
    virtual bool is_multi_encoding() const = 0;
    // The single-code-page font of a multi-encoding font for an encoding id
    // (owned by the type manager).
    virtual IFontEx* font_for_encoding(int id) = 0;
    // The splitter of a multi-encoding font; null for other fonts.
    virtual kstd::MultiEncodingSplitter* splitter() = 0;
    // The shaping mode of the font (its own, else the document's); off
    // for standard fonts.
    virtual shaping_mode shaping() const = 0;
    // The HarfBuzz shaper of a TrueType or OpenType font, made when first
    // asked for; null when the font does not shape (standard fonts, the
    // "off" mode). Owned by the font.
    virtual TextShaper* shaper() = 0;
    // Whether text of these code points is shown shaped in this font.
    bool shapes(const std::uint32_t* codepoints, std::size_t n)
    {
        const shaping_mode m = shaping();
        return m == shaping_all || (m == shaping_auto && needs_shaping(codepoints, n));
    }

    virtual ~IFontEx() = default;
};

}  // namespace resources
}  // namespace kest

#endif
