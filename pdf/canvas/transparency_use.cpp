#include "pdf/canvas/transparency_use.h"

#include "pdf/canvas/canvas_impl.h"
#include "pdf/canvas/image_xobject.h"
#include "pdf/canvas/resource_management.h"
#include "pdf/canvas/tiling_pattern_impl.h"
#include "pdf/objects/resource_list.h"
#include "pdf/objects/visitor_no_op.h"
#include "resources/images/image_data.h"

namespace kest {
namespace pdf {

namespace {

// The resources of a tiling pattern's cell; null for a shading pattern.
class CellResources : public VisitorNoOp {
public:
    bool visit_tiling_pattern(TilingPattern& obj) override
    {
        list_ = obj.canvas().resource_list().get();
        return true;
    }
    const ResourceList* list() const { return list_; }

private:
    const ResourceList* list_ = nullptr;
};

// Cells hold cells: a pattern may not contain itself (it fails when it is
// written), so the depth is only a guard.
const int k_max_depth = 32;

bool uses_transparency(IDocServices& doc, const ResourceList& list, int depth)
{
    ResourceManagement& rm = doc.resource_management();
    for (int id : list.ext_gstates()) {
        const ExtGStatePart& part = rm.ext_gstates().part(id);
        if (part.fill_alpha < 1 || part.stroke_alpha < 1)
            return true;
    }
    resources::IImageMan& images = image_man(doc);
    for (int id : list.images()) {
        const resources::IImageData& image = images.image(static_cast<unsigned>(id));
        if (image.mask_type() == resources::mask_image &&
            images.image_mask(static_cast<unsigned>(image.image_mask())).bits_per_component() > 1)
            return true;
    }
    if (depth == k_max_depth)
        return false;
    for (int handle : list.patterns()) {
        CellResources cell;
        rm.patterns().at(handle).accept(cell);
        if (cell.list() && uses_transparency(doc, *cell.list(), depth + 1))
            return true;
    }
    return false;
}

}  // namespace

bool uses_transparency(IDocServices& doc, const ResourceList& list)
{
    return uses_transparency(doc, list, 0);
}

}  // namespace pdf
}  // namespace kest
