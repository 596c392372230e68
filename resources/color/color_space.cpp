/*
 * Maps device handles to their PDF names and reads the component count from an ICC profile header.
 * It also implements the pattern space over an underlying one, which holds that space as a handle
 * and a count, not as a pointer.
 */
#include "resources/color/color_space.h"

#include "foundation/messages.h"

#include <cstring>

namespace kest {
namespace resources {

const char* device_space_name(color_space_handle h)
{
    switch (h) {
        case csk_device_rgb:
            return "DeviceRGB";
        case csk_device_cmyk:
            return "DeviceCMYK";
        case csk_device_gray:
            return "DeviceGray";
        default:
            return nullptr;
    }
}

PatternColorSpace::PatternColorSpace(color_space_handle underlying, int underlying_components)
    : underlying_(underlying), underlying_components_(underlying_components)
{
}

boost::intrusive_ptr<PatternColorSpace> PatternColorSpace::create(color_space_handle underlying,
                                                                  int underlying_components)
{
    return new RefCountImpl<PatternColorSpace, RefCountBase>(underlying, underlying_components);
}

void PatternColorSpace::check() const
{
    // An underlying 0 would give kind 8, the same as the plain Pattern space.
    if (underlying_ == 0 || is_pattern_space(underlying_))
        throw exception_invalid_value(msg_invalid_color_space_spec());
}

color_space_ptr PatternColorSpace::clone() const
{
    return create(underlying_, underlying_components_);
}

int icc_data_components(const std::uint8_t* profile, std::size_t size)
{
    if (size < 128)
        return 0;
    if (std::memcmp(profile + 16, "GRAY", 4) == 0)
        return 1;
    // The header field is four bytes wide, so the name is compared with its padding space.
    if (std::memcmp(profile + 16, "RGB ", 4) == 0)
        return 3;
    if (std::memcmp(profile + 16, "CMYK", 4) == 0)
        return 4;
    return 0;
}

}  // namespace resources
}  // namespace kest
