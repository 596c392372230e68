// The parts of PDF font objects whose bytes are fixed: the ToUnicode CMap,
// the W array of CIDFonts, glyph space rounding and subset names.
#include "pdf/objects/obj_fmt_basic.h"
#include "pdf/text/cid_font_dictionary.h"
#include "pdf/text/font_descriptor.h"
#include "pdf/text/glyph_space.h"
#include "pdf/text/to_unicode_cmap.h"
#include "resources/fonts/used_glyphs.h"
#include "support/test_support.h"

#include <folvane/exception.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

using namespace kest;
using namespace kest::pdf;
using kest::resources::CodepointMap;
using kest::resources::GlyphSet;

namespace {

// Each entry is a (code point, glyph) pair, the reverse of the CMap's own lines, which put the
// glyph first. The entries go through a CodepointMap, so the order they are listed in a test is
// not what decides the order of the output.
std::string cmap_of(const std::vector<std::pair<std::uint32_t, std::uint16_t>>& entries)
{
    CodepointMap map;
    for (const auto& e : entries)
        map.insert(e.first, e.second);
    testsupport::StringSink out;
    ObjFmtBasic fmt(out);
    write_to_unicode_cmap(fmt, map);
    return out.bytes;
}

// Stops right after the line that opens the codespace range, because the range itself depends on
// the glyphs. A test that compares a whole CMap adds that line and the entries between this text
// and k_tail.
const char k_head[] =
    "/CIDInit /ProcSet findresource begin\n"
    "12 dict begin\n"
    "begincmap\n"
    "/CIDSystemInfo\n"
    "<</Registry(Adobe)/Ordering(Identity)/Supplement 0>> def\n"
    "/CMapName/Adobe-Identity-UCS def\n"
    "/CMapType 2 def\n"
    "1 begincodespacerange\n";
const char k_tail[] =
    "endcmap\n"
    "CMapName currentdict /CMap defineresource pop\n"
    "end";

// The entries between the codespace range and the end.
std::string body_of(const std::string& cmap)
{
    std::size_t from = cmap.find("endcodespacerange\n");
    std::size_t to = cmap.rfind("endcmap\n");
    // Without this check a missing marker would send npos into the arithmetic below. "?" equals no
    // expected body, so the comparison in the calling test fails and shows it.
    if (from == std::string::npos || to == std::string::npos)
        return "?";
    // 18 is the length of "endcodespacerange\n": 17 letters and the newline.
    from += 18;
    return cmap.substr(from, to - from);
}

}  // namespace

TEST(ToUnicodeCMap, WorkedExample)
{
    // Three kinds of entry come out of one map. Glyphs 3 to 5 map to 0x41 to 0x43, so one start
    // value is enough. Glyphs 10 to 12 are consecutive but map to 0x61, 0x63, 0x62, so their
    // values are listed. Glyph 20 has no neighbour and becomes a bfchar.
    std::string cmap =
        cmap_of({{'A', 3}, {'B', 4}, {'C', 5}, {'a', 10}, {'c', 11}, {'b', 12}, {'z', 20}});
    EXPECT_EQ(cmap, std::string(k_head) +
                        "<0003> <0014>\n"
                        "endcodespacerange\n"
                        "2 beginbfrange\n"
                        "<0003> <0005> <0041>\n"
                        "<000a> <000c> [<0061> <0063> <0062> ]\n"
                        "endbfrange\n"
                        "1 beginbfchar\n"
                        "<0014> <007a>\n"
                        "endbfchar\n" +
                        k_tail);
}

