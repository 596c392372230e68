// TrueType subsetting: subsets of DejaVu Sans checked by the OpenType
// sanitizer, fontTools and FreeType; the layout rules on small fonts built
// here; the format 4 cmap; and damaged or foreign data, which must end in a
// catalogued error.
#include "foundation/memory_stream_input.h"
#include "foundation/messages.h"
#include "resources/fonts/font_file_record.h"
#include "resources/fonts/ft_library.h"
#include "resources/fonts/typeface_impl.h"
#include "resources/fonts/used_glyphs.h"
#include "resources/subset/subset_font_program.h"
#include "resources/subset/true_type_builder.h"
#include "resources/subset/true_type_reader.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace kest;
using namespace kest::resources;
using namespace kest::resources::truetype;
using testsupport::quote;
using testsupport::run;
using testsupport::scratch_path;

namespace {

// DejaVu Sans supplies the glyph numbers used below, such as 36 for 'A' and 37 for 'B'. They
// belong to this face, so another font at this path would need other numbers in the tests.
const char k_dejavu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char k_collection[] = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

typedef std::vector<std::uint8_t> bytes;

// Feeds the font bytes to subset_truetype through a memory stream and returns what the sink
// collected. Library exceptions pass through, which is what the tests with damaged fonts catch in
// raised(). With cmap false the result has no cmap table.
std::string subset(const std::string& font, const GlyphSet& used, const CodepointMap& map,
                   bool cmap = true)
{
    kstd::MemoryStreamInput in(font.data(), static_cast<std::uint32_t>(font.size()), false);
    testsupport::StringSink out;
    subset_truetype(in, used, map, out, cmap);
    return out.bytes;
}

// Shorthand for layout tests that do not look at characters: the code point map is empty, so the
// cmap written has just its closing segment. Glyph numbers the font lacks may be given too.
std::string subset(const std::string& font, std::initializer_list<std::uint16_t> glyphs)
{
    GlyphSet used;
    for (std::uint16_t g : glyphs)
        used.insert(g);
    return subset(font, used, CodepointMap());
}

// A finished TrueType file sums, as big-endian 32-bit words, to 0xB1B0AFBA once the adjustment
// field in head is set. The tests compare with that number, so one comparison covers the header,
// the directory, the padding and the table data together.
std::uint32_t word_sum(const std::string& font)
{
    return checksum(reinterpret_cast<const std::uint8_t*>(font.data()), font.size());
}

// Reads a written font back through the reader, which verifies the table
// checksums of what it reads.
struct parsed_font {
    // The members are initialised in the order they are declared: text first, then the stream over
    // text's own bytes, then the reader over the stream. Reordering the declarations would build
    // the stream on a string that does not exist yet. Because text is a copy, a temporary string
    // may be passed in.
    explicit parsed_font(const std::string& data)
        : text(data), in(text.data(), static_cast<std::uint32_t>(text.size()), false), reader(in)
    {
    }
    // Copies the reader's view into a vector, so that the result does not depend on the view and
    // can be compared with ==. A glyph without an outline comes back as an empty vector.
    bytes glyph(std::uint32_t g)
    {
        byte_view v = reader.glyph(g);
        return bytes(v.data, v.data + v.size);
    }
    bytes table(int index)
    {
        byte_view v = reader.table(index);
        return bytes(v.data, v.data + v.size);
    }
    std::string text;
    kstd::MemoryStreamInput in;
    TrueTypeReader reader;
};

// The raw table directory of a font: tag -> (offset, length).
std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> directory(const std::string& f)
{
    // Reads the table count at byte 4 and then the 16-byte records from byte 12 on: tag, checksum,
    // offset at +8, length at +12. There is no bounds check, so f has to hold its complete
    // directory. The offsets count from the start of the file, and the lengths leave out padding.
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> d;
    const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(f.data());
    std::uint32_t n = get_u16(p + 4);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint8_t* r = p + 12 + 16 * i;
        d[std::string(reinterpret_cast<const char*>(r), 4)] =
            std::make_pair(get_u32(r + 8), get_u32(r + 12));
    }
    return d;
}

std::vector<std::string> directory_tags(const std::string& f)
{
    // Keeps the tags in file order. The map returned by directory() sorts its keys itself and so
    // could not show whether the written directory is sorted.
    std::vector<std::string> tags;
    std::uint32_t n = get_u16(reinterpret_cast<const std::uint8_t*>(f.data()) + 4);
    for (std::uint32_t i = 0; i < n; ++i)
        tags.push_back(f.substr(12 + 16 * i, 4));
    return tags;
}

// ---------------------------------------------------------------------------
// A small TrueType font assembled from tables, with correct checksums unless
// a test spoils them. Glyph k of a simple font is a one-contour outline whose
// x-min is k, so kept glyphs can be told apart.

bytes simple_glyph(std::uint16_t k)
{
    // Sixteen bytes: a 10-byte header, one end point, the instruction length, one flag byte and
    // one byte of padding. The flag 0x31 says that both coordinates repeat the previous point, so
    // no coordinate bytes follow. As 16 is a multiple of 4, a subset holds the glyph unchanged and
    // tests can compare it without padded().
    bytes g(16, 0);
    put_u16(&g[0], 1);    // one contour
    put_u16(&g[2], k);    // xMin
    put_u16(&g[6], 100);  // xMax
    put_u16(&g[8], 100);  // yMax
    put_u16(&g[10], 0);   // endPtsOfContours[0]
    put_u16(&g[12], 0);   // no instructions
    g[14] = 0x31;         // on curve, x and y same
    return g;
}

struct component {
    std::uint16_t glyph;
    std::uint16_t flags;  // MORE_COMPONENTS is set by composite_glyph
};

// Builds a 10-byte header and one record per part, with arguments and scales left at zero. For
// {{4, 0}, {11, 0x08}} the first record takes 4 + 2 bytes and the second 4 + 2 + 2, so the glyph
// has 10 + 6 + 8 = 24 bytes. An empty list gives the bare header.
bytes composite_glyph(const std::vector<component>& parts)
{
    bytes g(10, 0);
    put_u16(&g[0], 0xFFFF);  // numberOfContours -1
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::uint16_t flags = parts[i].flags;
        // A reader walks the records until it meets one without bit 0x20, so the bit goes on each
        // record but the last.
        if (i + 1 < parts.size())
            flags |= 0x20;
        std::size_t at = g.size();
        // The flags decide the record's length: bit 0x01 makes the two arguments words instead of
        // bytes, 0x08 adds one scale, 0x40 two and 0x80 a two-by-two matrix, at 2 bytes a value.
        // The walks in components_of() and in the DejaVu test repeat this sum and must agree with
        // it.
        std::size_t args = (flags & 1) ? 4 : 2;
        if (flags & 0x08)
            args += 2;
        if (flags & 0x40)
            args += 4;
        if (flags & 0x80)
            args += 8;
        g.resize(at + 4 + args, 0);
        put_u16(&g[at], flags);
        put_u16(&g[at + 2], parts[i].glyph);
    }
    return g;
}

// A test sets the fields it cares about and calls build(), which derives the tables from them.
// Entries in extra are put in last and so win over a built table of the same tag.
struct font_fixture {
    std::vector<bytes> glyphs;
    std::uint16_t h_metrics = 0;  // 0: one per glyph
    bool long_loca = false;
    std::map<std::string, bytes> extra;  // tables added or replacing the built ones

    std::string build() const
    {
        std::map<std::string, bytes> t;
        const std::uint16_t n = static_cast<std::uint16_t>(glyphs.size());
        bytes glyf, loca;
        // Runs one step past the last glyph, because loca needs n + 1 offsets: glyph i reaches
        // from entry i to entry i + 1. Three simple glyphs give the short entries 0, 8, 16 and 24.
        // A glyph with no bytes gives two equal entries, which is how an empty glyph is stored.
        for (std::size_t i = 0; i <= glyphs.size(); ++i) {
            std::uint32_t off = static_cast<std::uint32_t>(glyf.size());
            if (long_loca) {
                loca.resize(loca.size() + 4);
                put_u32(&loca[loca.size() - 4], off);
            } else {
                loca.resize(loca.size() + 2);
                put_u16(&loca[loca.size() - 2], off / 2);
            }
            if (i < glyphs.size()) {
                glyf.insert(glyf.end(), glyphs[i].begin(), glyphs[i].end());
                // The short loca stores offsets divided by two, so each glyph has to begin at an
                // even offset. An odd-sized glyph therefore grows by one byte here, which the
                // tests with cut composites have to reckon with.
                if (glyf.size() % 2)
                    glyf.push_back(0);
            }
        }
        t["glyf"] = glyf;
        t["loca"] = loca;
        bytes head(54, 0);
        // The fields set are the version, the magic number at 12, the units per em at 18 and the
        // loca format at 50. The checksum adjustment at 8 stays zero, so a font built here does
        // not itself have the word sum expected of a subset.
        put_u32(&head[0], 0x00010000);
        put_u32(&head[12], 0x5F0F3CF5);
        put_u16(&head[18], 1000);
        put_u16(&head[50], long_loca ? 1 : 0);
        t["head"] = head;
        bytes maxp(32, 0);
        put_u32(&maxp[0], 0x00010000);
        put_u16(&maxp[4], n);
        t["maxp"] = maxp;
        // Glyphs from hm on have no advance of their own; they share that of glyph hm - 1 and
        // store a left side bearing alone.
        const std::uint16_t hm = h_metrics ? h_metrics : n;
        bytes hhea(36, 0);
        put_u32(&hhea[0], 0x00010000);
        put_u16(&hhea[34], hm);
        t["hhea"] = hhea;
        bytes hmtx;
        // Glyph i gets the advance 500 + i and the bearing i, so a metric found in a subset tells
        // which glyph it came from. Four bytes are written for a long metric and two for a bearing
        // alone.
        for (std::uint16_t i = 0; i < n; ++i) {
            std::size_t at = hmtx.size();
            if (i < hm) {
                hmtx.resize(at + 4);
                put_u16(&hmtx[at], 500 + i);
                put_u16(&hmtx[at + 2], i);
            } else {
                hmtx.resize(at + 2);
                put_u16(&hmtx[at], i);
            }
        }
        t["hmtx"] = hmtx;
        bytes name(6, 0);
        put_u16(&name[4], 6);
        t["name"] = name;
        t["OS/2"] = bytes(78, 7);
        bytes post(32, 0);
        // Version 2.0 and a nonzero memory field are put in on purpose: the layout test expects
        // version 3.0 and zero in the subset, which would prove nothing if the source already had
        // them.
        put_u32(&post[0], 0x00020000);
        put_u32(&post[16], 0x11111111);
        t["post"] = post;
        t["cmap"] = bytes(4, 0);
        for (const auto& e : extra)
            t[e.first] = e.second;
        return assemble(t);
    }

