/*
 * Collects the byte offset of each numbered object in entries_, in any order of set calls, then
 * prints the PDF cross-reference section and keeps its position in startxref_.
 */
#include "pdf/xref_table.h"

#include "foundation/messages.h"

#include <cstdio>

namespace kest {
namespace pdf {

XRefTable::XRefTable()
{
    entries_.reserve(100);
    entries_.push_back(entry{65535, 0, 'f'});
}

void XRefTable::set(int number, int generation, std::uint32_t offset)
{
    if (number <= 0)
        throw exception_internal_error();
    // Numbers skipped by the growth stay free: set(5, ...) on a new table adds 1 to 5, and 1 to 4
    // remain 'f' until set.
    if (static_cast<std::size_t>(number) >= entries_.size())
        entries_.resize(static_cast<std::size_t>(number) + 1, entry{0, 0, 'f'});
    entries_[static_cast<std::size_t>(number)] = entry{generation, offset, 'n'};
}

void XRefTable::write(ObjFmtBasic& out)
{
    startxref_ = out.tell();
    char line[64];
    int n = std::snprintf(line, sizeof line, "xref\n0 %u\n", size());
    out.raw(line, static_cast<std::size_t>(n));
    // Entries go out in blocks to keep the write calls few.
    const std::size_t k_block = 20 * 256;
    char block[k_block + 1];  // + the terminator snprintf adds
    std::size_t used = 0;
    for (const entry& e : entries_) {
        // 10 + 1 + 5 + 1 + 1 + 2 = 20 characters; the next entry overwrites the terminator.
        std::snprintf(block + used, 21, "%010u %05d %c \n", e.offset, e.generation, e.type);
        used += 20;
        if (used == k_block) {
            out.raw(block, used);
            used = 0;
        }
    }
    if (used)
        out.raw(block, used);
}

}  // namespace pdf
}  // namespace kest
