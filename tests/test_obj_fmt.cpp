/*
 * Checks the bytes that the PDF object writer emits, from single real numbers and tokens up to
 * indirect objects, dictionaries and cross-reference tables. Most tests write into an in-memory
 * StringSink and compare its bytes with literal text, while the randomized ones compare against an
 * expected text built at run time. The number tests come first because real_text, the plain
 * formatter, later serves as the reference for whole content operations. Tests with indirect
 * objects go through FakeDoc, whose writer, object counter and offset table belong together, so
 * numbers and offsets depend on the order of calls within a test.
 */
#include "pdf/objects/obj_fmt.h"

#include "pdf/objects/generic_dictionary.h"
#include "pdf/objects/indirect_object.h"
#include "pdf/objects/xref_table.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <random>
#include <limits>
#include <string>

using namespace kest::pdf;
using testsupport::StringSink;

namespace {

std::string real_text(double v)
{
    // format_real returns the number of characters it wrote, and the string is built from that
    // count, so a return of 0 gives an empty string.
    char buf[k_real_buffer_size];
    return std::string(buf, format_real(v, buf));
}

// A document stand-in that numbers objects and records offsets.
class FakeDoc : public IDocServices {
public:
    FakeDoc() : fmt(out) {}
    // The counter is raised before it is returned, so the first object is number 1. Number 0 stays
    // with the free entry that heads the cross-reference table.
    int next_object_number() override { return ++counter; }
    void xref_set(int number, int generation, std::uint32_t offset) override
    {
        xref.set(number, generation, offset);
    }
    ObjFmt& obj_fmt() override { return fmt; }
    void version_check(int, const char*, bool) override {}
    int pdf_version() const override { return 5; }
    // Services these tests do without throw, so a writer that starts to depend on one makes its
    // test fail with an exception instead of carrying on with a made-up result.
    kest::IExecContext& exec_context() override { throw std::logic_error("no context"); }
    const filter_list& default_filters() const override { return filters; }
    std::unique_ptr<ContentStream> create_content_stream() override
    {
        throw std::logic_error("no streams");
    }
    std::unique_ptr<CanvasImpl> create_canvas() override { throw std::logic_error("no canvases"); }
    bool topdown() const override { return false; }
    std::size_t page_count() const override { return 0; }
    std::pair<int, int> page_ref(std::size_t) override { throw std::logic_error("no pages"); }
    double page_height(std::size_t) override { throw std::logic_error("no pages"); }
    ResourceManagement& resource_management() override { throw std::logic_error("no resources"); }
    IResourceCtx& resource_ctx() override { throw std::logic_error("no resources"); }
    int color_space_components(int) override { throw std::logic_error("no color spaces"); }

    // fmt is constructed on out, and members are initialized in the order of their declaration, so
    // out has to stay above fmt.
    StringSink out;
    ObjFmt fmt;
    XRefTable xref;
    int counter = 0;
    filter_list filters;
};

}  // namespace

