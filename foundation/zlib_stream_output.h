// Flate (zlib) compression in front of another output stream.
#ifndef FOLVANE_FOUNDATION_ZLIB_STREAM_OUTPUT_H
#define FOLVANE_FOUNDATION_ZLIB_STREAM_OUTPUT_H

#include "foundation/compression_mode.h"
#include "foundation/stream_interfaces.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>
#include <zlib.h>

struct libdeflate_compressor;

namespace kest {
namespace kstd {

// Deflate states of finished streams, reset and kept for the next stream of
// the same level. A deflate state is some 256 KiB that deflateInit allocates
// and clears; a document compresses one stream per page, and taking the
// memory anew for each costs allocation and page faults on top of the
// compression. A reset state compresses exactly as a new one (zlib's
// deflateReset). At most k_capacity states are kept.
//
// The pool also carries the document's compression mode and what the other
// backends reuse from stream to stream: one libdeflate compressor per level,
// igzip's working memory, and the buffers in which streams are staged whole
// before one libdeflate call.
class DeflatePool {
public:
    enum { k_capacity = 4 };

    explicit DeflatePool(compression_mode mode = compression_zlib) : mode_(mode) {}
    DeflatePool(const DeflatePool&) = delete;
    DeflatePool& operator=(const DeflatePool&) = delete;
    // Ends the kept states and frees the compressors.
    ~DeflatePool();

    compression_mode mode() const { return mode_; }

    // A kept state of the level, or null.
    std::unique_ptr<z_stream> take(int level);
    // Keeps a state reset by the caller; ends it when the pool is full.
    void give(int level, std::unique_ptr<z_stream> zs);

    // The pool's libdeflate compressor of the level, allocated on first use
    // and freed with the pool; null when libdeflate refuses the level or
    // has no memory.
    libdeflate_compressor* whole_buffer_compressor(int level);

    // A kept buffer (empty, with the capacity of earlier use), or a new one.
    std::vector<std::uint8_t> take_buffer();
    // Keeps a buffer for the next stream; drops it when the pool is full.
    void give_buffer(std::vector<std::uint8_t> buffer);

    // igzip's working memory of a level, as kept or empty.
    std::vector<std::uint8_t> take_level_buffer(int level);
    void give_level_buffer(int level, std::vector<std::uint8_t> buffer);

private:
    compression_mode mode_;
    std::vector<std::pair<int, std::unique_ptr<z_stream>>> kept_;
    std::vector<std::pair<int, libdeflate_compressor*>> compressors_;
    std::vector<std::vector<std::uint8_t>> buffers_;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> level_buffers_;
};

class ZLibStreamOutput : public ISeqStreamOutputControl {
public:
    // Compresses into target, which the stream does not own and which must
    // outlive it. level is zlib's: -1 default, 0 to 9. With a pool, the
    // deflate state is taken from it when it keeps one and handed back to it
    // at a successful close. Raises err_io_error "Initialization of zlib's
    // deflate failed." for a level zlib refuses or a zlib whose version does
    // not match the one compiled against.
    ZLibStreamOutput(ISeqStreamOutput& target, int level,
                     std::shared_ptr<DeflatePool> pool = std::shared_ptr<DeflatePool>());
    // Closes the stream when close() did not, ignoring any failure.
    ~ZLibStreamOutput() override;

    // Compresses the bytes, passing output on to the target in pieces of at
    // most 16384 bytes. A zero-length write does nothing. Raises "Zlib's
    // deflate method failed.", err_io_error "Cannot write to file." when the
    // count would pass 4 GiB - 1 bytes, err_invalid_operation after close(),
    // and whatever the target raises.
    void write(const void* data, std::uint32_t n) override;
    // Uncompressed bytes accepted so far (the target's tell() counts the
    // compressed ones).
    std::uint32_t tell() const override { return count_; }
    // Makes everything accepted so far decodable from the target (a zlib
    // sync flush), then flushes the target. Before the first byte it only
    // flushes the target, so that an unused stream stays empty.
    void flush() override;
    // Finishes the zlib stream when it received any byte; a stream that
    // received none writes nothing at all. The target is neither flushed nor
    // closed. Raises "Zlib's deflate method failed." or "Zlib's deflatEnd
    // method failed.". A second call does nothing.
    void close() override;

private:
    int deflate_loop(int flush_mode);

    ISeqStreamOutput& target_;
    std::uint32_t count_;
    int level_;
    // On the heap: zlib's state points back at its z_stream, which must not
    // move while a pool keeps it.
    std::unique_ptr<z_stream> zs_;
    std::shared_ptr<DeflatePool> pool_;
    bool closed_;
};

}  // namespace kstd
}  // namespace kest

#endif
