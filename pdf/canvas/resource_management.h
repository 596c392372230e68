// ResourceManagement: the document-wide registry that makes every resource
// object (functions, patterns, shadings, ExtGState dictionaries, images,
// image masks, color spaces) be written once, just before the first
// resource dictionary that refers to it, and referenced by every page that
// uses it. It also keeps the free canvases and the font dictionaries
// referenced so far.
#ifndef FOLVANE_PDF_CANVAS_RESOURCE_MANAGEMENT_H
#define FOLVANE_PDF_CANVAS_RESOURCE_MANAGEMENT_H

#include "pdf/canvas/ext_gstate.h"
#include "pdf/objects/indirect_object.h"
#include "pdf/objects/resource_list.h"

#include <boost/function.hpp>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kest {
class ICanvas;
namespace pdf {

class CanvasImpl;

// Maps a handle to the reference of the object written for it. The first
// request makes the object through the maker (which writes it); later ones
// return the stored reference.
class ReferenceCache {
public:
    typedef boost::function<object_ref(int handle)> maker;

    // Installed by the manager of the resource kind.
    void set_maker(const maker& m) { make_ = m; }
    // Throws err_internal_error for a handle not cached when no maker is
    // installed; what the maker throws passes through and caches nothing.
    object_ref reference(int handle);
    bool contains(int handle) const { return refs_.count(handle) != 0; }

private:
    std::map<int, object_ref> refs_;
    maker make_;
};

// Owned objects numbered by their 1-based position, written on the first
// reference and kept until the document ends.
class ObjectList {
public:
    int add(std::unique_ptr<IIndirectObject> obj);
    // Throws err_invalid_value "Invalid object handle." for 0 or a handle
    // beyond the list.
    IIndirectObject& at(int handle) const;
    object_ref reference(int handle);
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<std::unique_ptr<IIndirectObject>> objects_;
    std::map<int, object_ref> refs_;
};

class ResourceManagement {
public:
    // Makes the top-down variant of a pattern for a page of the given
    // height: the pattern with its matrix followed by [1 0 0 -1 0 height].
    typedef boost::function<std::unique_ptr<IIndirectObject>(IIndirectObject& pattern, int handle,
                                                             double flip_height)>
        pattern_variant_maker;

    explicit ResourceManagement(IDocServices& doc);
    ~ResourceManagement();
    ResourceManagement(const ResourceManagement&) = delete;
    ResourceManagement& operator=(const ResourceManagement&) = delete;

    // ExtGState parameter sets and their dictionaries; an unknown id throws
    // err_invalid_value "Invalid object handle.".
    ExtGStateRegistry& ext_gstates() { return ext_gstates_; }
    object_ref ext_gstate_reference(int id);

    // Functions, patterns and shadings: handle = 1-based position.
    ObjectList& functions() { return functions_; }
    object_ref function_reference(int handle) { return functions_.reference(handle); }
    // Functions the library makes for itself (the transfer function of an
    // image's gamma), by the text that defines them: one object for every
    // drawing that needs the same one. 0 when none was made for text.
    int own_function(const std::string& text) const;
    void set_own_function(const std::string& text, int handle) { own_functions_[text] = handle; }
    ObjectList& patterns() { return patterns_; }
    // With flip_height not 0, the reference of the pattern's top-down
    // variant for that height, made on first request.
    object_ref pattern_reference(int handle, double flip_height);
    void set_pattern_variant_maker(const pattern_variant_maker& m) { make_variant_ = m; }
    ObjectList& shadings() { return shadings_; }
    object_ref shading_reference(int handle) { return shadings_.reference(handle); }
    // The shading a shading pattern paints.
    void set_pattern_shading(int pattern, int shading) { pattern_shadings_[pattern] = shading; }
    // 0 when the pattern is not a shading pattern.
    int pattern_shading(int pattern) const;

    // Images, image masks and color spaces: their managers own them and
    // install the makers.
    ReferenceCache& image_refs() { return image_refs_; }
    ReferenceCache& image_mask_refs() { return image_mask_refs_; }
    ReferenceCache& color_space_refs() { return color_space_refs_; }

    // Records a font dictionary as used (it is written at finalize) and
    // returns its reference.
    object_ref font_reference(int id, IIndirectObject& dictionary);
    const ResourceList::font_map& used_fonts() const { return used_fonts_; }

    // Free canvases: made by canvas_create, owned here, available until a
    // tiling pattern takes one.
    CanvasImpl& add_free_canvas(std::unique_ptr<CanvasImpl> canvas);
    // The free canvas behind c, or null when c is not one.
    CanvasImpl* free_canvas(const ICanvas* c) const;
    bool free_canvas_available(const ICanvas* c) const;
    void set_free_canvas_available(const ICanvas* c, bool available);

private:
    struct free_canvas_entry {
        std::unique_ptr<CanvasImpl> canvas;
        bool available;
    };

    IDocServices& doc_;
    ExtGStateRegistry ext_gstates_;
    std::map<int, object_ref> ext_gstate_refs_;
    ObjectList functions_;
    std::map<std::string, int> own_functions_;
    ObjectList patterns_;
    std::map<std::pair<int, double>, int> pattern_variants_;
    pattern_variant_maker make_variant_;
    ObjectList shadings_;
    std::map<int, int> pattern_shadings_;
    ReferenceCache image_refs_;
    ReferenceCache image_mask_refs_;
    ReferenceCache color_space_refs_;
    ResourceList::font_map used_fonts_;
    std::map<const ICanvas*, free_canvas_entry> free_canvases_;
};

}  // namespace pdf
}  // namespace kest

#endif
