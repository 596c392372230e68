#include "foundation/memory_stream_output.h"

#include "foundation/messages.h"

#include <algorithm>
#include <cstring>

namespace kest {
namespace kstd {

MemoryStreamOutput::MemoryStreamOutput() : size_(0), capacity_(0), closed_(false) {}

void MemoryStreamOutput::write(const void* data, std::uint32_t n)
{
    if (closed_)
        throw exception_invalid_operation(msg_invalid_operation());
    if (n == 0)
        return;
    // The size is 32-bit; wrapping would make tell() and the offsets taken
    // from it lie.
    if (n > UINT32_MAX - size_)
        throw exception_io_error(msg_cannot_write_file());
    std::uint32_t needed = size_ + n;
    if (needed > capacity_) {
        std::uint64_t grown = static_cast<std::uint64_t>(capacity_) * 3 / 2;
        std::uint32_t capacity = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(UINT32_MAX, std::max<std::uint64_t>(needed, grown)));
        boost::shared_array<std::uint8_t> bigger(new std::uint8_t[capacity]);
        if (size_ > 0)
            std::memcpy(bigger.get(), data_.get(), size_);
        data_.swap(bigger);
        capacity_ = capacity;
    }
    std::memcpy(data_.get() + size_, data, n);
    size_ = needed;
}

void MemoryStreamOutput::close()
{
    closed_ = true;
    data_.reset();
    capacity_ = 0;
}

MemoryStreamOutputFixedSize::MemoryStreamOutputFixedSize(void* buffer, std::uint32_t capacity)
    : buffer_(static_cast<std::uint8_t*>(buffer)), capacity_(capacity), position_(0)
{
}

void MemoryStreamOutputFixedSize::write(const void* data, std::uint32_t n)
{
    if (n == 0)
        return;
    // The buffer ends at its capacity; a write past it would overwrite
    // whatever lies behind.
    if (n > capacity_ - position_)
        throw exception_io_error(msg_cannot_write_file());
    std::memcpy(buffer_ + position_, data, n);
    position_ += n;
}

}  // namespace kstd
}  // namespace kest