    // Lays the tables out in the order of the map, which is byte order of the tags, so the
    // directory comes out sorted with "OS/2" before "cmap". Each table is preceded by zeros up to
    // a multiple of 4, while its record keeps the unpadded length. The search fields at bytes 6 to
    // 11 stay zero.
    static std::string assemble(const std::map<std::string, bytes>& t)
    {
        const std::uint32_t count = static_cast<std::uint32_t>(t.size());
        bytes out(12 + 16 * count, 0);
        put_u32(&out[0], 0x00010000);
        put_u16(&out[4], count);
        std::size_t i = 0;
        for (const auto& e : t) {
            while (out.size() % 4)
                out.push_back(0);
            std::uint32_t off = static_cast<std::uint32_t>(out.size());
            out.insert(out.end(), e.second.begin(), e.second.end());
            // Taken only after the insertion above, since growing the vector may move its storage
            // and leave an earlier pointer dangling.
            std::uint8_t* r = &out[12 + 16 * i];
            std::memcpy(r, e.first.data(), 4);
            std::uint32_t sum = checksum(e.second.data(), e.second.size());
            // The checksum of head is defined with its adjustment field, the word at 8, counted as
            // zero, so that word is taken off again. The size test lets a test supply a head too
            // short to have the field.
            if (e.first == "head" && e.second.size() >= 12)
                sum -= get_u32(&e.second[8]);
            put_u32(r + 4, sum);
            put_u32(r + 8, off);
            put_u32(r + 12, static_cast<std::uint32_t>(e.second.size()));
            ++i;
        }
        return std::string(out.begin(), out.end());
    }
};

font_fixture simple_font(std::size_t n)
{
    font_fixture f;
    for (std::size_t i = 0; i < n; ++i)
        f.glyphs.push_back(simple_glyph(static_cast<std::uint16_t>(i)));
    return f;
}

// Runs f and returns the message id of the library exception it raises (0
// when it raises none); the error code goes to code.
std::uint32_t raised(const std::function<void()>& f, int* code = nullptr)
{
    try {
        f();
    } catch (const kest::exception& e) {
        // The code is written only when a library exception arrives, so callers set theirs to 0
        // first. Exceptions of other types are not caught here and fail the test that called.
        if (code)
            *code = e.error_code();
        return static_cast<std::uint32_t>(e.msg_id());
    }
    return 0;
}

std::uint32_t id_of(const msg_info& m)
{
    return m.id;
}

// ---------------------------------------------------------------------------
// A format 4 subtable decoded the way a reader does, to check what the
// builder writes against the map it was given.

std::map<std::uint32_t, std::uint16_t> decode_cmap(const bytes& cmap)
{
    // Follows the offset in the first encoding record, at byte 8 of the table. From byte 14 of the
    // subtable come four arrays of segs words: ends, starts, deltas and range offsets, with one
    // reserved word after the ends, hence the extra 2 for starts.
    std::map<std::uint32_t, std::uint16_t> m;
    const std::uint8_t* t = cmap.data() + get_u32(&cmap[8]);
    const std::uint32_t segs = get_u16(t + 6) / 2;
    const std::uint8_t* ends = t + 14;
    const std::uint8_t* starts = ends + 2 * segs + 2;
    const std::uint8_t* deltas = starts + 2 * segs;
    const std::uint8_t* ranges = deltas + 2 * segs;
    for (std::uint32_t k = 0; k < segs; ++k) {
        std::uint32_t start = get_u16(starts + 2 * k), end = get_u16(ends + 2 * k);
        std::uint16_t delta = get_u16(deltas + 2 * k), range = get_u16(ranges + 2 * k);
        // The bound 0xFFFF leaves out the closing segment, which maps no character. c has 32 bits,
        // so stepping past an end of 0xFFFF cannot wrap round and loop forever.
        for (std::uint32_t c = start; c <= end && c < 0xFFFF; ++c) {
            std::uint16_t g;
            if (range == 0) {
                // The sum is meant to wrap at 16 bits: code 65 with a delta of -29, stored as
                // 65507, gives 65572, which is 36 modulo 65536.
                g = static_cast<std::uint16_t>(c + delta);
            } else {
                // A range offset counts bytes from its own word. With two segments the first range
                // word is at 28 and the glyph array begins at 32, so an offset of 6 leads to 34:
                // past the zero that opens the array, to the glyph of the segment's first code
                // point.
                const std::uint8_t* p = ranges + 2 * k + range + 2 * (c - start);
                g = get_u16(p);
                // Zero in the array means that the code point has no glyph, and it has to stay
                // zero; adding the delta first would turn the gap into a glyph.
                if (g)
                    g = static_cast<std::uint16_t>(g + delta);
            }
            if (g)
                m[c] = g;
        }
    }
    return m;
}

// One segment as stored, with delta as an unsigned word, so a negative expected value has to be
// cast to 16 bits. The stream operator below lets a failed comparison print the segments in
// readable form.
struct cmap_segment {
    std::uint16_t start, end, delta, range;
    bool operator==(const cmap_segment& o) const
    {
        return start == o.start && end == o.end && delta == o.delta && range == o.range;
    }
};

std::ostream& operator<<(std::ostream& os, const cmap_segment& s)
{
    return os << "{" << s.start << "-" << s.end << " d" << s.delta << " r" << s.range << "}";
}

std::vector<cmap_segment> segments_of(const bytes& cmap, std::vector<std::uint16_t>* glyph_array)
{
    // Takes the subtable to start at byte 12, that is, after a 4-byte header and a single 8-byte
    // encoding record, which is the layout build_cmap is expected to write. decode_cmap follows
    // the stored offset instead.
    const std::uint8_t* t = cmap.data() + 12;
    const std::uint32_t segs = get_u16(t + 6) / 2;
    std::vector<cmap_segment> out;
    for (std::uint32_t k = 0; k < segs; ++k)
        out.push_back(cmap_segment{get_u16(t + 14 + 2 * segs + 2 + 2 * k), get_u16(t + 14 + 2 * k),
                                   get_u16(t + 14 + 4 * segs + 2 + 2 * k),
                                   get_u16(t + 14 + 6 * segs + 2 + 2 * k)});
    if (glyph_array) {
        // The glyph array fills what is left between the four segment arrays, which end at 16 + 8
        // * segs, and the subtable's length. Two segments and a length of 38 leave the three words
        // at 32, 34 and 36. The words are appended, so a caller that uses its vector again clears
        // it first.
        const std::uint32_t length = get_u16(t + 2);
        for (std::uint32_t at = 16 + 8 * segs; at < length; at += 2)
            glyph_array->push_back(get_u16(t + at));
    }
    return out;
}

CodepointMap map_of(const std::vector<std::pair<std::uint32_t, std::uint16_t>>& entries)
{
    CodepointMap m;
    for (const auto& e : entries)
        m.insert(e.first, e.second);
    return m;
}

std::map<std::uint32_t, std::uint16_t> std_map(const CodepointMap& m, std::uint32_t below)
{
    // Gives the map the form decode_cmap returns: glyph 0 is dropped, since a decoder cannot tell
    // it from a missing character, and so are code points from below upward. Passing 0xFFFF leaves
    // what a format 4 table can map.
    std::map<std::uint32_t, std::uint16_t> out;
    m.for_each([&](std::uint32_t c, std::uint16_t g) {
        if (c < below && g)
            out[c] = g;
    });
    return out;
}

