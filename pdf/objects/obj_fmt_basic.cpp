#include "pdf/objects/obj_fmt_basic.h"

#include "foundation/memory_stream_output.h"
#include "foundation/messages.h"
#include "foundation/unicode_converter_stream.h"

#include <cmath>
#include <cstdio>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <string>

namespace kest {
namespace pdf {

namespace detail {

const char k_digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes v in decimal at p and returns the end: the digit count first, then
// two digits at a time from the back.
char* write_decimal(std::uint64_t v, char* p)
{
    int n = 1;
    for (std::uint64_t t = v; t >= 10; t /= 10)
        ++n;
    char* end = p + n;
    char* q = end;
    while (v >= 100) {
        unsigned d = static_cast<unsigned>(v % 100) * 2;
        v /= 100;
        *--q = k_digit_pairs[d + 1];
        *--q = k_digit_pairs[d];
    }
    if (v >= 10) {
        unsigned d = static_cast<unsigned>(v) * 2;
        *--q = k_digit_pairs[d + 1];
        *--q = k_digit_pairs[d];
    } else {
        *--q = static_cast<char>('0' + v);
    }
    return end;
}

}  // namespace detail

namespace {

const char k_hex[] = "0123456789abcdef";

// Formats v in decimal into the end of a small buffer; returns the start.
char* format_decimal(std::uint64_t v, char* end)
{
    char* p = end;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    return p;
}

// The escape letter of each byte in a literal string (PDF Reference 3.2.3):
// the characters that would end or confuse a string, and the control
// characters that have short escapes; 0 for a byte written as itself.
struct LiteralEscapes {
    char letter[256] = {};
    constexpr LiteralEscapes()
    {
        letter[static_cast<unsigned char>('\b')] = 'b';
        letter[static_cast<unsigned char>('\t')] = 't';
        letter[static_cast<unsigned char>('\n')] = 'n';
        letter[static_cast<unsigned char>('\f')] = 'f';
        letter[static_cast<unsigned char>('\r')] = 'r';
        letter[static_cast<unsigned char>('(')] = '(';
        letter[static_cast<unsigned char>(')')] = ')';
        letter[static_cast<unsigned char>('\\')] = '\\';
    }
};
constexpr LiteralEscapes k_literal_escapes;

// Input bytes escaped per reservation in the head stage: at most two output
// bytes each, plus the parentheses, well within the stage's capacity.
const std::size_t k_literal_piece = 4096;
// The same through a local buffer, for a formatter over a plain stream.
const std::size_t k_literal_local_piece = 128;

// Whether one of the eight bytes of w may need an escape: a byte below
// 0x0E (which takes in \b \t \n \f \r), "(", ")" or a backslash. The
// word tests are exact about whether such a byte exists; a block that has
// one takes the table byte by byte.
inline bool may_need_escape(std::uint64_t w)
{
    const std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t highs = 0x8080808080808080ull;
    auto has_zero = [&](std::uint64_t v) { return (v - ones) & ~v & highs; };
    const std::uint64_t below = (w - ones * 0x0E) & ~w & highs;
    // "(" and ")" differ only in the lowest bit.
    return (below | has_zero((w | ones) ^ (ones * 0x29)) | has_zero(w ^ (ones * 0x5C))) != 0;
}

KEST_HOT_INLINE char* escape_bytes(const std::uint8_t* p, std::size_t n, char* out)
{
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t c = p[i];
        const char e = k_literal_escapes.letter[c];
        if (e) {
            out[0] = '\\';
            out[1] = e;
            out += 2;
        } else {
            *out++ = static_cast<char>(c);
        }
    }
    return out;
}

#if defined(__SSE2__)
// may_need_escape for sixteen bytes: with the vector unit the test is
// exact, and costs a third of two word tests.
inline bool may_need_escape16(__m128i v)
{
    // A byte below 0x0E saturates to zero when 0x0D is subtracted.
    const __m128i below = _mm_cmpeq_epi8(_mm_subs_epu8(v, _mm_set1_epi8(0x0D)),
                                         _mm_setzero_si128());
    const __m128i paren =
        _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(1)), _mm_set1_epi8(0x29));
    const __m128i backslash = _mm_cmpeq_epi8(v, _mm_set1_epi8(0x5C));
    return _mm_movemask_epi8(_mm_or_si128(below, _mm_or_si128(paren, backslash))) != 0;
}

