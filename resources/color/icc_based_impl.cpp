#include "resources/color/icc_based_impl.h"

#include "foundation/messages.h"
#include "foundation/stream_helpers.h"
#include "resources/color/color_space_man_impl.h"

namespace kest {
namespace resources {

namespace {

bool usable_file(const std::string& name)
{
    return !name.empty() && kstd::file_exists(name) && !kstd::is_directory(name);
}

}  // namespace

void ICCBasedImpl::check() const
{
    if (fields_.components < 0)
        throw exception_invalid_value(msg_invalid_color_space_spec());
    if (!fields_.stream && !usable_file(fields_.file))
        throw exception_invalid_value(msg_invalid_color_space_spec());
    if (fields_.alternate) {
        int n = man_.num_components(fields_.alternate);
        if (n >= 0 && n != fields_.components)
            throw exception_invalid_value(msg_invalid_color_space_spec());
    }
}

color_space_ptr ICCBasedImpl::clone() const
{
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
    fields_.file = name;
    fields_.stream.reset();
}

void ICCBasedImpl::profile_stream(boost::shared_ptr<kstd::IStreamInput> stream)
{
    if (!stream)
        throw exception_invalid_value(msg_null_pointer());
    fields_.stream = stream;
    fields_.file.clear();
}

void ICCBasedImpl::alternate(color_space_handle h)
{
    if (h == 0 || is_pattern_space(h))
        throw exception_invalid_value(msg_invalid_argument());
    fields_.alternate = h;
}

}  // namespace resources
}  // namespace kest