TEST(ToUnicodeCMap, GroupingRules)
{
    struct grouping_case {
        const char* what;
        std::vector<std::pair<std::uint32_t, std::uint16_t>> map;
        std::string body;
    };
    // Ranges need consecutive glyphs with the same high byte, so 00ff and 0100 stay apart though
    // both glyphs and code points follow each other. For the surrogate pair, 0x1F600 - 0x10000 is
    // 0xF600: its upper ten bits, 0x3D, give d83d and its lower ten, 0x200, give de00. In the
    // listed case glyph 3 (0x61) still joins the list, which leaves glyph 4 (0x62) alone as a
    // bfchar.
    const std::vector<grouping_case> cases = {
        {"the high byte changes between 00ff and 0100",
         {{0x41, 0xFF}, {0x42, 0x100}},
         "2 beginbfchar\n<00ff> <0041>\n<0100> <0042>\nendbfchar\n"},
        {"a single glyph", {{0x416, 7}}, "1 beginbfchar\n<0007> <0416>\nendbfchar\n"},
        {"one glyph reached from two code points stands for the lowest, once",
         {{0x391, 9}, {0x41, 9}},
         "1 beginbfchar\n<0009> <0041>\nendbfchar\n"},
        {"a code point above the BMP gives a surrogate pair",
         {{0x1F600, 30}, {0x1F601, 31}},
         "1 beginbfrange\n<001e> <001f> <d83dde00>\nendbfrange\n"},
        {"consecutive code points that stop following each other start a new range",
         {{0x61, 1}, {0x62, 2}, {0x63, 3}, {0x70, 4}, {0x50, 5}, {0x20, 6}},
         "2 beginbfrange\n<0001> <0003> <0061>\n<0004> <0006> [<0070> <0050> <0020> ]\n"
         "endbfrange\n"},
        {"a listed range ends before the pair whose code points follow each other",
         {{0x70, 1}, {0x50, 2}, {0x61, 3}, {0x62, 4}},
         "1 beginbfrange\n<0001> <0003> [<0070> <0050> <0061> ]\nendbfrange\n"
         "1 beginbfchar\n<0004> <0062>\nendbfchar\n"},
        {"glyph 0, shown for characters the font lacks, is left out",
         {{0x3042, 0}, {0x41, 36}, {0x20BF, 0}},
         "1 beginbfchar\n<0024> <0041>\nendbfchar\n"},
    };
    for (const grouping_case& c : cases)
        EXPECT_EQ(body_of(cmap_of(c.map)), c.body) << c.what;
    // The codespace range runs from the lowest to the highest glyph.
    EXPECT_NE(cmap_of({{0x41, 0xFF}, {0x42, 0x100}}).find("<00ff> <0100>\nendcodespacerange"),
              std::string::npos);
}

TEST(ToUnicodeCMap, EveryGlyphAndCodePointAppearsOnce)
{
    // A larger map, read back from the entry lines: each (glyph, code
    // point) pair is listed once and the bfrange entries stay within one
    // high byte.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> entries;
    // Multiples of 11 get a doubled offset, which breaks up the runs without giving two code
    // points the same glyph. For i = 11 the glyph is 222, between 221 (i = 21) and 223 (i = 23),
    // but its code point is 0x40B where 0x416 would continue the run. Glyph 211 stays unused and
    // leaves a gap.
    for (std::uint32_t i = 0; i < 700; ++i)
        entries.push_back(
            {0x400 + i, static_cast<std::uint16_t>(200 + (i * 3 % 11 == 0 ? i * 2 : i))});
    std::string body = body_of(cmap_of(entries));
    // A multiset, because a plain set would hide a pair that is listed twice.
    std::multiset<std::pair<unsigned, unsigned>> seen;
    std::size_t at = 0;
    while (at < body.size()) {
        std::size_t nl = body.find('\n', at);
        std::string line = body.substr(at, nl - at);
        at = nl + 1;
        unsigned a, b, c;
        // Room for 4095 characters and the closing nul, matching the width in the scan format. A
        // list within one high byte has at most 256 values of 7 characters, 1792 in all.
        char rest[4096];
        // The lengths tell the line shapes apart, since sscanf does not report whether the last
        // '>' was there. Three four-digit codes take 3 x 6 + 2 = 20 characters and two take 13.
        // The two-code pattern would also match the start of both range forms, so it is tried
        // last. Count lines such as "2 beginbfrange" match no pattern and are skipped.
        if (std::sscanf(line.c_str(), "<%x> <%x> <%x>", &a, &b, &c) == 3 && line.size() == 20) {
            EXPECT_EQ(a >> 8, b >> 8) << line;
            for (unsigned g = a; g <= b; ++g)
                seen.insert({g, c + (g - a)});
        } else if (std::sscanf(line.c_str(), "<%x> <%x> [%4095[^]]", &a, &b, rest) == 3) {
            EXPECT_EQ(a >> 8, b >> 8) << line;
            const char* p = rest;
            for (unsigned g = a; g <= b; ++g) {
                EXPECT_EQ(std::sscanf(p, "<%x> ", &c), 1);
                seen.insert({g, c});
                // One listed value is "<xxxx> ", seven characters with its space.
                p += 7;
            }
        } else if (line.size() == 13 && std::sscanf(line.c_str(), "<%x> <%x>", &a, &c) == 2) {
            seen.insert({a, c});
        }
    }
    std::multiset<std::pair<unsigned, unsigned>> expected;
    for (const auto& e : entries)
        expected.insert({e.second, e.first});
    EXPECT_EQ(seen, expected);
}