// The lowest (or, with max, highest) of the sixteen bytes of v.
template <bool Max>
inline std::uint8_t fold16(__m128i v)
{
    auto f = [](__m128i a, __m128i b) { return Max ? _mm_max_epu8(a, b) : _mm_min_epu8(a, b); };
    v = f(v, _mm_srli_si128(v, 8));
    v = f(v, _mm_srli_si128(v, 4));
    v = f(v, _mm_srli_si128(v, 2));
    v = f(v, _mm_srli_si128(v, 1));
    return static_cast<std::uint8_t>(_mm_cvtsi128_si32(v));
}
#endif

// Escapes n bytes to out (room for 2 n bytes) and returns the end; with
// Mark, also sets marks[] at the lowest and the highest byte, in the same
// pass (a simple font needs only the range of its codes). Text rarely
// needs an escape: sixteen bytes (with SSE2) or eight are tested and
// copied at a time.
template <bool Mark>
KEST_HOT_INLINE char* escape_literal(const std::uint8_t* p, std::size_t n, char* out,
                                     std::uint8_t* marks)
{
    if (n == 0)
        return out;
    std::size_t i = 0;
    std::uint8_t lo = 0xFF, hi = 0;
#if defined(__SSE2__)
    if (n >= 16) {
        __m128i vlo = _mm_set1_epi8(-1), vhi = _mm_setzero_si128();
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            if (Mark) {
                vlo = _mm_min_epu8(vlo, v);
                vhi = _mm_max_epu8(vhi, v);
            }
            if (may_need_escape16(v)) {
                out = escape_bytes(p + i, 16, out);
            } else {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
                out += 16;
            }
        }
        // The tail after the blocks, as the last sixteen bytes: reading a
        // byte twice changes no minimum or maximum, and when none of the
        // sixteen needs an escape, the bytes they share with the last block
        // end the output as they are, so writing the sixteen over them
        // finishes the string.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
        if (Mark) {
            marks[fold16<false>(_mm_min_epu8(vlo, v))] = 1;
            marks[fold16<true>(_mm_max_epu8(vhi, v))] = 1;
        }
        if (i == n)
            return out;
        if (!may_need_escape16(v)) {
            out += n - i;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out - 16), v);
            return out;
        }
        return escape_bytes(p + i, n - i, out);
    }
#endif
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (may_need_escape(w)) {
            out = escape_bytes(p + i, 8, out);
        } else {
            std::memcpy(out, &w, 8);
            out += 8;
        }
    }
    if (Mark) {
        for (std::size_t j = 0; j < n; ++j) {
            const std::uint8_t c = p[j];
            lo = c < lo ? c : lo;
            hi = c > hi ? c : hi;
        }
        marks[lo] = 1;
        marks[hi] = 1;
    }
    return escape_bytes(p + i, n - i, out);
}

// Writes its bytes with the literal-string escapes: the sink of text
// strings, whose bytes may come converted or encrypted in pieces.
class LiteralEscaper : public kstd::ISeqStreamOutput {
public:
    explicit LiteralEscaper(kstd::ISeqStreamOutput& target) : target_(target) {}

    void write(const void* data, std::uint32_t n) override
    {
        const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
        char buf[2 * k_literal_local_piece];
        for (std::uint32_t left = n; left;) {
            const std::size_t piece = left < k_literal_local_piece ? left : k_literal_local_piece;
            char* end = escape_literal<false>(p, piece, buf, nullptr);
            target_.write(buf, static_cast<std::uint32_t>(end - buf));
            p += piece;
            left -= static_cast<std::uint32_t>(piece);
        }
        count_ += n;
    }
    std::uint32_t tell() const override { return count_; }
    void flush() override {}

private:
    kstd::ISeqStreamOutput& target_;
    std::uint32_t count_ = 0;
};

