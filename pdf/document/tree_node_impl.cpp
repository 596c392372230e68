/*
 * Links page tree nodes to their parents and writes the inner ones.
 */
#include "pdf/document/tree_node_impl.h"

namespace kest {
namespace pdf {

void TreeNodeImpl::add_kid(TreeNodeImpl* kid)
{
    kids_.push_back(kid);
    // The count is taken now, so a kid needs its own kids first: with 6 leaves it adds 6, while
    // empty it counts as one page.
    if (kid->kid_count() == 0)
        ++leaf_count_;
    leaf_count_ += kid->leaf_count();
    kid->set_parent(this);
}

void PageTreeNode::on_output(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Type");
    b.name("Pages");
    b.name("Count");
    b.space();
    b.integer(leaf_count());
    if (parent()) {
        b.name("Parent");
        b.space();
        fmt.reference(*parent());
    }
    b.name("Kids");
    b.array_start();
    for (std::size_t i = 0; i < kid_count(); ++i) {
        if (i)
            b.space();
        fmt.reference(*kid(i));
    }
    b.array_end();
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
