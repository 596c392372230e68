#include "foundation/file_handle.h"

#include "foundation/messages.h"
#include "foundation/system_path.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kest {
namespace kstd {

void throw_file_error(const msg_info& msg, const std::string& name, int sys_error)
{
    throw exception_io_error(msg) << errinfo_io_object(name)
                                  << errinfo_sys_error(static_cast<std::uint32_t>(sys_error));
}

namespace detail {

// The one place where a file name becomes the system's form: the system
// takes the UTF-8 bytes themselves, once system_path has checked that they
// are UTF-8 (err_invalid_input 50004 otherwise). A zero byte is refused here
// first, so that it fails as the caller's own operation does.
bool system_file_name(const std::string& name, std::string& out)
{
    if (name.find('\0') != std::string::npos)
        return false;
    out = system_path(name);
    return true;
}

}  // namespace detail

namespace {

bool open_flags(int mode, int& flags)
{
    switch (mode) {
        case open_read:
            flags = O_RDONLY;
            return true;
        case open_read_write:
            flags = O_RDWR;
            return true;
        case open_write_truncate:
            flags = O_WRONLY | O_CREAT | O_TRUNC;
            return true;
        case open_read_write_truncate:
            flags = O_RDWR | O_CREAT | O_TRUNC;
            return true;
        // Not O_APPEND: the file is positioned at its end once, later seeks
        // move the position as for any other mode.
        case open_write_append:
            flags = O_WRONLY | O_CREAT;
            return true;
        case open_read_write_append:
            flags = O_RDWR | O_CREAT;
            return true;
        default:
            return false;
    }
}

bool whence_of(int origin, int& whence)
{
    switch (origin) {
        case 0:
            whence = SEEK_CUR;
            return true;
        case 1:
            whence = SEEK_END;
            return true;
        case 2:
            whence = SEEK_SET;
            return true;
        default:
            return false;
    }
}

// Offsets and sizes are 32-bit: a file holds at most 4 GiB - 1 bytes, so that
// every position, the end included, fits.
const std::uint64_t k_max_file_size = UINT32_MAX;

}  // namespace

file_handle::file_handle(const std::string& name, int mode, int /*share*/, unsigned permissions)
    : fd_(-1), name_(name)
{
    int flags = 0;
    if (!open_flags(mode, flags))
        throw exception_invalid_value(msg_invalid_open_mode()) << errinfo_io_object(name_);
    std::string sys_name;
    if (!detail::system_file_name(name_, sys_name))
        throw_file_error(msg_cannot_open_file(), name_, EINVAL);

    int fd;
    do {
        fd = ::open(sys_name.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(permissions));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw_file_error(msg_cannot_open_file(), name_, errno);

    // A directory opens for reading here; the streams want files only.
    struct stat st;
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    if (err != 0) {
        ::close(fd);
        throw_file_error(msg_cannot_open_file(), name_, err);
    }
    fd_ = fd;

    if (mode & 8) {
        if (::lseek(fd_, 0, SEEK_END) < 0) {
            int err = errno;
            ::close(fd_);
            fd_ = -1;
            throw_file_error(msg_cannot_seek_file(), name_, err);
        }
    }
}

file_handle::~file_handle()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void file_handle::write(const void* data, std::uint32_t n)
{
    if (n == 0)
        return;
    // A file that cannot be positioned (a pipe) has no offsets to overflow.
    off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    if (pos >= 0 && static_cast<std::uint64_t>(pos) + n > k_max_file_size)
        throw_file_error(msg_cannot_write_file(), name_, EFBIG);

    const char* p = static_cast<const char*>(data);
    std::uint32_t left = n;
    while (left > 0) {
        ssize_t w = ::write(fd_, p, left);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            throw_file_error(msg_cannot_write_file(), name_, errno);
        }
        if (w == 0)
            throw_file_error(msg_cannot_write_file(), name_, EIO);
        p += w;
        left -= static_cast<std::uint32_t>(w);
    }
}

std::uint32_t file_handle::read(void* buffer, std::uint32_t capacity)
{
    for (;;) {
        ssize_t r = ::read(fd_, buffer, capacity);
        if (r >= 0)
            return static_cast<std::uint32_t>(r);
        if (errno != EINTR)
            throw_file_error(msg_cannot_read_file(), name_, errno);
    }
}

void file_handle::seek(std::int64_t offset, int origin)
{
    int whence = 0;
    if (!whence_of(origin, whence))
        throw_file_error(msg_cannot_seek_file(), name_, EINVAL);
    if (::lseek(fd_, static_cast<off_t>(offset), whence) < 0)
        throw_file_error(msg_cannot_seek_file(), name_, errno);
}

std::uint32_t file_handle::tell() const
{
    off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    if (pos < 0)
        throw_file_error(msg_cannot_seek_file(), name_, errno);
    if (static_cast<std::uint64_t>(pos) > k_max_file_size)
        throw_file_error(msg_cannot_seek_file(), name_, EOVERFLOW);
    return static_cast<std::uint32_t>(pos);
}

void file_handle::truncate(std::uint64_t length)
{
    int r;
    do {
        r = ::ftruncate(fd_, static_cast<off_t>(length));
    } while (r != 0 && errno == EINTR);
    if (r != 0)
        throw_file_error(msg_cannot_seek_file(), name_, errno);
}

void file_handle::sync()
{
    if (::fsync(fd_) != 0)
        throw_file_error(msg_cannot_flush_file(), name_, errno);
}

void file_handle::close()
{
    if (fd_ < 0)
        return;
    int fd = fd_;
    fd_ = -1;
    // On Linux the descriptor is released even when close reports an error
    // (EINTR included), so it is never retried.
    if (::close(fd) != 0)
        throw_file_error(msg_cannot_close_file(), name_, errno);
}

}  // namespace kstd
}  // namespace kest
