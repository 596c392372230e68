#include "foundation/file_stream_output.h"

#include <sys/stat.h>

namespace kest {
namespace kstd {

FileStreamOutput::FileStreamOutput(const std::string& name, bool owner_only)
    : handle_(name, open_write_truncate, owner_only ? share_none : share_read,
              owner_only ? 0600 : 0666),
      closed_(false)
{
    struct stat st;
    if (owner_only && ::fstat(handle_.descriptor(), &st) == 0 && S_ISREG(st.st_mode) &&
        (st.st_mode & 077))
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