// One encrypted string or stream's data: begun on construction, ended by
// end(); a run left by an exception is abandoned, so the encryption filter
// never keeps a target that is gone.
class EncryptedRun {
public:
    EncryptedRun(IStringEncryptor& enc, kstd::ISeqStreamOutput& target)
        : enc_(enc), out_(enc.begin_data(target))
    {
    }
    EncryptedRun(const EncryptedRun&) = delete;
    EncryptedRun& operator=(const EncryptedRun&) = delete;
    ~EncryptedRun()
    {
        if (!ended_)
            enc_.abandon_data();
    }
    kstd::ISeqStreamOutput& out() { return out_; }
    void end()
    {
        ended_ = true;
        enc_.end_data();
    }

private:
    IStringEncryptor& enc_;
    kstd::ISeqStreamOutput& out_;
    bool ended_ = false;
};

}  // namespace

namespace {

// Magnitudes of 9e10 and more, and non-finite values.
std::size_t format_real_slow(double value, char* buf)
{
    if (std::isnan(value) || std::isinf(value))
        return 0;
    const double limit = 3.403e38;
    if (value > limit)
        value = limit;
    else if (value < -limit)
        value = -limit;
    // Large magnitudes: as "%#.5f" of the rounded value, without zeros.
    double scaled = value / 0.00001;
    scaled = value > 0 ? std::floor(scaled + 0.5) : std::ceil(scaled - 0.5);
    double rounded = scaled * 0.00001;
    int n = std::snprintf(buf, k_real_buffer_size, "%.5f", rounded);
    if (n <= 0 || n >= k_real_buffer_size)
        throw exception_internal_error();
    std::size_t len = static_cast<std::size_t>(n);
    // The process locale may format another decimal point.
    for (std::size_t i = 0; i < len; ++i)
        if (buf[i] != '-' && (buf[i] < '0' || buf[i] > '9'))
            buf[i] = '.';
    while (len && buf[len - 1] == '0')
        --len;
    if (len && buf[len - 1] == '.')
        --len;
    // Every value here is beyond the 32-bit integer range: keep it a real
    // (see format_real).
    if (std::memchr(buf, '.', len) == nullptr) {
        buf[len++] = '.';
        buf[len++] = '0';
    }
    return len;
}

}  // namespace

std::size_t format_real_large(double value, char* buf)
{
    const double scaled = value * 100000.0;
    // NaN and infinity fail the comparison and take the slow path.
    if (!(std::fabs(scaled) < 9.0e15))
        return format_real_slow(value, buf);
    const std::int64_t rounded = detail::rounded_units(value, scaled);
    // Exact integer arithmetic on the count of units gives the same digits
    // as "%#.5f" of the rounded value, without the locale.
    const bool negative = rounded < 0;
    const std::uint64_t units = static_cast<std::uint64_t>(negative ? -rounded : rounded);
    const std::uint64_t whole = units / 100000;
    const unsigned frac = static_cast<unsigned>(units % 100000);
    char* p = buf;
    if (negative)
        *p++ = '-';
    p = detail::write_decimal(whole, p);
    if (frac) {
        int zeros = (frac % 10 == 0) + (frac % 100 == 0) + (frac % 1000 == 0) + (frac % 10000 == 0);
        p[0] = '.';
        detail::five_digits(frac, p + 1);
        p += 6 - zeros;
    } else if (whole > 2147483647u) {
        // A whole number beyond the 32-bit range would read as an integer
        // that readers refuse (PDF Reference, appendix C): keep it a real.
        std::memcpy(p, ".0", 2);
        p += 2;
    }
    return static_cast<std::size_t>(p - buf);
}

ObjFmtBasic::ObjFmtBasic(kstd::ISeqStreamOutput& base) : base_(&base) {}

