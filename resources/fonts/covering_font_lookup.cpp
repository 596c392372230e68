/*
 * Finds an installed font file for a set of code points by letting fontconfig rank the fonts and
 * taking the first that passes usable(). The character set, language and scalable flag in the
 * pattern only steer the ranking, so each candidate is tested again for coverage and file type.
 * The overload for one character forwards to the general one with no language.
 */
#include "resources/fonts/covering_font_lookup.h"

#include "resources/fonts/fc_handles.h"

#include <cstring>
#include <strings.h>

namespace kest {
namespace resources {

namespace {

bool ends_with(const char* s, const char* suffix)
{
    // The length test comes first, so that s + n - m cannot point before the string. Case is
    // ignored: "A.TTF" ends with ".ttf".
    const std::size_t n = std::strlen(s), m = std::strlen(suffix);
    return n >= m && strcasecmp(s + n - m, suffix) == 0;
}

// A face the type manager loads from its file alone: TrueType or CFF
// outlines in a .ttf or .otf file. The file name goes into a font option
// string, so it must not hold the string's separators.
bool usable(FcPattern* font, const std::uint32_t* codepoints, std::size_t n, FcChar8** file)
{
    // The character set still belongs to the font pattern and must not be destroyed here.
    FcCharSet* charset = nullptr;
    if (fontconfig().FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!fontconfig().FcCharSetHasChar(charset, codepoints[i]))
            return false;
    FcBool scalable = FcFalse;
    if (fontconfig().FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
        return false;
    // Only the path is returned to the caller, so a face that needs an index to be found in its
    // file would be lost. A pattern without an index is accepted as face 0.
    int index = 0;
    if (fontconfig().FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch && index != 0)
        return false;
    if (fontconfig().FcPatternGetString(font, FC_FILE, 0, file) != FcResultMatch || !*file)
        return false;
    const char* name = reinterpret_cast<const char*>(*file);
    if (!ends_with(name, ".ttf") && !ends_with(name, ".otf"))
        return false;
    return std::strpbrk(name, ";,=") == nullptr;
}

}  // namespace

std::string find_covering_font_file(std::uint32_t codepoint)
{
    return find_covering_font_file(&codepoint, 1, nullptr);
}

std::string find_covering_font_file(const std::uint32_t* codepoints, std::size_t n,
                                    const char* language)
{
    fc_pattern_ptr pattern(fontconfig().FcPatternCreate());
    fc_charset_ptr charset(fontconfig().FcCharSetCreate());
    // With no code points every font would count as covering, so an empty run gets no font.
    if (!pattern || !charset || n == 0)
        return std::string();
    for (std::size_t i = 0; i < n; ++i)
        if (!fontconfig().FcCharSetAddChar(charset.get(), codepoints[i]))
            return std::string();
    fontconfig().FcPatternAddCharSet(pattern.get(), FC_CHARSET, charset.get());
    if (language && *language)
        fontconfig().FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
    fontconfig().FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (!fontconfig().FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern))
        return std::string();
    // fontconfig expects both substitutions, configuration first and defaults second, before a
    // pattern is sorted against the installed fonts.
    fontconfig().FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off. Trimming drops fonts that add no characters to those ranked
    // before them, so a font that usable() refuses could hide a later one that it accepts.
    fc_font_set_ptr fonts(fontconfig().FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!fonts)
        return std::string();
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        // The path points into the font set, so it is copied into a string before the set is
        // destroyed on return.
        if (usable(fonts->fonts[i], codepoints, n, &file))
            return std::string(reinterpret_cast<const char*>(file));
    }
    return std::string();
}

}  // namespace resources
}  // namespace kest
