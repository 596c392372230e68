/*
 * Turns a family name, style flags and an encoding into a FreeType face by way of fontconfig. The
 * encoding's Windows character set is first mapped to a language, which goes into the search
 * pattern with the family and style. Since fontconfig answers with its nearest candidate, the
 * match is then checked against the requested family and language before its file is read. A
 * family that does not match gives null, while a matching family without the language raises an
 * error.
 */
#include "resources/fonts/system_font_lookup.h"

#include "foundation/messages.h"
#include "resources/fonts/fc_handles.h"
#include "resources/fonts/font_spec.h"

#include <cstring>
#include <memory>
#include <strings.h>

namespace kest {
namespace resources {

namespace {

struct charset_language_entry {
    int charset;
    const char* language;
};

// Windows character sets (LOGFONT lfCharSet) and a language each that a
// font must cover to serve the code page.
const charset_language_entry k_charset_languages[] = {
    {0, "en"},       // ANSI
    {77, "en"},      // MAC
    {128, "ja"},     // SHIFTJIS
    {129, "ko"},     // HANGUL
    {134, "zh-cn"},  // GB2312
    {136, "zh-tw"},  // CHINESEBIG5
    {161, "el"},     // GREEK
    {162, "tr"},     // TURKISH
    {163, "vi"},     // VIETNAMESE
    {177, "he"},     // HEBREW
    {178, "ar"},     // ARABIC
    {186, "lt"},     // BALTIC
    {204, "ru"},     // RUSSIAN
    {238, "pl"},     // EASTEUROPE
};

typedef fc_pattern_ptr pattern_ptr;

bool family_matches(FcPattern* match, const char* family)
{
    FcChar8* value = nullptr;
    // A pattern can hold several family names, such as localized ones, so each is tried until
    // fontconfig reports no value at index i. The strings stay owned by the pattern and must not
    // be freed.
    for (int i = 0; fontconfig().FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<const char*>(value), family) == 0)
            return true;
    }
    return false;
}

bool covers_language(FcPattern* match, const char* language)
{
    FcLangSet* langs = nullptr;
    if (fontconfig().FcPatternGetLangSet(match, FC_LANG, 0, &langs) != FcResultMatch || !langs)
        return false;
    // A font listing the same language for another territory still counts as covering it; only a
    // different language is refused.
    return fontconfig().FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(language)) !=
           FcLangDifferentLang;
}

}  // namespace

const char* charset_language(int windows_charset)
{
    for (const charset_language_entry& e : k_charset_languages) {
        if (e.charset == windows_charset)
            return e.language;
    }
    // The caller reports a character set outside the table with the same error as an encoding that
    // has none.
    return nullptr;
}

std::unique_ptr<TypefaceImpl> find_system_typeface(const ft_library_ptr& library,
                                                   const IFontSpec& spec,
                                                   const kstd::CharEncodingRecord& encoding)
{
    // Tested before the character set so that the builtin encoding gets its own message, whatever
    // windows_charset holds.
    if (encoding.id == kstd::enc_builtin) {
        const exception_invalid_value cause(msg_family_needs_encoding(spec.facename()));
        throw exception_invalid_value(msg_font_mapping_needs_encoding(), &cause);
    }
    if (encoding.windows_charset == kstd::k_no_windows_charset)
        throw exception_invalid_value(msg_encoding_not_mappable());
    const char* language = charset_language(encoding.windows_charset);
    if (!language)
        throw exception_invalid_value(msg_encoding_not_mappable());

    const char* family = spec.facename();
    pattern_ptr pattern(fontconfig().FcPatternCreate());
    if (!pattern)
        throw exception_internal_error(msg_internal_error());
    fontconfig().FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // Weight and slant steer the match but are not checked afterwards, so a family without a bold
    // face can still be returned in its nearest weight.
    fontconfig().FcPatternAddInteger(pattern.get(), FC_WEIGHT, spec.bold() ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fontconfig().FcPatternAddInteger(pattern.get(), FC_SLANT, spec.italic() ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fontconfig().FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
    fontconfig().FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions, configuration rules
    // first and defaults second. The rules may add substitute families to the pattern, which is
    // why the result is later compared with family and not with the pattern.
    if (!fontconfig().FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern))
        throw exception_internal_error(msg_internal_error());
    fontconfig().FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    pattern_ptr match(fontconfig().FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch)
        return nullptr;
    // fontconfig always offers its best candidate; only one of the asked
    // family counts, and only if it serves the code page.
    if (!family_matches(match.get(), family))
        return nullptr;
    // Must follow the family check: a substitute from another family that lacks the language has
    // to end as null, not as this error.
    if (!covers_language(match.get(), language)) {
        // The family is installed but cannot serve the encoding: say so.
        const exception_operation_failed cause(msg_face_lacks_characters(
            family, encoding.id == kstd::enc_utf8 ? "UTF-8" : spec.encoding(), language));
        throw exception_operation_failed(msg_typeface_not_found(display_name(spec)), &cause);
    }
    FcChar8* file = nullptr;
    if (fontconfig().FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return nullptr;
    int index = 0;
    // The index picks one face in a collection file; without one the first face, 0, is used.
    if (fontconfig().FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch)
        index = 0;

    // file points into match, which owns the string, so the path is copied before the record is
    // built from it.
    const std::string path(reinterpret_cast<const char*>(file));
    std::unique_ptr<FontFileRecord> record = FontFileRecord::from_path(path, index);
    return std::unique_ptr<TypefaceImpl>(new TypefaceImpl(library, std::move(record)));
}

}  // namespace resources
}  // namespace kest
