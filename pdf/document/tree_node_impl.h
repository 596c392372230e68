// TreeNodeImpl: the base of the page objects, the leaves of the page tree
// (the inner nodes are written by PageTreeBuilder and kept as numbers).
#ifndef FOLVANE_PDF_DOCUMENT_TREE_NODE_IMPL_H
#define FOLVANE_PDF_DOCUMENT_TREE_NODE_IMPL_H

#include "pdf/objects/indirect_object.h"

namespace kest {
namespace pdf {

class TreeNodeImpl : public IndirectObjectImpl {
public:
    explicit TreeNodeImpl(IDocServices& doc) : IndirectObjectImpl(doc) {}

    bool accept(IVisitor& v) override { return v.visit_page_tree_node(*this); }
};

}  // namespace pdf
}  // namespace kest

#endif
