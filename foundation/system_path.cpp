#include "foundation/system_path.h"

#include "foundation/converter.h"
#include "foundation/messages.h"

#include <unicode/ucnv.h>

#include <cstdint>

namespace kest {
namespace kstd {

namespace {

// The ICU status of decoding the whole of utf8, stopping at anything
// ill-formed.
UErrorCode decode_status(const std::string& utf8)
{
    Converter decoder("utf8");
    // The default callback would turn a bad sequence into U+FFFD and let a
    // different file be opened than the one named.
    decoder.stop_on_illegal_input();
    // Pre-flight only: the length is of no use, the status tells whether the
    // whole name decodes.
    // A length of -1 reads up to the terminating nul, which is the whole
    // name since it holds no other.
    std::int32_t length = utf8.size() > static_cast<std::size_t>(INT32_MAX)
                              ? -1
                              : static_cast<std::int32_t>(utf8.size());
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUChars(decoder.handle(), nullptr, 0, utf8.c_str(), length, &status);
    return status == U_BUFFER_OVERFLOW_ERROR ? U_ZERO_ERROR : status;
}

}  // namespace

std::string system_path(const std::string& utf8)
{
    if (utf8.find('\0') != std::string::npos)
        throw exception_invalid_value(msg_invalid_argument()) << errinfo_io_object(utf8);
    const UErrorCode status = decode_status(utf8);
    if (U_FAILURE(status))
        throw exception_invalid_input(msg_icu_failed(status, u_errorName(status)))
            << errinfo_io_object(utf8);
    return utf8;
}

void require_utf8(const std::string& text)
{
    if (text.empty())
        return;
    const UErrorCode status = decode_status(text);
    if (U_FAILURE(status))
        throw exception_invalid_input(msg_icu_failed(status, u_errorName(status)));
}

}  // namespace kstd
}  // namespace kest
