// The type manager's interfaces: font loading from option strings, and a
// few counts for diagnostics. One type manager belongs to each document and
// owns every typeface and font it creates until the document is destroyed.
#ifndef FOLVANE_RESOURCES_FONTS_TYPE_MAN_H
#define FOLVANE_RESOURCES_FONTS_TYPE_MAN_H

#include "foundation/exec_context.h"
#include "resources/fonts/font_ex.h"
#include "resources/fonts/font_spec.h"

#include <cstddef>

namespace kest {
namespace resources {

class ITypeMan {
public:
    // A new empty option string, held by the returned pointer.
    virtual font_spec_ptr font_spec() = 0;
    // The font for an option string (owned by the type manager, valid for its
    // lifetime); equal requests give the same font. Validates the
    // option string, then loads it; when loading raises a library exception
    // and the option string is not a standard font, the fonts.fallback
    // option string of the context's profile is loaded instead (warning
    // 10217), and when that fails too err_operation_failed "Default typeface
    // not found." is raised with the failures as its causes. See
    // type_man_impl.h for the errors.
    virtual IFontEx* font_load(const IFontSpec* spec, const IExecContext& ctx) = 0;
    // The same for an option string; parse errors raise
    // err_invalid_value "Error while parsing font spec string.".
    virtual IFontEx* font_load(const char* spec, const IExecContext& ctx) = 0;

    virtual ~ITypeMan() = default;
};

class ITypeManEx : public ITypeMan {
public:
    // Typefaces held.
    virtual std::size_t typeface_count() const = 0;
    // Writes "family style\n" per typeface to standard output.
    virtual void dump_typefaces() const = 0;
    // Entries of the font set (plain fonts, not multi-encoding ones).
    virtual std::size_t font_count() const = 0;
};

}  // namespace resources
}  // namespace kest

#endif
