/*
 * Handles what the inline append and reserve cannot: a full buffer, a closed stage, a count about
 * to overflow, or an earlier failure. Each slow call checks the state first, then empties the
 * buffer before new bytes are taken, which keeps the output in order.
 */
#include "pdf/objects/chunk_stage.h"

#include "foundation/messages.h"

namespace kest {
namespace pdf {

void ChunkStage::record() noexcept
{
    if (!failure_)
        failure_ = std::current_exception();
    blocked_ = true;
}

void ChunkStage::check(std::uint32_t n)
{
    if (failure_)
        std::rethrow_exception(failure_);
    if (closed_)
        throw exception_invalid_operation(msg_invalid_operation());
    // Counts and lengths are 32-bit; wrapping would make the Length lie.
    if (n > UINT32_MAX - count_) {
        // Thrown and caught on the spot because record() takes the exception being handled.
        try {
            throw exception_io_error(msg_cannot_write_file());
        } catch (...) {
            record();
            throw;
        }
    }
}

void ChunkStage::pass_on(const void* data, std::uint32_t n)
{
    try {
        target_->write(data, n);
    } catch (...) {
        record();
        throw;
    }
}

void ChunkStage::append_slow(const void* data, std::uint32_t n)
{
    check(n);
    flush();
    // A block of 16384 bytes or more skips the buffer, which is empty by now.
    if (n >= k_capacity) {
        pass_on(data, n);
    } else {
        std::memcpy(buffer_, data, n);
        used_ = n;
    }
    count_ += n;
}

void ChunkStage::reserve_slow(std::uint32_t n)
{
    check(n);
    if (n > k_capacity)
        throw exception_internal_error();
    flush();
}

void ChunkStage::flush()
{
    if (failure_)
        std::rethrow_exception(failure_);
    if (used_) {
        // Emptied first: a target that throws must not see the bytes twice.
        std::uint32_t n = used_;
        used_ = 0;
        pass_on(buffer_, n);
    }
}

void ChunkStage::close()
{
    if (closed_)
        return;
    flush();
    // Reached only if the flush succeeded; after a failed one, record() has already blocked the
    // stage.
    closed_ = true;
    blocked_ = true;
}

}  // namespace pdf
}  // namespace kest
