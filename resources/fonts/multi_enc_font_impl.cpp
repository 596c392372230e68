/*
 * Measures UTF-8 text by cutting it into runs of single-byte code pages and adding up the widths
 * reported by one font per code page. The constructor loads the first candidate's font, which
 * supplies the typeface, style flags and scale behind the metric getters. Fonts for other code
 * pages are loaded when a run first needs them and kept in a map. Calls that would need a single
 * encoding or glyph numbering throw.
 */
#include "resources/fonts/multi_enc_font_impl.h"

#include "foundation/encoding_table.h"
#include "foundation/messages.h"
#include "resources/fonts/t1_adobe_standard_face.h"
#include "resources/fonts/type_man.h"

#include <cstring>
#include <unicode/utf8.h>

namespace kest {
namespace resources {

MultiEncFontImpl::MultiEncFontImpl(ITypeMan& type_man, const IExecContext& ctx,
                                   const IFontSpec& spec)
    : spec_(copy_font_spec(spec)),
      splitter_(kstd::MultiEncodingSplitter::standard_candidates()),
      type_man_(type_man),
      ctx_(ctx),
      typeface_(nullptr),
      bold_(false),
      italic_(false),
      scale_(0),
      size_(spec.size())
{
    IFontEx* first = font_for_encoding(kstd::k_standard_font_code_pages[0]);
    first_ = first;
    typeface_ = &first->typeface();
    // Turns font units into units of the font size: at size 12 with 1000 units per em the scale is
    // 0.012, so an ascender of 700 becomes 8.4.
    scale_ = size_ / typeface_->metrics().units_per_em;
    bold_ = first->is_bold();
    italic_ = first->is_italic();
}

IFontEx* MultiEncFontImpl::font_for_encoding(int id)
{
    auto it = fonts_.find(id);
    if (it != fonts_.end())
        return it->second;
    const char* name = kstd::encoding_name_of(id);
    if (!name)
        throw exception_internal_error(msg_internal_error());
    // Works on a copy so that spec_ keeps the caller's encoding and each code page's font differs
    // from it in the encoding alone.
    font_spec_ptr spec = copy_font_spec(*spec_);
    spec->encoding(name);
    IFontEx* font = type_man_.font_load(spec.get(), ctx_);
    // Reached only after a successful load: if font_load throws, nothing is cached and the next
    // call for this id tries again.
    fonts_[id] = font;
    return font;
}

double MultiEncFontImpl::advance(const char* text)
{
    return text ? advance(text, std::strlen(text)) : 0;
}

double MultiEncFontImpl::advance(const char* text, std::size_t length)
{
    if (!text || !length)
        return 0;
    // ASCII is the same bytes and the same glyphs in every candidate code
    // page: measured in the first one, without converting (measuring
    // layouts call this for every piece of text they set).
    std::size_t ascii = 0;
    // Bytes from 0x80 up belong to multi-byte UTF-8 sequences, so one of them sends the whole
    // text, its ASCII part included, through the splitter.
    while (ascii < length && static_cast<unsigned char>(text[ascii]) < 0x80)
        ++ascii;
    if (ascii == length)
        return first_->advance(text, length);
    double total = 0;
    kstd::MultiEncodingSplitter::RunIterator runs = splitter_.runs(text, text + length);
    // run_ is a member whose storage is reused by successive runs and calls, so its bytes hold
    // only until the next next_run, and two measurements on one font must not overlap.
    while (std::optional<int> id = runs.next_run(run_)) {
        total += font_for_encoding(*id)->advance(reinterpret_cast<const char*>(run_.data()),
                                                 run_.size());
    }
    return total;
}

double MultiEncFontImpl::glyph_width(std::uint16_t) const
{
    throw exception_invalid_operation(msg_invalid_operation());
}

const ITypeface& MultiEncFontImpl::typeface() const
{
    throw exception_internal_error(msg_internal_error());
}

int MultiEncFontImpl::encoding_id() const
{
    throw exception_internal_error(msg_internal_error());
}

const char* MultiEncFontImpl::encoding_name() const
{
    throw exception_internal_error(msg_internal_error());
}

// The text is UTF-8; a character has a glyph when the face has one for its
// code point (every glyph of a standard face has a code page among the
// candidates).
bool MultiEncFontImpl::has_glyphs(const char* text, std::size_t length)
{
    // has_codepoint belongs to the standard face class and not to ITypeface, hence the cast; a
    // typeface of another class is an internal error.
    const auto* face = dynamic_cast<const T1AdobeStandardFace*>(typeface_);
    if (!face)
        throw exception_internal_error(msg_internal_error());
    const auto* p = reinterpret_cast<const std::uint8_t*>(text);
    const std::int32_t n = static_cast<std::int32_t>(length);
    for (std::int32_t i = 0; i < n;) {
        UChar32 c;
        // Moves i past one whole character and sets c negative for a malformed sequence, which
        // then counts as having no glyph. The bytes C3 A9 give U+00E9 and move i by 2.
        U8_NEXT(p, i, n, c);
        if (c < 0 || !face->has_codepoint(static_cast<std::uint32_t>(c)))
            return false;
    }
    // Empty text also ends here, since no character failed.
    return true;
}

double MultiEncFontImpl::kerning_glyphs(std::uint16_t, std::uint16_t) const
{
    throw exception_internal_error(msg_internal_error());
}

double MultiEncFontImpl::kerning_chars(std::uint32_t, std::uint32_t) const
{
    throw exception_internal_error(msg_internal_error());
}

}  // namespace resources
}  // namespace kest
