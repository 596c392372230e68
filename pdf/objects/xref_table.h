// XRefTable: the cross-reference table, one entry per object number.
#ifndef FOLVANE_PDF_OBJECTS_XREF_TABLE_H
#define FOLVANE_PDF_OBJECTS_XREF_TABLE_H

#include "pdf/objects/obj_fmt_basic.h"

#include <cstdint>
#include <vector>

namespace kest {
namespace pdf {

class XRefTable {
public:
    struct entry {
        std::int32_t generation;
        // Offsets are unsigned: the output streams refuse to pass 4 GiB, so
        // every offset fits, and one above 2 GiB must not print negative.
        std::uint32_t offset;
        char type;
    };

    XRefTable();

    // Grows the table to number + 1 entries if needed and records the object.
    void set(int number, int generation, std::uint32_t offset);
    std::uint32_t size() const { return static_cast<std::uint32_t>(entries_.size()); }
    const entry& at(std::size_t i) const { return entries_[i]; }

    // Records the startxref offset and writes "xref", the subsection header
    // and one 20-byte line per entry.
    void write(ObjFmtBasic& out);
    std::uint32_t startxref() const { return startxref_; }

private:
    std::vector<entry> entries_;
    std::uint32_t startxref_ = 0;
};

}  // namespace pdf
}  // namespace kest

#endif
