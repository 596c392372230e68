// The ToUnicode CMap of a composite font: which Unicode text each glyph
// index (the CID under Identity-H) stands for, so that readers can extract
// and search the text (PDF Reference 5.9.2).
#ifndef FOLVANE_PDF_TEXT_TO_UNICODE_CMAP_H
#define FOLVANE_PDF_TEXT_TO_UNICODE_CMAP_H

#include "pdf/objects/obj_fmt_basic.h"
#include "resources/fonts/used_glyphs.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kest {
namespace pdf {

// Writes the CMap program for the code point map (code point -> glyph) to
// fmt, the formatter of the stream's data. Each glyph gets one entry: a
// code mapped twice is undefined for readers (poppler takes the last, so
// every missing character would extract as the last one shown). A glyph
// reached from several code points stands for the lowest of them, and
// glyph 0, which characters the face lacks are shown with, is left out.
// Runs of consecutive glyphs within one high byte become bfrange entries.
// The map must hold an entry to_unicode_has_entries counts. Raises
// err_internal_error for a value above U+10FFFF, which has no UTF-16 form,
// and what the formatter's output raises.
//
// texts (may be null) maps the glyphs of shaped text that the characters
// shown do not reach through the character map, each to its characters (a
// ligature to all of them), as bfchar entries of their own after the
// others; for these glyphs they replace what the map says.
void write_to_unicode_cmap(ObjFmtBasic& fmt, const resources::CodepointMap& map,
                           const std::map<std::uint16_t, std::u32string>* texts = nullptr);

// The ToUnicode CMap of a simple font: one-byte codes, each to the code
// point it shows, codes in increasing order. The list must not be empty.
void write_simple_to_unicode_cmap(ObjFmtBasic& fmt,
                                  const std::vector<std::pair<std::uint8_t, std::uint32_t>>& codes);

// Whether the map has an entry for a glyph other than 0: whether a
// ToUnicode CMap has anything to say.
bool to_unicode_has_entries(const resources::CodepointMap& map);

}  // namespace pdf
}  // namespace kest

#endif
