// Nodes of the page tree: TreeNodeImpl holds children and counts the pages
// below; PageTreeNode writes a Pages dictionary.
#ifndef FOLVANE_PDF_DOCUMENT_TREE_NODE_IMPL_H
#define FOLVANE_PDF_DOCUMENT_TREE_NODE_IMPL_H

#include "pdf/objects/indirect_object.h"

#include <vector>

namespace kest {
namespace pdf {

class TreeNodeImpl : public IndirectObjectImpl {
public:
    typedef std::vector<TreeNodeImpl*> children;

    explicit TreeNodeImpl(IDocServices& doc) : IndirectObjectImpl(doc) {}

    bool accept(IVisitor& v) override { return v.visit_page_tree_node(*this); }

    // Appends a child (not owned) and adopts it.
    virtual void add_kid(TreeNodeImpl* kid);
    virtual int leaf_count() const { return leaf_count_; }
    virtual std::size_t kid_count() const { return kids_.size(); }
    virtual TreeNodeImpl* kid(std::size_t i) const { return kids_[i]; }
    virtual children::iterator begin_kids() { return kids_.begin(); }
    virtual children::const_iterator begin_kids() const { return kids_.begin(); }
    virtual children::iterator end_kids() { return kids_.end(); }
    virtual children::const_iterator end_kids() const { return kids_.end(); }
    virtual TreeNodeImpl* parent() const { return parent_; }
    virtual void set_parent(TreeNodeImpl* p) { parent_ = p; }

private:
    children kids_;
    int leaf_count_ = 0;
    TreeNodeImpl* parent_ = nullptr;
};

class PageTreeNode : public TreeNodeImpl {
public:
    explicit PageTreeNode(IDocServices& doc) : TreeNodeImpl(doc) {}

protected:
    void on_output(ObjFmt& fmt) override;
};

}  // namespace pdf
}  // namespace kest

#endif
