// Subsetting of TrueType fonts for embedding: a new font that carries only
// the glyphs a document used, with their glyph indices unchanged or, for
// composite fonts, renumbered compactly.
#ifndef FOLVANE_RESOURCES_SUBSET_SUBSET_FONT_PROGRAM_H
#define FOLVANE_RESOURCES_SUBSET_SUBSET_FONT_PROGRAM_H

#include "foundation/stream_interfaces.h"
#include "resources/fonts/used_glyphs.h"

#include <memory>
#include <vector>

namespace kest {
namespace resources {

class ITypeface;

// Flags of subset_font_program.
enum subset_flags {
    subset_no_cmap = 2,  // write no cmap table
    // Renumber the glyphs compactly (compact_glyph_order) and leave out
    // what a PDF reader does not use of an embedded CIDFontType2 program
    // (PDF Reference, TrueType font programs): the name table keeps only
    // the records that name the face. The font's CIDs then reach their
    // glyphs through a CIDToGIDMap.
    subset_compact = 4,
};

// The glyphs of a compact subset in their new order: glyph 0 (.notdef)
// first, then the glyphs of used ascending; the components that composite
// glyphs among them bring in follow, ascending, after these. A used glyph g
// thus becomes glyph k at order[k], which depends on used alone.
std::vector<std::uint16_t> compact_glyph_order(const GlyphSet& used);

// Writes to output the subset of the TrueType font in input (of its face
// face_index when input is a font collection) that keeps the
// glyphs of used (with the components of composite glyphs among them, at
// any depth) and, unless cmap is false, a format 4 cmap of the
// code points of used below U+FFFF. used must be complete. When no glyph
// that is kept has an outline, glyph 0 is kept as well. The input is read
// by seeking and is not owned.
//
// Raises the errors of TrueTypeReader for damaged or foreign data
// (err_invalid_input, and err_io_error "Reading of TrueType font failed."
// for data that ends early), err_invalid_input "Cannot read TrueType font
// table." for a composite glyph whose component records run past its
// bytes, and what the streams raise.
//
// With compact set, the glyphs are renumbered by compact_glyph_order (the
// component references of composite glyphs, the metrics and the cmap with
// them) and the name table keeps only the family, style, full and
// PostScript names; used glyphs at or above
// the font's numGlyphs keep their places as empty glyphs.
void subset_truetype(kstd::IStreamInput& input, const GlyphSet& used,
                     const CodepointMap& codepoints, kstd::ISeqStreamOutput& output, bool cmap,
                     bool compact = false, long face_index = 0);

// Reads what subsetting a TrueType typeface needs from its font data, as
// subset_font_program will: the table directory of its face, head, maxp,
// loca against glyf, and the tables copied, with their checksums. Returns
// false for a font that is sound but that the subsetter cannot take (a
// table it copies is missing, has an unusual size or a wrong checksum):
// such a font is embedded whole. Raises the reader's errors for data that
// cannot be read as a TrueType font (an unknown format, a directory or a
// table past the end of the data, a bad head magic number, loca
// inconsistent with numGlyphs or reaching past glyf), and err_internal_error
// for a typeface with other outlines than TrueType.
bool check_subset_input(const ITypeface& face);

// The subset font program of a TrueType typeface: its font data (source 0)
// subset by subset_truetype to the glyphs of used (complete), cmap unless
// flags has subset_no_cmap, compact when it has subset_compact. Returns a new memory input stream over the
// subset, owned by the caller. Raises err_internal_error for a typeface
// with other outlines than TrueType, the errors of the typeface's
// font_program and those of subset_truetype.
std::unique_ptr<kstd::IStreamInput> subset_font_program(const ITypeface& face,
                                                        const UsedGlyphs& used, unsigned flags);

}  // namespace resources
}  // namespace kest

#endif
