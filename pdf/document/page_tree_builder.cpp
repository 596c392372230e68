/*
 * Collects page numbers into nodes of at most six kids and writes each node as a Pages dictionary
 * once its place is needed or the document ends. A caller asks for room first, then adds the page;
 * a full node passes its number and page count up one level, which may in turn fill and be
 * written. The open nodes are shared by all calls, and finish() empties them.
 */
#include "pdf/document/page_tree_builder.h"

#include "foundation/messages.h"

namespace kest {
namespace pdf {

namespace {

// One node of the tree, written under a number given earlier.
class PagesNode : public IndirectObjectImpl {
public:
    PagesNode(IDocServices& doc, int number, int count, const int* kids, int kid_count,
              int parent)
        : IndirectObjectImpl(doc), count_(count), kids_(kids), kid_count_(kid_count),
          parent_(parent)
    {
        assign_number(number);
    }

protected:
    void on_output(ObjFmt& fmt) override
    {
        ObjFmtBasic& b = fmt.basic();
        b.dict_start();
        b.name("Type");
        b.name("Pages");
        b.name("Count");
        b.space();
        b.integer(count_);
        // A parent of 0 marks the root, which has no Parent entry.
        if (parent_ > 0) {
            b.name("Parent");
            b.space();
            fmt.reference(parent_, 0);
        }
        b.name("Kids");
        b.array_start();
        for (int i = 0; i < kid_count_; ++i) {
            if (i)
                b.space();
            fmt.reference(kids_[i], 0);
        }
        b.array_end();
        b.dict_end();
    }

private:
    int count_;
    const int* kids_;
    int kid_count_;
    int parent_;
};

}  // namespace

int PageTreeBuilder::number_of(std::size_t level)
{
    node& n = levels_[level];
    if (n.number == -1)
        n.number = doc_.next_object_number();
    return n.number;
}

void PageTreeBuilder::make_room(std::size_t level)
{
    if (level == levels_.size()) {
        levels_.emplace_back();
        return;
    }
    if (levels_[level].kid_count == k_max_fanout)
        write_node(level, false);
}

void PageTreeBuilder::write_node(std::size_t level, bool root)
{
    int parent = 0;
    if (!root) {
        // Room above comes first: a full parent is written and replaced here, so the number read
        // next is that of the node that will take this kid. The call can also grow levels_, so
        // references into it are taken afterwards.
        make_room(level + 1);
        parent = number_of(level + 1);
    }
    node& n = levels_[level];
    const int number = number_of(level);
    PagesNode obj(doc_, number, n.count, n.kids, n.kid_count, parent);
    obj.output();
    // Saved before the reset below, which clears the kids that obj points to.
    const int count = n.count;
    levels_[level] = node();
    if (!root)
        append(level + 1, number, count);
}

void PageTreeBuilder::append(std::size_t level, int number, int count)
{
    node& n = levels_[level];
    n.kids[n.kid_count++] = number;
    n.count += count;
}

object_ref PageTreeBuilder::next_parent()
{
    make_room(0);
    return object_ref(number_of(0), 0);
}

void PageTreeBuilder::add_page(int number)
{
    if (levels_.empty() || levels_[0].kid_count == k_max_fanout)
        throw exception_internal_error();
    append(0, number, 1);
    ++pages_;
}

object_ref PageTreeBuilder::finish()
{
    if (levels_.empty())
        throw exception_internal_error();
    // Writing a level may add one above it (when its parent was full), so
    // the size is read on every round.
    std::size_t level = 0;
    // With 7 pages, level 0 holds one kid and passes it up; level 1 then has two kids, a count of
    // 7, and is the root.
    for (; level + 1 < levels_.size(); ++level)
        write_node(level, false);
    const int root = number_of(level);
    write_node(level, true);
    levels_.clear();
    return object_ref(root, 0);
}

}  // namespace pdf
}  // namespace kest
