// ResourceList: the resources one content stream uses, by their
// document-wide handles. The page or tiling pattern that takes the stream
// over writes its resource dictionary from it.
#ifndef FOLVANE_PDF_OBJECTS_RESOURCE_LIST_H
#define FOLVANE_PDF_OBJECTS_RESOURCE_LIST_H

#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace kest {
namespace pdf {

class IIndirectObject;

class ResourceList {
public:
    typedef std::set<int> handle_set;
    // Font dictionaries by their id.
    typedef std::map<int, IIndirectObject*> font_map;

    // Each add ignores an element already present.
    void add_pattern(int handle) { patterns_.insert(handle); }
    void add_image(int handle) { images_.insert(handle); }
    void add_color_space(int handle) { color_spaces_.insert(handle); }
    void add_ext_gstate(int id) { ext_gstates_.insert(id); }
    // A font dictionary (not owned; the font registry keeps it) under its id.
    // try_emplace: a font already present (every text call adds its font)
    // costs a lookup, not a node allocated and freed.
    void add_font(int id, IIndirectObject& dictionary) { fonts_.try_emplace(id, &dictionary); }
    void add_shading(int handle) { shadings_.insert(handle); }

    // In ascending order.
    const handle_set& patterns() const { return patterns_; }
    const handle_set& images() const { return images_; }
    const handle_set& color_spaces() const { return color_spaces_; }
    const handle_set& ext_gstates() const { return ext_gstates_; }
    const font_map& fonts() const { return fonts_; }
    const handle_set& shadings() const { return shadings_; }

    bool empty() const
    {
        return patterns_.empty() && images_.empty() && color_spaces_.empty() &&
               ext_gstates_.empty() && fonts_.empty() && shadings_.empty();
    }

private:
    handle_set patterns_;
    handle_set images_;
    handle_set color_spaces_;
    handle_set ext_gstates_;
    font_map fonts_;
    handle_set shadings_;
};

// A resource list packed into one array, for a page that waits for
// finalize with its resources still to be written: one entry of 16 bytes
// per resource instead of six trees and their nodes (some 400 bytes for a
// page with one font), so that holding the ended pages costs little.
class PackedResourceList {
public:
    PackedResourceList() = default;
    explicit PackedResourceList(const ResourceList& list);

    PackedResourceList(PackedResourceList&&) = default;
    PackedResourceList& operator=(PackedResourceList&&) = default;

    bool empty() const { return count_ == 0; }
    // The same resources under the same names.
    bool operator==(const PackedResourceList& other) const;
    // The list again, equal to the one packed.
    std::shared_ptr<ResourceList> unpack() const;

private:
    enum kind : std::uint8_t { pattern, image, color_space, ext_gstate, font, shading };
    struct entry {
        kind what;
        int handle;
        IIndirectObject* font;  // the dictionary of a font, else null
    };

    std::unique_ptr<entry[]> entries_;
    std::uint32_t count_ = 0;
};

}  // namespace pdf
}  // namespace kest

#endif
