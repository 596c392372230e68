#include "resources/fonts/font_spec.h"

#include "foundation/messages.h"
#include "foundation/option_string.h"
#include "resources/fonts/text_shaper.h"

#include <cmath>

namespace kest {
namespace resources {

namespace {

enum { opt_name = 0, opt_size = 1, opt_file = 2, opt_enc = 3, opt_shaping = 4 };
enum { kw_italic = 0, kw_bold = 1, kw_standard = 2 };
constexpr kstd::symbol k_font_options[] = {
    {"name", opt_name}, {"size", opt_size}, {"file", opt_file}, {"enc", opt_enc},
    {"shaping", opt_shaping}};
constexpr kstd::symbol k_font_keywords[] = {
    {"italic", kw_italic}, {"bold", kw_bold}, {"standard", kw_standard}};
constexpr kstd::OptionGrammar k_font_grammar(k_font_options, k_font_keywords);

}  // namespace

font_spec_ptr create_font_spec()
{
    return font_spec_ptr(new RefCountImpl<FontSpecImpl, RefCountBase>());
}

font_spec_ptr copy_font_spec(const IFontSpec& spec)
{
    font_spec_ptr copy = create_font_spec();
    copy->filename(spec.filename());
    copy->facename(spec.facename());
    copy->encoding(spec.encoding());
    copy->size(spec.size());
    copy->bold(spec.bold());
    copy->italic(spec.italic());
    copy->adobe14(spec.adobe14());
    copy->shaping(spec.shaping());
    return copy;
}

void parse_font_spec(const char* text, IFontSpec& spec)
{
    try {
        kstd::parse_info_ptr info = kstd::parse_option_string(text, k_font_grammar);
        spec.filename(info->option_string(opt_file, 0).c_str());
        spec.facename(info->option_string(opt_name, 0).c_str());
        spec.encoding(info->option_string(opt_enc, 0).c_str());
        spec.size(info->option_double(opt_size, 0, 0));
        spec.bold(info->has_keyword(kw_bold));
        spec.italic(info->has_keyword(kw_italic));
        spec.adobe14(info->has_keyword(kw_standard));
        const std::string shaping = info->option_string(opt_shaping, 0);
        shaping_mode_of("shaping", shaping.c_str());
        spec.shaping(shaping.c_str());
    } catch (const exception& e) {
        throw exception_invalid_value(msg_font_spec_parse_error(), &e);
    }
}

void validate_font_spec(const IFontSpec& spec)
{
    const bool has_family = *spec.facename() != '\0';
    const bool has_file = *spec.filename() != '\0';
    if (!has_family && !has_file)
        throw exception_invalid_value(msg_font_name_unspecified());
    if (has_family && has_file)
        throw exception_invalid_value(msg_font_name_and_file());
    // Catches 0, the size of a string that gives none. A size of -12 has magnitude 12 and NaN
    // compares false, so both fall through to the next test, where !(size > 0) holds for each.
    if (std::fabs(spec.size()) <= 1e-8)
        throw exception_invalid_value(msg_font_size_unspecified());
    // A negative, infinite or NaN size would be written into Tf and make
    // every width and metric of the font meaningless.
    if (!(spec.size() > 0) || !std::isfinite(spec.size()))
        throw exception_invalid_value(msg_invalid_argument());
}

std::string display_name(const IFontSpec& spec)
{
    std::string name = spec.facename();
    if (spec.bold())
        name += " Bold";
    if (spec.italic())
        name += " Italic";
    if (!spec.bold() && !spec.italic())
        name += " Regular";
    return name;
}

}  // namespace resources
}  // namespace kest
