// Graphics state parameters that PDF keeps in parameter dictionaries
// (PDF Reference 4.3.4): alpha, alpha-is-shape and the transfer function.
// The document registers each distinct set once and writes one ExtGState
// dictionary per registered set, the first time a page refers to it.
#ifndef FOLVANE_PDF_CANVAS_EXT_GSTATE_H
#define FOLVANE_PDF_CANVAS_EXT_GSTATE_H

#include "pdf/objects/indirect_object.h"

#include <map>
#include <tuple>
#include <vector>

namespace kest {
namespace pdf {

// Pending marks of the ExtGState part.
enum ext_gstate_mark : unsigned {
    mark_alpha_is_shape = 0x1,
    mark_stroke_alpha = 0x2,
    mark_fill_alpha = 0x4,
    mark_transfer_function = 0x8,
};

struct ExtGStatePart {
    bool alpha_is_shape = false;
    double stroke_alpha = 1.0;
    double fill_alpha = 1.0;
    int transfer_function = 0;  // function handle; 0 = none
    unsigned marks = 0;
};

// The registered parameter sets, numbered from 1 in registration order.
class ExtGStateRegistry {
public:
    // The id of the set with these values and these marks, registering it
    // when it is new. A dictionary holds only the entries its marks name, so
    // the marks are part of the key: a set registered with fewer marks must
    // not serve a commit that changed more.
    int register_ext_gstate(const ExtGStatePart& part);
    // The registered set; throws err_invalid_value "Invalid object handle."
    // for 0 or an id beyond the registered count.
    const ExtGStatePart& part(int id) const;
    std::size_t size() const { return parts_.size(); }

private:
    typedef std::tuple<bool, double, double, int, unsigned> key;
    std::vector<ExtGStatePart> parts_;
    std::map<key, int> lookup_;
};

// The ExtGState dictionary written for one registered set.
class GraphicsStateDictionaryObject : public IndirectObjectImpl {
public:
    GraphicsStateDictionaryObject(IDocServices& doc, const ExtGStatePart& part);

protected:
    // Resolves the transfer function (writing it when it was not yet).
    bool on_before_output() override;
    void on_output(ObjFmt& fmt) override;

private:
    ExtGStatePart part_;
    object_ref transfer_{-1, 0};
};

}  // namespace pdf
}  // namespace kest

#endif
