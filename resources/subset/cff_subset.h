// Subsets of OpenType fonts with CFF outlines, made by HarfBuzz's
// subsetter (hb-subset): the charstrings of the glyphs kept, the local and
// global subroutines they call, their private dicts and, for CID-keyed
// fonts, the FDSelect and the charset of their CIDs. The result is the bare
// 'CFF ' table, embedded as /FontFile3 with /Subtype /CIDFontType0C or
// /Type1C.
#ifndef FOLVANE_RESOURCES_SUBSET_CFF_SUBSET_H
#define FOLVANE_RESOURCES_SUBSET_CFF_SUBSET_H

#include "foundation/stream_interfaces.h"
#include "resources/fonts/glyph_set.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kest {
namespace resources {

class ITypeface;

// How subset_cff numbers the glyphs it keeps.
enum cff_glyph_order {
    // Each glyph keeps its index; the glyphs left out become empty
    // charstrings. What a font shown by glyph index (a CIDFontType0 over a
    // name-keyed CFF, where CIDs are glyph indices) needs.
    cff_retain_gids,
    // The glyphs kept follow each other in the order of their indices,
    // .notdef first. Readers then find a glyph by its CID (the charset of a
    // CID-keyed CFF keeps every glyph's CID) or by its name (a simple font,
    // whose encoding names glyphs).
    cff_compact,
};

// The bare 'CFF ' table of the subset of an OpenType-CFF typeface to the
// glyphs of used (glyph 0 always joins them). Raises err_internal_error
// for a typeface with other outlines, err_invalid_input "Unknown font
// format." when the subsetter refuses the font's data (a CFF table that
// HarfBuzz's sanitizer rejects, one shorter than its directory says).
std::vector<std::uint8_t> subset_cff(const ITypeface& face, const GlyphSet& used,
                                     cff_glyph_order order);

// Checks at load that the subsetter takes the font's CFF data: a subset to
// .notdef alone is made and dropped. Raises as subset_cff does.
void check_cff_input(const ITypeface& face);

// subset_cff as a new memory input stream, owned by the caller.
std::unique_ptr<kstd::IStreamInput> cff_subset_program(const ITypeface& face,
                                                       const GlyphSet& used,
                                                       cff_glyph_order order);

}  // namespace resources
}  // namespace kest

#endif
