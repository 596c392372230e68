/*
 * Keeps a bit set of glyph indices and a map from code points to glyphs, and reconciles the two on
 * demand. Lookups by code point fill the map and glyphs shown by index fill the set, so complete()
 * must run before either is read. Two flags in the record shared between copies tell it which
 * direction has work pending.
 */
#include "resources/used_glyphs.h"

#include "resources/typeface.h"

namespace kest {
namespace resources {

namespace {

// Undefined for w == 0, as is highest_bit; callers test the word first.
int lowest_bit(std::uint64_t w) { return __builtin_ctzll(w); }
int highest_bit(std::uint64_t w) { return 63 - __builtin_clzll(w); }

}  // namespace

void GlyphSet::unite(const GlyphSet& other)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < words_.size(); ++i) {
        words_[i] |= other.words_[i];
        // Recounted from the merged words, since adding the two counts would count shared glyphs
        // twice.
        count += static_cast<std::size_t>(__builtin_popcountll(words_[i]));
    }
    count_ = count;
}

std::int32_t GlyphSet::next(std::uint32_t from) const
{
    // Iteration past glyph 65535 asks for 65536, which would index word 1024, one past the array.
    if (from > 0xFFFF)
        return -1;
    std::size_t i = from >> 6;
    // Masks off the indices below from: for 70, word 1 loses bits 0 to 5, which are glyphs 64 to
    // 69.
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
            return static_cast<std::int32_t>(i * 64 + static_cast<std::size_t>(highest_bit(words_[i])));
    return -1;
}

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
        // Copying before swapping leaves this map unchanged if an allocation throws.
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
    // The offset keeps glyph 0, a valid result, distinct from an empty entry.
    v = static_cast<std::uint32_t>(g) + 1;
    ++count_;
    return true;
}

UsedGlyphs::UsedGlyphs(const ITypeface* face) : face_(face), impl_(std::make_shared<record>()) {}

std::uint16_t UsedGlyphs::glyph_for_codepoint(std::uint32_t c)
{
    std::int32_t known = impl_->codepoints.find(c);
    if (known >= 0)
        return static_cast<std::uint16_t>(known);
    std::uint16_t g = face_->char_to_gid(c);
    impl_->codepoints.insert(c, g);
    return g;
}

void UsedGlyphs::glyphs_for_codepoints(const std::uint32_t* codepoints, std::size_t n,
                                       std::uint16_t* out)
{
    // Set before the loop, so code points recorded before a throwing lookup still reach the set in
    // complete().
    impl_->map_changed = true;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = glyph_for_codepoint(codepoints[i]);
}

void UsedGlyphs::add_glyph(std::uint16_t g)
{
    impl_->glyphs.insert(g);
    impl_->glyphs_added = true;
}

void UsedGlyphs::complete()
{
    record& r = *impl_;
    // The map goes first, so that its glyphs are in the set when the character map is walked
    // below. insert() keeps glyphs already recorded for a code point.
    if (r.map_changed) {
        r.codepoints.for_each([&r](std::uint32_t, std::uint16_t g) { r.glyphs.insert(g); });
        r.map_changed = false;
    }
    if (r.glyphs_added) {
        for (CodepointIterator it = face_->codepoint_iterator(); !it.done(); it.next())
            if (r.glyphs.contains(it.gid()))
                r.codepoints.insert(it.codepoint(), it.gid());
        r.glyphs_added = false;
    }
}

void UsedGlyphs::merge(const UsedGlyphs& other)
{
    if (impl_ == other.impl_)
        return;
    if (empty()) {
        // Both objects now use one record, so later additions through either show in both.
        impl_ = other.impl_;
        return;
    }
    record& r = *impl_;
    const record& o = *other.impl_;
    r.glyphs.unite(o.glyphs);
    o.codepoints.for_each([&r](std::uint32_t c, std::uint16_t g) { r.codepoints.insert(c, g); });
    r.map_changed = r.map_changed || o.map_changed;
    r.glyphs_added = r.glyphs_added || o.glyphs_added;
}

}  // namespace resources
}  // namespace kest
