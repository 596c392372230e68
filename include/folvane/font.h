// IFont: a typeface at a size in one character encoding, as the caller sees
// it. Fonts are owned by the document that loaded them and stay valid until
// it is destroyed; the caller never releases them. Values are in text space
// units at the font size: font units x size / units per em.
#ifndef FOLVANE_FONT_H
#define FOLVANE_FONT_H

#include <folvane/api.h>
#include <folvane/refcounted.h>

#include <cstdint>

namespace kest {

// A font loaded by IDocument::font_load (see the top of this header).
class FOLVANE_API IFont : public INotRefCounted {
public:
    // Whether the typeface is bold, or italic.
    virtual bool is_bold() const = 0;
    virtual bool is_italic() const = 0;
    // The size the font was loaded at, in points.
    virtual double size() const = 0;
    // Valid as long as the font.
    virtual const char* family_name() const = 0;
    // The width of a nul-terminated text when shown in this font, kerned when
    // the document's text.kerning option was on when the font was loaded;
    // for text the font shapes (text.shaping, the font option shaping) the
    // sum of HarfBuzz's advances, as the canvas draws it.
    // The bytes are in the text encoding of the font handle (the font's own
    // encoding, or UTF-8 for standard fonts loaded with enc=utf-8). A null
    // text measures 0. Raises err_invalid_input "ICU failed with code %1%:
    // %2%." when the text cannot be decoded, err_operation_failed "FreeType
    // call failed with code %1%." when kerning fails.
    virtual double advance(const char* text) = 0;
    // The advance of a glyph index, 0 for a glyph the font cannot load.
    // Raises err_invalid_operation "Invalid operation." for standard fonts,
    // which have no glyph indices.
    virtual double glyph_width(std::uint16_t gid) const = 0;
    // Baseline-to-baseline distance, ascender (positive) and descender
    // (negative).
    virtual double height() const = 0;
    virtual double ascender() const = 0;
    virtual double descender() const = 0;
    // The height of capital letters and of lower-case letters without
    // ascenders above the baseline: the OS/2 table's sCapHeight and sxHeight
    // (the outlines of "H" and "x" for fonts without them), the AFM's
    // CapHeight and XHeight for the standard fonts; 0 when the font has
    // neither.
    virtual double cap_height() const = 0;
    virtual double x_height() const = 0;

    // The font bounding box, the box that holds every glyph of the font
    // placed at the origin, in points at the font's size: its left, bottom,
    // right and top edges.
    virtual double bbox_xmin() const = 0;
    virtual double bbox_ymin() const = 0;
    virtual double bbox_xmax() const = 0;
    virtual double bbox_ymax() const = 0;
    // The typeface's style name ("Bold", "Book", ...); empty for standard
    // fonts. Valid as long as the font.
    virtual const char* style_name() const = 0;
    // Whether the document embeds the font's program, and whether as a
    // subset of the glyphs it shows: decided when the font is loaded, from
    // the profile options fonts.embedded, fonts.subset, fonts.force_cid and
    // fonts.embed_standard, the font's licence (OS/2 fsType) and its data.
    // Standard fonts are embedded only with fonts.embed_standard on. A
    // subset that cannot be made at finalize (a damaged glyph) is embedded
    // whole, with warning 10221.
    virtual bool is_embedded() const = 0;
    virtual bool is_subset() const = 0;

protected:
    virtual ~IFont() = default;
};

}  // namespace kest

#endif
