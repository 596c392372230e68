/*
 * Writes one outline entry as a PDF dictionary: its title, links to its neighbours in the tree,
 * destination and style. The link fields and count have to be filled in before the item is output,
 * since on_output reads them as they stand.
 */
#include "pdf/navigation/outline_item.h"

namespace kest {
namespace pdf {

namespace {

void entry_ref(ObjFmt& fmt, const char* key, IIndirectObject* obj)
{
    // A missing neighbour leaves out the key as well, so a lone child gets neither Prev nor Next.
    if (!obj)
        return;
    fmt.basic().name(key);
    fmt.basic().space();
    fmt.reference(*obj);
}

}  // namespace

void OutlineItem::on_output(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Title");
    b.text_string(entry_.title, entry_.title_length, true);
    entry_ref(fmt, "Parent", parent);
    // Every entry is closed: a negative Count, the number of entries that
    // opening it shows (its children); none without children (PDF
    // Reference, 8.2.2).
    if (count > 0) {
        b.name("Count");
        b.space();
        b.integer(-count);
    }
    entry_ref(fmt, "Prev", prev);
    entry_ref(fmt, "Next", next);
    entry_ref(fmt, "First", first);
    entry_ref(fmt, "Last", last);
    b.name("Dest");
    if (entry_.dest) {
        entry_.dest->write(fmt);
    } else {
        // A reference begins with a digit, which would run into the name without a space.
        b.space();
        fmt.reference(entry_.dest_ref);
    }
    if (const OutlineStyle* s = entry_.style) {
        if (s->flags != 0) {
            b.name("F");
            b.space();
            b.integer(s->flags);
        }
        // Black is what an entry without C shows, so the key is left out.
        if (s->has_color()) {
            b.name("C");
            b.array_start();
            b.real(s->red);
            b.space();
            b.real(s->green);
            b.space();
            b.real(s->blue);
            b.array_end();
        }
    }
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
