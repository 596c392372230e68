// ObjFmtBasic: the token writer. Every byte of PDF syntax the library writes
// goes through here. Nothing is written between tokens implicitly: callers
// write the space token where PDF needs a separator.
#ifndef FOLVANE_PDF_OBJECTS_OBJ_FMT_BASIC_H
#define FOLVANE_PDF_OBJECTS_OBJ_FMT_BASIC_H

#include "foundation/stream_interfaces.h"
#include "pdf/objects/chunk_stage.h"
#include "pdf/objects/content_op.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kest {
namespace kstd {
class UnicodeConverterStream;
class LazyUnicodeConverterStream;
}
namespace pdf {

// Formats a real number in PDF syntax: clamped to +-3.403e38, rounded to a
// multiple of 0.00001 (halves away from zero), at most five decimals, no
// trailing zeros and no trailing point, always "." as decimal point.
// Writes nothing (returns 0) for an infinite value or NaN. buf must hold
// k_real_buffer_size bytes; returns the number of bytes formatted.
enum { k_real_buffer_size = 64 };

// The implementation limits of PDF 1.4 (PDF Reference, Appendix C) that
// PDF/A-1 makes rules of.
constexpr double k_pdfa1_max_real = 32767;
constexpr std::size_t k_pdfa1_max_string = 65535;
constexpr std::size_t k_pdfa1_max_array = 8191;
constexpr std::size_t k_pdfa1_max_name = 127;
// PDF/A-2 and 3 allow shorter strings than PDF/A-1 (ISO 19005-2, 6.1.13).
constexpr std::size_t k_pdfa2_max_string = 32767;
constexpr int k_pdfa1_max_q_depth = 28;

// Throws err_invalid_operation "PDF/A-1 forbids numbers beyond +-32767 in
// content (<what> of <value>)."
[[noreturn]] void pdfa1_number_refused(const char* what, double value);
namespace detail {
extern const char k_digit_pairs[];
// Writes v in decimal at p and returns the end.
char* write_decimal(std::uint64_t v, char* p);
// The five decimal digits of v (below 100000), leading zeros included.
inline void five_digits(unsigned v, char* out)
{
    unsigned hi = v / 10000;
    unsigned lo = v - hi * 10000;
    unsigned a = lo / 100;
    unsigned b = lo - a * 100;
    out[0] = static_cast<char>('0' + hi);
    std::memcpy(out + 1, k_digit_pairs + 2 * a, 2);
    std::memcpy(out + 3, k_digit_pairs + 2 * b, 2);
}

// The eight decimal digits of v (below 10^8) as byte values 0 to 9, the
// first digit in the lowest byte: v is split into halves of four digits,
// each half into two pairs, each pair into two digits, all halves
// (and then all quarters) in one multiplication, since the quotients by
// 100 and 10 of numbers this small are exact as x * 10486 >> 20 and
// x * 103 >> 10.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the digit words are stored as little-endian bytes"
#endif
inline std::uint64_t eight_digits(std::uint32_t v)
{
    const std::uint32_t high = v / 10000;
    std::uint64_t x = high | (static_cast<std::uint64_t>(v - high * 10000) << 32);
    std::uint64_t q = ((x * 10486) >> 20) & 0x0000007F0000007Full;
    x = q | ((x - q * 100) << 16);
    q = ((x * 103) >> 10) & 0x000F000F000F000Full;
    return q | ((x - q * 10) << 8);
}
}  // namespace detail

// What the inline path does not take: magnitudes of 1000 and more, and
// non-finite values.
std::size_t format_real_large(double value, char* buf);

#if defined(__GNUC__)
#define KEST_HOT_INLINE inline __attribute__((always_inline))
#define KEST_NOINLINE __attribute__((noinline))
#else
#define KEST_HOT_INLINE inline
#define KEST_NOINLINE
#endif

namespace detail {

// The count of 0.00001 units in a value is value / 0.00001, rounded half
// away from zero. Division is slow next to everything else here, and the
// product value * 100000 differs from the quotient by at most an ulp, which
// changes the rounded count only when the product lies within a few ulps of
// a half unit. Those rare values take the quotient.
//
// rounded_units: the count, for scaled = value * 100000 finite and below
// 9e15 in magnitude.
KEST_HOT_INLINE std::int64_t rounded_units(double value, double scaled)
{
    // floor(scaled + 0.5) above zero, ceil(scaled - 0.5) otherwise: both are
    // the truncation toward zero that the conversion performs.
    double t = value > 0 ? scaled + 0.5 : scaled - 0.5;
    std::int64_t rounded = static_cast<std::int64_t>(t);
    double r = std::fabs(t - static_cast<double>(rounded));
    double tol = std::fabs(t) * 2e-15;
    if (!(r > tol && r < 1 - tol)) {
        scaled = value / 0.00001;
        t = value > 0 ? scaled + 0.5 : scaled - 0.5;
        rounded = static_cast<std::int64_t>(t);
    }
    return rounded;
}

// small_units: the count when its magnitude is below 10^8 (values below
// 1000, where content numbers mostly are), and false for everything else,
// NaN and infinity included.
KEST_HOT_INLINE bool small_units(double value, std::int64_t& rounded)
{
    const double scaled = value * 100000.0;
    if (!(std::fabs(scaled) < 99999999.0))
        return false;
    // Adding 1.5 * 2^52 rounds to the nearest integer (ties to even) and
    // leaves it in the low bits of the sum. Away from half units that is
    // the count; next to one (2e-7 covers the tolerance above, which is at
    // most that below 10^8) ties and the ulp between product and quotient
    // matter, and rounded_units decides. off is exact: the sum is an
    // integer, and it and scaled lie close together.
    const double magic = 6755399441055744.0;
    const double sum = scaled + magic;
    const double off = scaled - (sum - magic);
    if (std::fabs(std::fabs(off) - 0.5) < 2e-7) {
        rounded = rounded_units(value, scaled);
        return true;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    rounded = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    return true;
}

inline std::uint32_t magnitude(std::int64_t rounded)
{
    return static_cast<std::uint32_t>(rounded < 0 ? -rounded : rounded);
}

// Writes the number of rounded units (magnitude below 10^8) whose eight
// digits "WWWFFFFF" are d (as eight_digits gives them): the sign, as many
// whole digits as the number has and the decimals without their trailing
// zeros, with no branch on the digits themselves. The stores run up to
// eight bytes past the text, which every buffer here has room for.
KEST_HOT_INLINE char* write_small_units(std::int64_t rounded, std::uint64_t d, char* p)
{
    const std::uint32_t u = magnitude(rounded);
    if (rounded < 0)
        *p++ = '-';
    const std::uint64_t ascii = d + 0x3030303030303030ull;
    const unsigned whole_digits = 1u + (u >= 1000000) + (u >= 10000000);
    const std::uint64_t w = ascii >> (8 * (3 - whole_digits));
    std::memcpy(p, &w, 8);
    p += whole_digits;
    const std::uint64_t frac = d >> 24;
    if (frac) {
        const std::uint64_t f = ((ascii >> 24) << 8) | '.';
        std::memcpy(p, &f, 8);
        p += 2 + ((63 - __builtin_clzll(frac)) >> 3);
    }
    return p;
}

// eight_digits of two numbers at once: with SSE2 the same steps run in the
// vector unit's lanes (the quotients by 100 and 10 as high halves of 16-bit
// products, exact for numbers this small), which does the pair in about the
// time of one.
inline void eight_digits_pair(std::uint32_t v0, std::uint32_t v1, std::uint64_t& d0,
                              std::uint64_t& d1)
{
#if defined(__SSE2__)
    const __m128i x = _mm_set_epi64x(v1, v0);
    const __m128i high =
        _mm_srli_epi64(_mm_mul_epu32(x, _mm_set1_epi32(static_cast<int>(0xD1B71759u))), 45);
    const __m128i low = _mm_sub_epi32(x, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
    __m128i v = _mm_or_si128(high, _mm_slli_epi64(low, 32));
    __m128i q = _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(5243)), 3);
    __m128i r = _mm_sub_epi16(v, _mm_mullo_epi16(q, _mm_set1_epi16(100)));
    v = _mm_or_si128(q, _mm_slli_epi32(r, 16));
    q = _mm_mulhi_epu16(v, _mm_set1_epi16(6554));
    r = _mm_sub_epi16(v, _mm_mullo_epi16(q, _mm_set1_epi16(10)));
    v = _mm_or_si128(q, _mm_slli_epi16(r, 8));
    d0 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
    d1 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
#else
    d0 = eight_digits(v0);
    d1 = eight_digits(v1);
#endif
}

}  // namespace detail

KEST_HOT_INLINE std::size_t format_real(double value, char* buf)
{
    // This is the hot path of every content stream, hence inline. Zero
    // (either sign) is the commonest operand there is (Td, cm).
    if (value == 0) {
        buf[0] = '0';
        return 1;
    }
    std::int64_t rounded;
    if (detail::small_units(value, rounded)) {
        const std::uint64_t d = detail::eight_digits(detail::magnitude(rounded));
        return static_cast<std::size_t>(detail::write_small_units(rounded, d, buf) - buf);
    }
    return format_real_large(value, buf);
}

// Encrypts the contents of strings and the data of streams in an encrypted
// document, with the key of the object being written (the document's
// encryption filter).
struct StreamCipher;

class IStringEncryptor {
public:
    // Whether strings and stream data written now are encrypted: inside
    // every indirect object except the encryption dictionary, whose entries
    // readers take as they stand (PDF Reference 3.5.1), and never outside
    // an object (the trailer's /ID).
    virtual bool encrypting() const = 0;
    // Starts one string or one stream's data: a fresh cipher under the
    // current object's key that writes into target. The plain bytes go to
    // the stream returned, until end_data.
    virtual kstd::ISeqStreamOutput& begin_data(kstd::ISeqStreamOutput& target) = 0;
    // Writes what the cipher still holds (AES pads its last block) and
    // detaches the target.
    virtual void end_data() = 0;
    // Detaches the target without writing anything more: for a string
    // whose writing failed. Never throws.
    virtual void abandon_data() noexcept = 0;
    // The number of bytes that n plain bytes encrypt to.
    virtual std::uint32_t encrypted_size(std::uint32_t n) const = 0;
    // For a stream's data encrypted on another thread: the key and the
    // vector that begin_data and a first write would take now (the vector
    // is drawn, as they would draw it).
    virtual void stream_cipher(StreamCipher& cipher) = 0;

protected:
    ~IStringEncryptor() = default;
};

class ObjFmtBasic {
public:
    explicit ObjFmtBasic(kstd::ISeqStreamOutput& base);
    // Over a content stream's head stage: tokens are formatted straight
    // into its buffer.
    explicit ObjFmtBasic(ChunkStage& stage);

