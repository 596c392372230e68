/*
 * Copies and fills the map. A copy gets its own pages, and pages never used stay null in it.
 */
#include "resources/fonts/codepoint_map.h"

namespace kest {
namespace resources {

CodepointMap::CodepointMap(const CodepointMap& other)
    : overflow_(other.overflow_), count_(other.count_)
{
    pages_.resize(other.pages_.size());
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (other.pages_[i])
            pages_[i].reset(new page_type(*other.pages_[i]));
}

CodepointMap& CodepointMap::operator=(const CodepointMap& other)
{
    if (this != &other) {
        // The copy is complete before anything is swapped, so a failed allocation leaves this map
        // unchanged.
        CodepointMap copy(other);
        pages_.swap(copy.pages_);
        overflow_.swap(copy.overflow_);
        count_ = copy.count_;
    }
    return *this;
}

bool CodepointMap::insert(std::uint32_t c, std::uint16_t g)
{
    if (c > k_max_unicode) {
        bool added = overflow_.emplace(c, g).second;
        count_ += added;
        return added;
    }
    // 0x20AC goes to page 0x20, slot 0xAC; growing the vector adds only null pointers.
    std::size_t page = c >> 8;
    if (page >= pages_.size())
        pages_.resize(page + 1);
    if (!pages_[page]) {
        pages_[page].reset(new page_type);
        pages_[page]->fill(0);
    }
    std::uint32_t& v = (*pages_[page])[c & 255];
    if (v)
        return false;
    // Glyph 0 is stored as 1, which keeps it distinct from an empty slot.
    v = static_cast<std::uint32_t>(g) + 1;
    ++count_;
    return true;
}

}  // namespace resources
}  // namespace kest