ObjFmtBasic::ObjFmtBasic(ChunkStage& stage) : base_(&stage), direct_(&stage) {}

void ObjFmtBasic::integer(std::int32_t v)
{
    const std::uint64_t mag = v < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(v))
                                    : static_cast<std::uint64_t>(v);
    if (direct_) {
        // Straight into the stage: a sign and at most ten digits.
        char* const out = direct_->reserve(11);
        char* p = out;
        if (v < 0)
            *p++ = '-';
        p = detail::write_decimal(mag, p);
        direct_->commit(static_cast<std::uint32_t>(p - out));
        return;
    }
    char tmp[16];
    char* end = tmp + sizeof tmp;
    char* p = format_decimal(mag, end);
    if (v < 0)
        *--p = '-';
    raw(p, static_cast<std::size_t>(end - p));
}

void ObjFmtBasic::unsigned_int(std::uint32_t v)
{
    if (direct_) {
        char* const out = direct_->reserve(10);
        direct_->commit(static_cast<std::uint32_t>(detail::write_decimal(v, out) - out));
        return;
    }
    char tmp[16];
    char* end = tmp + sizeof tmp;
    char* p = format_decimal(v, end);
    raw(p, static_cast<std::size_t>(end - p));
}

void ObjFmtBasic::name(const char* n)
{
    const std::size_t len = std::strlen(n);
    if (direct_ && len < ChunkStage::k_capacity) {
        char* const out = direct_->reserve(static_cast<std::uint32_t>(len + 1));
        out[0] = '/';
        std::memcpy(out + 1, n, len);
        direct_->commit(static_cast<std::uint32_t>(len + 1));
        return;
    }
    put('/');
    raw(n, len);
}

void ObjFmtBasic::resource_name(const char* prefix, std::uint32_t id)
{
    char tmp[32];
    char* end = tmp + sizeof tmp;
    char* p = format_decimal(id, end);
    std::size_t plen = std::strlen(prefix);
    if (plen > 8)
        throw exception_internal_error();
    p -= plen;
    std::memcpy(p, prefix, plen);
    *--p = '/';
    raw(p, static_cast<std::size_t>(end - p));
}

void ObjFmtBasic::escaped_name(const char* n)
{
    put('/');
    char buf[128];
    std::size_t len = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(n); *p; ++p) {
        if (len + 3 > sizeof buf) {
            raw(buf, len);
            len = 0;
        }
        unsigned char c = *p;
        if (c >= 0x21 && c <= 0x7e && c != '#' && c != '/') {
            buf[len++] = static_cast<char>(c);
        } else {
            buf[len++] = '#';
            buf[len++] = k_hex[c >> 4];
            buf[len++] = k_hex[c & 15];
        }
    }
    if (len)
        raw(buf, len);
}

void ObjFmtBasic::real(double v)
{
    char buf[k_real_buffer_size];
    std::size_t n = format_real(v, buf);
    if (n)
        raw(buf, n);
}

void ObjFmtBasic::rectangle(double a, double b, double c, double d)
{
    array_start();
    real(a);
    space();
    real(b);
    space();
    real(c);
    space();
    real(d);
    array_end();
}

void ObjFmtBasic::boolean(bool v)
{
    if (v)
        raw("true ", 5);
    else
        raw("false ", 6);
}

void ObjFmtBasic::raw(const char* text)
{
    raw(text, std::strlen(text));
}

void ObjFmtBasic::literal_string(const void* data, std::size_t n)
{
    literal_string(data, n, nullptr);
}

