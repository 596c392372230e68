#include "pdf/objects/xref_table.h"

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
    // Generations take five digits in the table (PDF Reference 3.4.3).
    if (number <= 0 || generation < 0 || generation > 65535)
        throw exception_internal_error();
    if (static_cast<std::size_t>(number) >= entries_.size())
        entries_.resize(static_cast<std::size_t>(number) + 1, entry{0, 0, 'f'});
    entries_[static_cast<std::size_t>(number)] = entry{generation, offset, 'n'};
}

namespace {

// v in exactly width decimal digits, with leading zeros, from the back.
void fixed_digits(std::uint32_t v, char* out, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
}

}  // namespace

void XRefTable::write(ObjFmtBasic& out)
{
    startxref_ = out.tell();
    char line[64];
    int n = std::snprintf(line, sizeof line, "xref\n0 %u\n", size());
    out.raw(line, static_cast<std::size_t>(n));
    // Entries go out in blocks to keep the write calls few, each as
    // "oooooooooo ggggg t \n": an offset below 2^32 has at most ten digits,
    // a generation (0 to 65535) five.
    const std::size_t k_block = 20 * 256;
    char block[k_block];
    std::size_t used = 0;
    for (const entry& e : entries_) {
        char* p = block + used;
        fixed_digits(e.offset, p, 10);
        p[10] = ' ';
        fixed_digits(static_cast<std::uint32_t>(e.generation), p + 11, 5);
        p[16] = ' ';
        p[17] = e.type;
        p[18] = ' ';
        p[19] = '\n';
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
