/*
 * Turns one line of UTF-8 text into the runs a layout draws from left to right. Two cheap scans
 * come first: has_rtl_text tells whether reordering is needed, and first_strong_direction suggests
 * the paragraph direction to pass on. visual_runs then converts the line to UTF-16 for ICU,
 * keeping each unit's byte offset so that the runs come back as pointers into the caller's own
 * text.
 */
#include "pdf/layout/bidi_line.h"

#include "foundation/converter.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace kest {
namespace pdf {

namespace {

// Needs p < end. Malformed bytes give U+FFFD, and p moves on by at least one byte either way, so
// the callers' loops end.
std::uint32_t next_code_point(const char*& p, const char* end)
{
    const auto* s = reinterpret_cast<const std::uint8_t*>(p);
    std::int32_t i = 0;
    const std::int32_t length = static_cast<std::int32_t>(end - p > 4 ? 4 : end - p);
    UChar32 c;
    U8_NEXT(s, i, length, c);
    p += i;
    return c < 0 ? 0xFFFD : static_cast<std::uint32_t>(c);
}

// Whole ranges are taken, so a few characters that are not right-to-left, such as U+FEFF, count
// too; they merely send the line through the reordering.
bool is_rtl_or_control(std::uint32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
           (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F || c == 0x061C ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

bool has_rtl_text(const char* begin, const char* end)
{
    for (const char* p = begin; p < end;) {
        // Everything below U+0590 is two bytes at most, led by 0xD5 or less.
        if (static_cast<unsigned char>(*p) < 0xD6) {
            ++p;
            continue;
        }
        if (is_rtl_or_control(next_code_point(p, end)))
            return true;
    }
    return false;
}

int first_strong_direction(const char* begin, const char* end)
{
    for (const char* p = begin; p < end;) {
        const UCharDirection d = u_charDirection(static_cast<UChar32>(next_code_point(p, end)));
        if (d == U_LEFT_TO_RIGHT)
            return 0;
        if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC)
            return 1;
    }
    return -1;
}

BidiLine::~BidiLine()
{
    if (bidi_)
        ubidi_close(bidi_);
}

void BidiLine::visual_runs(const char* begin, const char* end, bool rtl, std::vector<BidiRun>& out)
{
    out.clear();
    units_.clear();
    offsets_.clear();
    for (const char* p = begin; p < end;) {
        const std::uint32_t at = static_cast<std::uint32_t>(p - begin);
        const std::uint32_t c = next_code_point(p, end);
        // A surrogate pair is two units for one character, so both get its offset: U+1F600 becomes
        // 0xD83D 0xDE00.
        if (c >= 0x10000) {
            units_.push_back(static_cast<std::uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units_.push_back(static_cast<std::uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            offsets_.push_back(at);
            offsets_.push_back(at);
        } else {
            units_.push_back(static_cast<std::uint16_t>(c));
            offsets_.push_back(at);
        }
    }
    // The extra entry lets a run that reaches the last unit look up its end at start + length.
    offsets_.push_back(static_cast<std::uint32_t>(end - begin));
    if (units_.empty())
        return;
    UErrorCode status = U_ZERO_ERROR;
    if (!bidi_)
        bidi_ = ubidi_open();
    if (!bidi_)
        kstd::throw_icu_failure(U_MEMORY_ALLOCATION_ERROR);
    // ubidi keeps a pointer to the units rather than a copy, so units_ must not change until the
    // runs are read.
    ubidi_setPara(bidi_, reinterpret_cast<const UChar*>(units_.data()),
                  static_cast<int32_t>(units_.size()), rtl ? 1 : 0, nullptr, &status);
    const int32_t count = U_SUCCESS(status) ? ubidi_countRuns(bidi_, &status) : 0;
    if (U_FAILURE(status))
        kstd::throw_icu_failure(status);
    for (int32_t r = 0; r < count; ++r) {
        int32_t start = 0, length = 0;
        const UBiDiDirection d = ubidi_getVisualRun(bidi_, r, &start, &length);
        const char* a = begin + offsets_[static_cast<std::size_t>(start)];
        const char* b = begin + offsets_[static_cast<std::size_t>(start + length)];
        if (a < b)
            out.push_back(BidiRun{a, b, d == UBIDI_RTL});
    }
}

}  // namespace pdf
}  // namespace kest
