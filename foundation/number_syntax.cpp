#include "foundation/number_syntax.h"

#include <charconv>
#include <system_error>

namespace kest {
namespace kstd {

namespace {

inline bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

bool parse_int32(const char* begin, const char* end, std::int32_t& out)
{
    const char* p = begin;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end)
        return false;
    // Accumulate the magnitude; 2147483648 is allowed only with a minus.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (; p != end; ++p) {
        if (!is_digit(*p))
            return false;
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit)
            return false;
    }
    out = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool parse_double(const char* begin, const char* end, double& out)
{
    const char* p = begin;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // from_chars takes no "+"; the syntax below is checked here so that it
    // never sees a form it would read differently (hex, inf, nan).
    const char* number = p;
    // The decimal exponent of the leading non-zero digit, to tell overflow
    // from underflow when the value does not fit.
    long magnitude = 0;
    bool nonzero = false;
    int digits = 0;
    for (; p != end && is_digit(*p); ++p, ++digits) {
        if (nonzero)
            ++magnitude;
        else if (*p != '0')
            nonzero = true;
    }
    if (p != end && *p == '.') {
        ++p;
        for (; p != end && is_digit(*p); ++p, ++digits) {
            if (!nonzero) {
                --magnitude;
                if (*p != '0')
                    nonzero = true;
            }
        }
    }
    if (digits == 0)
        return false;
    long exponent = 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool exp_negative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            exp_negative = *p == '-';
            ++p;
        }
        if (p == end || !is_digit(*p))
            return false;
        for (; p != end && is_digit(*p); ++p) {
            if (exponent < 100000)
                exponent = exponent * 10 + (*p - '0');
        }
        if (exp_negative)
            exponent = -exponent;
    }
    if (p != end)
        return false;

    double value = 0;
    if (nonzero) {
        std::from_chars_result r = std::from_chars(number, end, value, std::chars_format::general);
        if (r.ptr != end)
            return false;
        if (r.ec == std::errc::result_out_of_range) {
            if (magnitude + exponent > 0)
                return false;
            value = 0;
        } else if (r.ec != std::errc()) {
            return false;
        }
    }
    out = negative ? -value : value;
    return true;
}

}  // namespace kstd
}  // namespace kest
