// FreeType's error codes as text, for the messages of font loading.
#ifndef FOLVANE_RESOURCES_FONTS_FREETYPE_ERROR_H
#define FOLVANE_RESOURCES_FONTS_FREETYPE_ERROR_H

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace kest {
namespace resources {

// "2 (unknown file format)": the code and FreeType's own description of
// it ("unknown error" for a code FreeType does not list).
std::string freetype_error_text(FT_Error error);

// Raises err_operation_failed "FreeType call failed with code %1%." with
// freetype_error_text as %1%, and file (when not empty) attached as the
// name of the file the call worked on.
[[noreturn]] void freetype_failed(FT_Error error, const std::string& file);

}  // namespace resources
}  // namespace kest

#endif
