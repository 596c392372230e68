// ContentStream: every PDF stream object of the library (page and pattern
// content, image samples, ICC profiles, font programs, ToUnicode maps).
// Data is collected in memory while the document is produced, compressed
// on the way in when the stream has the Flate filter, and written with its
// dictionary in one piece, so the Length is always a direct number.
#ifndef FOLVANE_PDF_CONTENT_STREAM_H
#define FOLVANE_PDF_CONTENT_STREAM_H

#include "foundation/memory_stream_output.h"
#include "foundation/zlib_stream_output.h"
#include "pdf/indirect_object.h"

#include <boost/function.hpp>
#include <memory>
#include <vector>

namespace kest {
namespace pdf {

// The head of a content stream's filter chain: collects small writes into
// a fixed buffer and passes them on in large blocks, in order. Content
// arrives a token at a time, and one deflate call per token would cost
// more than the compression itself. Once closed it refuses writes with
// err_invalid_operation "Invalid operation.".
class ChunkStage : public kstd::ISeqStreamOutput {
public:
    enum { k_capacity = 16384 };

    ChunkStage() = default;
    void set_target(kstd::ISeqStreamOutput* target) { target_ = target; }

    void write(const void* data, std::uint32_t n) override;
    // Bytes accepted so far, passed on or not.
    std::uint32_t tell() const override { return count_; }
    // Passes the buffered bytes on; the target is not flushed (a zlib sync
    // flush would cost compression).
    void flush() override;
    void close();

private:
    void write_slow(const void* data, std::uint32_t n);

    kstd::ISeqStreamOutput* target_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint32_t used_ = 0;
    bool closed_ = false;
    char buffer_[k_capacity];
};

class ContentStream : public IndirectObjectImpl {
public:
    typedef boost::function<void(ObjFmt&)> dictionary_extension;

    // filters: ids of StreamFilter in PDF order (the first decodes first).
    // Throws err_internal_error for an unknown id.
    ContentStream(IDocServices& doc, const filter_list& filters);
    ~ContentStream() override;

    // Where raw data goes (image samples, font files, profile bytes).
    kstd::ISeqStreamOutput& data_sink() { return head_; }
    // Writes PDF tokens and content operators into the stream; its
    // operator state starts at page level.
    ObjFmtBasic& stream_formatter() { return *formatter_; }
    // Writes further entries into the stream's dictionary.
    void set_dictionary_extension(const dictionary_extension& ext) { extension_ = ext; }
    // Before writing: no byte was written to the stream. Afterwards: none
    // had been when it was written.
    bool is_empty() const { return written_ ? !had_data_ : head_.tell() == 0; }
    bool written() const { return written_; }

protected:
    // An empty stream is not written at all.
    bool on_before_output() override;
    void on_output(ObjFmt& fmt) override;

private:
    bool written_ = false;
    bool had_data_ = false;
    std::unique_ptr<kstd::MemoryStreamOutput> memory_;
    filter_list filters_;
    std::vector<std::unique_ptr<kstd::ZLibStreamOutput>> compressors_;
    ChunkStage head_;
    dictionary_extension extension_;
    // Kept after writing, over the closed head, so that a late write fails
    // cleanly instead of reaching freed memory.
    std::unique_ptr<ObjFmtBasic> formatter_;
};

}  // namespace pdf
}  // namespace kest

#endif
