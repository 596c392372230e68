/*
 * Names the device spaces and implements the pattern space that lies over an underlying space.
 */
#include "resources/color/color_space.h"

#include "foundation/messages.h"

namespace kest {
namespace resources {

const char* device_space_name(color_space_handle h)
{
    // Compares the whole handle, so registered spaces and pattern handles give null.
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

// Accepts any handle; an unusable one is reported only when check runs.
boost::intrusive_ptr<PatternColorSpace> PatternColorSpace::create(color_space_handle underlying,
                                                                  int underlying_components)
{
    return new RefCountImpl<PatternColorSpace, RefCountBase>(underlying, underlying_components);
}

void PatternColorSpace::check() const
{
    // kind() can't show these cases: over 0 or over the plain Pattern space it is 8 either way.
    if (underlying_ == 0 || is_pattern_space(underlying_))
        throw exception_invalid_value(msg_invalid_color_space_spec());
}

color_space_ptr PatternColorSpace::clone() const
{
    // Copies the underlying handle, not the space it refers to.
    return create(underlying_, underlying_components_);
}

}  // namespace resources
}  // namespace kest
