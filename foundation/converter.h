// Converters between byte encodings and Unicode, built on the converter
// library (ICU). A Converter owns one open converter; it is stateful and
// belongs to one thread at a time.
#ifndef FOLVANE_FOUNDATION_CONVERTER_H
#define FOLVANE_FOUNDATION_CONVERTER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The converter library's opaque converter type (a C struct).
struct UConverter;

namespace kest {
namespace kstd {

// Raises err_invalid_input "ICU failed with code %1%: %2%." for a converter
// library status code (%1% the number, %2% its name, e.g. U_ILLEGAL_CHAR_FOUND).
[[noreturn]] void throw_icu_failure(int status);

class Converter {
public:
    // Opens the converter of an encoding name (any alias the converter
    // library knows). The converter uses the library's default callbacks:
    // ill-formed input decodes to U+FFFD and unmappable characters encode to
    // the code page's substitution byte. Throws err_invalid_input "ICU failed
    // with code %1%: %2%." when the name is null or empty or no converter of
    // that name exists.
    explicit Converter(const char* name);
    ~Converter();

    // Like Converter(name) but reports failure instead of throwing: returns
    // nullopt and stores the converter library's status code (greater than
    // 0) in status; on success status is 0 or a warning (less than 0).
    static std::optional<Converter> try_open(const char* name, int& status) noexcept;

    // A moved-from converter may only be assigned to or destroyed; its other
    // operations throw err_invalid_operation.
    Converter(Converter&& other) noexcept;
    Converter& operator=(Converter&& other) noexcept;
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Decodes one code point from [pos, end) and advances pos past its bytes.
    // pos must be short of end. Throws err_invalid_input "ICU failed with
    // code %1%: %2%." when decoding fails (pos at end, or ill-formed input
    // after stop_on_illegal_input); pos is then unspecified within
    // [pos, end] and the caller should reset the converter before reusing it.
    //
    // A UTF-8 converter decodes well-formed UTF-8 itself, without a call
    // into the converter library per code point (which costs more than the
    // decoding); anything else (an ill-formed or truncated sequence, a call
    // at the end) goes to the converter library, so that callbacks, results
    // and errors are the library's own.
    std::int32_t next_codepoint(const char*& pos, const char* end)
    {
        if (utf8_ && utf8_clean_ && pos < end && static_cast<unsigned char>(*pos) < 0x80)
            return static_cast<unsigned char>(*pos++);
        return next_codepoint_slow(pos, end);
    }

    // Encodes one code point into buffer (at most capacity bytes) and
    // returns the number of bytes written. Throws err_invalid_input "ICU
    // failed with code %1%: %2%." for a value that is not a Unicode scalar
    // value, when the bytes do not fit (code 15, U_BUFFER_OVERFLOW_ERROR),
    // or when the character is unmappable after stop_on_unmappable.
    std::size_t encode_codepoint(std::int32_t codepoint, unsigned char* buffer,
                                 std::size_t capacity);

    // Clears the decoding and encoding state (pending partial characters,
    // shift states). Never throws on an open converter.
    void reset();

    // Makes ill-formed or truncated input fail decoding (U_ILLEGAL_CHAR_FOUND,
    // U_TRUNCATED_CHAR_FOUND) instead of turning into U+FFFD.
    void stop_on_illegal_input();
    // Makes characters the encoding cannot represent fail encoding with
    // U_INVALID_CHAR_FOUND (10) instead of producing a substitution byte.
    void stop_on_unmappable();
    // Keeps the substitution byte for characters the encoding cannot
    // represent, and appends each such code point to sink (not owned; it
    // must outlive the encoding calls made until the next call of this
    // function, which may pass null to stop recording).
    void record_unmappable(std::vector<std::int32_t>* sink);
    // stop_on_illegal_input when the encoding has characters of several
    // bytes (UTF-8); a single-byte code page has no ill-formed input.
    void stop_on_illegal_multibyte_input();

