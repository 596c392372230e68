// PageTreeBuilder: the page tree, written while the pages are made. Each
// level of the tree has one open node; a page goes into the open node of
// the lowest level, and a node that holds six kids is written when the
// next kid arrives, its parent (the open node one level up) numbered
// ahead. At the end the open nodes are written from the bottom up, and the
// open node of the highest level is the root. Every page is at the same
// depth; every node but the last of its level has six kids.
//
// Memory is a few numbers per level (the depth is the logarithm of the
// page count), whatever the number of pages.
#ifndef FOLVANE_PDF_DOCUMENT_PAGE_TREE_BUILDER_H
#define FOLVANE_PDF_DOCUMENT_PAGE_TREE_BUILDER_H

#include "pdf/objects/indirect_object.h"

#include <vector>

namespace kest {
namespace pdf {

class PageTreeBuilder {
public:
    enum { k_max_fanout = 6 };

    explicit PageTreeBuilder(IDocServices& doc) : doc_(doc) {}

    // Makes room for one more page: writes the open node of the lowest
    // level when it is full.
    void make_room() { make_room(0); }
    // Makes room for one more page and returns (numbering it on this first
    // reference) the node the next page goes under.
    object_ref next_parent();
    // Appends the page (numbered) to the node next_parent returned.
    void add_page(int number);
    // Writes the open nodes and returns the root. At least one page was
    // added.
    object_ref finish();

    std::size_t page_count() const { return pages_; }

private:
    struct node {
        int number = -1;  // numbered on first reference
        int count = 0;    // pages below
        int kid_count = 0;
        int kids[k_max_fanout];
    };

    int number_of(std::size_t level);
    // Writes the node of the level when it is full, so that one more kid
    // fits; creates the level when it does not exist.
    void make_room(std::size_t level);
    // Writes the node of the level under its parent (null: the root) and
    // starts a new one.
    void write_node(std::size_t level, bool root);
    void append(std::size_t level, int number, int count);

    IDocServices& doc_;
    std::vector<node> levels_;
    std::size_t pages_ = 0;
};

}  // namespace pdf
}  // namespace kest

#endif
