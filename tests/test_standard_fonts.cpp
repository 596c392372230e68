// The 14 standard PDF fonts: records, widths and kerning, checked against the
// Adobe Font Metrics files they are generated from.
#include "resources/fonts/standard_kerning_table.h"
#include "resources/fonts/t1_adobe_standard_face.h"

#include <folvane/exception.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace kest;
using namespace kest::resources;

namespace {

// Looks the face up by its exact PostScript name and throws if there is none, so callers need no
// null check.
std::unique_ptr<T1AdobeStandardFace> face(const char* name)
{
    return T1AdobeStandardFace::create(name);
}

// One line of the character metrics. A negative code marks a glyph that the built-in encoding does
// not reach.
struct afm_char {
    int code;
    int width;
    std::string name;
};

// The pairs stay in a vector, in file order and with repeats, because the kerning test lets the
// first line of a pair win. A map here would lose that order.
struct afm_file {
    std::map<std::string, std::string> header;
    std::vector<afm_char> chars;
    std::vector<std::pair<std::pair<std::string, std::string>, int>> kpx;
};

// A small AFM reader: header keys, C/WX/N of the character metrics, KPX.
afm_file read_afm(const std::string& name)
{
    // EXPECT and not ASSERT, since ASSERT needs a function that returns void. An unreadable file
    // gives an empty result, which the callers' own ASSERTs on the character count or the pair
    // list then stop at.
    std::ifstream in(std::string(FOLVANE_SOURCE_DIR) + "/data/afm/" + name + ".afm");
    EXPECT_TRUE(in) << name;
    afm_file afm;
    std::string line;
    bool in_chars = false;
    while (std::getline(in, line)) {
        // With CRLF line ends getline leaves the '\r' in place, and it would become part of header
        // values such as the encoding scheme.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string key;
        if (!(words >> key))
            continue;
        // The flag limits "C" lines to the metrics section and keeps other lines of that section
        // out of the header map.
        if (key == "StartCharMetrics") {
            in_chars = true;
        } else if (key == "EndCharMetrics") {
            in_chars = false;
        } else if (in_chars && key == "C") {
            afm_char c;
            // For "C 65 ; WX 667 ; N A ; B ..." this reads 65. The loop then steps word by word,
            // takes 667 after WX and "A" after N, and passes over the semicolons and the bounding
            // box.
            words >> c.code;
            std::string item;
            while (words >> item) {
                if (item == "WX")
                    words >> c.width;
                else if (item == "N")
                    words >> c.name;
            }
            afm.chars.push_back(c);
        } else if (key == "KPX") {
            // "KPX A V -70" gives the left glyph, the right glyph and the adjustment, by glyph
            // name. The tests turn the names into code points later.
            std::string l, r;
            int v;
            words >> l >> r >> v;
            afm.kpx.push_back({{l, r}, v});
        } else if (!in_chars) {
            // The rest of the line still starts with the space after the key, so " Times Bold" is
            // stored as "Times Bold", inner spaces kept. The empty check is needed because
            // substr(1) on an empty string throws.
            std::string rest;
            std::getline(words, rest);
            afm.header[key] = rest.empty() ? rest : rest.substr(1);
        }
    }
    return afm;
}

// The glyph name map the tables were generated with.
const std::map<std::string, std::uint32_t>& glyph_codepoints()
{
    // Read once, on the first call; later calls share the same map. If the file cannot be opened
    // the map stays empty, which the table test asserts against before using it.
    static const std::map<std::string, std::uint32_t> map = [] {
        std::map<std::string, std::uint32_t> m;
        std::ifstream in(std::string(FOLVANE_TESTDATA_DIR) +
                         "/standard_fonts/glyph_codepoints.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream words(line);
            std::string name, hex;
            words >> name >> hex;
            // The second column is hexadecimal. A value of 0 means that the glyph has no code
            // point, and the table test then does not look it up by one.
            m[name] = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
        }
        return m;
    }();
    return map;
}

// The position in this array is the kerning column: Times-Italic is 0 and Times-Roman is 7. The
// order must match the kerning_column of the records, so it cannot be sorted or extended freely.
const char* const k_kerned[] = {
    "Times-Italic",          "Helvetica-Bold", "Helvetica-Oblique", "Times-BoldItalic",
    "Helvetica-BoldOblique", "Times-Bold",     "Helvetica",         "Times-Roman"};

}  // namespace

