#include "resources/fonts/ft_stream_adapter.h"

#include "foundation/messages.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kest {
namespace resources {

FTStreamAdapterFromStream::FTStreamAdapterFromStream(FT_StreamRec* stream)
    : stream_(stream), position_(0)
{
    if (!stream)
        throw exception_invalid_value(msg_null_pointer());
}

std::uint32_t FTStreamAdapterFromStream::size() const
{
    // Stream offsets are 32-bit; data beyond 4 GiB is not reachable.
    return static_cast<std::uint32_t>(
        std::min<unsigned long>(stream_->size, std::numeric_limits<std::uint32_t>::max()));
}

bool FTStreamAdapterFromStream::read(void* buffer, std::uint32_t capacity, std::uint32_t* count)
{
    const std::uint32_t total = size();
    const std::uint32_t left = position_ < total ? total - position_ : 0;
    const std::uint32_t wanted = std::min(capacity, left);
    std::uint32_t got = 0;
    if (wanted) {
        if (stream_->read) {
            // A zero count would be a seek request to the callback; wanted
            // is never zero here.
            const unsigned long n =
                stream_->read(stream_, position_, static_cast<unsigned char*>(buffer), wanted);
            got = static_cast<std::uint32_t>(std::min<unsigned long>(n, wanted));
        } else if (stream_->base) {
            std::memcpy(buffer, stream_->base + position_, wanted);
            got = wanted;
        }
    }
    position_ += got;
    if (count)
        *count = got;
    if (wanted && !got)
        return false;
    return position_ < total;
}

void FTStreamAdapterFromStream::seek(std::int32_t offset, int origin)
{
    std::uint32_t base;
    switch (origin) {
        case kstd::seek_current:
            base = position_;
            break;
        case kstd::seek_end:
            base = size();
            break;
        case kstd::seek_begin:
            base = 0;
            break;
        default:
            throw exception_invalid_value(msg_invalid_argument());
    }
    // Unsigned arithmetic: a position before the start wraps past the end
    // and is clamped like one beyond it.
    std::uint32_t pos = base + static_cast<std::uint32_t>(offset);
    const std::uint32_t total = size();
    if (pos > total)
        pos = total ? total - 1 : 0;
    position_ = pos;
}

}  // namespace resources
}  // namespace kest
