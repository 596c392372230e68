/*
 * Gathers small writes in a fixed buffer and passes them on in blocks, checking the caller's
 * stream for an error after each call to it.
 */
#include "foundation/external_stream_out.h"

#include "foundation/messages.h"

#include <cstring>
#include <utility>

namespace kest {
namespace kstd {

ExternalSWIGStreamOut::ExternalSWIGStreamOut(boost::intrusive_ptr<apiinternal::StreamOut> stream)
    : stream_(std::move(stream)), count_(0), buffer_(new std::uint8_t[k_buffer_size]), used_(0)
{
    if (!stream_)
        throw exception_invalid_value(msg_null_pointer());
}

void ExternalSWIGStreamOut::write(const void* data, std::uint32_t n)
{
    // The count is the document's file offset; wrapping would corrupt the
    // cross-reference table.
    if (n > UINT32_MAX - count_)
        throw exception_io_error(msg_cannot_write_file());
    count_ += n;
    const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
    // Buffered bytes go first to keep the order; exactly 4096 bytes still take the buffered path.
    if (n > k_buffer_size) {
        flush();
        stream_->write(p, n);
        stream_->check_error();
        return;
    }
    std::uint32_t fits = k_buffer_size - used_;
    if (fits > n)
        fits = n;
    if (fits > 0)
        std::memcpy(buffer_.get() + used_, p, fits);
    used_ += fits;
    // With 4000 bytes held and 200 written, 96 fill the buffer, 4096 go out and 104 start the next
    // block.
    if (fits < n) {
        flush();
        std::memcpy(buffer_.get(), p + fits, n - fits);
        used_ = n - fits;
    }
}

void ExternalSWIGStreamOut::flush()
{
    if (used_ == 0)
        return;
    stream_->write(buffer_.get(), used_);
    stream_->check_error();
    // Reached only when nothing was raised, so an error leaves the bytes buffered.
    used_ = 0;
}

void ExternalSWIGStreamOut::close()
{
    flush();
    stream_->close();
    stream_->check_error();
}

}  // namespace kstd
}  // namespace kest
