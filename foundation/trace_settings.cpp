#include "foundation/trace_settings.h"

#include <folvane/c_api.h>

#include <atomic>

namespace kest {
namespace kstd {

namespace {

// Written by every document creation on whatever thread creates it; relaxed
// atomics make that well defined without a lock.
std::atomic<int> g_trace_level{1};
std::atomic<bool> g_trace_show_location{false};

}  // namespace

void apply_creation_trace_settings(IProfileInternal& profile)
{
    profile.check_keys(false);
    kest_error_reset();
    g_trace_level.store(profile.get_int("doc.trace_level"), std::memory_order_relaxed);
    g_trace_show_location.store(profile.get_int("doc.trace_show_loc") != 0,
                                std::memory_order_relaxed);
}

trace_settings current_trace_settings()
{
    return trace_settings{g_trace_level.load(std::memory_order_relaxed),
                          g_trace_show_location.load(std::memory_order_relaxed)};
}

}  // namespace kstd
}  // namespace kest