// The records of the 14 faces: the font-level values of each AFM file plus
// the derived ones (average and maximum width, missing width = space).
TEST(StandardFonts, Records)
{
    // The four bbox numbers are xmin, ymin, xmax and ymax. All lengths are in units of 1/1000 em.
    struct row {
        const char* name;
        int bbox[4];
        int asc, desc, avg, max, missing, cap, x, weight;
        double angle;
        bool fixed, symbolic;
        const char* family;
        const char* full;
        const char* scheme;
        std::size_t glyphs;
    };
    // clang-format off
    const row rows[] = {
        {"Courier", {-23, -250, 715, 805}, 629, -157, 600, 600, 600, 562, 426, 400, 0, true, false, "Courier", "Courier", "AdobeStandardEncoding", 315},
        {"Courier-Bold", {-113, -250, 749, 801}, 629, -157, 600, 600, 600, 562, 439, 700, 0, true, false, "Courier", "Courier Bold", "AdobeStandardEncoding", 315},
        {"Courier-Oblique", {-27, -250, 849, 805}, 629, -157, 600, 600, 600, 562, 426, 400, -12, true, false, "Courier", "Courier Oblique", "AdobeStandardEncoding", 315},
        {"Courier-BoldOblique", {-57, -250, 869, 801}, 629, -157, 600, 600, 600, 562, 439, 700, -12, true, false, "Courier", "Courier Bold Oblique", "AdobeStandardEncoding", 315},
        {"Helvetica", {-166, -225, 1000, 931}, 718, -207, 542, 1015, 278, 718, 523, 400, 0, false, false, "Helvetica", "Helvetica", "AdobeStandardEncoding", 315},
        {"Helvetica-Bold", {-170, -228, 1003, 962}, 718, -207, 564, 1000, 278, 718, 532, 700, 0, false, false, "Helvetica", "Helvetica Bold", "AdobeStandardEncoding", 315},
        {"Helvetica-Oblique", {-170, -225, 1116, 931}, 718, -207, 542, 1015, 278, 718, 523, 400, -12, false, false, "Helvetica", "Helvetica Oblique", "AdobeStandardEncoding", 315},
        {"Helvetica-BoldOblique", {-174, -228, 1114, 962}, 718, -207, 564, 1000, 278, 718, 532, 700, -12, false, false, "Helvetica", "Helvetica Bold Oblique", "AdobeStandardEncoding", 315},
        {"Times-Roman", {-168, -218, 1000, 898}, 683, -217, 518, 1000, 250, 662, 450, 400, 0, false, false, "Times", "Times Roman", "AdobeStandardEncoding", 315},
        {"Times-Bold", {-168, -218, 1000, 935}, 683, -217, 542, 1000, 250, 676, 461, 700, 0, false, false, "Times", "Times Bold", "AdobeStandardEncoding", 315},
        {"Times-Italic", {-169, -217, 1010, 883}, 683, -217, 511, 1000, 250, 653, 441, 400, -15.5, false, false, "Times", "Times Italic", "AdobeStandardEncoding", 315},
        {"Times-BoldItalic", {-200, -218, 996, 921}, 683, -217, 525, 1000, 250, 669, 462, 700, -15, false, false, "Times", "Times Bold Italic", "AdobeStandardEncoding", 315},
        {"Symbol", {-180, -293, 1090, 1010}, 0, 0, 588, 1042, 250, 0, 0, 400, 0, false, true, "Symbol", "Symbol", "FontSpecific", 190},
        {"ZapfDingbats", {-1, -143, 981, 820}, 0, 0, 746, 1016, 278, 0, 0, 400, 0, false, true, "ZapfDingbats", "ITC Zapf Dingbats", "FontSpecific", 202},
    };
    // clang-format on
    std::set<typeface_fingerprint> fingerprints;
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        auto f = face(r.name);
        const TypefaceMetrics& m = f->metrics();
        EXPECT_EQ(m.units_per_em, 1000);
        // The same for all faces: a line height of 1.2 em, not derived from the ascender and
        // descender in the row.
        EXPECT_EQ(m.height, 1200);
        EXPECT_EQ(m.bbox_xmin, r.bbox[0]);
        EXPECT_EQ(m.bbox_ymin, r.bbox[1]);
        EXPECT_EQ(m.bbox_xmax, r.bbox[2]);
        EXPECT_EQ(m.bbox_ymax, r.bbox[3]);
        EXPECT_EQ(m.ascender, r.asc);
        EXPECT_EQ(m.descender, r.desc);
        EXPECT_EQ(m.avg_width, r.avg);
        EXPECT_EQ(m.max_width, r.max);
        EXPECT_EQ(m.missing_width, r.missing);
        EXPECT_EQ(m.cap_height, r.cap);
        EXPECT_EQ(m.x_height, r.x);
        EXPECT_EQ(f->weight_class(), r.weight);
        // 5 is the normal width on the usual scale of 1 to 9; none of these faces is condensed or
        // expanded.
        EXPECT_EQ(f->width_class(), 5);
        EXPECT_DOUBLE_EQ(f->italic_angle(), r.angle);
        EXPECT_EQ(f->fixed_width(), r.fixed);
        EXPECT_EQ(f->record().symbolic, r.symbolic);
        EXPECT_STREQ(f->family_name(), r.family);
        EXPECT_STREQ(f->full_name(), r.full);
        EXPECT_STREQ(f->postscript_name(), r.name);
        // The style name is empty even for bold and italic faces. Style has to be read from the
        // full name, the weight or the flags checked below.
        EXPECT_STREQ(f->style_name(), "");
        EXPECT_STREQ(f->encoding_scheme(), r.scheme);
        EXPECT_EQ(f->record().glyph_count, r.glyphs);
        EXPECT_EQ(f->typeface_type(), typeface_standard);
        // The flag is compared with the name, a source independent of the weight column. Both
        // agree: the rows with "Bold" in the name are those with weight 700.
        EXPECT_EQ(f->is_bold(), std::string(r.name).find("Bold") != std::string::npos);
        const std::string n(r.name);
        // The sans and fixed faces say Oblique and the Times faces say Italic, so both words
        // count. These are also the rows with a nonzero angle.
        EXPECT_EQ(f->is_italic(),
                  n.find("Oblique") != std::string::npos || n.find("Italic") != std::string::npos);
        // The standard fonts are expected to be supplied by the PDF reader, so there is no font
        // program: nothing to embed or subset, a count of 0 and a null pointer.
        EXPECT_FALSE(f->can_embed());
        EXPECT_FALSE(f->can_subset());
        EXPECT_EQ(f->font_program_count(), 0);
        EXPECT_EQ(f->font_program(0, 0), nullptr);
        fingerprints.insert(f->fingerprint());
    }
    // Fourteen different values mean that no two faces collide, not even close relatives such as
    // Courier and Courier-Oblique, which share most of their metrics.
    EXPECT_EQ(fingerprints.size(), 14u);
}

