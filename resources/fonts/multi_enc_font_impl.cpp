#include "resources/fonts/multi_enc_font_impl.h"

#include "foundation/encoding_table.h"
#include "foundation/messages.h"
#include "resources/fonts/type_man.h"

#include <cstring>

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
    typeface_ = &first->typeface();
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
    font_spec_ptr spec = copy_font_spec(*spec_);
    spec->encoding(name);
    IFontEx* font = type_man_.font_load(spec.get(), ctx_);
    fonts_[id] = font;
    return font;
}

double MultiEncFontImpl::advance(const char* text)
{
    if (!text)
        return 0;
    double total = 0;
    kstd::MultiEncodingSplitter::RunIterator runs = splitter_.runs(text, text + std::strlen(text));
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

double MultiEncFontImpl::advance(const char*, std::size_t)
{
    throw exception_internal_error(msg_internal_error());
}

bool MultiEncFontImpl::has_glyphs(const char*, std::size_t)
{
    throw exception_internal_error(msg_internal_error());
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