// fontTools' report of a font (tests/tools/font_report.py), line by line.
std::map<std::string, std::string> font_report(const std::string& path)
{
    // Each output line is split at its first space into key and value; a line without a space
    // becomes a key with an empty value. If the script fails, the map holds just "error" with its
    // output, so callers look for that key before they trust any other.
    testsupport::run_result r = run(
        "/usr/bin/python3 " +
        quote(std::string(FOLVANE_SOURCE_DIR) + "/tests/tools/font_report.py") + " " + quote(path));
    std::map<std::string, std::string> out;
    if (r.status != 0) {
        out["error"] = r.out;
        return out;
    }
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t sp = line.find(' ');
        out[line.substr(0, sp)] = sp == std::string::npos ? "" : line.substr(sp + 1);
    }
    return out;
}

std::unique_ptr<TypefaceImpl> open_face(const ft_library_ptr& lib, const std::string& data)
{
    return std::unique_ptr<TypefaceImpl>(
        new TypefaceImpl(lib, FontFileRecord::from_memory(data.data(), data.size())));
}

// Glyph bytes as the subset holds them: padded with zeros to 4 bytes.
bytes padded(bytes b)
{
    // A composite of 22 bytes becomes 24 here. An empty glyph stays empty, so the function can
    // also be used where the subset may hold no outline.
    while (b.size() % 4)
        b.push_back(0);
    return b;
}