    // The UTF-8 to UTF-16BE converter used for text strings; owned by the
    // document. Without one, text strings are written unconverted.
    void set_text_converter(kstd::LazyUnicodeConverterStream* conv) { text_converter_ = conv; }
    kstd::LazyUnicodeConverterStream* text_converter() const { return text_converter_; }
    void set_encryptor(IStringEncryptor* enc) { encryptor_ = enc; }
    IStringEncryptor* encryptor() const { return encryptor_; }

    kstd::ISeqStreamOutput& base_output() { return *base_; }
    // Sends the tokens to out until restore_output: the body of an object
    // that goes into an object stream.
    void redirect_output(kstd::ISeqStreamOutput& out)
    {
        saved_base_ = base_;
        saved_direct_ = direct_;
        base_ = &out;
        direct_ = nullptr;
    }
    void restore_output()
    {
        base_ = saved_base_;
        direct_ = saved_direct_;
    }
    std::uint32_t tell() const { return base_->tell(); }

    void array_start() { put('['); }
    void array_end() { put(']'); }
    void dict_start() { raw("<<", 2); }
    void dict_end() { raw(">>", 2); }
    void space() { put(' '); }
    void integer(std::int32_t v);
    void unsigned_int(std::uint32_t v);
    void name(const char* n);
    void escaped_name(const char* n);
    // A resource name: "/", the two-letter prefix, the id in decimal
    // ("/gs1", "/im3").
    void resource_name(const char* prefix, std::uint32_t id);
    void real(double v);
    void rectangle(double a, double b, double c, double d);
    void null() { raw("null", 4); }
    void boolean(bool v);
    // "(" escaped bytes ")": never converted. Encrypted only inside an
    // encrypted document's objects (not in the encryption dictionary, and
    // never in a content stream's own formatter: the stream's data is
    // encrypted as a whole).
    void literal_string(const void* data, std::size_t n);
    // As literal_string, and sets marks[b] to 1 for the lowest and the
    // highest byte b written, in the same pass over the bytes (marks holds
    // 256 entries): what a simple font's FirstChar and LastChar need.
    void literal_string(const void* data, std::size_t n, std::uint8_t* marks);
    // A PDF text string: converted from UTF-8 to UTF-16BE (with FE FF) when
    // convert is on and a byte has its high bit set, encrypted in an
    // encrypted document, escaped.
    void text_string(const char* text, std::size_t n, bool convert);
    void text_string(const char* text);
    // "<" hex pairs ">". Outside an object (the trailer's /ID) never
    // encrypted; inside an encrypted document's objects the bytes are
    // encrypted first, as every string there must be.
    void hex_string(const void* data, std::size_t n);
    // "<" the low n bytes of value, most significant first ">".
    void hex_integer(std::uint32_t value, int n);
    // "<" "%04x" per unit ">".
    void hex_utf16(const std::uint16_t* units, std::size_t n);
    void raw(const void* data, std::size_t n)
    {
        if (direct_)
            direct_->append(data, static_cast<std::uint32_t>(n));
        else
            base_->write(data, static_cast<std::uint32_t>(n));
    }
    void raw(const char* text);
    // The data of one stream, all of it in one call: unchanged, encrypted
    // in an encrypted document.
    void stream_data(const void* data, std::size_t n);
    // The number of bytes stream_data writes for n bytes of data: the
    // stream's Length (AES adds an initialisation vector and padding).
    std::uint32_t stream_data_size(std::uint32_t n) const
    {
        return encryptor_ && encryptor_->encrypting() ? encryptor_->encrypted_size(n) : n;
    }

