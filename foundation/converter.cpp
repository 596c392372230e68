#include "foundation/converter.h"

#include "foundation/messages.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstring>
#include <limits>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kest {
namespace kstd {

namespace {

// Bulk conversions run through a fixed buffer of this many units or bytes;
// the output size is never computed in advance.
const std::size_t k_chunk = 1024;

}  // namespace

void throw_icu_failure(int status)
{
    throw exception_invalid_input(
        msg_icu_failed(status, u_errorName(static_cast<UErrorCode>(status))));
}

namespace {

// The characters below U+0080 that the converter writes as their own byte
// and reads back from it, found by converting all of them both ways from
// its fresh state with its default callbacks; the converter is reset after.
// Only encodings without shift states qualify (in ISO-2022 or UTF-7 an
// ASCII byte may switch the meaning of those after it), and only those that
// give one unit per byte and one byte per unit here.
void probe_ascii(UConverter* cnv, std::array<unsigned char, 256>& unchanged) noexcept
{
    switch (ucnv_getType(cnv)) {
    case UCNV_SBCS:
    case UCNV_MBCS:
    case UCNV_LATIN_1:
    case UCNV_UTF8:
    case UCNV_US_ASCII:
        break;
    default:
        return;
    }
    char bytes[128];
    UChar units[128];
    for (int i = 0; i < 128; ++i) {
        bytes[i] = static_cast<char>(i);
        units[i] = static_cast<UChar>(i);
    }
    char encoded[2 * sizeof(bytes)];
    UChar decoded[2 * sizeof(bytes)];
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t n = ucnv_fromUChars(cnv, encoded, sizeof(encoded), units, 128, &status);
    ucnv_reset(cnv);
    if (U_FAILURE(status) || n != 128)
        return;
    n = ucnv_toUChars(cnv, decoded, 2 * sizeof(bytes), bytes, 128, &status);
    ucnv_reset(cnv);
    if (U_FAILURE(status) || n != 128)
        return;
    for (int c = 0; c < 128; ++c) {
        if (static_cast<unsigned char>(encoded[c]) == c && decoded[c] == c)
            unchanged[c] = 1;
    }
}

}  // namespace

Converter::Converter(UConverter* adopted) noexcept
    : cnv_(adopted), utf8_(ucnv_getType(adopted) == UCNV_UTF8)
{
    probe_ascii(adopted, ascii_.unchanged);
    for (int c = 0; c < 128; ++c) {
        if (!ascii_.unchanged[c]) {
            if (ascii_.count < ascii_.changed.size())
                ascii_.changed[ascii_.count] = static_cast<unsigned char>(c);
            ++ascii_.count;
        }
    }
}

bool Converter::passes_unchanged(const Converter& from, const Converter& to, const char* begin,
                                 std::size_t n)
{
    const ascii_passage& a = from.ascii_;
    const ascii_passage& b = to.ascii_;
    if (a.count == 128 || b.count == 128)
        return n == 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(begin);
    std::size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time, looking for a byte from 0x80 up or one of
    // the few characters below it that either encoding changes.
    if (a.count <= a.changed.size() && b.count <= b.changed.size()) {
        __m128i changed[2 * ascii_passage::k_few];
        std::size_t k = 0;
        for (std::size_t j = 0; j < a.count; ++j)
            changed[k++] = _mm_set1_epi8(static_cast<char>(a.changed[j]));
        for (std::size_t j = 0; j < b.count && &a != &b; ++j)
            changed[k++] = _mm_set1_epi8(static_cast<char>(b.changed[j]));
        for (; i + 16 <= n; i += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i bad = v;
            for (std::size_t j = 0; j < k; ++j)
                bad = _mm_or_si128(bad, _mm_cmpeq_epi8(v, changed[j]));
            if (_mm_movemask_epi8(bad) != 0)
                return false;
        }
    }
#endif
    // Without a branch a byte: text is usually all of one kind.
    unsigned all = 1;
    for (; i < n; ++i)
        all &= a.unchanged[p[i]] & b.unchanged[p[i]];
    return all != 0;
}

Converter::Converter(const char* name) : cnv_(nullptr)
{
    int status = 0;
    std::optional<Converter> opened = try_open(name, status);
    if (!opened)
        throw_icu_failure(status);
    std::swap(cnv_, opened->cnv_);
    utf8_ = opened->utf8_;
    ascii_ = opened->ascii_;
}

std::optional<Converter> Converter::try_open(const char* name, int& status) noexcept
{
    // ucnv_open takes a null or empty name as "the platform's default
    // converter"; that is never what a caller of ours means.
    if (!name || !*name) {
        status = U_ILLEGAL_ARGUMENT_ERROR;
        return std::nullopt;
    }
    UErrorCode code = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(name, &code);
    status = code;
    // U_FAILURE is true only for positive codes, so a warning still yields an open converter.
    if (U_FAILURE(code)) {
        if (cnv)
            ucnv_close(cnv);
        return std::nullopt;
    }
    return Converter(cnv);
}

Converter::~Converter()
{
    if (cnv_)
        ucnv_close(cnv_);
}

Converter::Converter(Converter&& other) noexcept
    : cnv_(other.cnv_), utf8_(other.utf8_), utf8_clean_(other.utf8_clean_),
      ascii_(other.ascii_)
{
    other.cnv_ = nullptr;
    other.utf8_ = false;
}

Converter& Converter::operator=(Converter&& other) noexcept
{
    if (this != &other) {
        if (cnv_)
            ucnv_close(cnv_);
        cnv_ = other.cnv_;
        utf8_ = other.utf8_;
        utf8_clean_ = other.utf8_clean_;
        ascii_ = other.ascii_;
        other.cnv_ = nullptr;
        other.utf8_ = false;
    }
    return *this;
}

UConverter* Converter::checked() const
{
    if (!cnv_)
        throw exception_invalid_operation();
    return cnv_;
}

std::int32_t Converter::next_codepoint_slow(const char*& pos, const char* end)
{
    UConverter* cnv = checked();
    if (utf8_ && utf8_clean_ && pos < end) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(pos);
        if (p[0] < 0x80)
            return static_cast<unsigned char>(*pos++);
        // A well-formed sequence (no overlong forms, no surrogates, nothing
        // above U+10FFFF) is decoded here; anything else goes to the
        // converter from the same position.
        const std::ptrdiff_t left = end - pos;
        const std::int32_t length = left < 4 ? static_cast<std::int32_t>(left) : 4;
        std::int32_t n = 0;
        UChar32 c;
        U8_NEXT(p, n, length, c);
        if (c >= 0) {
            pos += n;
            return c;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    UChar32 c = ucnv_getNextUChar(cnv, &pos, end, &status);
    if (U_FAILURE(status)) {
        // The converter may now hold part of a character: until a reset,
        // every sequence goes through it.
        utf8_clean_ = false;
        throw_icu_failure(status);
    }
    return c;
}

std::size_t Converter::encode_codepoint(std::int32_t codepoint, unsigned char* buffer,
                                        std::size_t capacity)
{
    UConverter* cnv = checked();
    UErrorCode status = U_ZERO_ERROR;
    // Two units hold any code point: U+1F600 becomes D83D DE00. Filling both leaves no room for a
    // terminator, which ICU reports as a warning, not a failure.
    UChar units[2];
    std::int32_t length = 0;
    UChar32 c = codepoint;
    u_strFromUTF32(units, 2, &length, &c, 1, &status);
    if (U_FAILURE(status))
        throw_icu_failure(status);
    // ICU takes a signed 32-bit capacity; a plain cast of a larger size could turn negative and be
    // refused.
    std::int32_t cap = capacity > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
                           ? std::numeric_limits<std::int32_t>::max()
                           : static_cast<std::int32_t>(capacity);
    // ucnv_fromUChars resets the encoding side first, so no shift state carries over between
    // calls. If room is left it also writes a NUL after the bytes, which n does not count.
    std::int32_t n =
        ucnv_fromUChars(cnv, reinterpret_cast<char*>(buffer), cap, units, length, &status);
    if (U_FAILURE(status))
        throw_icu_failure(status);
    return static_cast<std::size_t>(n);
}

void Converter::reset()
{
    ucnv_reset(checked());
    // With ICU's partial input dropped, the direct UTF-8 path may be used again.
    utf8_clean_ = true;
}

void Converter::stop_on_illegal_input()
{
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(checked(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        throw_icu_failure(status);
}

void Converter::stop_on_unmappable()
{
    UErrorCode status = U_ZERO_ERROR;
    // A converter has one callback slot for encoding, so this also ends any recording set up by
    // record_unmappable, and the reverse holds too.
    ucnv_setFromUCallBack(checked(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        throw_icu_failure(status);
}

namespace {

// Records the code point, then lets the library's substitution callback
// write the substitution byte. The close, reset and clone calls carry no
// character and leave the sink alone.
void record_and_substitute(const void* context, UConverterFromUnicodeArgs* args,
                           const UChar* units, std::int32_t length, UChar32 codepoint,
                           UConverterCallbackReason reason, UErrorCode* status)
{
    if (context && (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL ||
                    reason == UCNV_IRREGULAR)) {
        std::vector<std::int32_t>* sink =
            static_cast<std::vector<std::int32_t>*>(const_cast<void*>(context));
        sink->push_back(codepoint);
    }
    // The sink is not passed on, because the substitution callback would read a non-null context
    // as its own option string.
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codepoint, reason, status);
}

}  // namespace

void Converter::record_unmappable(std::vector<std::int32_t>* sink)
{
    UErrorCode status = U_ZERO_ERROR;
    // With a null sink the callback stays installed and merely substitutes.
    ucnv_setFromUCallBack(checked(), record_and_substitute, sink, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        throw_icu_failure(status);
}

void Converter::stop_on_illegal_multibyte_input()
{
    if (ucnv_getMaxCharSize(checked()) > 1)
        stop_on_illegal_input();
}

const char* Converter::name() const
{
    UErrorCode status = U_ZERO_ERROR;
    const char* n = ucnv_getName(checked(), &status);
    if (U_FAILURE(status))
        throw_icu_failure(status);
    return n;
}

UConverter* Converter::handle() const
{
    return checked();
}

LazyConverter::LazyConverter(std::string name, bool strict)
    : name_(std::move(name)), strict_(strict)
{
}

Converter* LazyConverter::acquire()
{
    if (!converter_ && !name_.empty()) {
        // Set up in a local first: if opening or the strict setting throws, converter_ stays empty
        // and the next acquire starts over.
        Converter opened(name_.c_str());
        if (strict_)
            opened.stop_on_illegal_multibyte_input();
        converter_.emplace(std::move(opened));
    }
    if (!converter_)
        return nullptr;
    // Resets on each call, so a caller still partway through decoding with the earlier pointer
    // loses its state.
    converter_->reset();
    return &*converter_;
}

void to_utf16(Converter& converter, const char* begin, const char* end, std::vector<char16_t>& out)
{
    UConverter* cnv = converter.handle();
    ucnv_resetToUnicode(cnv);
    UChar buffer[k_chunk];
    const char* source = begin;
    // Each pass resumes where source stopped, and units that did not fit wait inside ICU for the
    // next pass. 2500 ASCII bytes take three passes, of 1024, 1024 and 452 units. Flush is true
    // throughout because the whole input is available from the start.
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        UChar* target = buffer;
        ucnv_toUnicode(cnv, &target, buffer + k_chunk, &source, end, nullptr, true, &status);
        // Appended before the status is examined, so that full buffers and the output preceding an
        // error both reach out.
        out.insert(out.end(), buffer, target);
        if (status == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (U_FAILURE(status)) {
            // This conversion bypasses utf8_clean_, so leftover partial input must be dropped here
            // or the direct UTF-8 path would run over it.
            ucnv_resetToUnicode(cnv);
            throw_icu_failure(status);
        }
        return;
    }
}

void to_utf16(const char* encoding_name, const char* begin, const char* end,
              std::vector<char16_t>& out)
{
    Converter converter(encoding_name);
    to_utf16(converter, begin, end, out);
}

void from_utf16(Converter& converter, const char16_t* begin, const char16_t* end,
                std::vector<unsigned char>& out)
{
    UConverter* cnv = converter.handle();
    // Resets only the encoding side; a decoding in progress on the same converter keeps its state.
    ucnv_resetFromUnicode(cnv);
    char buffer[k_chunk];
    const UChar* source = begin;
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        char* target = buffer;
        ucnv_fromUnicode(cnv, &target, buffer + k_chunk, &source, end, nullptr, true, &status);
        out.insert(out.end(), reinterpret_cast<unsigned char*>(buffer),
                   reinterpret_cast<unsigned char*>(target));
        // A full buffer is the normal way to continue. A multi-byte character may be split between
        // two passes, which is harmless because the pieces are appended in order.
        if (status == U_BUFFER_OVERFLOW_ERROR)
            continue;
        if (U_FAILURE(status)) {
            ucnv_resetFromUnicode(cnv);
            throw_icu_failure(status);
        }
        return;
    }
}

void from_utf16(const char* encoding_name, const char16_t* begin, const char16_t* end,
                std::vector<unsigned char>& out)
{
    // The local converter has ICU's default callbacks and is closed even when the conversion
    // throws.
    Converter converter(encoding_name);
    from_utf16(converter, begin, end, out);
}

}  // namespace kstd
}  // namespace kest
