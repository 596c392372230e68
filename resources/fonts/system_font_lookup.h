// Fonts installed on the system, found by family name, style and code page
// through fontconfig. The request names a family, bold and italic, and the
// Windows character set of the requested encoding (a font must cover the
// language of that code page); a match whose family differs from the
// requested one, ignoring case, counts as not found, so a misspelled or
// missing family is never silently replaced by another face.
#ifndef FOLVANE_RESOURCES_FONTS_SYSTEM_FONT_LOOKUP_H
#define FOLVANE_RESOURCES_FONTS_SYSTEM_FONT_LOOKUP_H

#include "foundation/encoding_table.h"
#include "resources/fonts/font_spec.h"
#include "resources/fonts/ft_library.h"
#include "resources/fonts/typeface_impl.h"

#include <memory>

namespace kest {
namespace resources {

// The installed face for the option string's family name, bold and italic
// flags in the given encoding, read as a FreeType face from the whole data
// of the matched file; null when no installed font has that family (or none
// of that family is installed). Raises err_operation_failed "Cannot find
// typeface '%1%'." when the family is installed but does not cover the
// encoding's language (its cause names the face, the encoding and the
// language), err_invalid_value "Windows font mapping requires an
// encoding." for the builtin encoding (its cause names the font and the
// option to add) and
// "Encoding not supported by Windows font mapping." for an encoding without
// a Windows character set, err_io_error "Cannot open file." when the matched
// file cannot be opened, and the errors of TypefaceImpl.
std::unique_ptr<TypefaceImpl> find_system_typeface(const ft_library_ptr& library,
                                                   const IFontSpec& spec,
                                                   const kstd::CharEncodingRecord& encoding);

// The language whose coverage stands for a Windows character set (ANSI
// and Mac: "en", EASTEUROPE: "pl", RUSSIAN: "ru", ...), or null for a
// character set outside the table.
const char* charset_language(int windows_charset);

}  // namespace resources
}  // namespace kest

#endif
