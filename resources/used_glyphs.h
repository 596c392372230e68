// UsedGlyphs: the glyphs a composite font has shown, and the Unicode code
// point each was shown for. Text output records code points (mapped to
// glyph indices through the face's character map) or bare glyph indices; at
// finalize the font dictionary writes its widths and ToUnicode map from it
// and the subsetter keeps exactly these glyphs.
#ifndef FOLVANE_RESOURCES_USED_GLYPHS_H
#define FOLVANE_RESOURCES_USED_GLYPHS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

namespace kest {
namespace resources {

class ITypeface;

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

// Unicode code point -> glyph index, iterated in ascending code point order.
// Code points of the Unicode range are held in pages of 256 entries that
// are allocated when first used, so a lookup is two indexed loads; larger
// values (never produced by a decoder, but not refused) go to a tree.
class CodepointMap {
public:
    CodepointMap() = default;
    CodepointMap(const CodepointMap& other);
    CodepointMap& operator=(const CodepointMap& other);

    // The glyph stored for c, or -1.
    std::int32_t find(std::uint32_t c) const
    {
        if (c <= k_max_unicode) {
            std::size_t page = c >> 8;
            if (page < pages_.size() && pages_[page]) {
                std::uint32_t v = (*pages_[page])[c & 255];
                return v ? static_cast<std::int32_t>(v - 1) : -1;
            }
            return -1;
        }
        auto it = overflow_.find(c);
        return it == overflow_.end() ? -1 : it->second;
    }
    // Stores c -> g unless c is present; returns true when it was absent.
    bool insert(std::uint32_t c, std::uint16_t g);
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Calls f(code point, glyph) for every entry, ascending by code point.
    template <class F>
    void for_each(F f) const
    {
        for (std::size_t page = 0; page < pages_.size(); ++page) {
            if (!pages_[page])
                continue;
            const page_type& p = *pages_[page];
            for (std::uint32_t i = 0; i < 256; ++i)
                if (p[i])
                    f(static_cast<std::uint32_t>(page << 8 | i),
                      static_cast<std::uint16_t>(p[i] - 1));
        }
        for (const auto& e : overflow_)
            f(e.first, e.second);
    }

private:
    static const std::uint32_t k_max_unicode = 0x10FFFF;
    // Entries hold the glyph index + 1; 0 marks a code point not stored.
    typedef std::array<std::uint32_t, 256> page_type;

    std::vector<std::unique_ptr<page_type>> pages_;
    std::map<std::uint32_t, std::uint16_t> overflow_;
    std::size_t count_ = 0;
};

class UsedGlyphs {
public:
    // An empty record over face, which must outlive it (and every copy:
    // copies share one record).
    explicit UsedGlyphs(const ITypeface* face);

    // The glyph of code point c: the one recorded before, or the face's
    // char_to_gid (0 when the face lacks c), which is then recorded.
    std::uint16_t glyph_for_codepoint(std::uint32_t c);
    // glyph_for_codepoint of each of the n code points into out, and marks
    // the code point map changed. Raises what char_to_gid raises.
    void glyphs_for_codepoints(const std::uint32_t* codepoints, std::size_t n,
                               std::uint16_t* out);
    // Records a glyph shown by index.
    void add_glyph(std::uint16_t g);
    // Brings the glyph set and the map up to date before they are read:
    // the glyphs of recorded code points join the set, and glyphs shown by
    // index get a code point from the face's character map when it reaches
    // them (for the ToUnicode map).
    void complete();
    // Adds other's glyphs and code points; code points already present keep
    // their glyph. An empty record takes other's record and shares it.
    void merge(const UsedGlyphs& other);

    bool empty() const { return impl_->glyphs.empty() && impl_->codepoints.empty(); }
    const GlyphSet& glyphs() const { return impl_->glyphs; }
    const CodepointMap& codepoints() const { return impl_->codepoints; }
    const ITypeface* typeface() const { return face_; }

private:
    struct record {
        GlyphSet glyphs;
        CodepointMap codepoints;
        bool map_changed = false;
        bool glyphs_added = false;
    };

    const ITypeface* face_;
    std::shared_ptr<record> impl_;
};

}  // namespace resources
}  // namespace kest

#endif
