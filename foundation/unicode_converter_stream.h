// An output stage that re-encodes text on its way to another stream. The
// object writer keeps one from UTF-8 to UTF-16BE and points it at each PDF
// text string it writes (PDF Reference 1.7, 3.8.1: text strings in UTF-16BE
// start with the byte order marker FE FF).
#ifndef FOLVANE_FOUNDATION_UNICODE_CONVERTER_STREAM_H
#define FOLVANE_FOUNDATION_UNICODE_CONVERTER_STREAM_H

#include "foundation/converter.h"
#include "foundation/stream_interfaces.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kest {
namespace kstd {

class UnicodeConverterStream : public ISeqStreamOutput {
public:
    // Opens the two converters (source_name for the bytes written to this
    // stream, target_name for the bytes passed on). output is not owned and
    // may be null until retarget gives one; with byte_order_mark the bytes
    // FE FF go to the output before the first converted bytes. Throws
    // err_invalid_input "ICU failed with code %1%: %2%." when a converter
    // cannot be opened.
    UnicodeConverterStream(const char* source_name, const char* target_name,
                           ISeqStreamOutput* output, bool byte_order_mark);

    // Points the stream at another output (not owned) and starts counting
    // from 0 again; byte_order_mark as in the constructor. The converters
    // are kept. Never throws.
    void retarget(ISeqStreamOutput* output, bool byte_order_mark);

    // Converts n bytes and writes the result to the output. Every call is a
    // complete unit: a character split across two calls is a truncated
    // character. The conversion never substitutes: ill-formed source bytes
    // and characters the target encoding cannot represent make the call
    // throw err_invalid_input "ICU failed with code %1%: %2%.". After any
    // failure (also one thrown by the output) both converters are reset and
    // the stream can be used again; bytes already passed on stay written
    // and counted. Throws err_invalid_operation when there is no output.
    void write(const void* data, std::uint32_t n) override;
    // Converted bytes passed to the output since construction or the last
    // retarget; the byte order mark is not counted.
    std::uint32_t tell() const override;
    // Flushes the output (nothing without an output).
    void flush() override;
    ~UnicodeConverterStream() override = default;

private:
    void pass_on(const char* bytes, std::uint32_t n);

    Converter source_;
    Converter target_;
    ISeqStreamOutput* output_;
    std::uint32_t count_;
    bool bom_pending_;
};

// A UnicodeConverterStream opened on first use: a document whose texts are
// all ASCII never loads ICU's converter data for it.
class LazyUnicodeConverterStream {
public:
    LazyUnicodeConverterStream(const char* source_name, const char* target_name)
        : source_name_(source_name), target_name_(target_name)
    {
    }
    // The stream, opened now the first time (no output, a byte order mark);
    // throws as the UnicodeConverterStream constructor.
    UnicodeConverterStream& get()
    {
        if (!stream_)
            stream_.reset(new UnicodeConverterStream(source_name_.c_str(), target_name_.c_str(),
                                                     nullptr, true));
        return *stream_;
    }

private:
    std::string source_name_;
    std::string target_name_;
    std::unique_ptr<UnicodeConverterStream> stream_;
};

}  // namespace kstd
}  // namespace kest

#endif
