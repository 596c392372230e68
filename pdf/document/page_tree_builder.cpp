#include "pdf/document/page_tree_builder.h"

namespace kest {
namespace pdf {

std::vector<std::size_t> PageTreeBuilder::group_sizes(std::size_t n)
{
    std::vector<std::size_t> sizes;
    std::size_t remaining = n;
    while (remaining) {
        std::size_t take;
        if (remaining >= 9)
            take = k_max_fanout;
        else if (remaining > k_max_fanout)
            take = remaining / 2;
        else
            take = remaining;
        sizes.push_back(take);
        remaining -= take;
    }
    return sizes;
}

PageTreeNode* PageTreeBuilder::build(IDocServices& doc, const std::vector<TreeNodeImpl*>& leaves)
{
    std::vector<TreeNodeImpl*> level = leaves;
    // At least one grouping: a single page still gets a Pages root.
    do {
        std::vector<TreeNodeImpl*> next;
        std::size_t pos = 0;
        for (std::size_t take : group_sizes(level.size())) {
            nodes_.emplace_back(new PageTreeNode(doc));
            PageTreeNode* node = nodes_.back().get();
            for (std::size_t i = 0; i < take; ++i)
                node->add_kid(level[pos++]);
            next.push_back(node);
        }
        level.swap(next);
    } while (level.size() > 1);
    return static_cast<PageTreeNode*>(level.front());
}

void PageTreeBuilder::write(TreeNodeImpl& node)
{
    // Depth is logarithmic in the page count (fan-out of at least 3), so
    // recursion stays shallow.
    for (std::size_t i = 0; i < node.kid_count(); ++i) {
        TreeNodeImpl* kid = node.kid(i);
        if (kid->kid_count())
            write(*kid);
        else
            kid->output();
    }
    node.output();
}

}  // namespace pdf
}  // namespace kest
