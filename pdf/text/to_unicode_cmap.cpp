#include "pdf/text/to_unicode_cmap.h"

#include "foundation/messages.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kest {
namespace pdf {

namespace {

struct mapping {
    std::uint16_t glyph;
    std::uint32_t codepoint;
};

// first and last are inclusive indices into the sorted pairs, not glyph numbers.
struct group {
    std::size_t first;
    std::size_t last;
    bool consecutive;  // the code points follow each other as the glyphs do
};

// The UTF-16BE destination of a code point.
void destination(ObjFmtBasic& fmt, std::uint32_t c)
{
    std::uint16_t units[2];
    if (c < 0x10000) {
        units[0] = static_cast<std::uint16_t>(c);
        fmt.hex_utf16(units, 1);
    } else if (c <= 0x10FFFF) {
        // A surrogate pair: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and whose lower
        // ten bits 0x200 give DE00.
        c -= 0x10000;
        units[0] = static_cast<std::uint16_t>(0xD800 + (c >> 10));
        units[1] = static_cast<std::uint16_t>(0xDC00 + (c & 0x3FF));
        fmt.hex_utf16(units, 2);
    } else {
        throw exception_internal_error(msg_internal_error());
    }
}

// The CMap program around the mappings: its resource header with the
// Adobe-Identity-UCS name, and its end.
void cmap_header(ObjFmtBasic& fmt)
{
    fmt.raw("/CIDInit /ProcSet findresource begin\n");
    fmt.raw("12 dict begin\n");
    fmt.raw("begincmap\n");
    fmt.raw("/CIDSystemInfo\n");
    fmt.dict_start();
    fmt.name("Registry");
    fmt.text_string("Adobe");
    fmt.name("Ordering");
    fmt.text_string("Identity");
    fmt.name("Supplement");
    fmt.space();
    fmt.integer(0);
    fmt.dict_end();
    fmt.raw(" def\n");
    fmt.name("CMapName");
    fmt.name("Adobe-Identity-UCS");
    fmt.raw(" def\n");
    fmt.name("CMapType");
    fmt.space();
    fmt.raw("2 def\n");
}

void cmap_trailer(ObjFmtBasic& fmt)
{
    fmt.raw("endcmap\n");
    fmt.raw("CMapName currentdict /CMap defineresource pop\n");
    fmt.raw("end");
}

}  // namespace

void write_to_unicode_cmap(ObjFmtBasic& fmt, const resources::CodepointMap& map,
                           const std::map<std::uint16_t, std::u32string>* texts)
{
    std::vector<mapping> pairs;
    pairs.reserve(map.size());
    // A glyph of shaped text stands for the characters it was shown for,
    // not for a character (a presentation form) the character map also
    // reaches it from.
    map.for_each([&pairs, texts](std::uint32_t c, std::uint16_t g) {
        if (g != 0 && !(texts && texts->count(g)))
            pairs.push_back(mapping{g, c});
    });
    // The map runs in code point order, so after a stable sort the first
    // pair of each glyph has its lowest code point.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const mapping& a, const mapping& b) { return a.glyph < b.glyph; });
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const mapping& a, const mapping& b) { return a.glyph == b.glyph; }),
                pairs.end());
    // The glyphs of shaped text the map does not reach: the map keeps its
    // entries (a glyph shown for a character stands for that character).
    std::vector<const std::pair<const std::uint16_t, std::u32string>*> extra;
    if (texts) {
        for (const auto& t : *texts)
            if (t.first != 0 && !t.second.empty())
                extra.push_back(&t);
    }
    if (pairs.empty() && extra.empty())
        throw exception_internal_error(msg_internal_error());
    std::uint16_t low = 0xFFFF, high = 0;
    if (!pairs.empty()) {
        low = pairs.front().glyph;
        high = pairs.back().glyph;
    }
    for (const auto* t : extra) {
        low = std::min(low, t->first);
        high = std::max(high, t->first);
    }

    // A bfrange may not cross a change of the first byte of its codes
    // (PDF Reference 5.9.2), and gives either one start destination that
    // is incremented or a list of destinations.
    std::vector<group> ranges;
    std::vector<std::size_t> chars;
    std::size_t f = 0;
    bool consecutive = false;
    auto close = [&](std::size_t last) {
        if (last == f)
            chars.push_back(f);
        else
            ranges.push_back(group{f, last, consecutive});
    };
    for (std::size_t i = 1; i < pairs.size(); ++i) {
        if (pairs[i].glyph != pairs[i - 1].glyph + 1 ||
            (pairs[i].glyph >> 8) != (pairs[f].glyph >> 8)) {
            close(i - 1);
            f = i;
            continue;
        }
        const bool h = pairs[i].codepoint == pairs[i - 1].codepoint + 1;
        if (i == f + 1) {
            consecutive = h;
        } else if (h != consecutive) {
            close(i - 1);
            f = i;
        }
    }
    if (!pairs.empty())
        close(pairs.size() - 1);

    cmap_header(fmt);
    fmt.raw("1 begincodespacerange\n");
    fmt.hex_integer(low, 2);
    fmt.space();
    fmt.hex_integer(high, 2);
    fmt.raw("\nendcodespacerange\n");
    if (!ranges.empty()) {
        fmt.integer(static_cast<std::int32_t>(ranges.size()));
        fmt.raw(" beginbfrange\n");
        for (const group& r : ranges) {
            fmt.hex_integer(pairs[r.first].glyph, 2);
            fmt.space();
            fmt.hex_integer(pairs[r.last].glyph, 2);
            fmt.space();
            if (r.consecutive) {
                destination(fmt, pairs[r.first].codepoint);
            } else {
                fmt.array_start();
                for (std::size_t i = r.first; i <= r.last; ++i) {
                    destination(fmt, pairs[i].codepoint);
                    fmt.space();
                }
                fmt.array_end();
            }
            fmt.raw("\n");
        }
        fmt.raw("endbfrange\n");
    }
    if (!chars.empty()) {
        fmt.integer(static_cast<std::int32_t>(chars.size()));
        fmt.raw(" beginbfchar\n");
        for (std::size_t i : chars) {
            fmt.hex_integer(pairs[i].glyph, 2);
            fmt.space();
            destination(fmt, pairs[i].codepoint);
            fmt.raw("\n");
        }
        fmt.raw("endbfchar\n");
    }
    // A block holds at most 100 entries (Adobe Technical Note 5411).
    std::vector<std::uint16_t> units;
    for (std::size_t from = 0; from < extra.size(); from += 100) {
        const std::size_t to = std::min(extra.size(), from + 100);
        fmt.integer(static_cast<std::int32_t>(to - from));
        fmt.raw(" beginbfchar\n");
        for (std::size_t i = from; i < to; ++i) {
            fmt.hex_integer(extra[i]->first, 2);
            fmt.space();
            units.clear();
            for (char32_t c : extra[i]->second) {
                if (c < 0x10000) {
                    units.push_back(static_cast<std::uint16_t>(c));
                } else if (c <= 0x10FFFF) {
                    const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
                    units.push_back(static_cast<std::uint16_t>(0xD800 + (v >> 10)));
                    units.push_back(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
                } else {
                    throw exception_internal_error(msg_internal_error());
                }
            }
            fmt.hex_utf16(units.data(), units.size());
            fmt.raw("\n");
        }
        fmt.raw("endbfchar\n");
    }
    cmap_trailer(fmt);
}