std::string join(const std::vector<std::uint32_t>& v)
{
    std::string s;
    for (std::uint32_t x : v)
        s += (s.empty() ? "" : " ") + std::to_string(x);
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Subsets of a real font, through real readers.

TEST(DejaVuSubset, SanitizerFontToolsAndFreeTypeAcceptTheSubset)
{
    ft_library_ptr lib = make_ft_library();
    std::unique_ptr<TypefaceImpl> face(new TypefaceImpl(lib, FontFileRecord::from_path(k_dejavu)));
    // Latin, accented letters drawn as composites (U+01C5 from D and
    // zcaron, itself a composite of z and caron), Greek, Cyrillic, maths.
    const std::vector<std::uint32_t> text = {'H',   'e',   'l',   'o',   ' ',   ',',    0xE9,
                                             0x1C5, 0x3A9, 0x3B1, 0x436, 0x416, 0x2211, 0x221A};
    UsedGlyphs used(face.get());
    std::vector<std::uint16_t> gids(text.size());
    used.glyphs_for_codepoints(text.data(), text.size(), gids.data());
    used.complete();
    std::unique_ptr<kstd::IStreamInput> in = subset_font_program(*face, used, 0);
    std::string sub;
    char buf[4096];
    // The last read may deliver bytes and report the end at once, so the bytes are appended before
    // the result is looked at. Leaving the loop first would lose the tail of the font.
    for (;;) {
        std::uint32_t n = 0;
        bool more = in->read(buf, sizeof buf, &n);
        sub.append(buf, n);
        if (!more)
            break;
    }
    const std::string path = scratch_path("dejavu-subset.ttf");
    testsupport::write_file(path, sub);

    EXPECT_EQ(word_sum(sub), 0xB1B0AFBAu);
    testsupport::run_result ots =
        run("ots-sanitize " + quote(path) + " " + quote(scratch_path("dejavu-subset.ots.ttf")));
    EXPECT_EQ(ots.status, 0) << ots.out;

    // fontTools: glyph count, the kept outlines, the cmap, the advances.
    std::map<std::string, std::string> report = font_report(path);
    ASSERT_EQ(report.count("error"), 0u) << report["error"];
    const std::int32_t highest = used.glyphs().highest();
    // In a plain subset glyphs keep their numbers, so the count is the highest number plus one.
    // Here the highest used glyph sets it; a component with a higher number would raise it, as in
    // ComponentsAreBroughtInAtAnyDepth, where asking for 9 gives 12 glyphs.
    EXPECT_EQ(report["numGlyphs"], std::to_string(highest + 1));
    EXPECT_EQ(report["indexToLocFormat"], "1");
    std::vector<std::string> tables = directory_tags(sub);
    EXPECT_EQ(tables,
              (std::vector<std::string>{"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea",
                                        "hmtx", "loca", "maxp", "name", "post", "prep"}));

    std::string source = testsupport::read_file(k_dejavu);
    parsed_font src(source), out(sub);
    // The outlines kept: the glyphs used with an outline and every component
    // reached from them.
    std::vector<std::uint32_t> expected;
    // Works out independently which glyphs the subset has to hold. The queue starts with the used
    // glyphs and grows while it is walked, which is why the loop goes by index. A component is
    // queued only when seen did not have it, so shared or circular references still come to an
    // end.
    std::vector<std::uint32_t> queue(used.glyphs().begin(), used.glyphs().end());
    GlyphSet seen = used.glyphs();
    for (std::size_t i = 0; i < queue.size(); ++i) {
        bytes g = src.glyph(queue[i]);
        // A negative contour count marks a composite. The size test keeps the count from being
        // read out of an empty glyph such as the space.
        if (g.size() >= 2 && static_cast<std::int16_t>(get_u16(g.data())) < 0) {
            for (std::size_t at = 10;;) {
                std::uint16_t flags = get_u16(&g[at]), c = get_u16(&g[at + 2]);
                if (seen.insert(c))
                    queue.push_back(c);
                at += 4 + ((flags & 1) ? 4 : 2) + ((flags & 8) ? 2 : 0) + ((flags & 0x40) ? 4 : 0) +
                      ((flags & 0x80) ? 8 : 0);
                if (!(flags & 0x20))
                    break;
            }
        }
    }
    for (std::uint16_t g : seen)
        if (!src.glyph(g).empty())
            expected.push_back(g);
    EXPECT_EQ(report["nonempty"], join(expected));
    // U+01C5 reaches z and caron only through zcaron.
    const std::uint16_t z = face->char_to_gid('z'), caron = face->char_to_gid(0x2C7);
    // First makes sure that z was not asked for directly, as otherwise finding it in the subset
    // would say nothing about following components two levels down.
    EXPECT_FALSE(used.glyphs().contains(z));
    EXPECT_NE(std::find(expected.begin(), expected.end(), z), expected.end());
    EXPECT_NE(std::find(expected.begin(), expected.end(), caron), expected.end());
    // Goes through every number up to the highest, not just the kept ones: an outline that nobody
    // asked for is as much a failure as a missing or altered one.
    for (std::uint32_t g = 0; g <= static_cast<std::uint32_t>(highest); ++g) {
        bool kept = std::find(expected.begin(), expected.end(), g) != expected.end();
        EXPECT_EQ(out.glyph(g), kept ? padded(src.glyph(g)) : bytes()) << "glyph " << g;
    }

    std::string cmap;
    used.codepoints().for_each([&](std::uint32_t c, std::uint16_t g) {
        cmap += (cmap.empty() ? "" : " ") + std::to_string(c) + ":" + std::to_string(g);
    });
    EXPECT_EQ(report["cmap"], cmap);

    // FreeType reads the subset as the same face for these characters.
    std::unique_ptr<TypefaceImpl> again = open_face(lib, sub);
    // Characters must lead to the same glyph numbers as in the source face, since text already
    // encoded with gids has to show the same glyphs with the subset. The advances are compared at
    // those same numbers.
    for (std::size_t i = 0; i < text.size(); ++i) {
        EXPECT_EQ(again->char_to_gid(text[i]), gids[i]) << text[i];
        EXPECT_EQ(again->gid_advance(gids[i]), face->gid_advance(gids[i])) << text[i];
    }
    EXPECT_STREQ(again->postscript_name(), face->postscript_name());
}

TEST(DejaVuSubset, WithoutCmapHasOneTableLess)
{
    std::string font = testsupport::read_file(k_dejavu);
    CodepointMap map = map_of({{'A', 36}, {'B', 37}});
    GlyphSet used;
    used.insert(36);
    used.insert(37);
    // Both subsets have the same glyphs and differ in the flag alone, so the one table of
    // difference must be the cmap. Glyph 37 is the highest used, which gives the 38 glyphs
    // expected below.
    std::string with = subset(font, used, map, true), without = subset(font, used, map, false);
    std::vector<std::string> a = directory_tags(with), b = directory_tags(without);
    EXPECT_EQ(a.size(), b.size() + 1);
    EXPECT_NE(std::find(a.begin(), a.end(), "cmap"), a.end());
    EXPECT_EQ(std::find(b.begin(), b.end(), "cmap"), b.end());
    EXPECT_EQ(word_sum(without), 0xB1B0AFBAu);
    const std::string path = scratch_path("no-cmap.ttf");
    testsupport::write_file(path, without);
    std::map<std::string, std::string> report = font_report(path);
    EXPECT_EQ(report.count("error"), 0u) << report["error"];
    EXPECT_EQ(report["numGlyphs"], "38");
}

TEST(DejaVuSubset, RestrictedFontAndItsComposites)
{
    // A second real font: Bengali with many composite glyphs.
    const std::string path =
        std::string(FOLVANE_TESTDATA_DIR) + "/fonts/Siyamrupali_1_070ship.fstype2.ttf";
    std::string font = testsupport::read_file(path);
    GlyphSet used;
    // Takes every seventh glyph from 100 to 394, 43 in all, so that composites come in together
    // with components that are not themselves on the list. No characters are mapped, and the
    // sanitizer has to accept the nearly empty cmap as well.
    for (std::uint16_t g = 100; g < 400; g += 7)
        used.insert(g);
    std::string sub = subset(font, used, CodepointMap());
    EXPECT_EQ(word_sum(sub), 0xB1B0AFBAu);
    const std::string out = scratch_path("siyam-subset.ttf");
    testsupport::write_file(out, sub);
    testsupport::run_result ots = run("ots-sanitize " + quote(out) + " " + quote(out + ".ots"));
    EXPECT_EQ(ots.status, 0) << ots.out;
    std::map<std::string, std::string> report = font_report(out);
    EXPECT_EQ(report.count("error"), 0u) << report["error"];
}

// ---------------------------------------------------------------------------
// The layout of the subset, on fonts built here.

TEST(SubsetLayout, GlyphsInBetweenAreEmptyAndIndicesKeepTheirPlace)
{
    std::string font = simple_font(500).build();
    std::string sub = subset(font, {3, 5});
    EXPECT_EQ(word_sum(sub), 0xB1B0AFBAu);
    parsed_font out(sub);
    // Glyph 5 is the highest of the two, so 6 of the 500 glyphs remain. The loca then has 7
    // entries, and they are 4 bytes wide although the source font uses the short form: the subset
    // is written with long offsets.
    EXPECT_EQ(out.reader.num_glyphs(), 6);
    EXPECT_EQ(out.reader.head().index_to_loc_format(), 1);
    EXPECT_EQ(out.reader.record(t_loca).length, 7u * 4);
    for (std::uint32_t g = 0; g < 6; ++g)
        EXPECT_EQ(out.glyph(g),
                  g == 3 || g == 5 ? simple_glyph(static_cast<std::uint16_t>(g)) : bytes())
            << g;
    bytes hhea = out.table(t_hhea);
    // Six long metrics of 4 bytes make 24 bytes. The advance of glyph 5 is at 20, and its value
    // 505 shows that it was taken from the same glyph of the source.
    EXPECT_EQ(get_u16(&hhea[34]), 6);
    bytes hmtx = out.table(t_hmtx);
    ASSERT_EQ(hmtx.size(), 24u);
    EXPECT_EQ(get_u16(&hmtx[20]), 505);
    // post becomes version 3.0 with its memory fields cleared.
    bytes post = out.table(t_post);
    ASSERT_EQ(post.size(), 32u);
    EXPECT_EQ(get_u32(&post[0]), 0x00030000u);
    EXPECT_EQ(get_u32(&post[16]), 0u);
}

TEST(SubsetLayout, FewerHorizontalMetricsThanGlyphs)
{
    font_fixture f = simple_font(20);
    // Only glyphs 0 and 1 have an advance of their own. The subset up to glyph 9 must keep that
    // split: 8 bytes of long metrics and 8 bearings of 2 bytes. The bearing of glyph 9 is the last
    // of them, at 8 + 7 * 2 = 22.
    f.h_metrics = 2;
    std::string sub = subset(f.build(), {9});
    parsed_font out(sub);
    bytes hhea = out.table(t_hhea);
    EXPECT_EQ(get_u16(&hhea[34]), 2);
    // Two long metrics and the left side bearings of glyphs 2 to 9.
    bytes hmtx = out.table(t_hmtx);
    ASSERT_EQ(hmtx.size(), 2u * 4 + 8 * 2);
    EXPECT_EQ(get_u16(&hmtx[8 + 7 * 2]), 9);
}

TEST(SubsetLayout, OnlyEmptyGlyphsKeepNotdef)
{
    font_fixture f = simple_font(6);
    // With glyph 3 empty the subset would have no outline at all. In that case glyph 0 is kept
    // although it was not asked for, so that glyf does not end up empty.
    f.glyphs[3].clear();  // a space
    std::string sub = subset(f.build(), {3});
    parsed_font out(sub);
    EXPECT_EQ(out.reader.num_glyphs(), 4);
    EXPECT_EQ(out.glyph(0), simple_glyph(0));
    EXPECT_EQ(out.glyph(3), bytes());
}

TEST(SubsetLayout, ComponentsAreBroughtInAtAnyDepth)
{
    font_fixture f = simple_font(12);
    // 10 = 4 + 11 (scaled), 11 = 5 + 6 (word arguments, two-by-two), and 9
    // refers to itself and to 10, as a damaged font might.
    f.glyphs[10] = composite_glyph({{4, 0}, {11, 0x08}});
    f.glyphs[11] = composite_glyph({{5, 0x01 | 0x80}, {6, 0x40}});
    f.glyphs[9] = composite_glyph({{9, 0}, {10, 0}});
    f.long_loca = true;
    std::string sub = subset(f.build(), {9});
    parsed_font out(sub);
    // Glyph 9 leads to 10, then to 4 and 11, then to 5 and 6. The highest number reached is 11, so
    // there are 12 glyphs although 9 was the highest asked for. The reference of glyph 9 to itself
    // must not keep the search from ending.
    EXPECT_EQ(out.reader.num_glyphs(), 12);
    for (std::uint32_t g : {4u, 5u, 6u, 9u, 10u, 11u})
        EXPECT_EQ(out.glyph(g), padded(f.glyphs[g])) << g;
    for (std::uint32_t g : {0u, 1u, 2u, 3u, 7u, 8u})
        EXPECT_EQ(out.glyph(g), bytes()) << g;
}

TEST(SubsetLayout, DirectoryIsSortedAndEveryTableAligned)
{
    // The added tables have lengths that are not multiples of 4, so the alignment check depends on
    // real padding. "GSUB" and "kern" are there to be left out, while "cvt ", "fpgm" and "prep"
    // must be carried over.
    font_fixture f = simple_font(8);
    f.extra["cvt "] = bytes(6, 1);
    f.extra["fpgm"] = bytes(5, 2);
    f.extra["prep"] = bytes(3, 3);
    f.extra["GSUB"] = bytes(10, 4);
    f.extra["kern"] = bytes(10, 5);
    std::string sub = subset(f.build(), {1, 2});
    EXPECT_EQ(directory_tags(sub),
              (std::vector<std::string>{"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea",
                                        "hmtx", "loca", "maxp", "name", "post", "prep"}));
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> d = directory(sub);
    for (const auto& e : d)
        EXPECT_EQ(e.second.first % 4, 0u) << e.first;
    // The data follows the assembly order.
    EXPECT_LT(d["maxp"].first, d["head"].first);
    // The order of the data differs from the sorted directory: prep comes before hhea here, but
    // after it in the directory. Offsets are therefore compared instead of tags.
    EXPECT_LT(d["prep"].first, d["hhea"].first);
    EXPECT_LT(d["post"].first, d["glyf"].first);
    EXPECT_LT(d["hmtx"].first, d["cmap"].first);
    parsed_font out(sub);
    // The copies come back with 6 and 3 bytes, so the padding after a table must not be counted in
    // its recorded length.
    EXPECT_EQ(out.table(t_cvt), bytes(6, 1));
    EXPECT_EQ(out.table(t_prep), bytes(3, 3));
    EXPECT_EQ(word_sum(sub), 0xB1B0AFBAu);
}

// ---------------------------------------------------------------------------
// The cmap of the subset.

TEST(SubsetCmap, WorkedExamples)
{
    std::vector<std::uint16_t> glyphs;
    std::vector<cmap_segment> s =
        segments_of(TrueTypeBuilder::build_cmap(map_of({{65, 36}, {66, 37}, {67, 38}})), &glyphs);
    // Consecutive glyphs need no array: 36 - 65 = -29 serves for all three characters. The closing
    // segment has the delta 1, which takes 0xFFFF to glyph 0. The glyph array still holds its
    // single opening zero.
    EXPECT_EQ(s, (std::vector<cmap_segment>{{65, 67, static_cast<std::uint16_t>(-29), 0},
                                            {0xFFFF, 0xFFFF, 1, 0}}));
    EXPECT_EQ(glyphs, (std::vector<std::uint16_t>{0}));

    glyphs.clear();
    s = segments_of(TrueTypeBuilder::build_cmap(map_of({{65, 10}, {66, 3}})), &glyphs);
    EXPECT_EQ(s, (std::vector<cmap_segment>{{65, 66, 0, 6}, {0xFFFF, 0xFFFF, 1, 0}}));
    EXPECT_EQ(glyphs, (std::vector<std::uint16_t>{0, 10, 3}));

    bytes t = TrueTypeBuilder::build_cmap(map_of({{65, 10}, {66, 3}}));
    EXPECT_EQ(get_u16(&t[2]), 1);                // numTables
    EXPECT_EQ(get_u16(&t[4]), 3);                // platform
    EXPECT_EQ(get_u16(&t[6]), 1);                // encoding
    EXPECT_EQ(get_u16(&t[12]), 4);               // format
    // The length is 16 fixed bytes, 8 for each of the two segments and 6 for three array words, 38
    // in all. The search fields follow from the segment count: twice the largest power of two not
    // above 2 is 4, its exponent is 1, and nothing is left over for the shift.
    EXPECT_EQ(get_u16(&t[14]), 16 + 8 * 2 + 6);  // length
    EXPECT_EQ(get_u16(&t[18]), 4);               // segCountX2
    EXPECT_EQ(get_u16(&t[20]), 4);               // searchRange
    EXPECT_EQ(get_u16(&t[22]), 1);               // entrySelector
    EXPECT_EQ(get_u16(&t[24]), 0);               // rangeShift
}

TEST(SubsetCmap, SegmentsFollowTheCostOfArraysAndDeltas)
{
    // A record costs 8 bytes and an array entry 2. Cutting a streak out of the middle of an array
    // adds two records, 16 bytes, and saves 2 bytes a glyph: eight glyphs only break even and stay
    // in the array, nine save 18 bytes and are cut out. At either end one added record is enough,
    // so five glyphs already pay.
    struct layout_case {
        const char* what;
        std::vector<std::pair<std::uint32_t, std::uint16_t>> map;
        std::vector<cmap_segment> segments;  // without the final one
        std::vector<std::uint16_t> glyph_array;
    };
    // Maps the code points from first upward, without gaps, to the glyphs listed.
    auto run_of = [](std::uint32_t first, std::vector<std::uint16_t> g) {
        std::vector<std::pair<std::uint32_t, std::uint16_t>> m;
        for (std::size_t i = 0; i < g.size(); ++i)
            m.push_back({first + static_cast<std::uint32_t>(i), g[i]});
        return m;
    };
    // Puts two runs into one map, with the code points between them left unmapped. A gap of one
    // code point costs one zero word in a shared array, less than a record; the gap of eight from
    // 67 to 74 would cost 16 bytes, so a second record is cheaper.
    auto cat = [](std::vector<std::pair<std::uint32_t, std::uint16_t>> a,
                  const std::vector<std::pair<std::uint32_t, std::uint16_t>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<layout_case> cases = {
        {"a streak and a single code point after it",
         run_of(65, {10, 11, 12, 13, 14, 50}),
         {{65, 69, static_cast<std::uint16_t>(10 - 65), 0},
          {70, 70, static_cast<std::uint16_t>(50 - 70), 0}},
         {0}},
        {"no streak", run_of(65, {5, 9, 2}), {{65, 67, 0, 6}}, {0, 5, 9, 2}},
        {"a short streak is not worth its records",
         run_of(65, {7, 3, 4, 9}),
         {{65, 68, 0, 6}},
         {0, 7, 3, 4, 9}},
        {"eight consecutive glyphs between two others cost as much as an array",
         run_of(65, {1, 50, 51, 52, 53, 54, 55, 56, 57, 9}),
         {{65, 74, 0, 6}},
         {0, 1, 50, 51, 52, 53, 54, 55, 56, 57, 9}},
        {"nine are worth a delta segment",
         run_of(65, {1, 50, 51, 52, 53, 54, 55, 56, 57, 58, 9}),
         {{65, 65, static_cast<std::uint16_t>(1 - 65), 0},
          {66, 74, static_cast<std::uint16_t>(50 - 66), 0},
          {75, 75, static_cast<std::uint16_t>(9 - 75), 0}},
         {0}},
        {"a prefix array before a streak that reaches the end",
         run_of(65, {9, 2, 30, 31, 32, 33, 34, 35, 36}),
         {{65, 66, 0, 8}, {67, 73, static_cast<std::uint16_t>(30 - 67), 0}},
         {0, 9, 2}},
        {"the rest after a streak is split again",
         run_of(65, {20, 21, 22, 23, 24, 25, 7, 3, 40, 41, 42, 43, 44, 45}),
         {{65, 70, static_cast<std::uint16_t>(20 - 65), 0},
          {71, 72, 0, 8},
          {73, 78, static_cast<std::uint16_t>(40 - 73), 0}},
         {0, 7, 3}},
        {"arrays close together share one record",
         cat(run_of(65, {10, 3}), run_of(68, {20, 4})),
         {{65, 69, 0, 6}},
         {0, 10, 3, 0, 20, 4}},
        {"arrays far apart have a record each",
         cat(run_of(65, {10, 3}), run_of(75, {20, 4})),
         {{65, 66, 0, 8}, {75, 76, 0, 10}},
         {0, 10, 3, 20, 4}},
    };
    for (const layout_case& c : cases) {
        std::vector<std::uint16_t> glyphs;
        std::vector<cmap_segment> s =
            segments_of(TrueTypeBuilder::build_cmap(map_of(c.map)), &glyphs);
        std::vector<cmap_segment> expected = c.segments;
        expected.push_back({0xFFFF, 0xFFFF, 1, 0});
        EXPECT_EQ(s, expected) << c.what;
        EXPECT_EQ(glyphs, c.glyph_array) << c.what;
        // The expected segments are written by hand, so the table is also decoded and compared
        // with the map. This catches a case whose segments look right but lead to the wrong glyph.
        EXPECT_EQ(decode_cmap(TrueTypeBuilder::build_cmap(map_of(c.map))),
                  std_map(map_of(c.map), 0xFFFF))
            << c.what;
    }
}

TEST(SubsetCmap, DecodesToTheMapForManyMaps)
{
    // The seed is fixed and the output of this generator is laid down by the C++ standard, so each
    // run tests the same 200 maps and a failing round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        CodepointMap m;
        std::uint32_t c = rng() % 300;
        std::uint16_t g = static_cast<std::uint16_t>(1 + rng() % 1000);
        const int n = 1 + static_cast<int>(rng() % 400);
        for (int i = 0; i < n; ++i) {
            m.insert(c, g);
            // Mostly consecutive code points, often consecutive glyphs.
            c += (rng() % 5 == 0) ? 1 + rng() % 12 : 1;
            g = (rng() % 3 == 0) ? static_cast<std::uint16_t>(1 + rng() % 60000)
                                 : static_cast<std::uint16_t>(g + 1);
            if (g == 0)
                g = 1;
        }
        if (round % 10 == 0) {
            // 0xFFFE is the last code point expected in the table. 0xFFFF is taken by the closing
            // segment and 0x1F600 does not fit into 16 bits, so both must be left out without harm
            // to the rest; std_map drops them on the other side of the comparison.
            m.insert(0xFFFE, 5);
            m.insert(0xFFFF, 6);
            m.insert(0x1F600, 7);
        }
        bytes t = TrueTypeBuilder::build_cmap(m);
        EXPECT_EQ(decode_cmap(t), std_map(m, 0xFFFF)) << "round " << round;
        std::vector<cmap_segment> s = segments_of(t, nullptr);
        // Segments must be in ascending order and must not overlap, since readers search them by
        // end code. The loop takes in the closing segment, so a segment ending at 0xFFFE has to
        // stay apart from it.
        for (std::size_t k = 1; k < s.size(); ++k)
            EXPECT_LT(s[k - 1].end, s[k].start);
    }
}

TEST(SubsetCmap, EmptyMapAndCodePointsAboveTheBmp)
{
    std::vector<std::uint16_t> glyphs;
    EXPECT_EQ(segments_of(TrueTypeBuilder::build_cmap(CodepointMap()), &glyphs),
              (std::vector<cmap_segment>{{0xFFFF, 0xFFFF, 1, 0}}));
    // Code points above 0xFFFF must not be cut down to 16 bits: 0x10000 would then turn up as
    // character 0. The result is the same as for an empty map.
    EXPECT_EQ(
        segments_of(TrueTypeBuilder::build_cmap(map_of({{0x1F600, 9}, {0x10000, 3}})), nullptr),
        (std::vector<cmap_segment>{{0xFFFF, 0xFFFF, 1, 0}}));
}

TEST(SubsetCmap, AMapTooLargeForOneSubtableIsCut)
{
    // Every other code point with scattered glyphs: one array segment per
    // pair of code points would need far more than 64 KiB.
    CodepointMap m;
    // The codes are even and run from 0 to 65532, 32767 of them; from c = 32767 on they come round
    // again with other glyphs. The comparison below uses what m holds in the end, so it does not
    // matter here how the map treats a repeated code point. Adding 1 keeps glyph 0 out.
    for (std::uint32_t c = 0; c < 60000; ++c)
        m.insert(c * 2 % 0xFFFE, static_cast<std::uint16_t>(1 + (c * 7919) % 60000));
    bytes t = TrueTypeBuilder::build_cmap(m);
    ASSERT_GT(t.size(), 12u);
    const std::uint32_t length = get_u16(&t[14]);
    // The length field has 16 bits. If it matches the real size, the subtable was cut to fit and
    // the number did not merely wrap.
    EXPECT_EQ(length, t.size() - 12);
    std::map<std::uint32_t, std::uint16_t> decoded = decode_cmap(t), all = std_map(m, 0xFFFF);
    EXPECT_GT(decoded.size(), 1000u);
    // The table may lack code points of the map but must not map one wrongly, so the check goes
    // from the decoded entries to the map and not the other way. A code the map does not hold
    // reads as 0 and fails.
    for (const auto& e : decoded)
        EXPECT_EQ(all[e.first], e.second);
}

// ---------------------------------------------------------------------------
// Damaged and foreign data.

TEST(SubsetDamaged, CataloguedErrorForEachDamage)
{
    // One kind of damage, the glyphs asked for and the message expected. The glyphs matter: some
    // damage sits in a single glyph or loca entry and is met only when that glyph is copied.
    struct damage_case {
        const char* what;
        std::function<std::string()> font;
        std::vector<std::uint16_t> glyphs;
        std::uint32_t message;
    };
    // Changes the fixture before it is built, so the checksums fit the damaged tables and the
    // reader gets as far as the contents. edited() below changes the finished bytes instead and
    // leaves the checksums as they were, which suits damage to the directory.
    auto patched = [](std::function<void(font_fixture&)> change) {
        return [change]() {
            font_fixture f = simple_font(10);
            change(f);
            return f.build();
        };
    };
    auto edited = [](std::function<void(std::string&)> change) {
        return [change]() {
            std::string s = simple_font(10).build();
            change(s);
            return s;
        };
    };
    // Offset of the directory record of tag in a font built by font_fixture.
    auto record_of = [](const std::string& s, const char* tag) -> std::size_t {
        // Returns the position of the record itself; the callers add 4 for the checksum, 8 for the
        // offset and 12 for the length. A tag that is not there gives 0, the start of the file, so
        // callers name tags that build() writes.
        std::uint32_t n = get_u16(reinterpret_cast<const std::uint8_t*>(s.data()) + 4);
        for (std::uint32_t i = 0; i < n; ++i)
            if (s.compare(12 + 16 * i, 4, tag) == 0)
                return 12 + 16 * i;
        return 0;
    };
    auto u8 = [](std::string& s, std::size_t at) -> std::uint8_t* {
        return reinterpret_cast<std::uint8_t*>(&s[at]);
    };
    const std::vector<damage_case> cases = {
        {"a wrong name checksum",
         edited([&](std::string& s) { u8(s, record_of(s, "name") + 4)[3] ^= 1; }),
         {1},
         id_of(msg_truetype_checksum_failed())},
        {"a changed head magic",
         edited([&](std::string& s) {
             // Reads the offset of head from its record and then flips a bit in the magic number
             // at 12. The stored checksum of head no longer fits either, but the error expected is
             // the one about the magic number.
             std::size_t head = get_u32(u8(s, record_of(s, "head") + 8));
             u8(s, head + 12)[0] ^= 0x10;
         }),
         {1},
         id_of(msg_truetype_bad_magic())},
        {"a table record of length 0",
         edited([&](std::string& s) { put_u32(u8(s, record_of(s, "OS/2") + 12), 0); }),
         {1},
         id_of(msg_truetype_table_size_zero())},
        {"no hmtx",
         edited([&](std::string& s) { std::memcpy(&s[record_of(s, "hmtx")], "hmtX", 4); }),
         {1},
         id_of(msg_truetype_required_table_missing())},
        {"maxp of version 0.5",
         patched([](font_fixture& f) {
             // A version 0.5 maxp has just these 6 bytes and belongs to fonts without TrueType
             // outlines. It is refused for its size, although the glyph count in it is right.
             bytes maxp(6, 0);
             put_u32(&maxp[0], 0x00005000);
             put_u16(&maxp[4], 10);
             f.extra["maxp"] = maxp;
         }),
         {1},
         id_of(msg_truetype_table_size_wrong())},
        {"a table past the end of the data",
         edited([&](std::string& s) {
             // The name table has 6 bytes, and from this offset only 2 are left in the data, so
             // the read must fail instead of returning a short table.
             put_u32(u8(s, record_of(s, "name") + 8), static_cast<std::uint32_t>(s.size()) - 2);
         }),
         {1},
         id_of(msg_truetype_cannot_read_table())},
        {"a table offset beyond 2 GiB",
         edited([&](std::string& s) { put_u32(u8(s, record_of(s, "name") + 8), 0x90000000u); }),
         {1},
         id_of(msg_truetype_cannot_read_table())},
        {"a directory longer than the data",
         edited([&](std::string& s) { put_u16(u8(s, 4), 0xFFFF); }),
         {1},
         id_of(msg_truetype_read_failed())},
        {"loca offsets that decrease",
         patched([](font_fixture& f) {
             bytes loca;
             // The entries go up by 8, but entry 4 is 2. Glyph 3 would reach from byte 48 back to
             // byte 4, a negative length, and it is the glyph the case asks for.
             for (std::uint32_t i = 0; i <= 10; ++i) {
                 loca.resize(loca.size() + 2);
                 put_u16(&loca[loca.size() - 2], i == 4 ? 2 : i * 8);
             }
             f.extra["loca"] = loca;
         }),
         {3},
         id_of(msg_truetype_bad_loca())},
        {"loca pointing past glyf",
         patched([](font_fixture& f) {
             bytes loca;
             // Only the last entry is moved, to 80 + 0x4000, so glyph 9 would end at byte 32928 of
             // a table of 160 bytes. The other glyphs stay sound, which is why the case asks for
             // 9.
             for (std::uint32_t i = 0; i <= 10; ++i) {
                 loca.resize(loca.size() + 2);
                 put_u16(&loca[loca.size() - 2], i * 8 + (i == 10 ? 0x4000 : 0));
             }
             f.extra["loca"] = loca;
         }),
         {9},
         id_of(msg_truetype_bad_loca())},
        {"loca of the wrong length",
         patched([](font_fixture& f) { f.extra["loca"] = bytes(30, 0); }),
         {1},
         id_of(msg_truetype_bad_loca())},
        {"a font without glyphs",
         patched([](font_fixture& f) {
             // Without glyphs build() would make empty glyf and hmtx tables, and a length of 0 is
             // an error of its own. Four bytes in each let the reader get past that, to the loca
             // that describes no glyph.
             f.glyphs.clear();
             f.extra["glyf"] = bytes(4, 0);
             f.extra["hmtx"] = bytes(4, 0);
         }),
         {0},
         id_of(msg_truetype_bad_loca())},
        {"a composite record past its glyph",
         patched([](font_fixture& f) {
             // The glyph has 10 + 6 + 8 = 24 bytes, of which 21 are left and 22 after build() pads
             // it. The second record starts at 16 and needs 8 bytes, so its end lies 2 bytes
             // outside the glyph.
             bytes g = composite_glyph({{2, 0}, {3, 0x01}});
             g.resize(g.size() - 3);
             f.glyphs[5] = g;
         }),
         {5},
         id_of(msg_truetype_cannot_read_table())},
        {"a composite glyph without records",
         patched([](font_fixture& f) {
             // The header is complete and announces a composite, but not even a first record
             // follows. Reading at byte 10 would run into the next glyph's data.
             bytes g(10, 0);
             put_u16(&g[0], 0xFFFF);
             f.glyphs[5] = g;
         }),
         {5},
         id_of(msg_truetype_cannot_read_table())},
        {"a composite header cut short",
         patched([](font_fixture& f) {
             f.glyphs[5] = bytes{0xFF, 0xFF, 0, 0};
         }),
         {5},
         id_of(msg_truetype_cannot_read_table())},
        {"a post table of 20 bytes",
         patched([](font_fixture& f) {
             bytes post(20, 0);
             put_u32(&post[0], 0x00030000);
             f.extra["post"] = post;
         }),
         {1},
         id_of(msg_truetype_table_size_wrong())},
    };
    for (const damage_case& c : cases) {
        std::string font = c.font();
        GlyphSet used;
        for (std::uint16_t g : c.glyphs)
            used.insert(g);
        // raised() gives 0 when nothing is thrown, so a damaged font that is accepted fails here
        // too, with the name of its case.
        EXPECT_EQ(raised([&]() { subset(font, used, CodepointMap()); }), c.message) << c.what;
    }
}

TEST(SubsetDamaged, UnsupportedTableChecksumIsNotNoticed)
{
    font_fixture f = simple_font(10);
    f.extra["GSUB"] = bytes(12, 9);
    std::string font = f.build();
    // "GSUB" sorts before the other tags, so its record is the first, at byte 12, with the
    // checksum at 16. The assertion guards the fixed position used in the next line.
    ASSERT_EQ(font.compare(12, 4, "GSUB"), 0);
    font[12 + 4] ^= 0x55;
    EXPECT_EQ(word_sum(subset(font, {1})), 0xB1B0AFBAu);
}

TEST(SubsetDamaged, GlyphIndicesBeyondTheFontAreLeftOut)
{
    font_fixture f = simple_font(10);
    // A composite whose component lies beyond numGlyphs.
    f.glyphs[4] = composite_glyph({{2, 0}, {4000, 0}});
    // Glyphs 600 and 65535 are asked for although the font has 10; were they not left out, they
    // would set the glyph count. With component 4000 dropped as well, 4 is the highest left and
    // the count is 5. The bytes of glyph 4 are copied unchanged, so its record still names 4000.
    std::string sub = subset(f.build(), {4, 600, 65535});
    parsed_font out(sub);
    EXPECT_EQ(out.reader.num_glyphs(), 5);
    EXPECT_EQ(out.glyph(2), simple_glyph(2));
    EXPECT_EQ(out.glyph(4), padded(f.glyphs[4]));
    EXPECT_EQ(word_sum(sub), 0xB1B0AFBAu);
}

TEST(SubsetDamaged, RealFontCutAnywhereGivesACataloguedError)
{
    std::string font = testsupport::read_file(k_dejavu);
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> d = directory(font);
    GlyphSet used;
    for (std::uint16_t g : {36, 37, 38, 190, 319, 1000})
        used.insert(g);
    // The fixed cuts fall in the header and the directory; the loop below adds one cut just after
    // the start and one just before the end of each table named, where an error of one in a bounds
    // check would show.
    std::vector<std::size_t> cuts = {0, 3, 11, 12, 40, 12 + 16 * 20 - 1};
    for (const char* tag : {"head", "maxp", "loca", "glyf", "hmtx", "post", "name"}) {
        cuts.push_back(d[tag].first + 1);
        cuts.push_back(d[tag].first + d[tag].second - 1);
    }
    for (std::size_t cut : cuts) {
        if (cut >= font.size())
            continue;
        int code = 0;
        std::uint32_t id =
            raised([&]() { subset(font.substr(0, cut), used, CodepointMap()); }, &code);
        // Cut in a table the subset does not copy, the font still subsets.
        if (id == 0)
            continue;
        // A cut font may be reported as bad input or as a failed read, depending on where the cut
        // is met. Any other code, an internal error for instance, would mean that the damage got
        // past the checks.
        EXPECT_TRUE(code == err_invalid_input || code == err_io_error) << "cut at " << cut;
        EXPECT_NE(find_message(id), nullptr) << "cut at " << cut;
    }
    // Cut before the table data, the directory or head cannot be read.
    EXPECT_EQ(raised([&]() { subset(font.substr(0, 11), used, CodepointMap()); }),
              id_of(msg_truetype_read_failed()));
    EXPECT_EQ(raised([&]() { subset(font.substr(0, d["glyf"].first + 20), used, CodepointMap()); }),
              id_of(msg_truetype_read_failed()));
}

TEST(SubsetCollection, EachFaceFromItsOwnDirectory)
{
    // Both faces of the collection give a sound subset; a face index the
    // collection does not have, and any face but 0 of a single font, are
    // refused.
    const std::string font = testsupport::read_file(k_collection);
    GlyphSet used;
    used.insert(3);
    // Each face gets a new stream and a new sink, so neither run depends on where the other
    // stopped reading. The last argument chooses the face.
    for (long face : {0L, 1L}) {
        kstd::MemoryStreamInput in(font.data(), static_cast<std::uint32_t>(font.size()), false);
        testsupport::StringSink out;
        subset_truetype(in, used, CodepointMap(), out, true, false, face);
        EXPECT_EQ(word_sum(out.bytes), 0xB1B0AFBAu) << face;
        // The result starts with the version of a single TrueType font, not with the header of a
        // collection. The length 4 has to be given, because the string would otherwise end at its
        // first zero byte.
        EXPECT_EQ(out.bytes.substr(0, 4), std::string("\0\1\0\0", 4));
    }
    const std::string dejavu = testsupport::read_file(k_dejavu);
    for (const auto& refused : {std::make_pair(&font, 2L), std::make_pair(&dejavu, 1L)}) {
        kstd::MemoryStreamInput in(refused.first->data(),
                                   static_cast<std::uint32_t>(refused.first->size()), false);
        testsupport::StringSink out;
        EXPECT_EQ(raised([&]() {
                      subset_truetype(in, used, CodepointMap(), out, true, false, refused.second);
                  }),
                  0x20011u);
    }
}

TEST(SubsetDamaged, OtherFormatsAreRefused)
{
    GlyphSet used;
    used.insert(1);
    for (const std::string& path :
         {std::string(FOLVANE_TESTDATA_DIR) + "/fonts/pillow-oom-4da0210e.ttf",
          std::string(FOLVANE_TESTDATA_DIR) + "/fonts/pillow-fuzz_font-5203009437302784.ttf",
          std::string(FOLVANE_TESTDATA_DIR) + "/fonts/CBDTTestFont.ttf"}) {
        std::string font = testsupport::read_file(path);
        int code = 0;
        std::uint32_t id = raised([&]() { subset(font, used, CodepointMap()); }, &code);
        // A subset is not an accepted outcome for these fonts: id 0 would mean that no exception
        // came.
        EXPECT_NE(id, 0u) << path;
        EXPECT_TRUE(code == err_invalid_input || code == err_io_error) << path;
    }
}

TEST(SubsetDamaged, FuzzerFoundFontEndsInAnErrorOrAValidSubset)
{
    std::string font = testsupport::read_file(std::string(FOLVANE_TESTDATA_DIR) +
                                              "/fonts/pillow-oom-e8e927ba.ttf");
    GlyphSet used;
    for (std::uint16_t g = 0; g < 300; g += 3)
        used.insert(g);
    std::string sub;
    int code = 0;
    std::uint32_t id = raised([&]() { sub = subset(font, used, CodepointMap()); }, &code);
    // Both outcomes are allowed, but each has a condition: an error must be one of the two codes
    // for bad data, and a subset must have the right word sum. sub is assigned only when nothing
    // was thrown.
    if (id != 0)
        EXPECT_TRUE(code == err_invalid_input || code == err_io_error);
    else
        EXPECT_EQ(word_sum(sub), 0xB1B0AFBAu);
}

TEST(SubsetDamaged, CffTypefaceIsAnInternalError)
{
    ft_library_ptr lib = make_ft_library();
    const char* cff = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
    // The font is not part of the test data, so the test is skipped where it is not installed. The
    // type is asserted afterwards, because a TrueType font at this path would simply be subset.
    if (access(cff, R_OK) != 0)
        GTEST_SKIP() << "no OpenType CFF font installed";
    std::unique_ptr<TypefaceImpl> face(new TypefaceImpl(lib, FontFileRecord::from_path(cff)));
    ASSERT_EQ(face->typeface_type(), typeface_cff);
    UsedGlyphs used(face.get());
    used.add_glyph(3);
    int code = 0;
    // Choosing a TrueType typeface is up to the caller, so a CFF typeface here counts as an
    // internal error and not as bad input, unlike the damaged fonts above.
    EXPECT_EQ(raised([&]() { subset_font_program(*face, used, 0); }, &code),
              id_of(msg_internal_error()));
    EXPECT_EQ(code, err_internal_error);
}

// ---------------------------------------------------------------------------
// Compact subsets (composite fonts): glyphs renumbered, the name table cut.

namespace {

// The same run as subset(), with the last flag asking for renumbered glyphs. used and map still
// speak of the source font's glyph numbers; translating them is left to subset_truetype.
std::string compact_subset(const std::string& font, const GlyphSet& used, const CodepointMap& map)
{
    kstd::MemoryStreamInput in(font.data(), static_cast<std::uint32_t>(font.size()), false);
    testsupport::StringSink out;
    subset_truetype(in, used, map, out, true, true);
    return out.bytes;
}

// The component glyph indices of a composite glyph, in order.
std::vector<std::uint16_t> components_of(const bytes& g)
{
    // Walks the records as composite_glyph() lays them out. Simple and empty glyphs give an empty
    // list, which the caller takes as the sign to compare the bytes directly. The glyph must be
    // whole, as the walk has no bounds check.
    std::vector<std::uint16_t> out;
    if (g.size() < 2 || static_cast<std::int16_t>(get_u16(g.data())) >= 0)
        return out;
    for (std::size_t at = 10;;) {
        std::uint16_t flags = get_u16(&g[at]);
        out.push_back(get_u16(&g[at + 2]));
        at += 4 + ((flags & 1) ? 4 : 2) + ((flags & 8) ? 2 : 0) + ((flags & 0x40) ? 4 : 0) +
              ((flags & 0x80) ? 8 : 0);
        if (!(flags & 0x20))
            return out;
    }
}

std::pair<std::uint16_t, std::uint16_t> hmetric(parsed_font& f, std::uint32_t g)
{
    // Returns advance and bearing of glyph g. From the n-th glyph on, the advance is that of the
    // last long metric and the bearing comes from the words behind them: with n = 7, glyph 9 has
    // its advance at byte 24, which is 506, and its bearing at 28 + 2 * 2 = 32.
    bytes hmtx = f.table(t_hmtx);
    bytes hhea = f.table(t_hhea);
    const std::uint32_t n = get_u16(&hhea[34]);
    if (g < n)
        return {get_u16(&hmtx[4 * g]), get_u16(&hmtx[4 * g + 2])};
    return {get_u16(&hmtx[4 * (n - 1)]), get_u16(&hmtx[4 * n + 2 * (g - n)])};
}

}  // namespace

TEST(SubsetCompact, NotdefThenUsedGlyphsThenTheirComponents)
{
    font_fixture f = simple_font(14);
    f.glyphs[10] = composite_glyph({{4, 0}, {11, 0x08}});
    f.glyphs[11] = composite_glyph({{5, 0x01 | 0x80}, {6, 0x40}});
    f.glyphs[9] = composite_glyph({{9, 0}, {10, 0}});
    f.h_metrics = 7;  // the later glyphs share the last advance
    const std::string font = f.build();
    GlyphSet used;
    for (std::uint16_t g : {3, 9, 12, 20})  // 20 is beyond the font
        used.insert(g);
    CodepointMap map;
    map.insert('a', 3);
    map.insert('b', 12);
    map.insert('c', 9);
    const std::string sub = compact_subset(font, used, map);
    parsed_font src(font), out(sub);

    // The new number is the position in this list: .notdef, the used glyphs in ascending order,
    // then the components found, also ascending. Glyph 9 becomes 2 and glyph 10 becomes 8.
    // compact_glyph_order knows only the used set, so it yields the first five, and 20 holds its
    // place although the font has 14 glyphs.
    const std::vector<std::uint16_t> order = {0, 3, 9, 12, 20, 4, 5, 6, 10, 11};
    EXPECT_EQ(std::vector<std::uint16_t>(order.begin(), order.begin() + 5),
              compact_glyph_order(used));
    ASSERT_EQ(order.size(), out.reader.num_glyphs());
    // Each glyph now has a long metric of its own. The source shares one advance from glyph 6 on,
    // which no longer works once glyphs are put in another order.
    EXPECT_EQ(order.size(), get_u16(&out.table(t_hhea)[34]));
    for (std::uint32_t k = 0; k < order.size(); ++k) {
        SCOPED_TRACE(k);
        const std::uint16_t old = order[k];
        const bytes before = old < 14 ? src.glyph(old) : bytes();
        const bytes after = out.glyph(k);
        if (k == 0 || old >= 14) {
            EXPECT_EQ(bytes(), after);  // .notdef unused, and the glyph the font lacks
            continue;
        }
        const std::vector<std::uint16_t> parts = components_of(before);
        if (parts.empty()) {
            EXPECT_EQ(padded(before), after);
        } else {
            // The same records, each referring to the new number of its
            // component.
            std::vector<std::uint16_t> renamed;
            // Translates the new component numbers back through order and expects the source's
            // list. at() throws if a number points outside the subset, so a wrong number fails the
            // test instead of reading past the list.
            for (std::uint16_t c : components_of(after))
                renamed.push_back(order.at(c));
            EXPECT_EQ(parts, renamed);
            // Only the sizes are compared, since the bytes must differ where a component was
            // renumbered.
            EXPECT_EQ(padded(before).size(), after.size());
        }
        EXPECT_EQ(hmetric(src, old), hmetric(out, k));
    }
    // The cmap reaches the new numbers.
    CodepointMap renumbered;
    renumbered.insert('a', 1);
    renumbered.insert('b', 3);
    renumbered.insert('c', 2);
    const auto cmap = directory(sub).at("cmap");
    // The table must be byte for byte what build_cmap makes from the new numbers. The slice uses
    // the recorded length and so leaves out the padding behind the table.
    EXPECT_EQ(TrueTypeBuilder::build_cmap(renumbered),
              bytes(sub.begin() + cmap.first, sub.begin() + cmap.first + cmap.second));
    // The fixture's name table has no naming records: its header is left.
    EXPECT_EQ(6u, directory(sub).at("name").second);
    EXPECT_EQ(word_sum(sub), 0xB1B0AFBAu);
}

TEST(SubsetCompact, OnlyEmptyGlyphsKeepNotdefInItsPlace)
{
    font_fixture f = simple_font(6);
    f.glyphs[3] = bytes();
    GlyphSet used;
    used.insert(3);
    parsed_font out(compact_subset(f.build(), used, CodepointMap()));
    // Number 0 stays with .notdef and the empty glyph 3 becomes number 1. As no used glyph has an
    // outline, .notdef keeps its own here, while it is empty in the test above.
    ASSERT_EQ(2u, out.reader.num_glyphs());
    EXPECT_EQ(padded(simple_glyph(0)), out.glyph(0));
    EXPECT_EQ(bytes(), out.glyph(1));
}

TEST(DejaVuSubset, CompactSubsetIsSmallerAndDrawsTheSameGlyphs)
{
    ft_library_ptr lib = make_ft_library();
    std::unique_ptr<TypefaceImpl> face(new TypefaceImpl(lib, FontFileRecord::from_path(k_dejavu)));
    const std::vector<std::uint32_t> text = {'H',   'e',   'l',   'o',   ' ',   ',',    0xE9,
                                             0x1C5, 0x3A9, 0x3B1, 0x436, 0x416, 0x2211, 0x221A};
    UsedGlyphs used(face.get());
    std::vector<std::uint16_t> gids(text.size());
    used.glyphs_for_codepoints(text.data(), text.size(), gids.data());
    used.complete();
    auto read_all = [](kstd::IStreamInput& in) {
        std::string s;
        char buf[4096];
        for (bool more = true; more;) {
            std::uint32_t n = 0;
            more = in.read(buf, sizeof buf, &n);
            s.append(buf, n);
        }
        return s;
    };
    // The unique_ptr returned is a temporary that lives until the end of the full expression, so
    // the stream is still there while read_all reads it.
    const std::string plain = read_all(*subset_font_program(*face, used, 0));
    const std::string sub = read_all(*subset_font_program(*face, used, subset_compact));
    // The plain subset has a loca entry for each number up to the highest glyph used, and metrics
    // along with it, even where the glyph is empty. Renumbering removes those gaps, and the name
    // table shrinks too.
    EXPECT_LT(sub.size() * 2, plain.size());

    const std::string path = scratch_path("dejavu-compact.ttf");
    testsupport::write_file(path, sub);
    testsupport::run_result ots =
        run("ots-sanitize " + quote(path) + " " + quote(scratch_path("dejavu-compact.ots.ttf")));
    EXPECT_EQ(ots.status, 0) << ots.out;
    std::map<std::string, std::string> report = font_report(path);
    ASSERT_EQ(report.count("error"), 0u) << report["error"];

    // FreeType finds each character at the new number of its glyph, with its
    // advance; the components (z and caron under U+01C5) come after the
    // glyphs used.
    const std::vector<std::uint16_t> order = compact_glyph_order(used.glyphs());
    std::unique_ptr<TypefaceImpl> again = open_face(lib, sub);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t k = std::find(order.begin(), order.end(), gids[i]) - order.begin();
        // find() gives the end when the glyph is missing, which makes k equal to order.size(); the
        // check stops the test before such a k is taken for a glyph number.
        ASSERT_LT(k, order.size());
        EXPECT_EQ(again->char_to_gid(text[i]), k) << text[i];
        EXPECT_EQ(again->gid_advance(static_cast<std::uint16_t>(k)), face->gid_advance(gids[i]));
    }
    // order covers the used glyphs and .notdef alone. The count must be higher, because components
    // such as z and caron are added behind them.
    EXPECT_GT(std::stoi(report["numGlyphs"]), static_cast<int>(order.size()));
    EXPECT_STREQ(face->family_name(), again->family_name());
    EXPECT_STREQ(face->postscript_name(), again->postscript_name());
    // The name table is cut down, yet the two name checks above still hold, so the records
    // FreeType needs for the family and PostScript names have to survive the cut.
    EXPECT_LT(directory(sub).at("name").second, 300u);
}

