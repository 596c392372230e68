/*
 * Starts a FreeType instance and ties its shutdown to a shared pointer.
 */
#include "resources/fonts/ft_library.h"

#include "foundation/messages.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kest {
namespace resources {

ft_library_ptr make_ft_library()
{
    FT_Library library = nullptr;
    const FT_Error error = FT_Init_FreeType(&library);
    // Thrown before the pointer exists, so a failed start never reaches FT_Done_FreeType.
    if (error)
        throw exception_internal_error(
            msg_internal_error_detail_code("FreeType initialization failed", error));
    return ft_library_ptr(library, [](FT_Library lib) { FT_Done_FreeType(lib); });
}

}  // namespace resources
}  // namespace kest
