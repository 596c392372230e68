#include "foundation/mmap_file_stream_output.h"

#include "foundation/messages.h"

#include <boost/optional.hpp>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <new>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kest {
namespace kstd {

namespace {

// The window is a whole number of pages, so that every window starts the
// file on a page boundary and fills whole pages of the page cache.
std::uint32_t page_granularity()
{
    long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::uint32_t>(page) : 4096u;
}

std::uint32_t rounded_view_size(std::uint32_t requested, std::uint32_t g)
{
    // A window of 0 bytes would never take a byte; a request near 4 GiB
    // would wrap when rounded up.
    std::uint64_t pages = (static_cast<std::uint64_t>(requested) + g - 1) / g;
    if (pages == 0)
        pages = 1;
    std::uint64_t size = pages * g;
    if (size > UINT32_MAX)
        size = (UINT32_MAX / g) * static_cast<std::uint64_t>(g);
    return static_cast<std::uint32_t>(size);
}

// Writing to a FIFO or pipe whose reader went away raises SIGPIPE, whose
// default action ends the process. For the time of such a write the signal
// is blocked on the calling thread, and one the write raised is taken back,
// so that the failure arrives as EPIPE; a SIGPIPE that was pending before
// is left for the application.
class sigpipe_held {
public:
    sigpipe_held()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        was_pending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        blocked_ = ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_) == 0;
    }
    ~sigpipe_held()
    {
        if (!blocked_)
            return;
        if (!was_pending_) {
            sigset_t pending;
            sigemptyset(&pending);
            if (::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
                const timespec none{0, 0};
                while (::sigtimedwait(&pipe_, nullptr, &none) < 0 && errno == EINTR) {
                }
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    sigpipe_held(const sigpipe_held&) = delete;
    sigpipe_held& operator=(const sigpipe_held&) = delete;

private:
    sigset_t pipe_;
    sigset_t old_;
    bool was_pending_ = false;
    bool blocked_ = false;
};

}  // namespace

MMapFileStreamOutput::MMapFileStreamOutput(const std::string& name,
                                           std::uint32_t requested_view_size)
    : MMapFileStreamOutput(name, requested_view_size, start_at{0})
{
}

MMapFileStreamOutput::MMapFileStreamOutput(const std::string& name,
                                           std::uint32_t requested_view_size, start_at start)
    // Write access alone: nothing reads the file back, and a FIFO opened
    // for reading as well would never see its reader go away.
    : name_(name),
      handle_(name, open_write_truncate, share_none),
      view_(nullptr),
      offset_(0),
      view_size_(rounded_view_size(requested_view_size, page_granularity())),
      view_base_(0),
      stored_(0),
      positioned_(true)
{
    struct stat st;
    if (::fstat(handle_.descriptor(), &st) != 0)
        throw_file_error(msg_cannot_open_file(), name_, errno);
    positioned_ = S_ISREG(st.st_mode);
    if (!positioned_)
        start.offset = 0;
    view_base_ = start.offset - start.offset % view_size_;
    view_ = new (std::nothrow) std::uint8_t[view_size_];
    if (!view_)
        throw_file_error(msg_cannot_map_file(), name_, ENOMEM);
    offset_ = start.offset - view_base_;
    stored_ = offset_;
}

MMapFileStreamOutput::~MMapFileStreamOutput()
{
    try {
        close();
    } catch (...) {
    }
    delete[] view_;
}

void MMapFileStreamOutput::store(const msg_info& failure)
{
    if (stored_ == offset_)
        return;
    const int fd = handle_.descriptor();
    boost::optional<sigpipe_held> held;
    if (!positioned_)
        held.emplace();
    while (stored_ < offset_) {
        const off_t at = static_cast<off_t>(view_base_) + static_cast<off_t>(stored_);
        const ssize_t n = positioned_ ? ::pwrite(fd, view_ + stored_, offset_ - stored_, at)
                                      : ::write(fd, view_ + stored_, offset_ - stored_);
        if (n < 0) {
            const int err = errno;
            if (err == EINTR)
                continue;
            throw_file_error(failure, name_, err);
        }
        if (n == 0)
            throw_file_error(failure, name_, ENOSPC);
        stored_ += static_cast<std::uint32_t>(n);
    }
}

void MMapFileStreamOutput::write(const void* data, std::uint32_t n)
{
    if (!view_)
        throw exception_invalid_operation(msg_invalid_operation());
    if (n == 0)
        return;
    // Positions are 32-bit; wrapping would overwrite the start of the file.
    if (static_cast<std::uint64_t>(tell()) + n > UINT32_MAX)
        throw_file_error(msg_cannot_write_file(), name_, EFBIG);

    const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
    for (;;) {
        std::uint32_t space = view_size_ - offset_;
        if (space >= n) {
            std::memcpy(view_ + offset_, p, n);
            offset_ += n;
            return;
        }
        std::memcpy(view_ + offset_, p, space);
        p += space;
        n -= space;
        offset_ += space;
        store(msg_cannot_write_file());
        // Cannot wrap: more bytes follow the full window, and the end of
        // them fits in 32 bits.
        view_base_ += view_size_;
        offset_ = 0;
        stored_ = 0;
    }
}

std::uint32_t MMapFileStreamOutput::tell() const
{
    return view_base_ + offset_;
}

void MMapFileStreamOutput::flush()
{
    if (view_)
        store(msg_cannot_flush_file());
}

void MMapFileStreamOutput::close()
{
    if (!view_)
        return;
    store(msg_cannot_write_file());
    delete[] view_;
    view_ = nullptr;
    // The file was emptied when it was opened and has been written in
    // order; a stream started past its beginning leaves a hole to cover.
    if (positioned_)
        handle_.truncate(static_cast<std::uint64_t>(view_base_) + offset_);
    handle_.close();
}

}  // namespace kstd
}  // namespace kest
