// ChunkStage: the head of a content stream's filter chain. It collects
// small writes in a fixed buffer and passes them on in large blocks, in
// order: content arrives a token at a time, and a deflate call per token
// would cost more than the compression itself. The token writer formats
// straight into its buffer (reserve, then commit).
#ifndef FOLVANE_PDF_OBJECTS_CHUNK_STAGE_H
#define FOLVANE_PDF_OBJECTS_CHUNK_STAGE_H

#include "foundation/stream_interfaces.h"

#include <cstdint>
#include <cstring>
#include <exception>

namespace kest {
namespace pdf {

class ChunkStage final : public kstd::ISeqStreamOutput {
public:
    enum : std::uint32_t { k_capacity = 16384 };

    ChunkStage() = default;
    void set_target(kstd::ISeqStreamOutput* target) { target_ = target; }

    // Once closed, writes throw err_invalid_operation "Invalid operation.";
    // a count that would pass 4 GiB - 1 throws err_io_error "Cannot write to
    // file.". Once the target failed, or a write was refused, every later
    // write and flush raises that first failure: the bytes after a lost
    // piece would be in the wrong place.
    void write(const void* data, std::uint32_t n) override { append(data, n); }
    // Bytes accepted so far, passed on or not.
    std::uint32_t tell() const override { return count_; }
    // Passes the buffered bytes on; the target is not flushed (a zlib sync
    // flush would cost compression).
    void flush() override;
    // Passes the buffered bytes on and refuses further writes.
    void close();
    // Counts n bytes that reached the target another way (the streams a
    // StreamPipeline wrote under the stage).
    void advance(std::uint32_t n) { count_ += n; }

    void append(const void* data, std::uint32_t n)
    {
        if (n <= k_capacity - used_ && n <= UINT32_MAX - count_ && !blocked_) {
            std::memcpy(buffer_ + used_, data, n);
            used_ += n;
            count_ += n;
            return;
        }
        append_slow(data, n);
    }
    // Room for n bytes (at most k_capacity) at the returned position; the
    // caller formats there and commits what it used.
    char* reserve(std::uint32_t n)
    {
        if (n > k_capacity - used_ || n > UINT32_MAX - count_ || blocked_)
            reserve_slow(n);
        return buffer_ + used_;
    }
    void commit(std::uint32_t n)
    {
        used_ += n;
        count_ += n;
    }

private:
    void append_slow(const void* data, std::uint32_t n);
    void reserve_slow(std::uint32_t n);
    void check(std::uint32_t n);
    // Keeps the exception being handled as the first failure.
    void record() noexcept;
    // Passes n bytes on to the target, keeping its failure.
    void pass_on(const void* data, std::uint32_t n);

    kstd::ISeqStreamOutput* target_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint32_t used_ = 0;
    bool closed_ = false;
    bool blocked_ = false;  // closed or failed: writes take the slow path
    std::exception_ptr failure_;
    char buffer_[k_capacity];
};

}  // namespace pdf
}  // namespace kest

#endif
