#include "resources/fonts/font_file_record.h"

#include "foundation/messages.h"
#include "foundation/system_path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace kest {
namespace resources {

namespace {

struct fd_closer {
    int fd;
    ~fd_closer() { ::close(fd); }
};

[[noreturn]] void io_failed(const msg_info& msg, const std::string& path, int err)
{
    throw exception_io_error(msg) << errinfo_io_object(path)
                                  << errinfo_sys_error(static_cast<std::uint32_t>(err));
}

}  // namespace

std::unique_ptr<FontFileRecord> FontFileRecord::from_path(const std::string& path,
                                                          long face_index)
{
    const std::string native = kstd::system_path(path);
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            throw exception_io_error(msg_font_file_not_found()) << errinfo_io_object(path);
        io_failed(msg_cannot_open_file(), path, err);
    }
    const fd_closer closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0)
        io_failed(msg_cannot_open_file(), path, errno);
    // Only a regular file has a size to read: a FIFO or a device would be
    // read without end.
    if (!S_ISREG(st.st_mode))
        throw exception_io_error(msg_font_file_not_found()) << errinfo_io_object(path);
    if (static_cast<std::uint64_t>(st.st_size) >= std::numeric_limits<std::uint32_t>::max())
        throw exception_invalid_input(msg_unknown_font_format()) << errinfo_io_object(path);

    std::unique_ptr<FontFileRecord> r(new FontFileRecord);
    r->name_ = path;
    r->face_index_ = face_index;
    // The size at open time bounds the read; a file cut meanwhile gives
    // what it still holds, and that is the font from then on.
    r->memory_.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < r->memory_.size()) {
        const ssize_t n = ::read(fd, r->memory_.data() + done, r->memory_.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            io_failed(msg_cannot_read_file(), path, errno);
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    r->memory_.resize(done);
    r->memory_.shrink_to_fit();
    return r;
}

std::unique_ptr<FontFileRecord> FontFileRecord::from_memory(const void* data, std::size_t size)
{
    std::unique_ptr<FontFileRecord> r(new FontFileRecord);
    if (size)
        r->memory_.assign(static_cast<const unsigned char*>(data),
                          static_cast<const unsigned char*>(data) + size);
    return r;
}

// A record has exactly one source, so any index but 0 is a caller's error and raises an internal
// error.
void FontFileRecord::check(int index) const
{
    if (index != 0)
        throw exception_internal_error(msg_internal_error());
}

std::uint64_t FontFileRecord::data_size(int index) const
{
    check(index);
    return memory_.size();
}

FT_Open_Args FontFileRecord::open_args(int index) const
{
    check(index);
    FT_Open_Args args;
    std::memset(&args, 0, sizeof args);
    // FreeType reads the bytes in place, without copying frames.
    args.flags = FT_OPEN_MEMORY;
    args.memory_base = data();
    args.memory_size = static_cast<FT_Long>(memory_.size());
    return args;
}

}  // namespace resources
}  // namespace kest
