// Flate (zlib) compression in front of another output stream.
#ifndef FOLVANE_FOUNDATION_ZLIB_STREAM_OUTPUT_H
#define FOLVANE_FOUNDATION_ZLIB_STREAM_OUTPUT_H

#include "foundation/stream_interfaces.h"

#include <cstdint>
#include <zlib.h>

namespace kest {
namespace kstd {

class ZLibStreamOutput : public ISeqStreamOutputControl {
public:
    // Compresses into target, which the stream does not own and which must
    // outlive it. level is zlib's: -1 default, 0 to 9. Raises err_io_error
    // "Initialization of zlib's deflate failed." for a level zlib refuses or a
    // zlib whose version does not match the one compiled against.
    ZLibStreamOutput(ISeqStreamOutput& target, int level);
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
    z_stream zs_;
    bool closed_;
};

}  // namespace kstd
}  // namespace kest

#endif