void write_simple_to_unicode_cmap(ObjFmtBasic& fmt,
                                  const std::vector<std::pair<std::uint8_t, std::uint32_t>>& codes)
{
    if (codes.empty())
        throw exception_internal_error(msg_internal_error());
    cmap_header(fmt);
    fmt.raw("1 begincodespacerange\n");
    // Codes of simple fonts are one byte wide, so the whole byte range is declared, whichever
    // codes were shown.
    fmt.hex_integer(0, 1);
    fmt.space();
    fmt.hex_integer(0xff, 1);
    fmt.raw("\nendcodespacerange\n");
    // A block holds at most 100 entries (Adobe Technical Note 5411).
    for (std::size_t from = 0; from < codes.size(); from += 100) {
        // With 250 codes the blocks hold 100, 100 and 50 entries, and each count is written ahead
        // of its block.
        const std::size_t to = std::min(codes.size(), from + 100);
        fmt.integer(static_cast<std::int32_t>(to - from));
        fmt.raw(" beginbfchar\n");
        for (std::size_t i = from; i < to; ++i) {
            fmt.hex_integer(codes[i].first, 1);
            fmt.space();
            destination(fmt, codes[i].second);
            fmt.raw("\n");
        }
        fmt.raw("endbfchar\n");
    }
    cmap_trailer(fmt);
}

// Uses the same test for glyph 0 as write_to_unicode_cmap, and the two must stay alike: a true
// result here promises that the writer finds at least one pair.
bool to_unicode_has_entries(const resources::CodepointMap& map)
{
    bool found = false;
    map.for_each([&found](std::uint32_t, std::uint16_t g) { found = found || g != 0; });
    return found;
}

}  // namespace pdf
}  // namespace kest