TEST(ToUnicodeCMap, ValuesWithoutUtf16FormAreRefused)
{
    CodepointMap map;
    // One past U+10FFFF, the highest code point, so not even a surrogate pair can express it.
    map.insert(0x110000, 5);
    testsupport::StringSink out;
    ObjFmtBasic fmt(out);
    EXPECT_THROW(write_to_unicode_cmap(fmt, map), exception_internal_error);
}

TEST(CidWidths, RunsOfConsecutiveGlyphs)
{
    const std::map<std::uint16_t, std::int32_t> widths = {{3, 500}, {4, 600}, {5, 700}, {10, 250}};
    GlyphSet glyphs;
    for (const auto& w : widths)
        glyphs.insert(w.first);
    testsupport::StringSink out;
    ObjFmtBasic fmt(out);
    // The lookup throws for a glyph outside the map, so the writer may ask only for widths of
    // glyphs in the set.
    write_w_array(fmt, glyphs, [&](std::uint16_t g) { return widths.at(g); });
    EXPECT_EQ(out.bytes, "/W[3[500 600 700]10[250]]");

    // Glyph 0 is written here like any other, unlike in the ToUnicode CMap, which leaves it out.
    GlyphSet one;
    one.insert(0);
    testsupport::StringSink single;
    ObjFmtBasic fmt1(single);
    write_w_array(fmt1, one, [](std::uint16_t) { return 1229; });
    EXPECT_EQ(single.bytes, "/W[0[1229]]");

    // Inserted out of order and written in ascending order. The last run ends at 65535, where a
    // 16-bit count of the next glyph would wrap to 0. Negative widths are written with their sign.
    GlyphSet edge;
    edge.insert(65534);
    edge.insert(65535);
    edge.insert(255);
    testsupport::StringSink high;
    ObjFmtBasic fmt2(high);
    write_w_array(fmt2, edge, [](std::uint16_t g) { return g == 255 ? -7 : 1; });
    EXPECT_EQ(high.bytes, "/W[255[-7]65534[1 1]]");
}

// With a limit the array and each inner array stay within it: long runs
// split, the smallest gaps bridged, and every glyph of the set keeps its
// width.
TEST(CidWidths, WithinALimit)
{
    // Both ways of breaking the limit are present. The 10000 even glyphs have no direct
    // neighbours, so a run for each would take 20000 elements. The 35536 glyphs from 30000 up form
    // one run that needs at least five inner arrays of 8191.
    GlyphSet glyphs;
    for (std::uint32_t g = 2; g <= 20000; g += 2)
        glyphs.insert(static_cast<std::uint16_t>(g));
    // The counter is 32 bits wide because a 16-bit one could never exceed 65535 and the loop would
    // not end.
    for (std::uint32_t g = 30000; g <= 65535; ++g)
        glyphs.insert(static_cast<std::uint16_t>(g));
    const auto width = [](std::uint16_t g) { return static_cast<std::int32_t>(g % 1000); };
    testsupport::StringSink out;
    ObjFmtBasic fmt(out);
    write_w_array(fmt, glyphs, width, 8191);
    // "/W[" then pairs of a first glyph and "[widths]".
    const std::string& w = out.bytes;
    ASSERT_EQ("/W[", w.substr(0, 3));
    std::size_t at = 3, elements = 0, longest = 0;
    std::map<std::uint32_t, std::int32_t> found;
    // Reads the array back run by run: the number before '[' is the first glyph, and each width
    // after it belongs to the next glyph. A run counts as two elements of the outer array, the
    // glyph number and the inner array.
    while (w[at] != ']') {
        std::size_t end = w.find('[', at);
        std::uint32_t g = static_cast<std::uint32_t>(std::stoul(w.substr(at, end - at)));
        const std::size_t close = w.find(']', end);
        std::istringstream inner(w.substr(end + 1, close - end - 1));
        std::size_t count = 0;
        for (std::int32_t v; inner >> v; ++count)
            found[g++] = v;
        longest = std::max(longest, count);
        elements += 2;
        at = close + 1;
    }
    EXPECT_LE(elements, 8191u);
    EXPECT_LE(longest, 8191u);
    // Only glyphs of the set are compared, since a bridged gap may also give widths to glyphs
    // between them. A glyph that was dropped makes at() throw, which fails the test.
    for (std::uint16_t g : glyphs)
        ASSERT_EQ(width(g), found.at(g)) << g;
}