TEST(RealSyntax, FormatsAsThePdfWriterMust)
{
    // The table covers the edges of the format. Half a unit of the fifth decimal rounds away from
    // zero, so 0.000005 gives 0.00001, while -0.000004 rounds to zero and must lose its sign.
    // Whole numbers up to 2147483647 are written without a point, and from 2147483648 on they
    // carry ".0", so the token reads as a real beyond the 32-bit integer range.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {2.0, "2"},
        {-0.000004, "0"},
        {0.0, "0"},
        {-0.0, "0"},
        {0.123456, "0.12346"},
        {-0.123456, "-0.12346"},
        {612, "612"},
        {1e-6, "0"},
        {-2.5, "-2.5"},
        {100.0, "100"},
        {0.000005, "0.00001"},
        {-0.000005, "-0.00001"},
        {595.3, "595.3"},
        {841.9, "841.9"},
        {-0.0, "0"},
        {123456789.123456, "123456789.12346"},
        {100000000000.3, "100000000000.3"},
        {2147483647, "2147483647"},
        {2147483648.0, "2147483648.0"},
        {-2147483649.0, "-2147483649.0"},
        {4e9, "4000000000.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, real_text(c.value)) << c.value;
}

namespace {

// The rule as written, slowly: divide by 0.00001, round half away from zero,
// "%#.5f", strip trailing zeros and the point.
std::string real_by_the_rule(double value)
{
    double scaled = value / 0.00001;
    // Adding or subtracting 0.5 before floor or ceil rounds halves away from zero on both sides.
    // For -0.123456 the quotient is about -12345.6, ceil(-12346.1) is -12346, and the text becomes
    // -0.12346.
    scaled = value > 0 ? std::floor(scaled + 0.5) : std::ceil(scaled - 0.5);
    char buf[128];
    // Adding 0.0 turns a negative zero into a positive one, so a tiny negative value prints
    // without a sign. The returned length is used unchecked, so values must be small enough for
    // their text to fit in buf. This reference also never adds ".0" to large whole numbers, which
    // is why it is compared only with values of modest size.
    int n = std::snprintf(buf, sizeof buf, "%#.5f", scaled * 0.00001 + 0.0);
    std::string s(buf, static_cast<std::size_t>(n));
    // Five decimals are always printed, so stripping zeros stops at the point at the latest and
    // never eats into the whole part: 100.00000 becomes "100." and then "100".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

}  // namespace

TEST(RealSyntax, RoundsLikeTheQuotientAlsoNearHalfUnits)
{
    // The writer multiplies where the rule divides; the two may round apart
    // only next to a half unit, which these values sit on or beside.
    std::mt19937_64 rng(11);
    // These are counts of 0.00001, so the half units built from them reach about 900 on either
    // side of zero.
    std::uniform_int_distribution<long> units(-90000000, 90000000);
    std::uniform_real_distribution<double> any(-2000, 2000);
    std::vector<double> values = {0.000015, -0.000015, 1.000005, 2.675, 0.125, 1e-5, 5e-6};
    for (int i = 0; i < 50000; ++i) {
        // The same half unit is computed once by multiplying and once by dividing, because the two
        // results can differ in the last bit. Each is then tried together with the nearest double
        // above and below it.
        double half = (static_cast<double>(units(rng)) + 0.5) * 0.00001;
        double half2 = (static_cast<double>(units(rng)) + 0.5) / 100000.0;
        for (double v : {half, half2}) {
            values.push_back(v);
            values.push_back(std::nextafter(v, 1e300));
            values.push_back(std::nextafter(v, -1e300));
        }
        values.push_back(any(rng));
    }
    // Every count of units next to a change in the number of digits, where
    // the digits of the whole part and the decimals are cut apart.
    for (long edge : {0L, 100000L, 1000000L, 10000000L, 100000000L})
        for (long u = edge - 2000; u <= edge + 2000; ++u)
            for (double sign : {1.0, -1.0})
                values.push_back(sign * static_cast<double>(u) / 100000.0);
    int mismatches = 0;
    for (double v : values) {
        // Every mismatch is counted but only the first nine are reported, which keeps a broad
        // failure readable. The increment sits behind the comparison, so matching values leave the
        // count alone.
        if (real_text(v) != real_by_the_rule(v) && ++mismatches < 10)
            ADD_FAILURE() << std::setprecision(17) << v << ": " << real_text(v) << " vs "
                          << real_by_the_rule(v);
    }
    EXPECT_EQ(0, mismatches);
}

// Operations format their operands in pairs where both are small; every
// operand must still read as format_real writes it alone, whatever its
// neighbour, through a stage and through a plain stream.
TEST(RealSyntax, OperationsWriteEachOperandAsItsRealAlone)
{
    std::mt19937_64 rng(5);
    const double specials[] = {0.0,       -0.0,       1e-6,  -0.000005,   0.000005,
                               999.99999, 999.999995, 1000,  -1000.00001, 123456.5,
                               -2.5,      5e9,        -1e300};
    std::uniform_int_distribution<int> pick(0, 3);
    // The distribution includes its upper bound, hence the minus one to stay inside the array.
    std::uniform_int_distribution<std::size_t> special(0, sizeof specials / sizeof *specials - 1);
    std::uniform_real_distribution<double> small(-999.99999, 999.99999);
    std::uniform_real_distribution<double> wide(-3e6, 3e6);
    // Each operation is paired with the content state set before it is written: op_Td uses
    // text_object, the others page_level. The operand counts 1, 2, 3, 4 and 6 give both odd and
    // even lengths, so a last operand without a partner is covered too.
    const struct {
        ContentOp op;
        std::size_t n;
        const char* text;
        ContentState state;
    } ops[] = {{op_w, 1, " w ", page_level},
               {op_Td, 2, " Td ", text_object},
               {op_rg, 3, " rg ", page_level},
               {op_k, 4, " k ", page_level},
               {op_cm, 6, " cm ", page_level}};
    int mismatches = 0;
    for (int round = 0; round < 20000; ++round) {
        const auto& o = ops[static_cast<std::size_t>(round) % 5];
        double v[6];
        std::string expected;
        for (std::size_t i = 0; i < o.n; ++i) {
            const int k = pick(rng);
            // A quarter of the operands are special values, a quarter come from the wide range and
            // half are small. That makes small neighbours frequent while still mixing them with
            // large, clamped and zero operands.
            v[i] = k == 0 ? specials[special(rng)] : k == 1 ? wide(rng) : small(rng);
            if (i)
                expected += ' ';
            expected += real_text(v[i]);
        }
        expected += o.text;
        StringSink staged_out;
        ChunkStage stage;
        stage.set_target(&staged_out);
        ObjFmtBasic staged(stage);
        staged.set_content_state(o.state);
        staged.write_operation(o.op, v, o.n);
        // The stage is closed before its sink is compared, since anything it still held would be
        // absent from staged_out.
        stage.close();
        StringSink plain_out;
        ObjFmtBasic plain(plain_out);
        plain.set_content_state(o.state);
        plain.write_operation(o.op, v, o.n);
        if ((staged_out.bytes != expected || plain_out.bytes != expected) && ++mismatches < 10)
            ADD_FAILURE() << expected << " vs " << staged_out.bytes << " / " << plain_out.bytes;
    }
    EXPECT_EQ(0, mismatches);
}

TEST(RealSyntax, NonFiniteValuesWriteNothing)
{
    EXPECT_EQ("", real_text(std::numeric_limits<double>::infinity()));
    EXPECT_EQ("", real_text(-std::numeric_limits<double>::infinity()));
    EXPECT_EQ("", real_text(std::nan("")));
}

TEST(RealSyntax, HugeValuesAreClampedToTheLimit)
{
    // The clamped text is taken from the formatter itself and then examined: it must be plain
    // digits followed by ".0", with no exponent, and must read back as 3.403e38 within a relative
    // error of 1e-12.
    std::string limit = real_text(3.403e38);
    EXPECT_EQ(limit, real_text(1e300));
    EXPECT_EQ("-" + limit, real_text(-1e300));
    // Written as a real: an integer this large is refused by readers.
    ASSERT_GT(limit.size(), 2u);
    EXPECT_EQ(".0", limit.substr(limit.size() - 2));
    EXPECT_EQ(std::string::npos, limit.substr(0, limit.size() - 2).find_first_not_of("0123456789"));
    EXPECT_NEAR(1.0, std::strtod(limit.c_str(), nullptr) / 3.403e38, 1e-12);
}

TEST(TokenWriter, WritesTokensWithoutImplicitSeparators)
{
    StringSink out;
    ObjFmtBasic b(out);
    b.dict_start();
    b.name("Type");
    b.name("Catalog");
    b.name("Pages");
    b.space();
    // Nothing separates two numbers unless the caller asks for it: -17 followed directly by
    // 4000000000 comes out as -174000000000. Callers therefore have to write the space themselves,
    // as is done before -17.
    b.integer(-17);
    b.unsigned_int(4000000000u);
    b.array_start();
    // A boolean brings its own trailing space, which is why the array reads "[true false null]"
    // although no space is written here.
    b.boolean(true);
    b.boolean(false);
    b.null();
    b.array_end();
    b.rectangle(0, 0, 595.3, 841.9);
    b.dict_end();
    EXPECT_EQ("<</Type/Catalog/Pages -174000000000[true false null][0 0 595.3 841.9]>>", out.bytes);
}

TEST(TokenWriter, EscapesNamesAndStrings)
{
    // Data that may contain a zero byte is passed with an explicit length, as in the first hex
    // case. The expected text is a plain C string, so it must not contain a zero byte itself.
    // hex_integer takes its width in bytes and keeps the low ones, so 0x1234 in one byte gives 34,
    // and hex_utf16 writes each unit high byte first without adding a byte order mark.
    const struct {
        const char* what;
        void (*write)(ObjFmtBasic&);
        const char* bytes;
    } cases[] = {
        {"name with space", [](ObjFmtBasic& b) { b.escaped_name("A B"); }, "/A#20B"},
        {"name with # and /", [](ObjFmtBasic& b) { b.escaped_name("a#b/c"); }, "/a#23b#2fc"},
        {"name with high byte", [](ObjFmtBasic& b) { b.escaped_name("\xe9"); }, "/#e9"},
        {"literal parens", [](ObjFmtBasic& b) { b.literal_string("a(b", 3); }, "(a\\(b)"},
        {"literal controls", [](ObjFmtBasic& b) { b.literal_string("\b\t\n\f\r)\\\x01", 8); },
         "(\\b\\t\\n\\f\\r\\)\\\\\x01)"},
        {"text ascii", [](ObjFmtBasic& b) { b.text_string("a(b"); }, "(a\\(b)"},
        {"hex", [](ObjFmtBasic& b) { b.hex_string("\x00\xab\x10", 3); }, "<00ab10>"},
        {"hex integer", [](ObjFmtBasic& b) { b.hex_integer(0x1234, 2); }, "<1234>"},
        {"hex integer 1 byte", [](ObjFmtBasic& b) { b.hex_integer(0x1234, 1); }, "<34>"},
        {"hex utf16",
         [](ObjFmtBasic& b) {
             const std::uint16_t u[] = {0x41, 0xfeff};
             b.hex_utf16(u, 2);
         },
         "<0041feff>"},
    };
    for (const auto& c : cases) {
        StringSink out;
        ObjFmtBasic b(out);
        c.write(b);
        EXPECT_EQ(std::string(c.bytes), out.bytes) << c.what;
    }
}

TEST(TokenWriter, LongHexStringsAreWholeAndLowerCase)
{
    StringSink out;
    std::string data(200, '\xff');
    ObjFmtBasic(out).hex_string(data.data(), data.size());
    EXPECT_EQ("<" + std::string(400, 'f') + ">", out.bytes);
}

TEST(ObjectWriter, NumbersObjectsOnFirstReference)
{
    FakeDoc doc;
    IndirectObjectCallback a(doc, [](ObjFmt& f) { f.basic().integer(1); });
    IndirectObjectCallback b(doc, [&a](ObjFmt& f) { f.reference(a); });
    // b is written first but a was referenced first: a is 1 and b is 2.
    doc.fmt.reference(a);
    b.output();
    a.output();
    EXPECT_EQ("1 0 R2 0 obj1 0 R\nendobj\n\n1 0 obj1\nendobj\n\n", doc.out.bytes);
    // The size is the highest object number plus one, because entry 0 counts as well.
    EXPECT_EQ(3u, doc.xref.size());
    EXPECT_EQ(std::string("1 0 R").size(), doc.xref.at(2).offset);
}

TEST(ObjectWriter, SkipsObjectsWhosePreparationDeclines)
{
    FakeDoc doc;
    // The last callback runs as the preparation step, and its false result must suppress both the
    // bytes and the cross-reference entry, leaving only entry 0 in the table.
    IndirectObjectCallback skipped(
        doc, [](ObjFmt& f) { f.basic().integer(1); }, [] { return false; });
    skipped.output();
    EXPECT_EQ("", doc.out.bytes);
    EXPECT_EQ(1u, doc.xref.size());
}

TEST(GenericDictionaryTest, WritesKeysInByteOrderAndKeepsFirstValue)
{
    FakeDoc doc;
    // The target is never output, since the dictionary needs only its number. It is declared
    // before d because d is given a pointer to it and is destroyed first.
    IndirectObjectCallback target(doc, [](ObjFmt&) {});
    GenericDictionary d(doc);
    d.set_text("Title", "T(1)");
    d.set_text("Title", "ignored");
    d.set_unsigned("Count", 3);
    d.set_bool("Flag", true);
    d.set_raw("Name", "/Value");
    d.set_ref("Ref", &target);
    d.set_raw("Gone", "1");
    d.remove("Gone");
    d.output();
    // d is object 1 (numbered when written), target 2 (numbered when
    // referenced).
    EXPECT_EQ("1 0 obj<</Count 3/Flag true /Name /Value/Ref 2 0 R/Title (T\\(1\\))>>\nendobj\n\n",
              doc.out.bytes);
}

// A line is ten digits of offset, a space, five digits of generation, a space, the type letter, a
// space and a newline, which makes 20 bytes. The entries are set in descending order to show that
// they are written by object number, and 3000000000 lies above the signed 32-bit range.
TEST(XRef, WritesTwentyByteLines)
{
    StringSink out;
    ObjFmtBasic b(out);
    XRefTable t;
    t.set(2, 0, 3000000000u);
    t.set(1, 0, 15);
    // Three bytes ahead of the table make startxref distinguishable from zero: it must hold the
    // position at which the word xref begins.
    b.raw("abc", 3);
    t.write(b);
    EXPECT_EQ(3u, t.startxref());
    EXPECT_EQ(
        "abcxref\n0 3\n"
        "0000000000 65535 f \n"
        "0000000015 00000 n \n"
        "3000000000 00000 n \n",
        out.bytes);
}

TEST(XRef, WritesManyEntriesAcrossBlocks)
{
    StringSink out;
    ObjFmtBasic b(out);
    XRefTable t;
    for (int i = 1; i <= 600; ++i)
        t.set(i, 0, static_cast<std::uint32_t>(i * 10));
    t.write(b);
    std::size_t head = std::string("xref\n0 601\n").size();
    ASSERT_EQ(head + 601 * 20, out.bytes.size());
    EXPECT_EQ("0000006000 00000 n \n", out.bytes.substr(head + 600 * 20));
}

// Entries are packed per block above the block's first offset: offsets
// below it, far above it and of object streams all read back as set.
TEST(XRef, EntriesReadBackWhateverTheirSpread)
{
    XRefTable t;
    // Relative to the first offset, 1000, the others lie 100 below, 16777214 and 16777215 above,
    // and far beyond. The middle two stand on either side of the last step to 0xFFFFFF, the
    // largest distance that fits in 24 bits.
    const std::uint32_t offsets[] = {1000, 900, 1000 + 0xFFFFFE, 1000 + 0xFFFFFF, 4000000000u};
    for (int i = 0; i < 5; ++i)
        t.set(i + 1, 0, offsets[i]);
    t.set(5000, 0, 77);
    t.set(5001, 0, 78);
    // For an object inside an object stream the entry's fields change meaning: offset holds the
    // stream's object number, 12, and generation the index within it, 3. Numbers skipped on the
    // way, such as 4999, read back as free.
    t.set_in_stream(9000, 12, 3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ('n', t.at(std::size_t(i) + 1).type);
        EXPECT_EQ(offsets[i], t.at(std::size_t(i) + 1).offset) << i;
    }
    EXPECT_EQ(77u, t.at(5000).offset);
    EXPECT_EQ(78u, t.at(5001).offset);
    EXPECT_EQ('f', t.at(4999).type);
    EXPECT_EQ('c', t.at(9000).type);
    EXPECT_EQ(12u, t.at(9000).offset);
    EXPECT_EQ(3, t.at(9000).generation);
    EXPECT_EQ(9001u, t.size());
}

// The rows of a cross-reference stream: a middle field as wide as the
// largest offset or object stream number needs, then one byte for the
// index in the stream (0 for the other entries); with the predictor, each
// row behind the Up filter byte and as differences from the row above, so
// that undoing them gives the plain rows back.
TEST(XRef, StreamRowsAreAsWideAsTheLargestOffset)
{
    const struct {
        std::uint32_t offset;
        int width;
    } cases[] = {{200, 1}, {0xFFFF, 2}, {70000, 3}, {4000000000u, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        XRefTable t;
        t.set(1, 0, 15);
        t.set(2, 0, c.offset);
        // Number 3 is left unset, so a free row of zeros must appear between the used ones. Index
        // 255 is the largest that the single last byte can hold.
        t.set_in_stream(4, 2, 255);
        EXPECT_EQ(c.width, t.middle_width());
        StringSink plain, predicted;
        t.write_rows(plain, false);
        t.write_rows(predicted, true);
        // Builds an expected row with the middle field high byte first: 70000 in three bytes is 01
        // 11 70.
        auto row = [&](int type, std::uint32_t v, int last) {
            std::string r(1, char(type));
            for (int k = c.width - 1; k >= 0; --k)
                r += char(v >> (8 * k));
            return r + char(last);
        };
        EXPECT_EQ(row(0, 0, 0) + row(1, 15, 0) + row(1, c.offset, 0) + row(0, 0, 0) +
                      row(2, 2, 255),
                  plain.bytes);
        const std::size_t fields = static_cast<std::size_t>(c.width) + 2;
        // The size is asserted because the loop below indexes into the predicted bytes by row.
        ASSERT_EQ(5 * (fields + 1), predicted.bytes.size());
        std::string undone, above(fields, '\0');
        for (std::size_t r = 0; r < 5; ++r) {
            EXPECT_EQ(2, predicted.bytes[r * (fields + 1)]);
            // The sum is cut to one byte, so differences wrap modulo 256. With offset 200, the
            // free row after it is stored as ff 38 00, and adding that to the row above, 01 c8 00,
            // gives 00 00 00. The variable above then holds the restored row, ready for the next
            // one.
            for (std::size_t k = 0; k < fields; ++k)
                above[k] = char(above[k] + predicted.bytes[r * (fields + 1) + 1 + k]);
            undone += above;
        }
        EXPECT_EQ(plain.bytes, undone);
    }
}
