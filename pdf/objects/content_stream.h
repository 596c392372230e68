// ContentStream: every PDF stream object of the library (page and pattern
// content, image samples, ICC profiles, font programs, ToUnicode maps).
// Data is collected in memory while the document is produced, compressed
// on the way in when the stream has the Flate filter, and written with its
// dictionary in one piece, so the Length is a direct number. A stream too
// large to hold (the samples of a large image) is instead produced while it
// is written: its data goes through the filters and the encryption filter
// straight to the output, and its Length is an indirect object written
// right after it (PDF Reference 3.2.7). With doc.threads above 1, a
// compressed stream of up to 1 MiB keeps its data plain instead, and is
// compressed (and encrypted) on a worker thread once it is written.
#ifndef FOLVANE_PDF_OBJECTS_CONTENT_STREAM_H
#define FOLVANE_PDF_OBJECTS_CONTENT_STREAM_H

#include "foundation/memory_stream_output.h"
#include "foundation/flate_stream_output.h"
#include "pdf/objects/chunk_stage.h"
#include "pdf/objects/indirect_object.h"

#include <boost/function.hpp>
#include <memory>
#include <string>
#include <vector>

namespace kest {
namespace pdf {

class PlainRecorder;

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
    // Compresses the stream at the dense level of the document's
    // compression mode (see FlateStreamOutput): for the file's structure.
    // Only before any data was written; err_invalid_operation otherwise.
    void compress_densely();
    // Writes further entries into the stream's dictionary.
    void set_dictionary_extension(const dictionary_extension& ext) { extension_ = ext; }
    // Before writing: no byte was written to the stream (a produced stream
    // is not empty). Afterwards: none had been when it was written.
    bool is_empty() const { return written_ ? !had_data_ : !producer_ && head_.tell() == 0; }
    bool written() const { return written_; }
    // Keeps, from now on, a copy of the data as written, before any filter,
    // that outlives the writing of the stream: for content needed again
    // (the cell of a tiling pattern, copied into its top-down variants).
    void keep_plain_copy();
    // Writes the stream even when no data reaches it (an attached file of
    // no bytes); by default an empty stream is not written at all.
    void keep_when_empty() { keep_when_empty_ = true; }
    // The data written since keep_plain_copy; empty when no copy is kept.
    std::string plain_copy();

    typedef boost::function<void(kstd::ISeqStreamOutput&)> data_producer;
    // Makes the stream produce its data when it is written instead of
    // holding it: producer writes the data into the sink it is given, in
    // the middle of the object, so it must not write other objects; the
    // Length becomes a reference to an object written right after the
    // stream. Only before any data was written; err_invalid_operation
    // otherwise, and from output() when data was written through the sink
    // or the formatter afterwards. An exception from the producer leaves
    // the object unfinished in the output.
    void produce_when_written(const data_producer& producer);
    // Writes the stream, then its Length object when it has one.
    void output() override;

protected:
    // An empty stream is not written at all.
    bool on_before_output() override;
    void on_output(ObjFmt& fmt) override;

private:
    // Builds the filter chain from the head down to bottom.
    void build_chain(kstd::ISeqStreamOutput* bottom);
    // The compressors down to bottom; returns the first.
    kstd::ISeqStreamOutput* build_compressors(kstd::ISeqStreamOutput* bottom);
    void output_produced(ObjFmt& fmt);
    // Writes the stream with holes for its Length and data, which a worker
    // of the document's StreamPipeline fills.
    void output_on_worker(ObjFmt& fmt);
    void write_filters_and_extension(ObjFmt& fmt);

    bool written_ = false;
    bool had_data_ = false;
    bool keep_when_empty_ = false;
    bool dense_ = false;
    std::unique_ptr<kstd::MemoryStreamOutput> memory_;
    filter_list filters_;
    std::vector<std::unique_ptr<kstd::FlateStreamOutput>> compressors_;
    ChunkStage head_;
    // Between the head and the compressor while a worker may still
    // compress the stream (doc.threads above 1).
    std::unique_ptr<PlainRecorder> recorder_;
    // Between the head and the filters when a plain copy is kept.
    std::unique_ptr<kstd::ISeqStreamOutput> copier_;
    std::string plain_;
    dictionary_extension extension_;
    // A produced stream: the producer, the stage under the filters that
    // passes the data on to the output while the stream is written, and
    // the object holding the Length.
    data_producer producer_;
    std::unique_ptr<kstd::ISeqStreamOutput> relay_;
    std::unique_ptr<IndirectObjectCallback> length_object_;
    std::uint32_t produced_length_ = 0;
    // Kept after writing, over the closed head, so that a late write fails
    // cleanly instead of reaching freed memory.
    std::unique_ptr<ObjFmtBasic> formatter_;
};

}  // namespace pdf
}  // namespace kest

#endif
