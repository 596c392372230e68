#include "pdf/text/font_adapter.h"

#include "resources/fonts/font_impl.h"

#include <cstring>

namespace kest {
namespace pdf {

FontInfoReencoder::FontInfoReencoder(FontRegistration& registration,
                                     const std::string& text_encoding)
    : FontAdapter(registration),
      from_(std::make_shared<kstd::Converter>(text_encoding.c_str())),
      to_(std::make_shared<kstd::Converter>(registration.font().encoding_name()))
{
    // Ill-formed UTF-8 fails the measurement as it fails the text output.
    from_->stop_on_illegal_multibyte_input();
}

double FontInfoReencoder::advance(const char* text)
{
    if (!text)
        return 0;
    FontDictionary* dict = registration_.dictionary();
    if (dict && dict->composite()) {
        // A composite font shows the text decoded from the text encoding,
        // every character its glyph: measure it so, rather than through
        // the font's code page, which may lack characters that are shown.
        const resources::ITypeface& face = font_.typeface();
        const resources::FontImpl* plain = dynamic_cast<const resources::FontImpl*>(&font_);
        const bool kerning = plain && plain->kerning();
        const char* end = text + std::strlen(text);
        long total = 0;
        std::uint32_t previous = 0;
        from_->reset();
        for (const char* p = text; p < end;) {
            const std::uint32_t c = static_cast<std::uint32_t>(from_->next_codepoint(p, end));
            total += face.char_advance(c);
            if (kerning)
                total += face.char_kerning(previous, c);
            previous = c;
        }
        return static_cast<double>(total) * font_.size() / face.metrics().units_per_em;
    }
    units_.clear();
    bytes_.clear();
    // The terminating nul goes through the conversion too and ends the
    // converted text.
    kstd::to_utf16(*from_, text, text + std::strlen(text) + 1, units_);
    kstd::from_utf16(*to_, units_.data(), units_.data() + units_.size(), bytes_);
    bytes_.push_back(0);
    return font_.advance(reinterpret_cast<const char*>(bytes_.data()));
}

}  // namespace pdf
}  // namespace kest
