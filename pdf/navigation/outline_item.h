// OutlineItem: one entry of the outline tree as it is written, with its
// place in the tree: parent, siblings and first and last child.
#ifndef FOLVANE_PDF_NAVIGATION_OUTLINE_ITEM_H
#define FOLVANE_PDF_NAVIGATION_OUTLINE_ITEM_H

#include "pdf/navigation/outline_style.h"
#include "pdf/objects/indirect_object.h"

#include <cstddef>

namespace kest {
namespace pdf {

class OutlineItem : public IndirectObjectImpl {
public:
    // What an item shows. title is UTF-8 and not owned; style may be null;
    // dest is the destination array, or null for the destination object
    // dest_ref.
    struct entry {
        const char* title;
        std::size_t title_length;
        const OutlineStyle* style;
        IDirectObject* dest;
        object_ref dest_ref;
    };

    OutlineItem(IDocServices& doc, const entry& e) : IndirectObjectImpl(doc), entry_(e) {}

    IIndirectObject* parent = nullptr;
    OutlineItem* prev = nullptr;
    OutlineItem* next = nullptr;
    OutlineItem* first = nullptr;
    OutlineItem* last = nullptr;
    // The number of children.
    int count = 0;

protected:
    void on_output(ObjFmt& fmt) override;

private:
    entry entry_;
};

}  // namespace pdf
}  // namespace kest

#endif
