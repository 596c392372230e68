#include "foundation/text_encoding.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

namespace kest {
namespace kstd {

namespace {

// The binding sets the override from a static initializer of its own, which
// may run before this file's: the lock and the pointer are constant-
// initialized and the store of values is built on first use.
std::mutex g_values_lock;
std::atomic<const char*> g_override{nullptr};

// Every value ever set is kept until the process ends, so that a pointer a
// reader was given stays valid when the override is replaced; in practice it
// is set once. A deque keeps its elements in place as it grows.
std::deque<std::string>& values()
{
    static std::deque<std::string> all;
    return all;
}

}  // namespace

void set_text_encoding_override(const char* name)
{
    if (!name) {
        g_override.store(nullptr, std::memory_order_release);
        return;
    }
    std::lock_guard<std::mutex> hold(g_values_lock);
    values().emplace_back(name);
    g_override.store(values().back().c_str(), std::memory_order_release);
}

const char* text_encoding_override()
{
    return g_override.load(std::memory_order_acquire);
}

const char* text_encoding(const IProfileInternal& profile)
{
    if (const char* forced = text_encoding_override())
        return forced;
    return profile.get("text.encoding");
}

}  // namespace kstd
}  // namespace kest
