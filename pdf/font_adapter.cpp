#include "pdf/font_adapter.h"

#include <cstring>

namespace kest {
namespace pdf {

FontInfoReencoder::FontInfoReencoder(FontRegistration& registration,
                                     const std::string& text_encoding)
    : FontAdapter(registration),
      from_(std::make_shared<kstd::Converter>(text_encoding.c_str())),
      to_(std::make_shared<kstd::Converter>(registration.font().encoding_name()))
{
}

double FontInfoReencoder::advance(const char* text)
{
    if (!text)
        return 0;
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
