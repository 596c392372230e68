// VisitorNoOp: a visitor that does nothing; visitors interested in a few
// kinds of object derive from it and override those.
#ifndef FOLVANE_PDF_OBJECTS_VISITOR_NO_OP_H
#define FOLVANE_PDF_OBJECTS_VISITOR_NO_OP_H

#include "pdf/objects/indirect_object.h"

namespace kest {
namespace pdf {

class VisitorNoOp : public IVisitor {
public:
    bool visit_shading_pattern(ShadingPattern&) override { return false; }
    bool visit_tiling_pattern(TilingPattern&) override { return false; }
    bool visit_page_tree_node(TreeNodeImpl&) override { return false; }
    bool visit_page(PageObject&) override { return false; }
    bool visit_other(IIndirectObject&) override { return false; }

protected:
    ~VisitorNoOp() = default;
};

}  // namespace pdf
}  // namespace kest

#endif