void ObjFmtBasic::literal_string(const void* data, std::size_t n, std::uint8_t* marks)
{
    if (encrypting()) {
        if (marks && n) {
            const std::uint8_t* b = static_cast<const std::uint8_t*>(data);
            std::uint8_t lo = 0xFF, hi = 0;
            for (std::size_t i = 0; i < n; ++i) {
                lo = b[i] < lo ? b[i] : lo;
                hi = b[i] > hi ? b[i] : hi;
            }
            marks[lo] = 1;
            marks[hi] = 1;
        }
        encrypted_string(data, n, false);
        return;
    }
    // One pass over the bytes: escaped (and marked) straight into the head
    // stage's buffer when there is one, else into a small local buffer.
    const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
    const std::size_t piece_limit = direct_ ? k_literal_piece : k_literal_local_piece;
    char local[2 * k_literal_local_piece + 2];
    bool first = true;
    for (;;) {
        const std::size_t piece = n < piece_limit ? n : piece_limit;
        const bool last = piece == n;
        const std::uint32_t room = static_cast<std::uint32_t>(2 * piece + 2);
        char* const out = direct_ ? direct_->reserve(room) : local;
        char* q = out;
        if (first)
            *q++ = '(';
        q = marks ? escape_literal<true>(p, piece, q, marks)
                  : escape_literal<false>(p, piece, q, nullptr);
        if (last)
            *q++ = ')';
        const std::uint32_t len = static_cast<std::uint32_t>(q - out);
        if (direct_)
            direct_->commit(len);
        else
            base_->write(out, len);
        if (last)
            return;
        p += piece;
        n -= piece;
        first = false;
    }
}

void ObjFmtBasic::text_string(const char* text, std::size_t n, bool convert)
{
    bool needs_conversion = false;
    if (convert && text_converter_) {
        for (std::size_t i = 0; i < n; ++i) {
            if (static_cast<unsigned char>(text[i]) & 0x80) {
                needs_conversion = true;
                break;
            }
        }
    }
    // Converted first, then encrypted (a fresh keystream for every string),
    // then escaped.
    auto write_text = [&](kstd::ISeqStreamOutput& sink) {
        if (needs_conversion) {
            kstd::UnicodeConverterStream& conv = text_converter_->get();
            conv.retarget(&sink, true);
            conv.write(text, static_cast<std::uint32_t>(n));
        } else if (n) {
            sink.write(text, static_cast<std::uint32_t>(n));
        }
    };
    put('(');
    LiteralEscaper esc(*base_);
    if (encrypting()) {
        EncryptedRun run(*encryptor_, esc);
        write_text(run.out());
        run.end();
    } else {
        write_text(esc);
    }
    put(')');
}

void ObjFmtBasic::encrypted_string(const void* data, std::size_t n, bool hex)
{
    if (hex) {
        // Small in practice (palettes): collected, then formatted as hex.
        kstd::MemoryStreamOutput collected;
        EncryptedRun run(*encryptor_, collected);
        run.out().write(data, static_cast<std::uint32_t>(n));
        run.end();
        put('<');
        hex_bytes(collected.data(), collected.size());
        put('>');
        return;
    }
    put('(');
    LiteralEscaper esc(*base_);
    EncryptedRun run(*encryptor_, esc);
    if (n)
        run.out().write(data, static_cast<std::uint32_t>(n));
    run.end();
    put(')');
}

void ObjFmtBasic::text_string(const char* text)
{
    text_string(text, std::strlen(text), true);
}

void ObjFmtBasic::hex_bytes(const std::uint8_t* p, std::size_t n)
{
    // At most 64 input bytes per write.
    char buf[128];
    while (n) {
        std::size_t chunk = n < 64 ? n : 64;
        for (std::size_t i = 0; i < chunk; ++i) {
            buf[2 * i] = k_hex[p[i] >> 4];
            buf[2 * i + 1] = k_hex[p[i] & 15];
        }
        raw(buf, chunk * 2);
        p += chunk;
        n -= chunk;
    }
}

void ObjFmtBasic::hex_string(const void* data, std::size_t n)
{
    if (encrypting()) {
        encrypted_string(data, n, true);
        return;
    }
    put('<');
    hex_bytes(static_cast<const std::uint8_t*>(data), n);
    put('>');
}

