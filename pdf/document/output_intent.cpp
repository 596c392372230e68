/*
 * Loads the ICC profile for the PDF/A output intent, checks it and turns it into a stream object
 * of the document. The constructor does all the reading and checking, so an object that exists has
 * a usable profile and a component count of its color space. write_entry then puts the catalog
 * entry with a reference to the stream, and output writes the stream itself.
 */
#include "pdf/document/output_intent.h"

#include "foundation/file_handle.h"
#include "foundation/messages.h"
#include "resources/color/color_space.h"
#include "resources/color/icc_profiles.h"

#include <cstring>

namespace kest {
namespace pdf {

namespace {

// A profile larger than this is no output profile of a device.
const std::uint32_t k_max_profile_size = 64u << 20;

// Each byte is widened before its shift, as a byte of 0x80 or more shifted by 24 would not fit a
// signed int. The bytes 00 00 0C 48 give 3144.
std::uint32_t big_endian_32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

// The component count of an ICC profile's data color space, or 0 when the
// bytes are no profile PDF/A takes as an output intent (ICC.1, 7.2: the
// header's size, class at 12, color space at 16, signature "acsp" at 36).
int profile_components(const std::vector<std::uint8_t>& b)
{
    // The size test comes first: it keeps every fixed offset read below inside the vector.
    if (b.size() < 132 || std::memcmp(&b[36], "acsp", 4) != 0)
        return 0;
    // A header that claims more bytes than there are means a truncated file. With 3000 bytes held,
    // a claimed 3144 is refused; extra bytes after the claimed end pass.
    if (big_endian_32(&b[0]) > b.size())
        return 0;
    if (std::memcmp(&b[12], "mntr", 4) != 0 && std::memcmp(&b[12], "prtr", 4) != 0)
        return 0;
    return resources::icc_data_components(b.data(), b.size());
}

std::string base_name(const std::string& path)
{
    // "/icc/coated.icc" gives "coated.icc"; a path without a slash is returned whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

OutputIntent::OutputIntent(IDocServices& doc, const std::string& file)
{
    if (file.empty()) {
        const resources::icc_profile_data& srgb = resources::srgb_profile;
        bytes_.assign(srgb.bytes, srgb.bytes + srgb.size);
        identifier_ = "sRGB IEC61966-2.1";
    } else {
        kstd::file_handle f(file, kstd::open_read, kstd::share_read);
        std::uint8_t buf[65536];
        for (;;) {
            const std::uint32_t n = f.read(buf, sizeof buf);
            if (n == 0)
                break;
            // Tested before the insert, so the buffer never grows past 64 MiB; a file of exactly
            // that size still passes.
            if (bytes_.size() + n > k_max_profile_size)
                throw exception_invalid_value(msg_output_intent_profile(file));
            bytes_.insert(bytes_.end(), buf, buf + n);
        }
        identifier_ = base_name(file);
    }
    // The built-in profile goes through the same check as a file.
    components_ = profile_components(bytes_);
    if (components_ == 0)
        throw exception_invalid_value(msg_output_intent_profile(file.empty() ? "srgb" : file));
    stream_ = doc.create_content_stream();
    // The limit above keeps a file's size well within 32 bits.
    stream_->data_sink().write(bytes_.data(), static_cast<std::uint32_t>(bytes_.size()));
    // A local copy, so that the callback holds the number itself and not a pointer to this object,
    // whenever the stream calls it.
    const int n = components_;
    stream_->set_dictionary_extension([n](ObjFmt& fmt) {
        fmt.basic().name("N");
        fmt.basic().space();
        fmt.basic().integer(n);
    });
    // The stream has the data now. clear alone would keep the capacity, hence the request to
    // shrink.
    bytes_.clear();
    bytes_.shrink_to_fit();
}

void OutputIntent::write_entry(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.name("OutputIntents");
    b.array_start();
    b.dict_start();
    b.name("Type");
    b.name("OutputIntent");
    b.name("S");
    b.name("GTS_PDFA1");
    b.name("OutputConditionIdentifier");
    // The same identifier serves as the condition identifier and as the Info text below.
    b.text_string(identifier_.data(), identifier_.size(), true);
    b.name("Info");
    b.text_string(identifier_.data(), identifier_.size(), true);
    b.name("DestOutputProfile");
    b.space();
    fmt.reference(*stream_);
    b.dict_end();
    b.array_end();
}

void OutputIntent::output()
{
    stream_->output();
}

}  // namespace pdf
}  // namespace kest
