// CIDFontDictionary: the descendant font of a composite (Type0) font, with
// the widths of the glyphs used. Glyph indices are the CIDs (Identity-H, no
// CIDToGIDMap).
#ifndef FOLVANE_PDF_TEXT_CID_FONT_DICTIONARY_H
#define FOLVANE_PDF_TEXT_CID_FONT_DICTIONARY_H

#include "pdf/objects/indirect_object.h"
#include "pdf/objects/obj_fmt_basic.h"
#include "resources/fonts/used_glyphs.h"

#include <cstdint>
#include <functional>

namespace kest {
namespace pdf {

class FontDictionary;

// Writes the W entry: "/W[", then for each run of consecutive glyphs of the
// set the first glyph and the widths of the run's glyphs in brackets, then
// "]" (PDF Reference 5.6.3). width gives a glyph's width in glyph space.
// A limit other than 0 keeps the array and each inner array within that
// many elements: longer runs are split, and the smallest gaps between runs
// are bridged, width asked for the bridged glyphs too.
void write_w_array(ObjFmtBasic& fmt, const resources::GlyphSet& glyphs,
                   const std::function<std::int32_t(std::uint16_t)>& width,
                   std::size_t limit = 0);

// The CIDFont dictionary of a composite font dictionary, which must have
// its descriptor. DW is the face's missing width.
class CIDFontDictionary : public IndirectObjectImpl {
public:
    CIDFontDictionary(IDocServices& doc, FontDictionary& font)
        : IndirectObjectImpl(doc), font_(font)
    {
    }

protected:
    void on_output(ObjFmt& fmt) override;

private:
    FontDictionary& font_;
};

}  // namespace pdf
}  // namespace kest

#endif
