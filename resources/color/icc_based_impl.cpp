/*
 * Implements ICC-based color spaces whose profile comes from a file or a stream; each setter
 * clears the other source, so the last one set wins. Naming a file fingerprints it and tests its
 * header at once, and opening it later passes the same fingerprint to the reader, with
 * icc_file_changed as the handler for a mismatch. check() judges the fields together, because the
 * setters see only their own value and may be called in any order.
 */
#include "resources/color/icc_based_impl.h"

#include "foundation/file_stream_input.h"
#include "foundation/messages.h"
#include "foundation/stream_helpers.h"
#include "resources/color/color_space_man_impl.h"

#include <cstring>

namespace kest {
namespace resources {

namespace {

// An empty name fails first, which is also how check() notices that no file was set.
bool usable_file(const std::string& name)
{
    return !name.empty() && kstd::file_exists(name) && !kstd::is_directory(name);
}

// Whether the file starts with an ICC profile header (ICC.1, 7.2): the
// profile size, at least the 128 bytes of the header and no more than the
// file holds, and the signature 'acsp' at byte 36. Readers refuse a
// profile stream without it, and the page with it.
bool icc_header(const std::string& name, const kstd::file_fingerprint& f)
{
    const std::uint64_t size = f.size;
    if (size < 128)
        return false;
    std::uint8_t header[128];
    kstd::CheckedFileInput in(name, f, &icc_file_changed);
    std::uint32_t have = 0;
    // A read may deliver fewer bytes than asked for, so the loop gathers them until the header is
    // full. The count is added before the end is tested, since the last read can still bring
    // bytes; a read of zero bytes ends the loop.
    while (have < sizeof header) {
        std::uint32_t got = 0;
        const bool more = in.read(header + have, sizeof header - have, &got);
        have += got;
        if (!more || got == 0)
            break;
    }
    if (have < sizeof header)
        return false;
    in.verify();
    // The size is stored big-endian: bytes 00 00 0C 48 give 3144. The casts come before the shifts
    // so that a first byte of 128 or more does not overflow an int. Bytes after the declared size
    // are accepted.
    const std::uint32_t declared = std::uint32_t(header[0]) << 24 | std::uint32_t(header[1]) << 16 |
                                   std::uint32_t(header[2]) << 8 | header[3];
    return declared >= 128 && declared <= size && std::memcmp(header + 36, "acsp", 4) == 0;
}

}  // namespace

void icc_file_changed()
{
    exception_io_error cause(msg_file_changed());
    throw exception_invalid_value(msg_invalid_color_space_spec(), &cause);
}

boost::shared_ptr<kstd::IStreamInput> ICCBasedImpl::open_profile_file() const
{
    // profile_file always stores a fingerprint; fields constructed with only a file name have none
    // and get the plain reader.
    if (fields_.fingerprint)
        return boost::shared_ptr<kstd::IStreamInput>(
            new kstd::CheckedFileInput(fields_.file, *fields_.fingerprint, &icc_file_changed));
    return boost::shared_ptr<kstd::IStreamInput>(new kstd::FileStreamInput(fields_.file));
}

void ICCBasedImpl::check() const
{
    if (fields_.components < 0)
        throw exception_invalid_value(msg_invalid_color_space_spec());
    // A stream makes the file irrelevant. The file is tested again here because it can disappear
    // after profile_file accepted it.
    if (!fields_.stream && !usable_file(fields_.file))
        throw exception_invalid_value(msg_invalid_color_space_spec());
    if (fields_.alternate) {
        // A negative count means the alternate's size is not known, and it passes. With 3
        // components, an alternate of 1 throws.
        int n = man_.num_components(fields_.alternate);
        if (n >= 0 && n != fields_.components)
            throw exception_invalid_value(msg_invalid_color_space_spec());
    }
}

color_space_ptr ICCBasedImpl::clone() const
{
    // The copied fields share the stream object and the fingerprint with this space; only the
    // pointers are duplicated.
    return color_space_ptr(new RefCountImpl<ICCBasedImpl, RefCountBase>(man_, fields_));
}

void ICCBasedImpl::components(int n)
{
    if (n != 1 && n != 3 && n != 4)
        throw exception_invalid_value(msg_invalid_argument());
    fields_.components = n;
}

void ICCBasedImpl::profile_file(const std::string& name)
{
    if (!usable_file(name))
        throw exception_invalid_value(msg_invalid_argument());
    // Both steps can throw, so they run before any field is assigned and a refused file leaves the
    // earlier profile in place.
    boost::shared_ptr<const kstd::file_fingerprint> f(
        new kstd::file_fingerprint(kstd::fingerprint_file(name, &icc_file_changed)));
    if (!icc_header(name, *f))
        throw exception_invalid_value(msg_invalid_argument());
    fields_.file = name;
    fields_.fingerprint = f;
    fields_.stream.reset();
}

void ICCBasedImpl::profile_stream(boost::shared_ptr<kstd::IStreamInput> stream)
{
    if (!stream)
        throw exception_invalid_value(msg_null_pointer());
    fields_.stream = stream;
    fields_.file.clear();
    fields_.fingerprint.reset();
}

void ICCBasedImpl::alternate(color_space_handle h)
{
    // Zero stands for no alternate in the fields, so it is refused as a value. The component count
    // is compared in check(), as it may be set after this call.
    if (h == 0 || is_pattern_space(h))
        throw exception_invalid_value(msg_invalid_argument());
    fields_.alternate = h;
}

}  // namespace resources
}  // namespace kest