TEST(GlyphSpace, RoundsHalfAwayFromZero)
{
    struct rounding_case {
        double v;
        std::int32_t upem;
        std::int32_t expected;
    };
    // The value is scaled to 1000 units per em: 1229 x 1000 / 2048 = 600.098. The -1.5 row tells
    // this rounding from adding a half and taking the floor, which would give -1.
    const std::vector<rounding_case> cases = {
        {1229, 2048, 600},                      // 600.098
        {1, 2048, 0},                           // 0.488
        {1024, 2048, 500},                      // exact
        {3, 2000, 2},                           // 1.5 rounds up
        {-3, 2000, -2},                         // -1.5 rounds away from zero
        {-1, 2048, 0},                          // -0.488
        {0, 1000, 0},      {-483, 2048, -236},  // -235.8
    };
    for (const rounding_case& c : cases)
        EXPECT_EQ(glyph_space(c.v, c.upem), c.expected) << c.v << "/" << c.upem;
}

TEST(SubsetName, SixCapitalsAndPlusFromTheSubsetItself)
{
    // Tags of 50 subsets of one face and of one subset of 50 faces: all
    // different, and each the same when asked again, whatever the C
    // library's generator does in between.
    std::set<std::string> tags;
    const resources::typeface_fingerprint face{};
    resources::GlyphSet one;
    one.insert(3);
    // Each pass adds two subsets: the common face with glyphs 3 and 10 + i, and a face of its own
    // with glyph 3 alone. The fingerprint byte starts at 1, so no such face equals the common one.
    for (int i = 0; i < 50; ++i) {
        resources::GlyphSet more = one;
        more.insert(static_cast<std::uint16_t>(10 + i));
        resources::typeface_fingerprint other{};
        other[15] = static_cast<std::uint8_t>(i + 1);
        const std::pair<resources::typeface_fingerprint, resources::GlyphSet> subsets[] = {
            {face, more}, {other, one}};
        for (const auto& s : subsets) {
            const resources::typeface_fingerprint& f = s.first;
            const resources::GlyphSet& g = s.second;
            const std::string tag = subset_tag(f, g);
            ASSERT_EQ(tag.size(), 7u);
            for (int k = 0; k < 6; ++k)
                EXPECT_TRUE(tag[k] >= 'A' && tag[k] <= 'Z') << tag;
            EXPECT_EQ(tag[6], '+');
            // Reseeding rand() between the two calls would change the second tag if it were drawn
            // from that generator.
            std::srand(static_cast<unsigned>(i));
            EXPECT_EQ(subset_tag(f, g), tag);
            tags.insert(tag);
        }
    }
    // 50 passes with two tags each; a tag shared by two subsets would make the set smaller.
    EXPECT_EQ(tags.size(), 100u);
    // The first name is used when there is one. Otherwise the second stands in with its spaces,
    // tabs and newlines removed.
    EXPECT_EQ(base_font_name("DejaVuSans", "DejaVu Sans"), "DejaVuSans");
    EXPECT_EQ(base_font_name("", "Times New Roman"), "TimesNewRoman");
    EXPECT_EQ(base_font_name("", " A\tB\nC "), "ABC");
}
