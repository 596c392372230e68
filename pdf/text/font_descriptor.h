// FontDescriptor: the font descriptor of a font that is not one of the
// standard 14 (PDF Reference 5.7), with the decisions whether its program
// is embedded and whether as a subset, and the embedded font program.
#ifndef FOLVANE_PDF_TEXT_FONT_DESCRIPTOR_H
#define FOLVANE_PDF_TEXT_FONT_DESCRIPTOR_H

#include "pdf/objects/generic_content_stream.h"
#include "pdf/objects/indirect_object.h"
#include "resources/fonts/glyph_set.h"
#include "resources/fonts/typeface.h"
#include "resources/fonts/used_glyphs.h"

#include <boost/optional.hpp>
#include <memory>
#include <string>

namespace kest {
namespace pdf {

// A subset tag (PDF Reference 5.5.3): six capital letters and "+", taken
// from an MD5 digest of the face's fingerprint and the glyphs of the
// subset, so that equal subsets get equal tags in any process and thread,
// and different subsets of a face different tags.
std::string subset_tag(const resources::typeface_fingerprint& face,
                       const resources::GlyphSet& glyphs);

// The name of a face in PDF: its PostScript name, or when it has none its
// family name without white space.
std::string base_font_name(const char* postscript_name, const char* family_name);

// The /FontWeight of an OS/2 usWeightClass: rounded to the nearest of
// 100, 200, ... 900; 0 (no /FontWeight) for a value outside 1..1000.
int font_weight(int weight_class);

class FontDescriptor : public IndirectObjectImpl {
public:
    // One descriptor serves the simple or the composite font dictionaries of
    // a typeface, which must outlive it. subsettable is false for a face
    // whose data the subsetter cannot take (check_subset_input): it is
    // embedded whole, with warning 10221.
    FontDescriptor(IDocServices& doc, const resources::ITypeface& typeface, bool composite,
                   bool subsettable = true);

    // The FontName, also the BaseFont of the font dictionaries: the base
    // font name, with a subset tag when the font is subset. Fixed on the
    // first call.
    const std::string& font_name();
    // Composite TrueType fonts are always embedded: their glyph indices
    // mean nothing without the program.
    void force_embedding() { forced_ = true; }
    // The program of a simple font with a CFF face (a standard font
    // embedded as its URW equivalent): always embedded, written as
    // /FontFile3 /Subtype /Type1C, subset to the glyphs added to
    // used_glyphs (renumbered compactly: readers find them by name through
    // the font's encoding). symbolic sets the Symbolic flag instead of
    // Nonsymbolic.
    void embed_as_simple_cff(bool symbolic)
    {
        forced_ = true;
        simple_cff_ = true;
        symbolic_ = symbolic;
    }
    // Forced, or fonts.embedded on. A face whose licence forbids embedding
    // is embedded all the same, with warning 10218 when the descriptor is
    // written.
    bool is_embedded();
    // fonts.subset on, embedded, the face permits subsetting, its data can
    // be subset, and composite.
    bool is_subset();
    resources::UsedGlyphs& used_glyphs() { return used_; }
    // The CIDToGIDMap stream of a composite TrueType font that is subset:
    // its program is renumbered compactly and the CIDs (the glyph indices
    // of the face) reach their new glyphs through the map, written with the
    // program. Null when the font is not subset (its CIDs are its glyph
    // indices). The CIDFont dictionary asks for it, which numbers it, before
    // the descriptor is written.
    IIndirectObject* cid_to_gid_map();

protected:
    // Writes the font program when it is embedded, a subset or the whole
    // program (for a face of a collection, that face alone). A subset that
    // fails on the font's data (a damaged glyph) gives way to the whole
    // program, with warning 10221; the errors of reading the program pass
    // through.
    bool on_before_output() override;
    void on_output(ObjFmt& fmt) override;

private:
    // is_subset but for the face's data.
    bool subset_wanted();

    const resources::ITypeface& typeface_;
    bool composite_;
    bool subsettable_;
    std::string font_name_;
    bool forced_ = false;
    resources::UsedGlyphs used_;
    boost::optional<object_ref> font_file2_;
    boost::optional<object_ref> font_file3_;
    boost::optional<object_ref> cid_set_;
    std::string charset_;
    std::unique_ptr<GenericContentStream> cid_to_gid_map_;
    bool restricted_ = false;
    bool simple_cff_ = false;
    bool symbolic_ = false;
};

}  // namespace pdf
}  // namespace kest

#endif