    // Content operators. write_operator writes op when the operator
    // grammar allows it in the current state, moves the state on and adds
    // op's category to the used ones; otherwise it throws
    // err_invalid_operation "Invalid operation." and writes nothing.
    void write_operator(ContentOp op);
    // Throws as write_operator would, writing nothing: for operators whose
    // operands are tokens of their own, checked before the operands.
    void check_operator(ContentOp op) const;
    // n real operands separated by single spaces, then op, in one write;
    // checked as write_operator. n is at most 6.
    void write_operation(ContentOp op, const double* operands, std::size_t n);
    // "[" the dash lengths separated by spaces "]" phase " d ", checked as
    // write_operator.
    void write_dash(const unsigned* lengths, std::size_t n, unsigned phase);
    // A literal string operand (marked as literal_string marks) and op, in
    // one piece when the string is short; checked as write_operator.
    void write_string_operation(ContentOp op, const void* data, std::size_t n,
                                std::uint8_t* marks);
    // doc.decimals: the operands of content operations that are
    // coordinates and lengths are rounded to that many decimals (1 to 5);
    // the scale and shear of cm and Tm, Tz and color components keep five,
    // which is within 1/20 of a device pixel at 2400 dpi.
    void set_decimals(int decimals);
    int decimals() const { return decimals_; }
    // PDF/A-1 (ISO 19005-1, 6.1.12: the implementation limits of PDF 1.4):
    // on, write_operation and write_dash refuse operands beyond +-32767
    // and dash arrays of more than 8191 elements with err_invalid_operation
    // "PDF/A-1 forbids %2%.", writing nothing. (The strings and TJ arrays
    // of text follow max_string.)
    void set_pdfa1_limits(bool on) { pdfa1_limits_ = on; }
    bool pdfa1_limits() const { return pdfa1_limits_; }
    // The most bytes a string of text may take, 0 for no limit: 65535
    // under PDF/A-1, 32767 under PDF/A-2 and 3 (ISO 19005-2, 6.1.13). With
    // a limit the text writers split a longer text into several strings and
    // keep each TJ array within 8191 elements.
    void set_max_string(std::size_t bytes) { max_string_ = bytes; }
    std::size_t max_string() const { return max_string_; }
    ContentState content_state() const { return content_state_; }
    void set_content_state(ContentState s) { content_state_ = s; }
    // The union of the categories of the operators written so far.
    std::uint32_t used_categories() const { return used_categories_; }
    void set_used_categories(std::uint32_t c) { used_categories_ = c; }

private:
    void put(char c) { raw(&c, 1); }
    // write_operation over a plain stream, kept out of the staged path.
    KEST_NOINLINE void write_operation_unstaged(const content_op_entry& e,
                                                const double* operands, std::size_t n);
    void hex_bytes(const std::uint8_t* p, std::size_t n);
    bool encrypting() const { return encryptor_ && encryptor_->encrypting(); }
    // Encrypts the n bytes and writes them through the literal-string
    // escapes, or (hex) as hex pairs, between the string's delimiters.
    void encrypted_string(const void* data, std::size_t n, bool hex);

