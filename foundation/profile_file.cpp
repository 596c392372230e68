// The file forms of a profile: profile text read from a file, and every
// registered option written to one.
#include "foundation/config_impl.h"
#include "foundation/file_handle.h"
#include "foundation/file_stream_output.h"
#include "foundation/messages.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kest {
namespace kstd {

namespace {

// The largest profile file read (16 MiB).
const std::uint64_t k_max_profile_file = std::uint64_t(16) << 20;

}  // namespace

void ConfigImpl::save_to_file(const char* path)
{
    if (!path)
        throw exception_invalid_value(msg_null_pointer());
    // Effective values of the registered keys only: a key set while
    // checking was off would fail to load back.
    std::string text;
    for (const option_entry* e = registry_; e->key; ++e) {
        text += e->key;
        text += '=';
        text += get(e->key);
        text += '\n';
    }
    // The passwords of the security handler are written as they are (the
    // file must give them back), so a file that holds one is kept from
    // other users.
    FileStreamOutput out(path, *get("stdsh.pwd_owner") || *get("stdsh.pwd_user"));
    // Stream sizes are 32-bit; write in blocks so that no length is cut.
    const std::size_t block = 1 << 20;
    for (std::size_t done = 0; done < text.size(); done += block) {
        const std::size_t n = text.size() - done < block ? text.size() - done : block;
        out.write(text.data() + done, static_cast<std::uint32_t>(n));
    }
    out.close();
}

}  // namespace kstd

profile_ptr create_profile_from_file(const char* path)
{
    if (!path)
        throw exception_invalid_value(msg_null_pointer());
    std::string text;
    {
        // Looked at before the open too: opening a pipe waits for a writer.
        struct stat named;
        if (::stat(path, &named) == 0 && !S_ISREG(named.st_mode))
            throw exception_io_error(msg_cannot_read_file()) << errinfo_io_object(path);
        kstd::file_handle in(path, kstd::open_read, kstd::share_read);
        // A device or a pipe (/dev/zero) would be read without end, and a
        // profile is a page of options: anything else, or a file past
        // k_max_profile_file bytes, is refused before it is read.
        struct stat st;
        if (::fstat(in.descriptor(), &st) != 0 || !S_ISREG(st.st_mode) ||
            std::uint64_t(st.st_size) > kstd::k_max_profile_file)
            throw exception_io_error(msg_cannot_read_file()) << errinfo_io_object(path);
        char buffer[4096];
        for (;;) {
            const std::uint32_t n = in.read(buffer, sizeof buffer);
            if (n == 0)
                break;
            // Grown since the check.
            if (text.size() + n > kstd::k_max_profile_file)
                throw exception_io_error(msg_cannot_read_file()) << errinfo_io_object(path);
            text.append(buffer, n);
        }
    }
    profile_internal_ptr p = kstd::create_config();
    static_cast<kstd::ConfigImpl&>(*p).parse_text(text.data(), text.data() + text.size());
    return p;
}

}  // namespace kest
