// Installed fonts found by the characters they cover: the fallback for text
// that none of the caller's fonts can show.
#ifndef FOLVANE_RESOURCES_FONTS_COVERING_FONT_LOOKUP_H
#define FOLVANE_RESOURCES_FONTS_COVERING_FONT_LOOKUP_H

#include <cstdint>
#include <string>

namespace kest {
namespace resources {

// The file of the installed scalable TrueType or OpenType font that
// fontconfig ranks first (FcFontSort) among those whose character set holds
// codepoint; empty when none does. Font collections are passed over: the
// file stands for its only face. Never throws for a missing font.
std::string find_covering_font_file(std::uint32_t codepoint);

}  // namespace resources
}  // namespace kest

#endif
