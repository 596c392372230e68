/*
 * Collects outline entries while the document is made and turns them into linked PDF objects at
 * output. The item overloads settle an entry's destination and hand it to add, which appends it to
 * a flat vector and links it by index under the parent that level_down and level_up have selected.
 * The color and style in force at that moment go with it. At output, on_before_output builds and
 * writes the items from the deepest level up and keeps the references that on_output puts in the
 * outline dictionary.
 */
#include "pdf/navigation/doc_outline_impl.h"

#include "foundation/messages.h"
#include "pdf/navigation/destination_list.h"
#include "pdf/navigation/outline_item.h"
#include "pdf/objects/pdfa_conformance.h"

#include <cstring>

namespace kest {
namespace pdf {

namespace {

// Below this version add records no style, and state_save and state_restore do nothing.
const int k_min_version_style = 4;

}  // namespace

DocOutlineImpl::DocOutlineImpl(IDocServices& doc, const DestinationList& destinations)
    : IndirectObjectImpl(doc), destinations_(destinations)
{
    // The top level stays for good: level_up throws at depth 0 before it could pop it, so
    // levels_.back() is always valid.
    levels_.push_back(level{-1, 0});
}

DocOutlineImpl::~DocOutlineImpl() = default;

void DocOutlineImpl::item(const char* title)
{
    if (!doc().page_open())
        throw exception_invalid_operation(msg_outline_outside_page());
    const std::size_t page = doc().page_count();
    std::unique_ptr<DestinationDef> dest(new DestinationDef(doc()));
    dest->set_default_page(static_cast<int>(page), true);
    // The top edge; a top-down document counts it from the top, and the
    // destination turns 0 back into the height.
    const double top = doc().topdown() ? 0 : doc().page_height(page);
    dest->set_xyz(DestinationDef::not_given, top, DestinationDef::not_given);
    add(title, std::move(dest), -1);
}

void DocOutlineImpl::item(const char* title, const char* spec)
{
    std::unique_ptr<DestinationDef> dest(new DestinationDef(cache_.parse(doc(), spec)));
    dest->set_default_page(static_cast<int>(doc().page_count()), false);
    // Checked before add, so a refused destination leaves no entry behind.
    dest->check();
    add(title, std::move(dest), -1);
}

void DocOutlineImpl::item(const char* title, int destination)
{
    // A negative id is never handed out; a larger one may still be.
    if (destination < 0)
        throw exception_invalid_value(msg_invalid_argument());
    add(title, nullptr, destination);
}

void DocOutlineImpl::add(const char* title, std::unique_ptr<DestinationDef> dest, int destination)
{
    if (!title)
        title = "";
    const std::size_t length = std::strlen(title);
    // Offsets into titles_ are 32-bit, and entry indices are signed because -1 means none; both
    // limits are tested before anything is recorded.
    if (titles_.size() + length > UINT32_MAX || entries_.size() >= INT32_MAX)
        throw exception_invalid_value(msg_invalid_argument());
    // ISO 19005-1, 6.1.12: strings of at most 65535 bytes.
    doc().pdfa().limit_text(title, length, "an outline title");
    std::int32_t style = -1;
    if (doc().pdf_version() >= k_min_version_style && !current_.is_default()) {
        // Only the latest style is compared: a run of equally styled entries shares one slot,
        // while styles A, B, A take three.
        if (styles_.empty() || !(styles_.back() == current_))
            styles_.push_back(current_);
        style = static_cast<std::int32_t>(styles_.size() - 1);
    }
    const std::int32_t index = static_cast<std::int32_t>(entries_.size());
    const std::int32_t parent = levels_.back().parent;
    entries_.push_back(entry{static_cast<std::uint32_t>(titles_.size()),
                             static_cast<std::uint32_t>(length), style, destination,
                             std::move(dest)});
    titles_.append(title, length);
    entry& e = entries_.back();
    e.parent = parent;
    // Taken after the push_back: the reference may point into entries_, which push_back can
    // reallocate. If entry 0 gets children 1 and 3, its first is 1, its last 3, its children 2,
    // and entry 1's next is 3.
    std::int32_t& last = last_of(parent);
    if (last >= 0)
        entries_[last].next = index;
    else
        first_of(parent) = index;
    last = index;
    if (parent >= 0)
        ++entries_[parent].children;
}

void DocOutlineImpl::level_down()
{
    if (entries_.empty())
        throw exception_invalid_operation(msg_invalid_operation());
    level& top = levels_.back();
    // The newest entry of the current level becomes the parent of the next one.
    const std::int32_t parent = last_of(top.parent);
    // A level below a level without entries has nothing to hang from: the
    // empty level is dropped and the step counted on it.
    if (parent < 0)
        ++top.dropped;
    else
        levels_.push_back(level{parent, 0});
    ++depth_;
}

void DocOutlineImpl::level_up()
{
    if (depth_ == 0)
        throw exception_invalid_operation(msg_invalid_operation());
    --depth_;
    level& top = levels_.back();
    // Undoes the innermost step. After item A, two level_down calls and item B, B is a child of A;
    // the first level_up only takes back the dropped step, the second returns to A's level.
    if (top.dropped)
        --top.dropped;
    else
        levels_.pop_back();
}

void DocOutlineImpl::color(double red, double green, double blue)
{
    doc().version_check(k_min_version_style, "outline item color");
    // All three are tested before one is stored, so a bad value leaves the current color whole.
    // The negated test also refuses NaN.
    for (double c : {red, green, blue})
        if (!(c >= 0 && c <= 1))
            throw exception_invalid_value(msg_invalid_argument());
    current_.red = red;
    current_.green = green;
    current_.blue = blue;
}

void DocOutlineImpl::style(int flags)
{
    doc().version_check(k_min_version_style, "outline item style");
    // The /F bits PDF defines for outline items: 1 italic, 2 bold.
    if (flags < 0 || flags > 3)
        throw exception_invalid_value(msg_invalid_argument());
    current_.flags = flags;
}

void DocOutlineImpl::state_save()
{
    if (doc().pdf_version() < k_min_version_style)
        return;
    saved_.push_back(current_);
}

void DocOutlineImpl::state_restore()
{
    if (doc().pdf_version() < k_min_version_style)
        return;
    if (saved_.empty())
        throw exception_invalid_operation(msg_invalid_operation());
    current_ = saved_.back();
    saved_.pop_back();
}

void DocOutlineImpl::check_destination(const entry& e) const
{
    // Without dest the id is at least 0, as item checked, so the cast cannot wrap. With 3
    // destinations, ids 0 to 2 pass.
    if (e.dest)
        e.dest->check_page();
    else if (static_cast<std::size_t>(e.destination) >= destinations_.size())
        throw exception_invalid_value(msg_invalid_argument());
}

void DocOutlineImpl::check() const
{
    for (const entry& e : entries_)
        check_destination(e);
}

bool DocOutlineImpl::on_before_output()
{
    // Past this point first_ and last_ are valid indices: the first entry is always top-level,
    // since level_down refuses an empty outline.
    if (entries_.empty())
        return false;
    IDocServices& d = doc();
    items_.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        entry& e = entries_[i];
        check_destination(e);
        // Borrows pointers into titles_, styles_ and the entry, which must stay unchanged until
        // the items are written.
        OutlineItem::entry what{titles_.data() + e.title_begin, e.title_length,
                                e.style >= 0 ? &styles_[e.style] : nullptr, e.dest.get(),
                                object_ref(-1, 0)};
        if (!e.dest)
            what.dest_ref = d.destination_ref(e.destination);
        items_[i].reset(new OutlineItem(d, what));
    }
    // A second pass, because siblings and children have higher indices than the entry that links
    // to them.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const entry& e = entries_[i];
        OutlineItem& it = *items_[i];
        it.parent = e.parent >= 0 ? static_cast<IIndirectObject*>(items_[e.parent].get()) : this;
        if (e.next >= 0) {
            it.next = items_[e.next].get();
            it.next->prev = &it;
        }
        if (e.first >= 0) {
            it.first = items_[e.first].get();
            it.last = items_[e.last].get();
        }
        it.count = e.children;
    }
    // Each list of siblings is written after the children of all of them,
    // each child list in the same way: a child always before its parent.
    // A stack rather than recursion, for outlines of any depth.
    struct pending {
        // Where the sibling list starts, kept for writing it once the cursor has run off its end.
        std::int32_t first;
        // The next sibling whose children are still to be visited.
        std::int32_t cursor;
    };
    std::vector<pending> stack{{first_, first_}};
    while (!stack.empty()) {
        pending& p = stack.back();
        if (p.cursor >= 0) {
            const std::int32_t child = entries_[p.cursor].first;
            // Advanced before the push below, which may reallocate the stack and leave p dangling.
            p.cursor = entries_[p.cursor].next;
            if (child >= 0)
                stack.push_back(pending{child, child});
            continue;
        }
        // With A holding B, followed by C at the top, the order written is B, A, C.
        for (std::int32_t i = p.first; i >= 0; i = entries_[i].next)
            items_[i]->output();
        stack.pop_back();
    }
    // Read before items_ is cleared, which destroys the items.
    first_ref_ = items_[first_]->ref();
    last_ref_ = items_[last_]->ref();
    top_level_count_ = 0;
    for (std::int32_t i = first_; i >= 0; i = entries_[i].next)
        ++top_level_count_;
    items_.clear();
    return true;
}

void DocOutlineImpl::on_output(ObjFmt& fmt)
{
    // No Count: every entry is closed (PDF Reference, 8.2.2).
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Type");
    b.name("Outlines");
    b.name("First");
    // The writer adds no separators: a name brings its own slash, but a reference starts with a
    // digit and would run into the key.
    b.space();
    fmt.reference(first_ref_);
    b.name("Last");
    b.space();
    fmt.reference(last_ref_);
    // PDF/A validators (PDFBox Preflight) want the count of what is shown
    // at first: the top-level entries, since every entry is closed.
    if (doc().pdfa().on()) {
        b.name("Count");
        b.space();
        b.integer(top_level_count_);
    }
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