void ObjFmtBasic::hex_integer(std::uint32_t value, int n)
{
    std::uint8_t bytes[4];
    if (n < 0)
        n = 0;
    if (n > 4)
        n = 4;
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * (n - 1 - i)));
    hex_string(bytes, static_cast<std::size_t>(n));
}

void ObjFmtBasic::hex_utf16(const std::uint16_t* units, std::size_t n)
{
    if (encrypting()) {
        std::string bytes;
        bytes.reserve(2 * n);
        for (std::size_t i = 0; i < n; ++i) {
            bytes.push_back(static_cast<char>(units[i] >> 8));
            bytes.push_back(static_cast<char>(units[i] & 0xFF));
        }
        encrypted_string(bytes.data(), bytes.size(), true);
        return;
    }
    put('<');
    char buf[4 * 32];
    while (n) {
        std::size_t chunk = n < 32 ? n : 32;
        for (std::size_t i = 0; i < chunk; ++i) {
            std::uint16_t u = units[i];
            buf[4 * i] = k_hex[(u >> 12) & 15];
            buf[4 * i + 1] = k_hex[(u >> 8) & 15];
            buf[4 * i + 2] = k_hex[(u >> 4) & 15];
            buf[4 * i + 3] = k_hex[u & 15];
        }
        raw(buf, chunk * 4);
        units += chunk;
        n -= chunk;
    }
    put('>');
}

void ObjFmtBasic::stream_data(const void* data, std::size_t n)
{
    if (!encrypting()) {
        // An empty stream's data may be no pointer at all.
        if (n)
            raw(data, n);
        return;
    }
    EncryptedRun run(*encryptor_, *base_);
    run.out().write(data, static_cast<std::uint32_t>(n));
    run.end();
}

StreamDataRun::StreamDataRun(ObjFmtBasic& fmt)
    : fmt_(fmt), start_(fmt.tell()), out_(&fmt.base_output())
{
    IStringEncryptor* enc = fmt.encryptor();
    encrypted_ = enc && enc->encrypting();
    if (encrypted_)
        out_ = &enc->begin_data(fmt.base_output());
}

StreamDataRun::~StreamDataRun()
{
    if (encrypted_ && !ended_)
        fmt_.encryptor()->abandon_data();
}

std::uint32_t StreamDataRun::end()
{
    if (!ended_) {
        ended_ = true;
        if (encrypted_)
            fmt_.encryptor()->end_data();
    }
    return fmt_.tell() - start_;
}

namespace {

// "Invalid operation.", with the operator and the state that refuses it
// named in its cause.
[[noreturn]] void operator_refused(ContentState state, ContentOp op)
{
    static const char* const where[] = {
        "at page level (start a path first)",
        "inside a text object",
        "after a clipping operator (paint or end the path first)",
        "inside a path (paint or end the path first)",
    };
    // The table's text is the operator between its separators.
    const content_op_entry& e = content_op_table[op];
    std::string name(e.text, e.length);
    name.erase(0, name.find_first_not_of(" \n"));
    name.erase(name.find_last_not_of(" \n") + 1);
    const exception_invalid_operation cause(msg_operator_not_allowed(name, where[state]));
    throw exception_invalid_operation(msg_invalid_operation(), &cause);
}

}  // namespace

void ObjFmtBasic::check_operator(ContentOp op) const
{
    if (content_transition(content_state_, op) < 0)
        operator_refused(content_state_, op);
}

void ObjFmtBasic::write_operator(ContentOp op)
{
    int next = content_transition(content_state_, op);
    if (next < 0)
        operator_refused(content_state_, op);
    const content_op_entry& e = content_op_table[op];
    if (direct_) {
        char* out = direct_->reserve(sizeof e.text);
        std::memcpy(out, e.text, sizeof e.text);
        direct_->commit(e.length);
    } else {
        base_->write(e.text, e.length);
    }
    content_state_ = static_cast<ContentState>(next);
    used_categories_ |= e.category;
}