TEST(StandardFonts, WidthExamples)
{
    // The code is a Unicode code point for text faces but the font's own character code for
    // symbolic ones.
    struct row {
        const char* face;
        std::uint32_t code;
        int width;
    };
    const row rows[] = {
        {"Helvetica", 32, 278},      // space
        {"Helvetica", 0x4E00, 278},  // a code point the face lacks: missing width
        {"Helvetica", 0, 278},       // unencoded glyphs have code point 0, which never matches
        {"Helvetica", 0xFFFFFFFFu, 278},
        {"Helvetica", 'A', 667},
        {"Helvetica", 0x20AC, 556},  // Euro, found by code point
        {"Times-Roman", 0x4E00, 250},
        {"Times-Roman", 0x2019, 333},  // quoteright, code 39 in the built-in encoding
        {"Courier-Bold", 'W', 600},
        {"Symbol", 34, 713},      // universal, measured by its own code
        {"Symbol", 0xA5, 713},    // infinity: code 165, not a code point
        {"Symbol", 0x221E, 250},  // the code point of infinity is no Symbol code
        {"ZapfDingbats", 33, 974},
        {"ZapfDingbats", 300, 278},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.face) + " " + std::to_string(r.code));
        // Lookup never fails: a code without a glyph gets the missing width of its face, 278 for
        // Helvetica and 250 for Times-Roman. A result of 278 therefore does not prove that
        // Helvetica has the character.
        EXPECT_EQ(face(r.face)->char_advance(r.code), r.width);
    }
}

