// Owning handles of the fontconfig objects the font lookups make.
#ifndef FOLVANE_RESOURCES_FONTS_FC_HANDLES_H
#define FOLVANE_RESOURCES_FONTS_FC_HANDLES_H


#include "resources/fonts/fontconfig_api.h"

#include <memory>

namespace kest {
namespace resources {

// unique_ptr skips its deleter for a null pointer, so a create call that fails leaves nothing to
// destroy and callers need only test the handle.
struct fc_pattern_deleter {
    void operator()(FcPattern* p) const { fontconfig().FcPatternDestroy(p); }
};
struct fc_charset_deleter {
    void operator()(FcCharSet* c) const { fontconfig().FcCharSetDestroy(c); }
};
// Destroying a font set also destroys its patterns, so strings and character sets read from them
// must be copied before.
struct fc_font_set_deleter {
    void operator()(FcFontSet* s) const { fontconfig().FcFontSetDestroy(s); }
};
typedef std::unique_ptr<FcPattern, fc_pattern_deleter> fc_pattern_ptr;
typedef std::unique_ptr<FcCharSet, fc_charset_deleter> fc_charset_ptr;
typedef std::unique_ptr<FcFontSet, fc_font_set_deleter> fc_font_set_ptr;

}  // namespace resources
}  // namespace kest

#endif
