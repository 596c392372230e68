/*
 * Checks the syntax of a calculator program in one pass over its text, evaluating nothing. The
 * main loop cuts out one token at a time, and small predicates judge it as a [p, end) range. A
 * stack of counters, one for each open block, takes the place of recursion. The first token that
 * does not fit goes to refuse, which throws, so returning normally means that the program is well
 * formed.
 */
#include "pdf/canvas/calculator_program.h"

#include "foundation/messages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kest {
namespace pdf {

namespace {

// The operators of the calculator (PDF Reference 3.9.4, table 3.37),
// sorted for binary search; "if" and "ifelse" are handled apart.
const char* const k_operators[] = {
    "abs",   "add", "and",  "atan",  "bitshift", "ceiling", "copy",  "cos",  "cvi",      "cvr",
    "div",   "dup", "eq",   "exch",  "exp",      "false",   "floor", "ge",   "gt",       "idiv",
    "index", "le",  "ln",   "log",   "lt",       "mod",     "mul",   "ne",   "neg",      "not",
    "or",    "pop", "roll", "round", "sin",      "sqrt",    "sub",   "true", "truncate", "xor",
};

bool is_space(char c)
{
    // PDF white space (PDF Reference 3.1.1).
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

bool is_delimiter(char c)
{
    return c == '{' || c == '}';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// An integer or a real: sign, digits with at most one point (at least one
// digit), and an optional exponent.
bool is_number(const char* p, const char* end)
{
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    bool digits = false, point = false;
    for (; p < end && (is_digit(*p) || *p == '.'); ++p) {
        if (*p == '.') {
            if (point)
                return false;
            point = true;
        } else {
            digits = true;
        }
    }
    // At least one digit is needed: "4." and ".5" pass, while "-" and "." fail.
    if (!digits)
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (p == end || !is_digit(*p))
            return false;
        while (p < end && is_digit(*p))
            ++p;
    }
    // Anything left over makes the token no number: "12abc" stops at "a" and fails.
    return p == end;
}

bool is_operator(const char* p, const char* end)
{
    const std::size_t n = static_cast<std::size_t>(end - p);
    // The search compares by byte value, so a new operator must go into its sorted place in
    // k_operators, and "Add" does not match "add".
    return std::binary_search(std::begin(k_operators), std::end(k_operators), std::string(p, n),
                              [](const std::string& a, const std::string& b) { return a < b; });
}

bool equals(const char* p, const char* end, const char* word)
{
    const std::size_t n = std::strlen(word);
    // Comparing lengths first keeps "if" from matching the start of "ifelse" and keeps memcmp
    // inside the token.
    return static_cast<std::size_t>(end - p) == n && std::memcmp(p, word, n) == 0;
}

[[noreturn]] void refuse(const char* p, const char* end)
{
    // Long tokens are cut in the message.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(end - p), 32);
    throw exception_invalid_value(msg_unrecognized_token(std::string(p, n)));
}

}  // namespace

void check_calculator_program(const char* begin, const char* end)
{
    // For each open block: how many blocks were closed in it just before
    // the current token (operands waiting for "if" or "ifelse").
    std::vector<int> pending;
    const char* opened = nullptr;  // the outermost "{"
    bool done = false;
    const char* p = begin;
    for (;;) {
        while (p < end && (is_space(*p) || *p == '%')) {
            if (*p == '%') {
                while (p < end && *p != '\n' && *p != '\r')
                    ++p;
            } else {
                ++p;
            }
        }
        if (p == end)
            break;
        const char* t = p;
        // A brace is a token by itself, so "{dup}" yields three tokens without any spaces.
        if (is_delimiter(*p))
            ++p;
        else
            while (p < end && !is_space(*p) && !is_delimiter(*p) && *p != '%')
                ++p;
        if (done)
            refuse(t, p);
        if (*t == '{') {
            if (pending.empty())
                opened = t;
            else if (pending.back() == 2)
                refuse(t, p);
            pending.push_back(0);
            continue;
        }
        if (pending.empty())
            refuse(t, p);
        if (*t == '}') {
            // A block still waiting for its operator cannot end the enclosing one: in "{ {1} }"
            // the last brace is refused.
            if (pending.back() != 0)
                refuse(t, p);
            pending.pop_back();
            if (pending.empty())
                done = true;
            else
                ++pending.back();
            continue;
        }
        // In "{ dup 0 lt { neg } if }" the inner "}" raises the outer counter to 1; "if" reads
        // that 1 here and resets it to 0, so the block cannot be used twice.
        const int blocks = pending.back();
        pending.back() = 0;
        if (equals(t, p, "if")) {
            if (blocks != 1)
                refuse(t, p);
        } else if (equals(t, p, "ifelse")) {
            if (blocks != 2)
                refuse(t, p);
        } else if (blocks != 0 || !(is_number(t, p) || is_operator(t, p))) {
            refuse(t, p);
        }
    }
    // If opened is null there was no token at all, since a first token other than "{" is refused
    // in the loop.
    if (!done)
        refuse(opened ? opened : begin, opened ? opened + 1 : begin);
}

}  // namespace pdf
}  // namespace kest
