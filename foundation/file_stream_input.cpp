#include "foundation/file_stream_input.h"

namespace kest {
namespace kstd {

FileStreamInput::FileStreamInput(const std::string& name)
    : handle_(name, open_read, share_read), closed_(false)
{
}

// A failure to close a file that was only read loses nothing.
FileStreamInput::~FileStreamInput()
{
    try {
        close();
    } catch (...) {
    }
}

bool FileStreamInput::read(void* buffer, std::uint32_t capacity, std::uint32_t* count)
{
    std::uint32_t got = capacity == 0 ? 0 : handle_.read(buffer, capacity);
    if (count)
        *count = got;
    return got > 0;
}

std::uint32_t FileStreamInput::tell() const
{
    return handle_.tell();
}

void FileStreamInput::seek(std::int32_t offset, int origin)
{
    handle_.seek(offset, origin);
}

void FileStreamInput::close()
{
    if (closed_)
        return;
    closed_ = true;
    handle_.close();
}

}  // namespace kstd
}  // namespace kest
