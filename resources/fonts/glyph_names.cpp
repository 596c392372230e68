/*
 * Builds a string of slash-prefixed names by opening the face's own bytes as a FreeType face and
 * asking it for the names of the set's glyphs.
 */
#include "resources/fonts/glyph_names.h"

#include "resources/fonts/ft_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kest {
namespace resources {

std::string charset_of(const ITypeface& face, const GlyphSet& glyphs)
{
    std::size_t size = 0;
    const unsigned char* data = face.font_data(&size);
    if (!data || size == 0)
        return std::string();
    ft_library_ptr library = make_ft_library();
    FT_Face ft = nullptr;
    // FreeType reads the bytes in place without copying them, so data must stay valid until
    // FT_Done_Face.
    if (FT_New_Memory_Face(library.get(), data, static_cast<FT_Long>(size), face.face_index(),
                           &ft) != 0)
        return std::string();
    std::string out;
    if (FT_HAS_GLYPH_NAMES(ft)) {
        char name[128];
        for (std::uint16_t g : glyphs) {
            // Indices from the glyph count up are skipped without failing the call: in a face of
            // 100 glyphs, 99 is looked up and 100 is not.
            if (g == 0 || g >= ft->num_glyphs)
                continue;
            if (FT_Get_Glyph_Name(ft, g, name, sizeof name) == 0 && name[0]) {
                out += '/';
                out += name;
            }
        }
    }
    FT_Done_Face(ft);
    return out;
}

}  // namespace resources
}  // namespace kest