    kstd::ISeqStreamOutput* base_;
    ChunkStage* direct_ = nullptr;  // base_ itself, when it is a head stage
    kstd::ISeqStreamOutput* saved_base_ = nullptr;
    ChunkStage* saved_direct_ = nullptr;
    kstd::LazyUnicodeConverterStream* text_converter_ = nullptr;
    IStringEncryptor* encryptor_ = nullptr;
    ContentState content_state_ = page_level;
    std::uint32_t used_categories_ = 0;
    int decimals_ = 5;
    bool pdfa1_limits_ = false;
    std::size_t max_string_ = 0;
    double decimal_scale_ = 100000.0;
};

// The data of one stream written piece by piece as it is produced, for
// streams too large to hold until they are written: the bytes go to the
// formatter's output unchanged, or in an encrypted document through one
// cipher run under the current object's key. A run left by an exception is
// abandoned, so the encryption filter never keeps a target that is gone.
class StreamDataRun {
public:
    explicit StreamDataRun(ObjFmtBasic& fmt);
    StreamDataRun(const StreamDataRun&) = delete;
    StreamDataRun& operator=(const StreamDataRun&) = delete;
    ~StreamDataRun();

    // Where the plain data goes until end().
    kstd::ISeqStreamOutput& out() { return *out_; }
    // Finishes the run (AES writes its padded last block) and returns the
    // number of bytes written to the output since construction: the value
    // of the stream's /Length.
    std::uint32_t end();

private:
    ObjFmtBasic& fmt_;
    std::uint32_t start_;
    kstd::ISeqStreamOutput* out_;
    bool encrypted_;
    bool ended_ = false;
};

}  // namespace pdf
}  // namespace kest

#endif
