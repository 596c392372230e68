// An open file of the system and its name: the layer under the file streams
// and the windowed file output. Every failure raises a kest::exception of
// err_io_error with the file name (errinfo_io_object) and the errno read right
// after the failed call (errinfo_sys_error) attached.
#ifndef FOLVANE_FOUNDATION_FILE_HANDLE_H
#define FOLVANE_FOUNDATION_FILE_HANDLE_H

#include <folvane/exception.h>

#include <cstdint>
#include <string>

namespace kest {
namespace kstd {

// Opening modes: the bits are 1 read, 2 write, 4 create or truncate, 8 open
// or create and position at the end. Only these six combinations exist.
enum file_open_mode {
    open_read = 1,                 // existing file only
    open_read_write = 3,           // existing file only
    open_write_truncate = 6,       // created or truncated
    open_read_write_truncate = 7,  // created or truncated
    open_write_append = 10,        // opened or created, positioned at the end
    open_read_write_append = 11,   // opened or created, positioned at the end
};

// Share flags: 1 lets others read the file while it is open, 2 lets them
// write. POSIX has no mandatory share modes; the flags state intent only.
enum file_share { share_none = 0, share_read = 1, share_write = 2 };

class file_handle {
public:
    // Opens the file named by name (UTF-8) in one of the modes above. Raises
    // err_invalid_value "Invalid opening mode specified." for any other mode,
    // err_invalid_input 50004 for a name that is not UTF-8, "Cannot open
    // file." when the system refuses (a directory is refused too), and
    // "Cannot seek in file." when an append mode cannot position at the end.
    // A file that the open creates gets permissions (0666 by default) less
    // the process's umask.
    file_handle(const std::string& name, int mode, int share, unsigned permissions = 0666);
    // Closes the file when it is still open and ignores a failure: callers
    // that must know call close() first.
    ~file_handle();

    file_handle(const file_handle&) = delete;
    file_handle& operator=(const file_handle&) = delete;

    const std::string& name() const { return name_; }
    bool is_open() const { return fd_ >= 0; }
    // The system's descriptor, -1 once closed.
    int descriptor() const { return fd_; }

    // Writes the whole block at the current position. Raises "Cannot write
    // to file." when the system fails, and before writing anything when the
    // file would grow past 4 GiB - 1 bytes, which 32-bit offsets cannot
    // address.
    void write(const void* data, std::uint32_t n);
    // Reads at most capacity bytes; returns the count, 0 at the end of the
    // file. Raises "Cannot read from file.".
    std::uint32_t read(void* buffer, std::uint32_t capacity);
    // Moves the position; origin 0 from the current position, 1 from the end,
    // 2 from the beginning. Raises "Cannot seek in file." for another origin,
    // a position before the start, or a system failure.
    void seek(std::int64_t offset, int origin);
    // The current position. Raises "Cannot seek in file." when the system
    // cannot tell it or it does not fit in 32 bits.
    std::uint32_t tell() const;
    // Sets the file's length. Raises "Cannot seek in file.".
    void truncate(std::uint64_t length);
    // Writes the system's buffers of the file to the device. Raises "Cannot
    // flush file.".
    void sync();
    // Closes the file; the handle is invalid afterwards even when the system
    // reports a failure, which raises "Cannot close file.". Closing a closed
    // handle does nothing.
    void close();

private:
    int fd_;
    std::string name_;
};

// Raises err_io_error with msg, the file name and the system error number.
[[noreturn]] void throw_file_error(const msg_info& msg, const std::string& name, int sys_error);

namespace detail {

// The file name in the form the system's file functions take. File names are
// UTF-8 text; the system takes them as bytes. Raises err_invalid_input 50004
// "ICU failed with code %1%: %2%." for a name that is not UTF-8. Returns false
// (and leaves out untouched) when the name holds a zero byte, which would
// silently cut it short.
bool system_file_name(const std::string& name, std::string& out);

}  // namespace detail

}  // namespace kstd
}  // namespace kest

#endif