TEST(SubsetCompact, DamagedFontsEndInACataloguedErrorOrAValidSubset)
{
    // The cut real font, the fixture with composite records that run past
    // their glyph, and the fonts fuzzers found, renumbered.
    std::vector<std::string> fonts;
    const std::string dejavu = testsupport::read_file(k_dejavu);
    std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> d = directory(dejavu);
    for (const char* tag : {"head", "maxp", "loca", "glyf", "hmtx", "hhea", "post", "name"}) {
        fonts.push_back(dejavu.substr(0, d[tag].first + 1));
        fonts.push_back(dejavu.substr(0, d[tag].first + d[tag].second - 1));
    }
    font_fixture f = simple_font(6);
    bytes cut = composite_glyph({{1, 0}, {2, 0x01}});
    cut.resize(cut.size() - 3);
    f.glyphs[4] = cut;
    fonts.push_back(f.build());
    for (const char* name : {"pillow-oom-e8e927ba.ttf", "pillow-oom-4da0210e.ttf",
                             "pillow-fuzz_font-5203009437302784.ttf"})
        fonts.push_back(
            testsupport::read_file(std::string(FOLVANE_TESTDATA_DIR) + "/fonts/" + name));
    GlyphSet used;
    // The low numbers are for the small fixture: its damaged composite is glyph 4 and would go
    // unnoticed if 4 were not used. The higher ones are real glyphs in DejaVu Sans and lie beyond
    // the six glyphs of the fixture, where they must be left out.
    for (std::uint16_t g : {0, 1, 2, 3, 4, 36, 37, 38, 190, 319, 1000, 5000})
        used.insert(g);
    CodepointMap map;
    map.insert('A', 36);
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        std::string sub;
        int code = 0;
        // An exception outside the library's own types is not caught by raised(), so it fails the
        // test instead of counting as one of the two outcomes allowed.
        std::uint32_t id = raised([&]() { sub = compact_subset(fonts[i], used, map); }, &code);
        if (id != 0) {
            EXPECT_TRUE(code == err_invalid_input || code == err_io_error) << i;
            EXPECT_NE(find_message(id), nullptr) << i;
        } else {
            EXPECT_EQ(word_sum(sub), 0xB1B0AFBAu) << i;
        }
    }
}
