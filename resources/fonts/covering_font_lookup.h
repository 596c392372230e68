// Installed fonts found by the characters they cover: the fallback for text
// that none of the caller's fonts can show.
#ifndef FOLVANE_RESOURCES_FONTS_COVERING_FONT_LOOKUP_H
#define FOLVANE_RESOURCES_FONTS_COVERING_FONT_LOOKUP_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace kest {
namespace resources {

// The file of the installed scalable TrueType or OpenType font that
// fontconfig ranks first (FcFontSort) among those whose character set holds
// codepoint; empty when none does. Font collections are passed over: the
// file stands for its only face. Never throws for a missing font.
std::string find_covering_font_file(std::uint32_t codepoint);

// The same for a run of text in one script: the font fontconfig ranks first
// among those that hold every one of the n code points, for the language
// (an RFC 3066 tag such as "ar" or "hi"; null or empty for none), so that
// the run is shown in one font and shaped as a whole. Empty when none holds
// them all.
std::string find_covering_font_file(const std::uint32_t* codepoints, std::size_t n,
                                    const char* language);

}  // namespace resources
}  // namespace kest

#endif
