/*
 * Reads and seeks over a memory block by moving one position between 0 and its size. The variant
 * built from an output takes that output's array and count once, at construction, then delegates
 * to a plain input that does not own the bytes.
 */
#include "foundation/memory_stream_input.h"

#include "foundation/messages.h"

#include <cstring>
#include <utility>

namespace kest {
namespace kstd {

// Null data gives an empty stream whatever the size; this covers a closed output, whose array is
// gone while tell() still reports its count.
MemoryStreamInput::MemoryStreamInput(const void* data, std::uint32_t size, bool owns)
    : data_(static_cast<const std::uint8_t*>(data)),
      size_(data ? size : 0),
      position_(0),
      owns_(owns)
{
}

MemoryStreamInput::~MemoryStreamInput()
{
    if (owns_)
        delete[] data_;
}

bool MemoryStreamInput::read(void* buffer, std::uint32_t capacity, std::uint32_t* count)
{
    // Cannot wrap: position_ never exceeds size_.
    std::uint32_t n = size_ - position_;
    if (n > capacity)
        n = capacity;
    if (n > 0)
        std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    if (count)
        *count = n;
    return position_ < size_;
}

void MemoryStreamInput::seek(std::int32_t offset, int origin)
{
    std::uint32_t from;
    switch (origin) {
        case seek_current:
            from = position_;
            break;
        case seek_end:
            from = size_;
            break;
        case seek_begin:
            from = 0;
            break;
        default:
            throw exception_invalid_value(msg_invalid_argument());
    }
    // Unsigned arithmetic: a move before the start wraps to a huge position
    // and is clamped with the others.
    std::uint32_t pos = from + static_cast<std::uint32_t>(offset);
    // With 10 bytes, -3 from the beginning wraps to 4294967293 and becomes 9; exactly 10 stays,
    // and the next read delivers nothing.
    if (pos > size_)
        pos = size_ == 0 ? 0 : size_ - 1;
    position_ = pos;
}

namespace {

// Runs in the initializer list, so null is caught before later members dereference the output.
boost::shared_ptr<MemoryStreamOutput> checked(boost::shared_ptr<MemoryStreamOutput> output)
{
    if (!output)
        throw exception_invalid_value(msg_null_pointer());
    return output;
}

}  // namespace

MemoryStreamInputFromOutput::MemoryStreamInputFromOutput(
    boost::shared_ptr<MemoryStreamOutput> output)
    : output_(checked(std::move(output))),
      data_(output_->shared_data()),
      input_(data_.get(), output_->tell(), false)
{
}

boost::shared_ptr<MemoryStreamInput> make_memory_input(const void* data, std::uint32_t size)
{
    return boost::shared_ptr<MemoryStreamInput>(new MemoryStreamInput(data, size, false));
}

}  // namespace kstd
}  // namespace kest
