/*
 * Keeps the base handle of an Indexed space together with its own copy of the lookup bytes.
 * Arguments are tested before either field changes, so a refused palette leaves the previous one
 * whole.
 */
#include "resources/color/palette_impl.h"

#include "foundation/messages.h"

namespace kest {
namespace resources {

void PaletteImpl::check() const
{
    if (fields_.base == 0)
        throw exception_invalid_value(msg_invalid_color_space_spec());
}

color_space_ptr PaletteImpl::clone() const
{
    return color_space_ptr(new RefCountImpl<PaletteImpl, RefCountBase>(fields_));
}

void PaletteImpl::set_palette(color_space_handle base, const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0 || !bytes || base == 0 || is_indexed_space(base) || is_pattern_space(base))
        throw exception_invalid_value(msg_invalid_argument());
    fields_.base = base;
    fields_.lookup.assign(bytes, bytes + count);
}

}  // namespace resources
}  // namespace kest
