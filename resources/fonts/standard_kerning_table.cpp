#include "resources/fonts/standard_kerning_table.h"

#include <cassert>

namespace kest {
namespace resources {

namespace {

// The two bucket choices of a key. The moduli are primes well above the
// bucket count, so that keys differing only in their high half (the right
// character) spread over the buckets too.
const std::uint32_t k_hash1 = 1984061;
const std::uint32_t k_hash2 = 885931;

}  // namespace

int StandardKerningTable::lookup(int column, std::uint32_t left, std::uint32_t right)
{
    // Keys keep 16 bits of each side: a code point beyond the BMP would
    // alias a BMP character, and no pair involves one.
    if (column < 0 || column >= k_column_count || left > 0xFFFF || right > 0xFFFF)
        return 0;
    const std::uint32_t key = (right << 16) | (left & 0xFFFF);
    if (key == 0)
        return 0;  // the mark of an empty slot
    const slot* found = nullptr;
    const std::size_t choices[2] = {key % k_hash1 % k_bucket_count, key % k_hash2 % k_bucket_count};
    for (std::size_t h : choices) {
        const bucket& b = buckets_[h];
        if (b.slots[0].key == key)
            found = &b.slots[0];
        else if (b.slots[1].key == key)
            found = &b.slots[1];
        if (found)
            break;
    }
    if (!found)
        return 0;
    assert(found->pattern < pattern_count_);
    const std::uint64_t pattern = patterns_[found->pattern];
    // Columns 0-4 fill the low 32-bit word, 5-7 the high one.
    const int shift = column < 5 ? 6 * column : 32 + 6 * (column - 5);
    const unsigned index = static_cast<unsigned>(pattern >> shift) & 0x3F;
    assert(index < value_count_);
    return values_[index];
}

}  // namespace resources
}  // namespace kest
