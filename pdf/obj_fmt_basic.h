// ObjFmtBasic: the token writer. Every byte of PDF syntax the library writes
// goes through here. Nothing is written between tokens implicitly: callers
// write the space token where PDF needs a separator.
#ifndef FOLVANE_PDF_OBJ_FMT_BASIC_H
#define FOLVANE_PDF_OBJ_FMT_BASIC_H

#include "foundation/stream_interfaces.h"
#include "pdf/content_op.h"

#include <cstddef>
#include <cstdint>

namespace kest {
namespace kstd {
class UnicodeConverterStream;
}
namespace pdf {

// Formats a real number in PDF syntax: clamped to +-3.403e38, rounded to a
// multiple of 0.00001 (halves away from zero), at most five decimals, no
// trailing zeros and no trailing point, always "." as decimal point.
// Writes nothing (returns 0) for an infinite value or NaN. buf must hold
// k_real_buffer_size bytes; returns the number of bytes formatted.
enum { k_real_buffer_size = 64 };
std::size_t format_real(double value, char* buf);

// Encrypts the contents of strings and streams of an encrypted document.
// begin_string restarts the cipher for each string.
class IStringEncryptor {
public:
    virtual void begin_string() = 0;
    virtual kstd::ISeqStreamOutput& string_output(kstd::ISeqStreamOutput& target) = 0;

protected:
    ~IStringEncryptor() = default;
};

class ObjFmtBasic {
public:
    explicit ObjFmtBasic(kstd::ISeqStreamOutput& base);

    // The UTF-8 to UTF-16BE converter used for text strings; owned by the
    // document. Without one, text strings are written unconverted.
    void set_text_converter(kstd::UnicodeConverterStream* conv) { text_converter_ = conv; }
    kstd::UnicodeConverterStream* text_converter() const { return text_converter_; }
    void set_encryptor(IStringEncryptor* enc) { encryptor_ = enc; }

    kstd::ISeqStreamOutput& base_output() { return *base_; }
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
    // "(" escaped bytes ")": never converted or encrypted.
    void literal_string(const void* data, std::size_t n);
    // A PDF text string: converted from UTF-8 to UTF-16BE (with FE FF) when
    // convert is on and a byte has its high bit set, encrypted in an
    // encrypted document, escaped.
    void text_string(const char* text, std::size_t n, bool convert);
    void text_string(const char* text);
    // "<" hex pairs ">": never encrypted.
    void hex_string(const void* data, std::size_t n);
    // As hex_string, but the bytes are encrypted first in an encrypted document.
    void encrypted_hex_string(const void* data, std::size_t n);
    // "<" the low n bytes of value, most significant first ">".
    void hex_integer(std::uint32_t value, int n);
    // "<" "%04x" per unit ">".
    void hex_utf16(const std::uint16_t* units, std::size_t n);
    void raw(const void* data, std::size_t n) { base_->write(data, static_cast<std::uint32_t>(n)); }
    void raw(const char* text);
    // Stream data: unchanged, encrypted in an encrypted document.
    void stream_data(const void* data, std::size_t n);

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
    ContentState content_state() const { return content_state_; }
    void set_content_state(ContentState s) { content_state_ = s; }
    // The union of the categories of the operators written so far.
    std::uint32_t used_categories() const { return used_categories_; }
    void set_used_categories(std::uint32_t c) { used_categories_ = c; }

private:
    void put(char c) { base_->write(&c, 1); }
    void hex_bytes(const std::uint8_t* p, std::size_t n);

    kstd::ISeqStreamOutput* base_;
    kstd::UnicodeConverterStream* text_converter_ = nullptr;
    IStringEncryptor* encryptor_ = nullptr;
    ContentState content_state_ = page_level;
    std::uint32_t used_categories_ = 0;
};

}  // namespace pdf
}  // namespace kest

#endif
