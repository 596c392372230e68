/*
 * Maps the text of the doc.compression option to a compressor choice by exact, case-sensitive
 * comparison, so "Fast" is rejected; value must not be null, since strcmp reads it at once.
 */
#include "foundation/compression_mode.h"

#include "foundation/messages.h"

#include <cstring>

namespace kest {
namespace kstd {

compression_mode compression_mode_of(const char* value)
{
    if (std::strcmp(value, "default") == 0)
        return compression_default;
    if (std::strcmp(value, "fast") == 0)
        return compression_fast;
    if (std::strcmp(value, "zlib") == 0)
        return compression_zlib;
    throw exception_invalid_value(msg_unknown_profile_value("doc.compression", value));
}

}  // namespace kstd
}  // namespace kest
