// Flate compression with ISA-L's igzip in front of another output stream:
// the streaming backend for data too large to stage whole in memory.
#ifndef FOLVANE_FOUNDATION_ISAL_STREAM_OUTPUT_H
#define FOLVANE_FOUNDATION_ISAL_STREAM_OUTPUT_H

#include "foundation/stream_interfaces.h"

#include <cstdint>
#include <memory>
#include <vector>

struct isal_zstream;

namespace kest {
namespace kstd {

class IsalStreamOutput : public ISeqStreamOutputControl {
public:
    // Compresses into target (not owned; it must outlive the stream) at
    // igzip's level 0 to 3, with the zlib wrapper (RFC 1950), so the data
    // decodes as FlateDecode. level_buffer is igzip's working memory for the
    // level (level_buffer_size(level) bytes, or empty and then allocated
    // here); the stream keeps it until it is destroyed. Raises err_io_error
    // "Initialization of zlib's deflate failed." for a level igzip lacks,
    // and err_operation_failed "The library %1% could not be loaded (Debian
    // package %2%): %3%." when ISA-L (opened on first use) cannot be.
    IsalStreamOutput(ISeqStreamOutput& target, int level, std::vector<std::uint8_t> level_buffer);
    ~IsalStreamOutput() override;

    // The working memory igzip needs at a level, 0 for an unknown level.
    static std::uint32_t level_buffer_size(int level);

    // Compresses the bytes, passing output on to the target in pieces of at
    // most 16384 bytes. Raises "Zlib's deflate method failed." when igzip
    // fails, err_io_error "Cannot write to file." when the count would pass
    // 4 GiB - 1 bytes, err_invalid_operation after close(), and whatever the
    // target raises.
    void write(const void* data, std::uint32_t n) override;
    // Uncompressed bytes accepted so far.
    std::uint32_t tell() const override { return count_; }
    // Makes everything accepted so far decodable from the target (a sync
    // flush), then flushes the target.
    void flush() override;
    // Finishes the stream when it received any byte; one that received none
    // writes nothing. The target is neither flushed nor closed. A second
    // call does nothing.
    void close() override;

    // Hands back the working memory after close(), for another stream.
    std::vector<std::uint8_t> release_level_buffer();

private:
    void run(int flush_mode, bool finish);

    ISeqStreamOutput& target_;
    std::uint32_t count_ = 0;
    std::vector<std::uint8_t> level_buffer_;
    std::unique_ptr<isal_zstream> zs_;
    int (*isal_deflate_)(isal_zstream*) = nullptr;
    bool closed_ = false;
};

}  // namespace kstd
}  // namespace kest

#endif
