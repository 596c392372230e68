// CodepointMap: Unicode code point -> glyph index, in code point order.
#ifndef FOLVANE_RESOURCES_FONTS_CODEPOINT_MAP_H
#define FOLVANE_RESOURCES_FONTS_CODEPOINT_MAP_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kest {
namespace resources {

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

}  // namespace resources
}  // namespace kest

#endif
