// The PostScript names of glyphs of a face, read by FreeType from the
// face's own data: what the CharSet of a Type 1 subset lists (PDF/A-1).
#ifndef FOLVANE_RESOURCES_FONTS_GLYPH_NAMES_H
#define FOLVANE_RESOURCES_FONTS_GLYPH_NAMES_H

#include "resources/fonts/glyph_set.h"
#include "resources/fonts/typeface.h"

#include <string>

namespace kest {
namespace resources {

// "/name" for every glyph of glyphs but .notdef (glyph 0), in glyph
// order: the text of a font descriptor's CharSet. Glyphs without a name
// in the face are left out. Empty for a face without glyph names or data.
std::string charset_of(const ITypeface& face, const GlyphSet& glyphs);

}  // namespace resources
}  // namespace kest

#endif
