// fontconfig, opened with dlopen on first use: only a document that finds
// an installed font by its family name or a URW font to embed loads it
// (and expat, which it links); a document of standard fonts from their
// built-in metrics or of font files does not. The fontconfig header gives
// the types and signatures; every call goes through the table below.
#ifndef FOLVANE_RESOURCES_FONTS_FONTCONFIG_API_H
#define FOLVANE_RESOURCES_FONTS_FONTCONFIG_API_H

#include <fontconfig/fontconfig.h>

namespace kest {
namespace resources {

// The functions of libfontconfig the library calls.
#define FOLVANE_FONTCONFIG_FUNCTIONS(X)                                                   \
    X(FcCharSetAddChar) X(FcCharSetCreate) X(FcCharSetDestroy) X(FcCharSetHasChar)        \
    X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontList) X(FcFontMatch)             \
    X(FcFontSetDestroy) X(FcFontSort) X(FcLangSetHasLang) X(FcObjectSetBuild)             \
    X(FcObjectSetDestroy) X(FcPatternAddBool) X(FcPatternAddCharSet) X(FcPatternAddInteger) \
    X(FcPatternAddString) X(FcPatternCreate) X(FcPatternDestroy) X(FcPatternGetBool)      \
    X(FcPatternGetCharSet) X(FcPatternGetInteger) X(FcPatternGetLangSet) X(FcPatternGetString)

#define FOLVANE_FONTCONFIG_POINTER(name) decltype(&::name) name;

struct FontconfigApi {
    FOLVANE_FONTCONFIG_FUNCTIONS(FOLVANE_FONTCONFIG_POINTER)
};

#undef FOLVANE_FONTCONFIG_POINTER

// The functions of libfontconfig.so.1, loaded by the first call in the
// process (once, whichever threads call at the same time). Raises
// err_operation_failed "The library %1% could not be loaded (Debian package
// %2%): %3%." naming libfontconfig1 when it is missing or lacks a
// function; every later call raises the same.
const FontconfigApi& fontconfig();

}  // namespace resources
}  // namespace kest

#endif
