// Strict, locale-independent reading of decimal numbers from text ranges.
// Both functions accept only the whole range as a number: no white space,
// no hexadecimal, no "inf" or "nan".
#ifndef FOLVANE_FOUNDATION_NUMBER_SYNTAX_H
#define FOLVANE_FOUNDATION_NUMBER_SYNTAX_H

#include <cstdint>

namespace kest {
namespace kstd {

// [+-]digits, within the signed 32-bit range. Stores the value and returns
// true, or returns false and leaves out alone.
bool parse_int32(const char* begin, const char* end, std::int32_t& out);

// [+-] then digits with an optional "." and optional fraction digits (at
// least one digit in all: ".5" and "5." are numbers, "." is not), then an
// optional exponent: "e" or "E", an optional sign and one or more digits.
// The value is correctly rounded. A number too large for a double is
// refused; one too small becomes zero of its sign.
bool parse_double(const char* begin, const char* end, double& out);

// The white space that option and profile texts trim: space, tab, "\n",
// "\v", "\f", "\r" (never the locale's idea of it).
inline bool is_text_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace kstd
}  // namespace kest

#endif
