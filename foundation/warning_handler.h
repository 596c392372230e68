// The caller's warning handler (folvane/warning_handler.h), as the warning
// functions reach it.
#ifndef FOLVANE_FOUNDATION_WARNING_HANDLER_H
#define FOLVANE_FOUNDATION_WARNING_HANDLER_H

namespace kest {
namespace kstd {

// Hands a formatted warning to the installed handler, if any. Never throws.
void deliver_warning(int id, int kind, const char* text) noexcept;

}  // namespace kstd
}  // namespace kest

#endif
