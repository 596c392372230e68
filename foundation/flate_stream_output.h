// Flate compression in front of another output stream, by the document's
// compression mode (doc.compression): the stage every compressed stream
// object writes through.
//
// In the "zlib" mode every byte goes straight to zlib, as it always did; in
// the "fast" mode straight to ISA-L's igzip. In the "default" mode a stream
// is first staged whole in memory, up to k_whole_buffer_bound bytes, and
// compressed at close() in one libdeflate call, which compresses smaller and
// faster than zlib but cannot take its input piece by piece; page contents,
// font programs and most images fit. A stream that grows past the bound
// (large image samples written row by row) moves to a streaming compressor
// with what was staged, so that no stream holds more than the bound
// uncompressed, however large it grows.
#ifndef FOLVANE_FOUNDATION_FLATE_STREAM_OUTPUT_H
#define FOLVANE_FOUNDATION_FLATE_STREAM_OUTPUT_H

#include "foundation/compression_mode.h"
#include "foundation/stream_interfaces.h"
#include "foundation/zlib_stream_output.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kest {
namespace kstd {

class FlateStreamOutput : public ISeqStreamOutputControl {
public:
    enum : std::uint32_t { k_whole_buffer_bound = 1u << 20 };

    // Compresses into target, which the stream does not own and which must
    // outlive it. The pool, when given, lends deflate states, compressors
    // and buffers (and takes them back at close). Raises err_io_error
    // "Initialization of zlib's deflate failed." when a compressor cannot
    // be set up. A dense stream (the file's structure: object streams, the
    // cross-reference stream) is compressed in the default mode at a
    // denser libdeflate level; in the other modes as any stream.
    FlateStreamOutput(ISeqStreamOutput& target, compression_mode mode,
                      std::shared_ptr<DeflatePool> pool = std::shared_ptr<DeflatePool>(),
                      bool dense = false);
    // Closes the stream when close() did not, ignoring any failure.
    ~FlateStreamOutput() override;

    // Takes the bytes (staged, or compressed at once). A zero-length write
    // does nothing. Raises "Zlib's deflate method failed.", err_io_error
    // "Cannot write to file." when the count would pass 4 GiB - 1 bytes,
    // err_invalid_operation after close(), and whatever the target raises.
    void write(const void* data, std::uint32_t n) override;
    // Uncompressed bytes accepted so far.
    std::uint32_t tell() const override { return count_; }
    // Makes everything accepted so far decodable from the target (a staged
    // stream moves to the streaming compressor for it), then flushes the
    // target. Before the first byte it only flushes the target.
    void flush() override;
    // Finishes the zlib stream when it received any byte; a stream that
    // received none writes nothing at all. The target is neither flushed nor
    // closed. A second call does nothing.
    void close() override;

    // True while the data is staged for one whole-buffer call (for tests).
    bool staged() const { return !streaming_; }

private:
    void start_streaming();
    void compress_whole();
    void give_back();

    ISeqStreamOutput& target_;
    compression_mode mode_;
    std::shared_ptr<DeflatePool> pool_;
    std::uint32_t count_ = 0;
    std::vector<std::uint8_t> staged_;
    std::unique_ptr<ISeqStreamOutputControl> streaming_;
    int isal_level_ = -1;
    bool dense_ = false;
    bool closed_ = false;
};

}  // namespace kstd
}  // namespace kest

#endif
