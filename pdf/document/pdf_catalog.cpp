/*
 * Enters pages in the page tree and answers later questions about their object numbers and heights
 * from packed tables. A page is either written at once or, when a link goes further ahead,
 * numbered now and kept until the catalog is output. Before the catalog dictionary itself, the
 * waiting pages, the tree's open nodes, the outline and the structure tree are written, so that
 * their references are known when the entries are.
 */
#include "pdf/document/pdf_catalog.h"

#include "foundation/messages.h"
#include "pdf/canvas/struct_tree.h"
#include "pdf/navigation/catalog_options.h"
#include "pdf/navigation/doc_outline_impl.h"

#include <algorithm>

namespace kest {
namespace pdf {

// Must be called in page order, since the tables are indexed by count_. Pages numbered 10, 14 and
// 400 give the checkpoint 10, the steps 0, 4 and 255, and the far_ entry (2, 400). A step of zero
// or less also goes to far_.
void PDFCatalog::record(int number, double height)
{
    if (count_ % k_checkpoint == 0)
        checkpoints_.push_back(number);
    const long step = static_cast<long>(number) - last_number_;
    if (count_ % k_checkpoint == 0) {
        steps_.push_back(0);
    } else if (step > 0 && step < 255) {
        steps_.push_back(static_cast<std::uint8_t>(step));
    } else {
        steps_.push_back(255);
        far_.emplace_back(count_, number);
    }
    last_number_ = number;
    if (heights_.empty() || heights_.back().second != height)
        heights_.emplace_back(count_, height);
    ++count_;
}

object_ref PDFCatalog::page_ref(std::size_t i) const
{
    if (writing_ && i == count_)
        return writing_->ref();
    if (i >= count_)
        throw exception_internal_error();
    // Starts from the checkpoint at or before the page and adds at most 63 steps; a 255 replaces
    // the sum with the full number.
    const std::size_t base = i / k_checkpoint * k_checkpoint;
    int number = checkpoints_[i / k_checkpoint];
    for (std::size_t k = base + 1; k <= i; ++k) {
        if (steps_[k] == 255) {
            // far_ is sorted by page index because record() appends in order, and 0 sorts before a
            // real object number, so this lands on page k's entry.
            auto it = std::lower_bound(far_.begin(), far_.end(), std::make_pair(k, 0));
            number = it->second;
        } else {
            number += steps_[k];
        }
    }
    return object_ref(number, 0);
}

double PDFCatalog::page_height(std::size_t i) const
{
    if (writing_ && i == count_)
        return writing_->height();
    if (i >= count_)
        throw exception_internal_error();
    // Finds the first run that starts after page i; the one before it covers i. The first run
    // starts at page 0, so there is one. With runs starting at 0 and 3, page 2 falls in the first
    // and page 3 in the second.
    auto it = std::upper_bound(
        heights_.begin(), heights_.end(), i,
        [](std::size_t v, const std::pair<std::size_t, double>& run) { return v < run.first; });
    return std::prev(it)->second;
}

void PDFCatalog::add_page(std::unique_ptr<PageObject> page)
{
    // The page counts as made while it is written, so that its links may
    // go to the page itself.
    page->set_shared_resources(&shared_resources_);
    // The page itself is counted: with 4 pages recorded, a link to index 4 is to this page and
    // does not wait, while one to index 5 does.
    if (page->links_ahead(count_ + 1)) {
        page->set_parent(tree_.next_parent());
        const int number = page->object_number();
        tree_.add_page(number);
        record(number, page->height());
        waiting_.push_back(std::move(page));
        return;
    }
    // A full node is written before the page starts, not inside it.
    tree_.make_room();
    page->set_parent(&tree_);
    writing_ = page.get();
    try {
        page->output();
    } catch (...) {
        // The page is destroyed as the exception leaves, so the pointer must not stay behind and
        // keep counting it.
        writing_ = nullptr;
        throw;
    }
    writing_ = nullptr;
    tree_.add_page(page->object_number());
    record(page->object_number(), page->height());
}

bool PDFCatalog::on_before_output()
{
    // All pages are recorded by now, so links that went ahead can find their targets.
    for (auto& p : waiting_)
        p->output();
    waiting_.clear();
    pages_root_ = tree_.finish();
    if (outline_ && outline_->has_entries()) {
        outline_->output();
        outline_ref_ = outline_->ref();
    }
    if (options_)
        options_->write_viewer_preferences();
    if (struct_tree_)
        struct_tree_ref_ = struct_tree_->output();
    return true;
}

void PDFCatalog::check() const
{
    for (const auto& p : waiting_)
        p->check_annotations();
    if (outline_)
        outline_->check();
    if (options_)
        options_->check();
}

void PDFCatalog::on_output(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Type");
    b.name("Catalog");
    b.name("Pages");
    b.space();
    fmt.reference(pages_root_);
    if (version_) {
        const char names[][4] = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7"};
        b.name("Version");
        b.name(names[version_ & 7]);
    }
    // A first of -1 means on_before_output() wrote no outline.
    if (outline_ref_.first != -1) {
        b.name("Outlines");
        b.space();
        fmt.reference(outline_ref_);
    }
    if (options_)
        options_->write_entries(fmt);
    if (extra_)
        extra_(fmt);
    if (!lang_.empty()) {
        b.name("Lang");
        b.text_string(lang_.data(), lang_.size(), true);
    }
    if (struct_tree_ref_.first != -1) {
        b.name("MarkInfo");
        b.dict_start();
        b.name("Marked");
        b.space();
        b.boolean(true);
        b.dict_end();
        b.name("StructTreeRoot");
        b.space();
        fmt.reference(struct_tree_ref_);
    }
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
