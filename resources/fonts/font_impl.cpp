#include "resources/fonts/font_impl.h"

#include "foundation/messages.h"

#include <cstring>

namespace kest {
namespace resources {

FontImpl::FontImpl(const IFontSpec& spec, const ITypeface& typeface,
                   const kstd::CharEncodingRecord& encoding, const IExecContext& ctx)
    : typeface_(typeface),
      size_(spec.size()),
      bold_(typeface.is_bold()),
      italic_(typeface.is_italic()),
      encoding_(encoding),
      converter_(encoding.converter_name ? encoding.converter_name : "", true),
      scale_(spec.size() / typeface.metrics().units_per_em),
      kerning_(ctx.config().get_int("text.kerning") != 0),
      shaping_(typeface.typeface_type() == typeface_standard ? shaping_off
               : *spec.shaping() ? shaping_mode_of("shaping", spec.shaping())
                                 : shaping_mode_of("text.shaping", ctx.config().get("text.shaping")))
{
}

FontImpl::~FontImpl() = default;

TextShaper* FontImpl::shaper()
{
    if (shaping_ == shaping_off)
        return nullptr;
    if (!shaper_)
        shaper_.reset(new TextShaper(typeface_));
    return shaper_.get();
}

double FontImpl::advance(const char* text)
{
    if (!text)
        return 0;
    // This overload stops at the first nul byte; the one with a length measures nul bytes too.
    return advance(text, std::strlen(text));
}

double FontImpl::advance(const char* text, std::size_t length)
{
    if (!text || !length)
        return 0;
    kstd::Converter* converter = converter_.acquire();
    // Sums in font units (integers) and scales once.
    long long total = 0;
    if (!converter) {
        // The typeface's own encoding: every byte is a code, 0-255 (a
        // signed char would turn 0xA5 into a negative code).
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
        for (std::size_t i = 0; i < length; ++i)
            total += typeface_.char_advance(p[i]);
        return static_cast<double>(total) * scale_;
    }
    const char* pos = text;
    const char* end = text + length;
    std::uint32_t previous = 0;
    bool complex = false;
    if (shaping_ != shaping_all) {
        while (pos < end) {
            const std::uint32_t c =
                static_cast<std::uint32_t>(converter->next_codepoint(pos, end));
            total += typeface_.char_advance(c);
            if (kerning_)
                total += typeface_.char_kerning(previous, c);
            previous = c;
            complex = complex || c >= 0x0590;
        }
        // Text of the scripts that are not shaped measures as it did; the
        // rest as HarfBuzz shapes it, as it is drawn.
        if (!complex || shaping_ == shaping_off)
            return static_cast<double>(total) * scale_;
        pos = text;
    }
    converter->reset();
    codepoints_.clear();
    while (pos < end)
        codepoints_.push_back(static_cast<std::uint32_t>(converter->next_codepoint(pos, end)));
    if (!shapes(codepoints_.data(), codepoints_.size()))
        return static_cast<double>(total) * scale_;
    shaper()->shape(codepoints_.data(), codepoints_.size(), direction_auto, shaped_);
    return static_cast<double>(shaped_.advance) * scale_;
}

bool FontImpl::has_glyphs(const char* text, std::size_t length)
{
    // Empty or null text needs no glyph, so it counts as covered.
    if (!text || !length)
        return true;
    kstd::Converter* converter = converter_.acquire();
    if (!converter) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
        for (std::size_t i = 0; i < length; ++i) {
            // Glyph index 0 is the missing glyph, so one such character settles the answer.
            if (typeface_.char_to_gid(p[i]) == 0)
                return false;
        }
        return true;
    }
    const char* pos = text;
    const char* end = text + length;
    while (pos < end) {
        const std::uint32_t c = static_cast<std::uint32_t>(converter->next_codepoint(pos, end));
        if (typeface_.char_to_gid(c) == 0)
            return false;
    }
    return true;
}

double FontImpl::glyph_width(std::uint16_t gid) const
{
    return typeface_.gid_advance(gid) * scale_;
}

double FontImpl::kerning_glyphs(std::uint16_t left, std::uint16_t right) const
{
    const int k = typeface_.gid_kerning(left, right);
    return k ? k * scale_ : 0;
}

double FontImpl::kerning_chars(std::uint32_t left, std::uint32_t right) const
{
    const int k = typeface_.char_kerning(left, right);
    return k ? k * scale_ : 0;
}

// Throws for every id, since a plain font has no fonts per encoding to hand out.
IFontEx* FontImpl::font_for_encoding(int)
{
    throw exception_internal_error(msg_internal_error());
}

}  // namespace resources
}  // namespace kest
