// The resource dictionary of a page or tiling pattern, written from the
// ResourceList of its content. Every object it refers to is written before
// it (fonts excepted: they wait for finalize).
#ifndef FOLVANE_PDF_CANVAS_RESOURCE_DICTIONARY_H
#define FOLVANE_PDF_CANVAS_RESOURCE_DICTIONARY_H

#include "pdf/objects/indirect_object.h"
#include "pdf/objects/resource_list.h"

#include <boost/optional.hpp>
#include <memory>

namespace kest {
namespace pdf {

class ResourceDictionary : public IndirectObjectImpl {
public:
    // flip_height is the page height for a page of a top-down document
    // (patterns are then replaced by their flipped variants), else 0.
    ResourceDictionary(IDocServices& doc, std::shared_ptr<ResourceList> list, double flip_height);

protected:
    bool on_before_output() override;
    void on_output(ObjFmt& fmt) override;

private:
    typedef std::map<int, object_ref> ref_map;

    std::shared_ptr<ResourceList> list_;
    double flip_height_;
    ref_map patterns_, images_, color_spaces_, ext_gstates_, shadings_, fonts_;
};

// Writes the resource dictionary of list and returns its reference; none,
// and nothing written, when the list is absent or empty.
boost::optional<object_ref> write_resource_dictionary(IDocServices& doc,
                                                      const std::shared_ptr<ResourceList>& list,
                                                      double flip_height);

}  // namespace pdf
}  // namespace kest

#endif
