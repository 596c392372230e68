// TypeManImpl: turns font option strings into fonts. It resolves the
// encoding, finds the typeface (a standard font, a font file, or an
// installed font found by family name), checks the style, and caches
// typefaces by fingerprint and fonts by (typeface, size, style, encoding),
// so that equal requests share one object.
#ifndef FOLVANE_RESOURCES_FONTS_TYPE_MAN_IMPL_H
#define FOLVANE_RESOURCES_FONTS_TYPE_MAN_IMPL_H

#include "foundation/encoding_table.h"
#include "resources/fonts/ft_library.h"
#include "resources/fonts/type_man.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace kest {
namespace resources {

class TypeManImpl : public ITypeManEx {
public:
    // Initialises nothing yet: the FreeType library instance is made by
    // the first typeface read from font data (see library()).
    TypeManImpl();
    ~TypeManImpl() override;
    TypeManImpl(const TypeManImpl&) = delete;
    TypeManImpl& operator=(const TypeManImpl&) = delete;

    font_spec_ptr font_spec() override;
    // Errors, besides those of the fallback (see ITypeMan):
    //   err_invalid_value: the validation errors of validate_font_spec;
    //     "Unrecognized encoding '%1%'."; for installed fonts without an
    //     encoding or in one without a Windows character set, "Windows font
    //     mapping requires an encoding." / "Encoding not supported by Windows
    //     font mapping.";
    //   err_operation_failed "Cannot find typeface '%1%'.": an unknown
    //     standard font name (as given), no installed font of the family
    //     (display name, "Arial Bold"), or with fonts.synthesized 0 a
    //     typeface whose bold or italic flag differs from the request (its
    //     family name with " Bold" / " Italic" as requested);
    //   err_io_error "Font file not found." (path attached);
    //   the errors of TypefaceImpl for font data that cannot be used.
    IFontEx* font_load(const IFontSpec* spec, const IExecContext& ctx) override;
    IFontEx* font_load(const char* spec, const IExecContext& ctx) override;

    std::size_t typeface_count() const override { return typefaces_.size(); }
    void dump_typefaces() const override;
    std::size_t font_count() const override { return fonts_.size(); }

    // The FreeType library instance (shared with the typefaces), made by
    // the first call. Raises err_internal_error "Internal error. Folvane
    // has encountered an unexpected situation: %1%(%2%)." when FreeType
    // cannot be initialised.
    const ft_library_ptr& library();

private:
    // Loads without validation or fallback.
    IFontEx* load(const IFontSpec& spec, const IExecContext& ctx);
    // The held typeface equal to face, adding face when there is none.
    const ITypeface* adopt(std::unique_ptr<ITypeface> face);

    // The last member is the font's own shaping mode (empty: the
    // document's), which makes another font of the same face.
    typedef std::tuple<const ITypeface*, double, bool, bool, int, std::string> font_key;
    typedef std::pair<double, std::string> multi_key;

    // Destroyed bottom-up: the fonts, the font sets, the typefaces, and
    // last the reference to the font engine.
    ft_library_ptr library_;
    std::map<typeface_fingerprint, std::unique_ptr<ITypeface>> typefaces_;
    std::map<font_key, IFontEx*> fonts_;
    std::map<multi_key, IFontEx*> multi_fonts_;
    std::vector<std::unique_ptr<IFontEx>> owned_;
};

}  // namespace resources
}  // namespace kest

#endif
