// DocOutlineImpl: the document outline. Records the caller's entries and
// level steps as a compact tree of entry indices while the document is
// made, and writes it at finalize as the outline dictionary and an
// OutlineItem per entry (PDF Reference, 8.2.2).
#ifndef FOLVANE_PDF_NAVIGATION_DOC_OUTLINE_IMPL_H
#define FOLVANE_PDF_NAVIGATION_DOC_OUTLINE_IMPL_H

#include <folvane/outline.h>

#include "pdf/navigation/destination_def.h"
#include "pdf/navigation/outline_style.h"
#include "pdf/objects/indirect_object.h"

#include <memory>
#include <string>
#include <vector>

namespace kest {
namespace pdf {

class DestinationList;
class OutlineItem;

class DocOutlineImpl : public IndirectObjectImpl, public IDocumentOutline {
public:
    DocOutlineImpl(IDocServices& doc, const DestinationList& destinations);
    ~DocOutlineImpl() override;

    // IDocumentOutline
    void item(const char* title) override;
    void item(const char* title, const char* spec) override;
    void item(const char* title, int destination) override;
    void level_down() override;
    void level_up() override;
    void color(double red, double green, double blue) override;
    void style(int flags) override;
    void state_save() override;
    void state_restore() override;

    // Whether an entry was recorded: an outline without one is not written.
    bool has_entries() const { return !entries_.empty(); }
    // What writing would fail for, writing nothing: the page errors of the
    // destinations, err_invalid_value "Invalid argument." for a destination
    // id never handed out.
    void check() const;

protected:
    // Writes the items, each child level before its parent.
    bool on_before_output() override;
    void on_output(ObjFmt& fmt) override;

private:
    struct entry {
        std::uint32_t title_begin;
        std::uint32_t title_length;
        std::int32_t style;        // index in styles_, -1 for none
        std::int32_t destination;  // the document's destination id, -1 for dest
        std::unique_ptr<DestinationDef> dest;
        // The tree, by entry index (-1: none; a parent of -1 is the
        // outline).
        std::int32_t parent = -1;
        std::int32_t first = -1;
        std::int32_t last = -1;
        std::int32_t next = -1;
        std::int32_t children = 0;
    };
    // A level being filled: the entry whose children it holds (-1 for the
    // top level) and the level_down steps into empty levels made on it,
    // which are dropped.
    struct level {
        std::int32_t parent;
        int dropped;
    };

    void add(const char* title, std::unique_ptr<DestinationDef> dest, int destination);
    // First and last child of the level's parent, the outline's own at the
    // top.
    std::int32_t& first_of(std::int32_t parent)
    {
        return parent < 0 ? first_ : entries_[parent].first;
    }
    std::int32_t& last_of(std::int32_t parent)
    {
        return parent < 0 ? last_ : entries_[parent].last;
    }
    void check_destination(const entry& e) const;

    const DestinationList& destinations_;
    DestinationDef::ParseCache cache_;
    std::string titles_;
    std::vector<entry> entries_;
    std::vector<OutlineStyle> styles_;
    std::vector<level> levels_;
    int depth_ = 0;
    std::int32_t first_ = -1;
    std::int32_t last_ = -1;
    OutlineStyle current_;
    std::vector<OutlineStyle> saved_;
    // While written.
    std::vector<std::unique_ptr<OutlineItem>> items_;
    object_ref first_ref_{-1, 0};
    object_ref last_ref_{-1, 0};
    std::int32_t top_level_count_ = 0;
};

}  // namespace pdf
}  // namespace kest

#endif
