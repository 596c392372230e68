// The trace settings of the process, recorded from the profile of each
// document created. The library emits no trace output of its own.
#ifndef FOLVANE_FOUNDATION_TRACE_SETTINGS_H
#define FOLVANE_FOUNDATION_TRACE_SETTINGS_H

#include "foundation/profile_internal.h"

namespace kest {
namespace kstd {

struct trace_settings {
    int level;
    bool show_location;
};

// The first step of document creation, on the profile given: switches its
// key checking off (for good), clears the calling thread's last-error
// record, and stores doc.trace_level and doc.trace_show_loc (non-zero: on)
// as the process-wide settings. Throws err_invalid_value "Profile option
// '%1%' requires an integer value." naming the key that is not an integer.
void apply_creation_trace_settings(IProfileInternal& profile);

// The settings stored by the last document creation (level 1, no location
// before any).
trace_settings current_trace_settings();

}  // namespace kstd
}  // namespace kest

#endif
