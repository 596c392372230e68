#include "foundation/file_stream_output.h"

#include <sys/stat.h>

namespace kest {
namespace kstd {

FileStreamOutput::FileStreamOutput(const std::string& name)
    : handle_(name, open_write_truncate, share_read), closed_(false)
{
}

FileStreamOutput::FileStreamOutput(const std::string& name, owner_only_t)
    : handle_(name, open_write_truncate, share_none, 0600), closed_(false)
{
    struct stat st;
    if (::fstat(handle_.descriptor(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077))
        ::fchmod(handle_.descriptor(), st.st_mode & 07700);
}

FileStreamOutput::~FileStreamOutput()
{
    // A destructor that throws terminates the program when the stream dies
    // inside a shared_ptr or while another failure unwinds, so the failure of
    // this last close is dropped.
    try {
        close();
    } catch (...) {
    }
}

void FileStreamOutput::write(const void* data, std::uint32_t n)
{
    handle_.write(data, n);
}

std::uint32_t FileStreamOutput::tell() const
{
    return handle_.tell();
}

void FileStreamOutput::flush()
{
    handle_.sync();
}

void FileStreamOutput::close()
{
    if (closed_)
        return;
    closed_ = true;
    handle_.close();
}

}  // namespace kstd
}  // namespace kest
