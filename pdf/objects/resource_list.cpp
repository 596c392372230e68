/*
 * Converts a ResourceList to a flat array and back. Packing writes the kinds in one fixed order,
 * each in ascending handle order, so equal lists give equal arrays whatever order their resources
 * were added in. Comparison depends on this. Font dictionaries are held by plain pointer and must
 * outlive the packed list.
 */
#include "pdf/objects/resource_list.h"

namespace kest {
namespace pdf {

PackedResourceList::PackedResourceList(const ResourceList& list)
{
    // Counted first so that one exact allocation is enough. Patterns {7}, images {2, 5} and one
    // font give n = 4, and count_ has reached 4 when the last kind is added.
    const std::size_t n = list.patterns().size() + list.images().size() +
                          list.color_spaces().size() + list.ext_gstates().size() +
                          list.fonts().size() + list.shadings().size();
    if (n == 0)
        return;
    entries_.reset(new entry[n]);
    auto add = [this](kind what, const ResourceList::handle_set& handles) {
        for (int h : handles)
            entries_[count_++] = entry{what, h, nullptr};
    };
    add(pattern, list.patterns());
    add(image, list.images());
    add(color_space, list.color_spaces());
    add(ext_gstate, list.ext_gstates());
    for (const auto& f : list.fonts())
        entries_[count_++] = entry{font, f.first, f.second};
    add(shading, list.shadings());
}

bool PackedResourceList::operator==(const PackedResourceList& other) const
{
    if (count_ != other.count_)
        return false;
    for (std::uint32_t i = 0; i < count_; ++i) {
        const entry& a = entries_[i];
        const entry& b = other.entries_[i];
        // A font with the same id but another dictionary object makes the lists unequal.
        if (a.what != b.what || a.handle != b.handle || a.font != b.font)
            return false;
    }
    return true;
}

std::shared_ptr<ResourceList> PackedResourceList::unpack() const
{
    std::shared_ptr<ResourceList> list = std::make_shared<ResourceList>();
    for (std::uint32_t i = 0; i < count_; ++i) {
        const entry& e = entries_[i];
        switch (e.what) {
            case pattern:
                list->add_pattern(e.handle);
                break;
            case image:
                list->add_image(e.handle);
                break;
            case color_space:
                list->add_color_space(e.handle);
                break;
            case ext_gstate:
                list->add_ext_gstate(e.handle);
                break;
            case font:
                // Never null for a font entry, because add_font takes a reference.
                list->add_font(e.handle, *e.font);
                break;
            case shading:
                list->add_shading(e.handle);
                break;
        }
    }
    return list;
}

}  // namespace pdf
}  // namespace kest