TEST(StandardFonts, KerningExamples)
{
    // Order matters: A before V is tightened by 70 units and V before A by 80. A pair that is not
    // listed gives 0.
    EXPECT_EQ(face("Helvetica")->char_kerning('A', 'V'), -70);
    EXPECT_EQ(face("Helvetica")->char_kerning('V', 'A'), -80);
    EXPECT_EQ(face("Helvetica")->char_kerning('A', 'B'), 0);
    EXPECT_EQ(face("Times-Roman")->char_kerning('A', 'V'), -135);
    // The first character of a text is kerned against 0: never a pair.
    EXPECT_EQ(face("Helvetica")->char_kerning(0, 'V'), 0);
    EXPECT_EQ(face("Helvetica")->char_kerning(0, 0), 0);
    // Code points beyond the BMP must not alias the BMP pair of their low
    // 16 bits.
    EXPECT_EQ(face("Helvetica")->char_kerning('A', 0x10000 + 'V'), 0);
    EXPECT_EQ(face("Helvetica")->char_kerning(0x10000 + 'A', 'V'), 0);
    // Faces without kerning data must answer 0 instead of failing, even for a pair that other
    // faces do kern.
    for (const char* name : {"Courier", "Courier-Bold", "Symbol", "ZapfDingbats"})
        EXPECT_EQ(face(name)->char_kerning('A', 'V'), 0) << name;
}

TEST(StandardFonts, UnknownNameAndUnsupportedOperations)
{
    // Names are matched exactly: lower case, a trailing space, the name of a similar font and an
    // empty name are all refused, with no fallback to another face.
    for (const char* name : {"helvetica", "Helvetica ", "Arial", ""}) {
        try {
            face(name);
            // Reached only if no exception was thrown.
            FAIL() << name;
        } catch (const exception& e) {
            EXPECT_EQ(e.error_code(), err_operation_failed);
            EXPECT_EQ(e.message(), std::string("Cannot find typeface '") + name + "'.");
        }
    }
    // These faces are measured by character, not by glyph index, so the glyph calls throw. Kerning
    // by glyph index raises a different exception type from the other four.
    auto f = face("Times-Bold");
    EXPECT_THROW(f->panose(), exception_invalid_operation);
    EXPECT_THROW(f->gid_advance(1), exception_invalid_operation);
    EXPECT_THROW(f->char_to_gid('A'), exception_invalid_operation);
    EXPECT_THROW(f->codepoint_iterator(), exception_invalid_operation);
    EXPECT_THROW(f->gid_kerning(1, 2), exception_internal_error);
}

