// The ICC profiles built into the library, selected by the color space
// keywords "srgb" and "adobe-rgb": an sRGB IEC61966-2.1 profile and an RGB
// profile compatible with Adobe RGB (1998), both ICC version 2 display
// profiles of RGB data over the XYZ connection space. The bytes are
// read-only and live as long as the program.
#ifndef FOLVANE_RESOURCES_COLOR_ICC_PROFILES_H
#define FOLVANE_RESOURCES_COLOR_ICC_PROFILES_H

#include <cstdint>

namespace kest {
namespace resources {

struct icc_profile_data {
    const std::uint8_t* bytes;
    std::uint32_t size;
};

extern const icc_profile_data srgb_profile;
extern const icc_profile_data adobe_rgb_profile;

}  // namespace resources
}  // namespace kest

#endif