void pdfa1_number_refused(const char* what, double value)
{
    char number[k_real_buffer_size];
    const std::size_t n = format_real(value, number);
    const std::string text = std::string("numbers beyond \u00B132767 in content (") + what + " of " +
                             std::string(number, n) + ")";
    throw exception_invalid_operation(msg_pdfa_forbids(1, text));
}

namespace {

// What an operand of op is, for the refusal of a number beyond the limit.
const char* operand_kind(ContentOp op)
{
    switch (op) {
        case op_m:
        case op_l:
        case op_c:
        case op_v:
        case op_y:
        case op_re:
        case op_Td:
        case op_TD:
            return "a coordinate";
        case op_cm:
        case op_Tm:
            return "a transformation";
        case op_w:
            return "a line width";
        case op_M:
            return "a miter limit";
        case op_Tc:
        case op_Tw:
            return "a text spacing";
        case op_Tz:
            return "a horizontal scaling";
        case op_Ts:
            return "a text rise";
        case op_TL:
            return "a leading";
        default:
            return "an operand";
    }
}

}  // namespace

void ObjFmtBasic::write_dash(const unsigned* lengths, std::size_t n, unsigned phase)
{
    const int next = content_transition(content_state_, op_d);
    if (next < 0)
        operator_refused(content_state_, op_d);
    if (pdfa1_limits_) {
        if (n > k_pdfa1_max_array)
            throw exception_invalid_operation(msg_pdfa_forbids(
                1, "arrays of more than 8191 elements (a dash array of " + std::to_string(n) + ")"));
        for (std::size_t i = 0; i < n; ++i)
            if (lengths[i] > k_pdfa1_max_real)
                pdfa1_number_refused("a dash length", lengths[i]);
        if (phase > k_pdfa1_max_real)
            pdfa1_number_refused("a dash phase", phase);
    }
    const content_op_entry& e = content_op_table[op_d];
    // Over a plain stream, or for an array too long for one reservation (a
    // length and its separator take at most eleven bytes), token by token.
    if (!direct_ || n > 1024) {
        array_start();
        for (std::size_t i = 0; i < n; ++i) {
            if (i)
                space();
            unsigned_int(lengths[i]);
        }
        array_end();
        unsigned_int(phase);
        write_operator(op_d);
        return;
    }
    char* const out = direct_->reserve(static_cast<std::uint32_t>(11 * n + 32));
    char* p = out;
    *p++ = '[';
    for (std::size_t i = 0; i < n; ++i) {
        if (i)
            *p++ = ' ';
        p = detail::write_decimal(lengths[i], p);
    }
    *p++ = ']';
    p = detail::write_decimal(phase, p);
    std::memcpy(p, e.text, sizeof e.text);
    p += e.length;
    direct_->commit(static_cast<std::uint32_t>(p - out));
    content_state_ = static_cast<ContentState>(next);
    used_categories_ |= e.category;
}

void ObjFmtBasic::write_string_operation(ContentOp op, const void* data, std::size_t n,
                                         std::uint8_t* marks)
{
    const int next = content_transition(content_state_, op);
    if (next < 0)
        operator_refused(content_state_, op);
    const content_op_entry& e = content_op_table[op];
    if (!direct_ || n > k_literal_piece) {
        literal_string(data, n, marks);
        write_operator(op);
        return;
    }
    // "(" escaped bytes ")" and the operator (eight bytes copied, its
    // length kept) in one reservation.
    const std::uint32_t room = static_cast<std::uint32_t>(2 * n + 2 + sizeof e.text);
    char* const out = direct_->reserve(room);
    char* q = out;
    *q++ = '(';
    const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
    q = marks ? escape_literal<true>(p, n, q, marks) : escape_literal<false>(p, n, q, nullptr);
    *q++ = ')';
    std::memcpy(q, e.text, sizeof e.text);
    q += e.length;
    direct_->commit(static_cast<std::uint32_t>(q - out));
    content_state_ = static_cast<ContentState>(next);
    used_categories_ |= e.category;
}

