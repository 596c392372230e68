// File names: the library takes them as UTF-8 and hands the same bytes to
// the POSIX file calls.
#ifndef FOLVANE_FOUNDATION_SYSTEM_PATH_H
#define FOLVANE_FOUNDATION_SYSTEM_PATH_H

#include <string>

namespace kest {
namespace kstd {

// The bytes to pass to open(2), stat(2) and the like for a UTF-8 file name.
// Throws err_invalid_input "ICU failed with code %1%: %2%." (with the name
// attached as errinfo_io_object) when the name is not well-formed UTF-8 (an
// ill-formed or truncated sequence, an encoded surrogate, an overlong form),
// and err_invalid_value "Invalid argument." when it holds a nul byte, which
// the system would take for the end of the name.
std::string system_path(const std::string& utf8);

// Throws err_invalid_input "ICU failed with code %1%: %2%." when text is
// not well-formed UTF-8, as system_path does (without the file name), so
// that text kept for later fails at the call that gave it.
void require_utf8(const std::string& text);

}  // namespace kstd
}  // namespace kest

#endif
