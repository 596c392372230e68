#include "foundation/text_encoding.h"

#include <atomic>
#include <string>

namespace kest {
namespace kstd {

namespace {

// Replaced values are never freed: a reader may still hold the pointer it
// was given, and the override is set once per process in practice.
std::atomic<const std::string*> g_override{nullptr};

}  // namespace

void set_text_encoding_override(const char* name)
{
    g_override.store(name ? new std::string(name) : nullptr, std::memory_order_release);
}

const char* text_encoding_override()
{
    const std::string* value = g_override.load(std::memory_order_acquire);
    return value ? value->c_str() : nullptr;
}

const char* text_encoding(const IProfileInternal& profile)
{
    if (const char* forced = text_encoding_override())
        return forced;
    return profile.get("text.encoding");
}

}  // namespace kstd
}  // namespace kest
