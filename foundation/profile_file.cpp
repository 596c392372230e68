// The file forms of a profile: profile text read from a file, and every
// registered option written to one.
#include "foundation/config_impl.h"
#include "foundation/file_stream_input.h"
#include "foundation/file_stream_output.h"
#include "foundation/messages.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kest {
namespace kstd {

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
        kstd::FileStreamInput in(path);
        char buffer[4096];
        bool more = true;
        while (more) {
            std::uint32_t n = 0;
            more = in.read(buffer, sizeof buffer, &n);
            text.append(buffer, n);
        }
    }
    profile_internal_ptr p = kstd::create_config();
    static_cast<kstd::ConfigImpl&>(*p).parse_text(text.data(), text.data() + text.size());
    return p;
}

}  // namespace kest
