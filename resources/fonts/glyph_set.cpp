/*
 * Union and ordered search over the set's 64-bit words. Index g is bit g & 63 of word g >> 6, so
 * scanning words and bits upwards meets indices in ascending order.
 */
#include "resources/fonts/glyph_set.h"

namespace kest {
namespace resources {

namespace {

// Undefined for 0, so callers test the word first.
int lowest_bit(std::uint64_t w)
{
    return __builtin_ctzll(w);
}
int highest_bit(std::uint64_t w)
{
    return 63 - __builtin_clzll(w);
}

}  // namespace

void GlyphSet::unite(const GlyphSet& other)
{
    // Recounted from the merged words, since adding both counts would count shared indices twice.
    std::size_t count = 0;
    for (std::size_t i = 0; i < words_.size(); ++i) {
        words_[i] |= other.words_[i];
        count += static_cast<std::size_t>(__builtin_popcountll(words_[i]));
    }
    count_ = count;
}

std::int32_t GlyphSet::next(std::uint32_t from) const
{
    if (from > 0xFFFF)
        return -1;
    std::size_t i = from >> 6;
    // Masks off indices below from: 70 starts in word 1 with bits 0 to 5 cleared.
    std::uint64_t w = words_[i] & (~std::uint64_t(0) << (from & 63));
    for (;;) {
        if (w)
            return static_cast<std::int32_t>(i * 64 + static_cast<std::size_t>(lowest_bit(w)));
        if (++i == words_.size())
            return -1;
        w = words_[i];
    }
}

std::int32_t GlyphSet::highest() const
{
    for (std::size_t i = words_.size(); i-- > 0;)
        if (words_[i])
            return static_cast<std::int32_t>(i * 64 +
                                             static_cast<std::size_t>(highest_bit(words_[i])));
    return -1;
}

}  // namespace resources
}  // namespace kest
