/*
 * Hands out object references by handle and, fonts aside, outputs an object when it is first asked
 * for. The reference is stored after the output, so later requests return the same number without
 * writing again. Top-down pages go through pattern_reference, which adds flipped variants to the
 * ordinary pattern list. The free canvases are owned here too and are found by their address.
 */
#include "pdf/canvas/resource_management.h"

#include "foundation/messages.h"
#include "pdf/canvas/canvas_impl.h"

namespace kest {
namespace pdf {

object_ref ReferenceCache::reference(int handle)
{
    auto it = refs_.find(handle);
    if (it != refs_.end())
        return it->second;
    if (!make_)
        throw exception_internal_error();
    // If make_ throws, nothing is stored and the next request tries again.
    object_ref r = make_(handle);
    refs_.emplace(handle, r);
    return r;
}

int ObjectList::add(std::unique_ptr<IIndirectObject> obj)
{
    if (!obj)
        throw exception_internal_error();
    objects_.push_back(std::move(obj));
    // The handle is the size after the insertion, so the first object gets 1 and 0 is never a
    // valid handle.
    return static_cast<int>(objects_.size());
}

IIndirectObject& ObjectList::at(int handle) const
{
    if (handle <= 0 || static_cast<std::size_t>(handle) > objects_.size())
        throw exception_invalid_value(msg_invalid_handle());
    return *objects_[static_cast<std::size_t>(handle) - 1];
}

object_ref ObjectList::reference(int handle)
{
    IIndirectObject& obj = at(handle);
    auto it = refs_.find(handle);
    if (it != refs_.end())
        return it->second;
    obj.output();
    object_ref r(obj.object_number(), obj.generation_number());
    refs_.emplace(handle, r);
    return r;
}

ResourceManagement::ResourceManagement(IDocServices& doc) : doc_(doc) {}

ResourceManagement::~ResourceManagement() = default;

object_ref ResourceManagement::ext_gstate_reference(int id)
{
    const ExtGStatePart& part = ext_gstates_.part(id);
    auto it = ext_gstate_refs_.find(id);
    if (it != ext_gstate_refs_.end())
        return it->second;
    GraphicsStateDictionaryObject dict(doc_, part);
    dict.output();
    object_ref r = dict.ref();
    ext_gstate_refs_.emplace(id, r);
    return r;
}

object_ref ResourceManagement::pattern_reference(int handle, double flip_height)
{
    IIndirectObject& pattern = patterns_.at(handle);
    if (flip_height == 0)
        return patterns_.reference(handle);
    // The key includes the height because the flip depends on it: pattern 2 on pages of height 792
    // and 595 needs two variants, while two pages of 792 share one.
    std::pair<int, double> key(handle, flip_height);
    auto it = pattern_variants_.find(key);
    int variant;
    if (it != pattern_variants_.end()) {
        variant = it->second;
    } else {
        if (!make_variant_)
            throw exception_internal_error();
        // The variant gets a handle of its own: with three patterns in the list it becomes 4.
        variant = patterns_.add(make_variant_(pattern, handle, flip_height));
        pattern_variants_.emplace(key, variant);
    }
    return patterns_.reference(variant);
}

int ResourceManagement::own_function(const std::string& text) const
{
    auto it = own_functions_.find(text);
    return it == own_functions_.end() ? 0 : it->second;
}

int ResourceManagement::pattern_shading(int pattern) const
{
    auto it = pattern_shadings_.find(pattern);
    return it == pattern_shadings_.end() ? 0 : it->second;
}

object_ref ResourceManagement::font_reference(int id, IIndirectObject& dictionary)
{
    // Only the address is kept, so the dictionary has to outlive this record.
    used_fonts_.emplace(id, &dictionary);
    return object_ref(dictionary.object_number(), dictionary.generation_number());
}

CanvasImpl& ResourceManagement::add_free_canvas(std::unique_ptr<CanvasImpl> canvas)
{
    CanvasImpl& c = *canvas;
    // The address is taken before the pointer moves into the map; the canvas itself stays where it
    // is, so c remains valid.
    const ICanvas* key = &c;
    free_canvases_.emplace(key, free_canvas_entry{std::move(canvas), true});
    return c;
}

CanvasImpl* ResourceManagement::free_canvas(const ICanvas* c) const
{
    auto it = free_canvases_.find(c);
    return it == free_canvases_.end() ? nullptr : it->second.canvas.get();
}

bool ResourceManagement::free_canvas_available(const ICanvas* c) const
{
    auto it = free_canvases_.find(c);
    return it != free_canvases_.end() && it->second.available;
}

void ResourceManagement::set_free_canvas_available(const ICanvas* c, bool available)
{
    auto it = free_canvases_.find(c);
    if (it == free_canvases_.end())
        throw exception_invalid_value(msg_invalid_argument());
    it->second.available = available;
}

}  // namespace pdf
}  // namespace kest
