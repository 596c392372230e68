// GlyphSet: a set of 16-bit glyph indices, iterated in ascending order.
#ifndef FOLVANE_RESOURCES_FONTS_GLYPH_SET_H
#define FOLVANE_RESOURCES_FONTS_GLYPH_SET_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace kest {
namespace resources {

// A set of 16-bit glyph indices, one bit per index.
class GlyphSet {
public:
    GlyphSet() { words_.fill(0); }

    bool contains(std::uint16_t g) const { return (words_[g >> 6] >> (g & 63)) & 1; }
    // Returns true when g was not in the set.
    bool insert(std::uint16_t g)
    {
        std::uint64_t bit = std::uint64_t(1) << (g & 63);
        std::uint64_t& w = words_[g >> 6];
        if (w & bit)
            return false;
        w |= bit;
        ++count_;
        return true;
    }
    void unite(const GlyphSet& other);
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The smallest index of the set that is at least from, or -1.
    std::int32_t next(std::uint32_t from) const;
    // The largest index, or -1 for an empty set.
    std::int32_t highest() const;

    // Ascending iteration: for (std::uint16_t g : set).
    class const_iterator {
    public:
        typedef std::forward_iterator_tag iterator_category;
        typedef std::uint16_t value_type;
        typedef std::ptrdiff_t difference_type;
        typedef const std::uint16_t* pointer;
        typedef std::uint16_t reference;

        const_iterator(const GlyphSet* set, std::int32_t g) : set_(set), g_(g) {}
        std::uint16_t operator*() const { return static_cast<std::uint16_t>(g_); }
        const_iterator& operator++()
        {
            g_ = set_->next(static_cast<std::uint32_t>(g_) + 1);
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return g_ != o.g_; }
        bool operator==(const const_iterator& o) const { return g_ == o.g_; }

    private:
        const GlyphSet* set_;
        std::int32_t g_;
    };
    const_iterator begin() const { return const_iterator(this, next(0)); }
    const_iterator end() const { return const_iterator(this, -1); }

private:
    std::array<std::uint64_t, 1024> words_;
    std::size_t count_ = 0;
};

}  // namespace resources
}  // namespace kest

#endif
