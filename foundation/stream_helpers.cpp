#include "foundation/stream_helpers.h"

#include "foundation/file_handle.h"
#include "foundation/messages.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kest {
namespace kstd {

void copy_stream(ISeqStreamInput& input, ISeqStreamOutput& output)
{
    std::uint8_t buffer[4096];
    std::uint32_t got = 0;
    while (input.read(buffer, sizeof buffer, &got)) {
        output.write(buffer, got);
        // Cleared so that a last read that stores no count does not write the previous bytes
        // again.
        got = 0;
    }
    // The read that returned false may still have delivered bytes: with full reads, 5000 bytes go
    // out as 4096 in the loop and 904 here.
    output.write(buffer, got);
}

std::uint32_t read_up_to(ISeqStreamInput& input, void* buffer, std::uint32_t n)
{
    std::uint8_t* p = static_cast<std::uint8_t*>(buffer);
    std::uint32_t count = 0;
    while (count < n) {
        std::uint32_t got = 0;
        const bool more = input.read(p + count, n - count, &got);
        count += got;
        if (!more || got == 0)
            break;
    }
    return count;
}

void write_text(ISeqStreamOutput& output, const char* text)
{
    if (!text)
        throw exception_invalid_value(msg_null_pointer());
    std::size_t n = std::strlen(text);
    if (n > UINT32_MAX)
        throw exception_io_error(msg_cannot_write_file());
    output.write(text, static_cast<std::uint32_t>(n));
}

namespace {

// stat of the path; returns errno, 0 on success.
int stat_name(const std::string& name, struct stat& st)
{
    std::string sys_name;
    if (!detail::system_file_name(name, sys_name))
        return EINVAL;
    return ::stat(sys_name.c_str(), &st) == 0 ? 0 : errno;
}

}  // namespace

bool file_exists(const std::string& name)
{
    struct stat st;
    return stat_name(name, st) == 0;
}

bool is_directory(const std::string& name)
{
    struct stat st;
    return stat_name(name, st) == 0 && S_ISDIR(st.st_mode);
}

std::uint64_t file_size(const std::string& name)
{
    struct stat st;
    int err = stat_name(name, st);
    // stat succeeds on a directory, so the error is set by hand.
    if (err == 0 && S_ISDIR(st.st_mode))
        err = EISDIR;
    if (err != 0)
        throw_file_error(msg_cannot_get_file_size(), name, err);
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace kstd
}  // namespace kest
