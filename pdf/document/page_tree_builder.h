// PageTreeBuilder: turns the list of ended pages into a balanced page tree.
// Groups take 6 nodes while 9 or more remain; of fewer than 9, more than 6
// split in half (rounded down) and 6 or fewer form the last group.
#ifndef FOLVANE_PDF_DOCUMENT_PAGE_TREE_BUILDER_H
#define FOLVANE_PDF_DOCUMENT_PAGE_TREE_BUILDER_H

#include "pdf/document/tree_node_impl.h"

#include <memory>
#include <vector>

namespace kest {
namespace pdf {

class PageTreeBuilder {
public:
    enum { k_min_fanout = 3, k_max_fanout = 6 };

    // Builds the tree over the leaves (not owned); the inner nodes are owned
    // by the builder. Returns the root, always a PageTreeNode.
    PageTreeNode* build(IDocServices& doc, const std::vector<TreeNodeImpl*>& leaves);
    // Writes every node after its children, pages in order, the root last.
    void write(TreeNodeImpl& root);

    // The sizes of the groups formed from n nodes of one level.
    static std::vector<std::size_t> group_sizes(std::size_t n);

private:
    std::vector<std::unique_ptr<PageTreeNode>> nodes_;
};

}  // namespace pdf
}  // namespace kest

#endif