namespace {

// The operands and the operator of an operation at buf (room for six
// operands of the largest size, a space each, and eight bytes); returns the
// length.
KEST_HOT_INLINE std::size_t format_operation(char* buf, const content_op_entry& e,
                                             const double* operands, std::size_t n)
{
    // Coordinates come in pairs: two small operands have their digits made
    // together; anything else goes through format_real one by one, and so
    // does a pair that starts with zero ("0 -12.5 Td"), whose zero costs
    // format_real three instructions.
    char* p = buf;
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        if (i)
            *p++ = ' ';
        std::int64_t r0, r1;
        if (operands[i] != 0 && detail::small_units(operands[i], r0) &&
            detail::small_units(operands[i + 1], r1)) {
            std::uint64_t d0, d1;
            detail::eight_digits_pair(detail::magnitude(r0), detail::magnitude(r1), d0, d1);
            p = detail::write_small_units(r0, d0, p);
            *p++ = ' ';
            p = detail::write_small_units(r1, d1, p);
        } else {
            p += format_real(operands[i], p);
            *p++ = ' ';
            p += format_real(operands[i + 1], p);
        }
    }
    if (i < n) {
        if (i)
            *p++ = ' ';
        p += format_real(operands[i], p);
    }
    std::memcpy(p, e.text, sizeof e.text);
    return static_cast<std::size_t>(p - buf) + e.length;
}

const std::uint32_t k_operation_room = 6 * (k_real_buffer_size + 1) + 8;

}  // namespace

void ObjFmtBasic::set_decimals(int decimals)
{
    if (decimals < 1 || decimals > 5)
        throw exception_internal_error();
    decimals_ = decimals;
    decimal_scale_ = 1;
    for (int i = 0; i < decimals; ++i)
        decimal_scale_ *= 10;
}

namespace {

// How many leading operands of op keep five decimals: all of a color, the
// matrix part of cm and Tm; the rest are coordinates and lengths.
std::size_t precise_operands(ContentOp op)
{
    switch (op) {
        case op_SC:
        case op_SCN:
        case op_sc:
        case op_scn:
        case op_G:
        case op_g:
        case op_RG:
        case op_rg:
        case op_K:
        case op_k:
        case op_Tz:
            return 6;
        case op_cm:
        case op_Tm:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

void ObjFmtBasic::write_operation(ContentOp op, const double* operands, std::size_t n)
{
    const int next = content_transition(content_state_, op);
    if (next < 0)
        operator_refused(content_state_, op);
    if (n > 6)
        throw exception_internal_error();
    if (pdfa1_limits_) {
        for (std::size_t i = 0; i < n; ++i)
            if (std::fabs(operands[i]) > k_pdfa1_max_real)
                pdfa1_number_refused(operand_kind(op), operands[i]);
    }
    double rounded[6];
    if (decimals_ < 5) {
        const std::size_t keep = precise_operands(op);
        for (std::size_t i = 0; i < n; ++i) {
            const double v = operands[i];
            // Beyond 1e12 rounding changes nothing the format keeps.
            rounded[i] = i < keep || !(std::fabs(v) < 1e12)
                             ? v
                             : std::round(v * decimal_scale_) / decimal_scale_;
        }
        operands = rounded;
    }
    const content_op_entry& e = content_op_table[op];
    // Operands and operator are formatted in one piece: content is the hot
    // path, straight into the head stage's buffer when there is one.
    if (direct_) {
        char* const buf = direct_->reserve(k_operation_room);
        direct_->commit(static_cast<std::uint32_t>(format_operation(buf, e, operands, n)));
    } else {
        write_operation_unstaged(e, operands, n);
    }
    content_state_ = static_cast<ContentState>(next);
    used_categories_ |= e.category;
}

void ObjFmtBasic::write_operation_unstaged(const content_op_entry& e, const double* operands,
                                           std::size_t n)
{
    char local[k_operation_room];
    base_->write(local, static_cast<std::uint32_t>(format_operation(local, e, operands, n)));
}

}  // namespace pdf
}  // namespace kest