// Every face against its AFM file: every character's code, width and code
// point is in the table and measures as in the file, and every KPX pair of
// the eight kerned faces is found by the bucket lookup with its value.
TEST(StandardFonts, TablesAgreeWithAfmFiles)
{
    const auto& cps = glyph_codepoints();
    // Without the name map every lookup below would fail, so the test stops here with one clear
    // message.
    ASSERT_FALSE(cps.empty());
    for (const StandardFaceRecord& rec : standard_face_records) {
        SCOPED_TRACE(rec.postscript_name);
        const afm_file afm = read_afm(rec.postscript_name);
        // ASSERT, because with different counts the comparison of single glyphs would only add
        // noise.
        ASSERT_EQ(afm.chars.size(), rec.glyph_count);
        EXPECT_EQ(afm.header.at("FontName"), rec.postscript_name);
        EXPECT_EQ(afm.header.at("FullName"), rec.full_name);
        EXPECT_EQ(afm.header.at("FamilyName"), rec.family_name);
        EXPECT_EQ(afm.header.at("EncodingScheme"), rec.encoding_scheme);
        T1AdobeStandardFace f(rec);
        // Multisets make the comparison independent of glyph order while still counting repeats.
        // Two glyphs with code point 0, code -1 and equal width form the same triple, and a plain
        // set would hide one that is missing.
        std::multiset<std::tuple<int, int, int>> table, file;
        for (std::size_t i = 0; i < rec.glyph_count; ++i)
            table.insert({rec.glyphs[i].codepoint, rec.glyphs[i].code, rec.glyphs[i].width});
        for (const afm_char& c : afm.chars) {
            // Checked first because at() would throw for an unknown name, without saying which
            // glyph was the cause.
            ASSERT_EQ(cps.count(c.name), 1u) << c.name;
            const std::uint32_t cp = cps.at(c.name);
            file.insert({static_cast<int>(cp), c.code, c.width});
            // Symbolic faces are measured by their own code, so glyphs with a negative code cannot
            // be asked for. Text faces are measured by code point, which leaves out those with 0.
            if (rec.symbolic) {
                if (c.code >= 0) {
                    EXPECT_EQ(f.char_advance(static_cast<std::uint32_t>(c.code)), c.width)
                        << c.name;
                }
            } else if (cp != 0) {
                EXPECT_EQ(f.char_advance(cp), c.width) << c.name;
            }
        }
        // Also covers the glyphs skipped above, which char_advance cannot reach.
        EXPECT_EQ(table, file);
    }

    // The union of the pairs of all eight faces, used below to look for values leaking between
    // faces and to count the entries of the store.
    std::set<std::pair<std::uint32_t, std::uint32_t>> all_pairs;
    for (int column = 0; column < 8; ++column) {
        SCOPED_TRACE(k_kerned[column]);
        auto f = face(k_kerned[column]);
        // Ties the array index to the record. If the two orders drift apart, this fails before the
        // kerning values do.
        EXPECT_EQ(f->record().kerning_column, column);
        const afm_file afm = read_afm(k_kerned[column]);
        ASSERT_FALSE(afm.kpx.empty());
        // Keyed by code points, as char_kerning is. Two lines whose glyph names map to the same
        // code points fall together here, and insert leaves the earlier value in place.
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> pairs;
        for (const auto& k : afm.kpx) {
            const auto key = std::make_pair(cps.at(k.first.first), cps.at(k.first.second));
            pairs.insert({key, k.second});  // the first line of a pair counts
        }
        // Runs after the whole list is read, so each pair is compared once, with the value that
        // counts.
        for (const auto& p : pairs) {
            EXPECT_EQ(f->char_kerning(p.first.first, p.first.second), p.second)
                << std::hex << p.first.first << " " << p.first.second;
            all_pairs.insert(p.first);
        }
    }
    // Pairs of the other faces that this face does not kern give 0.
    for (int column = 0; column < 8; ++column) {
        auto f = face(k_kerned[column]);
        const afm_file afm = read_afm(k_kerned[column]);
        // The pairs that this face kerns itself. They are left out below, since their values were
        // checked in the loop above.
        std::set<std::pair<std::uint32_t, std::uint32_t>> own;
        for (const auto& k : afm.kpx)
            own.insert({cps.at(k.first.first), cps.at(k.first.second)});
        for (const auto& p : all_pairs) {
            if (!own.count(p)) {
                EXPECT_EQ(f->char_kerning(p.first, p.second), 0) << k_kerned[column];
            }
        }
    }
    // The store holds exactly these pairs, each once.
    std::set<std::uint32_t> keys;
    std::size_t used = 0;
    // Walks the raw buckets, not the lookup, so it also finds entries that no face would ask for.
    for (std::size_t b = 0; b < StandardKerningTable::k_bucket_count; ++b) {
        for (const auto& s : StandardKerningTable::buckets()[b].slots) {
            // A key of 0 marks an empty slot, so 0 can never be the key of a stored pair.
            if (s.key) {
                ++used;
                keys.insert(s.key);
                // The pattern is an index and must stay below the number of patterns.
                EXPECT_LT(s.pattern, StandardKerningTable::pattern_count());
            }
        }
    }
    // Both counts are needed. A pair stored twice raises the number of used slots but not the
    // number of distinct keys, and a stray or missing pair changes the distinct keys.
    EXPECT_EQ(used, all_pairs.size());
    EXPECT_EQ(keys.size(), all_pairs.size());
    EXPECT_LE(StandardKerningTable::value_count(), 64u);
}