    // The converter library's name of the open converter.
    const char* name() const;
    // True for a converter of UTF-8 (decoded by next_codepoint itself).
    bool is_utf8() const { return utf8_; }
    // True when every byte of [begin, begin + n) is a character below
    // U+0080 that this encoding writes as the one byte of the same value,
    // both ways and with no shift state: such text converts between two
    // such encodings unchanged. (Most code pages give all of ASCII; Adobe's
    // standard encoding, for one, puts quotes at 0x27 and 0x60.)
    bool passes_unchanged(const char* begin, std::size_t n) const
    {
        return passes_unchanged(*this, *this, begin, n);
    }
    // The same for both encodings at once, in one pass over the text: the
    // text converts from one into the other unchanged.
    static bool passes_unchanged(const Converter& from, const Converter& to, const char* begin,
                                 std::size_t n);
    // The underlying converter, for calls this class does not wrap. Owned by
    // this object; never null on an open converter.
    UConverter* handle() const;

private:
    explicit Converter(UConverter* adopted) noexcept;
    UConverter* checked() const;
    std::int32_t next_codepoint_slow(const char*& pos, const char* end);

    UConverter* cnv_;
    // The converter decodes UTF-8; and it holds no partial character, so
    // that a well-formed sequence may be decoded without it (false after a
    // failure, until reset).
    bool utf8_ = false;
    bool utf8_clean_ = true;
    // What passes_unchanged knows of the encoding, found when it opens.
    struct ascii_passage {
        // 1 at c for the characters below U+0080 that convert to byte c
        // and back, 0 elsewhere (all bytes from 0x80 up).
        std::array<unsigned char, 256> unchanged{};
        // The characters below U+0080 that are not unchanged, when there
        // are at most k_few of them (Adobe's standard encoding has two);
        // count counts them all.
        static constexpr std::size_t k_few = 4;
        std::array<unsigned char, k_few> changed{};
        std::size_t count = 0;
    };
    ascii_passage ascii_;
};

// An encoding name and the converter for it, opened on the first acquire.
class LazyConverter {
public:
    // name may be empty: acquire then always gives null. A strict converter
    // is opened with stop_on_illegal_multibyte_input: caller text in UTF-8
    // that is ill-formed fails instead of turning into U+FFFD.
    explicit LazyConverter(std::string name, bool strict = false);

    // The converter, reset, or null when the name is empty. Opens it on the
    // first call; the converter stays owned by this object and lives as long
    // as it. Throws the errors of Converter(name) when it cannot be opened
    // (a later call tries again).
    Converter* acquire();

    const std::string& name() const { return name_; }

private:
    std::string name_;
    bool strict_;
    std::optional<Converter> converter_;
};

// Converts the bytes [begin, end) in the converter's encoding to UTF-16 and
// appends the units to out. The converter is reset first and the input is
// converted completely (a truncated character at the end is flushed as the
// converter's callbacks decide). Throws err_invalid_input "ICU failed with
// code %1%: %2%." on a failure; out then holds what was appended before it
// and the converter is reset.
void to_utf16(Converter& converter, const char* begin, const char* end, std::vector<char16_t>& out);
// The same with a converter opened by name for the call (and closed after);
// also throws the errors of Converter(name).
void to_utf16(const char* encoding_name, const char* begin, const char* end,
              std::vector<char16_t>& out);

// Converts the UTF-16 units [begin, end) to bytes in the converter's encoding
// and appends them to out; the counterpart of to_utf16 with the same
// failures. Unmappable characters become the substitution byte unless the
// converter stops on them.
void from_utf16(Converter& converter, const char16_t* begin, const char16_t* end,
                std::vector<unsigned char>& out);
void from_utf16(const char* encoding_name, const char16_t* begin, const char16_t* end,
                std::vector<unsigned char>& out);

}  // namespace kstd
}  // namespace kest

#endif
