// Text on pages: the content operators of text output, the font objects
// written at finalize, and documents read back by poppler, qpdf, mupdf, the
// OpenType sanitizer and fontTools.
#include "foundation/text_encoding.h"
#include "foundation/warnings.h"
#include "resources/subset/true_type_reader.h"
#include "support/test_support.h"

#include <folvane/folvane.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace kest;
using testsupport::quote;
using testsupport::run;
using testsupport::scratch_path;

namespace {

// Several expectations below depend on this exact installed file: glyph numbers 36 and 37, the
// family name, StemV 87 and the set of characters the font lacks. Another build of the font can
// change them.
const char k_dejavu_file[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

typedef std::map<std::string, std::string> options;

// The path is for the external readers, the bytes for searches inside the test. The bytes are a
// snapshot read once the document has been finalized and released.
struct written {
    std::string path;
    std::string bytes;
};

// Writes a one-page (or more) document made by draw, uncompressed and
// reproducible unless options say otherwise.
written write_doc(const std::string& name, const options& opts,
                  const std::function<void(IDocument&)>& draw)
{
    profile_ptr profile = create_profile();
    profile->set("info.creation_date", "0");
    profile->set("doc.static_file_id", "1");
    // content_of and objects_with look for plain operators and dictionary text inside streams,
    // which they could not find in compressed data.
    profile->set("doc.compressed", "0");
    profile->set("doc.compression", "zlib");
    // The options go in after the defaults above, so a test can override one of them, as the
    // render test does by setting doc.compressed back to 1.
    for (const auto& o : opts)
        profile->set(o.first.c_str(), o.second.c_str());
    written w;
    w.path = scratch_path(name + ".pdf");
    document_ptr doc = create_file(w.path.c_str(), profile.get());
    draw(*doc);
    doc->finalize_doc();
    // Released before the file is read, so the bytes do not depend on whether the writer closes
    // its output in finalize_doc or in its destructor.
    doc.reset();
    w.bytes = testsupport::read_file(w.path);
    return w;
}

written one_page(const std::string& name, const options& opts,
                 const std::function<void(IDocument&, ICanvas&)>& draw)
{
    return write_doc(name, opts, [&](IDocument& doc) {
        // Expected strings depend on this size: the 200 in the top-down matrix "1 0 0 -1 0 200 cm"
        // is the page height.
        doc.page_start(300, 200);
        draw(doc, doc.page().canvas());
        doc.page_end();
    });
}

// The first content stream of the file: the data of the stream object that
// holds a text object.
std::string content_of(const written& w)
{
    // Streams without a text object or font selection, such as a font program, are normally passed
    // over by the operator test below. A document with no match gives an empty string, which also
    // happens for pages whose text calls were all refused.
    for (const auto& o : testsupport::pdf_objects(w.bytes)) {
        std::size_t s = o.second.find("stream\n");
        if (s == std::string::npos)
            continue;
        // The last "\nendstream" is taken, so the same word inside the data does not cut it short.
        // "stream\n" is 7 characters: with s = 10 and e = 30 the data starts at 17 and is 13 bytes
        // long.
        std::size_t e = o.second.rfind("\nendstream");
        std::string data = o.second.substr(s + 7, e - s - 7);
        if (data.find("BT ") != std::string::npos || data.find("Tf ") != std::string::npos)
            return data;
    }
    return "";
}

// Object bodies whose text contains every needle.
std::vector<std::string> objects_with(const written& w, std::initializer_list<const char*> needles)
{
    // Matching is by plain substring, so needles must repeat the writer's spacing exactly. Bodies
    // include stream data, which lets a needle also find a line of a ToUnicode map in an
    // uncompressed document.
    std::vector<std::string> out;
    for (const auto& o : testsupport::pdf_objects(w.bytes)) {
        bool all = true;
        for (const char* n : needles)
            all = all && o.second.find(n) != std::string::npos;
        if (all)
            out.push_back(o.second);
    }
    return out;
}

std::string trim(std::string s)
{
    // The form feed is stripped because pdftotext ends each page with one.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\f' || s.back() == ' '))
        s.pop_back();
    while (!s.empty() && (s.front() == '\n' || s.front() == ' '))
        s.erase(s.begin());
    return s;
}

// Every file written must pass qpdf's check and render in mupdf.
void check_readers(const written& w)
{
    EXPECT_EQ(testsupport::qpdf_problems(w.path), "") << w.path;
    // The error stream is merged into the output because mutool can report a damaged object, carry
    // on and still exit with 0. Both the status and the text are therefore checked.
    testsupport::run_result r = run("mutool draw -q -o /dev/null " + quote(w.path) + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
}

// Gives the message id of the kest::exception thrown by f, or 0 if f returns normally, so an
// expected nonzero id also fails when nothing is thrown. Other exception types pass through to the
// test framework.
std::uint32_t raised(const std::function<void()>& f, std::string* cause = nullptr)
{
    try {
        f();
    } catch (const kest::exception& e) {
        // The cause is optional. When there is none, the caller's string keeps its earlier value.
        if (cause && e.cause())
            *cause = e.cause()->message();
        return static_cast<std::uint32_t>(e.msg_id());
    }
    return 0;
}

// Collects messages for as long as it lives. The constructor swaps itself in as the sink and the
// destructor puts the former one back, so nested collectors must be destroyed in reverse order of
// creation.
class WarningCollector : public kstd::IMessageSink {
public:
    WarningCollector() { previous_ = kstd::set_message_sink(this); }
    ~WarningCollector() override { kstd::set_message_sink(previous_); }
    // The text is copied into a std::string, so it stays readable after the sender's buffer is
    // gone.
    void message(int id, int, const char* text) override { got.emplace_back(id, text); }
    std::vector<std::pair<int, std::string>> got;

private:
    kstd::IMessageSink* previous_;
};

// The emb, sub and uni fields keep the words "yes" or "no" as pdffonts prints them.
struct pdffonts_row {
    std::string name, type, encoding, emb, sub, uni;
};

std::vector<pdffonts_row> pdffonts(const std::string& path)
{
    testsupport::run_result r = run("pdffonts " + quote(path));
    std::vector<pdffonts_row> rows;
    std::istringstream in(r.out);
    std::string line;
    // The first two lines of the output are the column titles and a row of dashes.
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        // name type... encoding emb sub uni object ID: split from the right.
        std::istringstream f(line);
        std::vector<std::string> t;
        std::string x;
        while (f >> x)
            t.push_back(x);
        // A full row has at least eight words: name, a type of one word, encoding, three flags,
        // and the object and generation numbers.
        if (t.size() < 8)
            continue;
        pdffonts_row row;
        row.name = t[0];
        // The type may be one word or several, so the fixed columns are counted from the end. In
        // "ABCDEF+DejaVuSans CID TrueType Identity-H yes yes yes 7 0" there are 9 words, which
        // puts uni at index 6 and the encoding at index 3.
        row.uni = t[t.size() - 3];
        row.sub = t[t.size() - 4];
        row.emb = t[t.size() - 5];
        row.encoding = t[t.size() - 6];
        // What lies between the name and the encoding is the type. With the 9 words of that
        // example i takes 1 and 2, which gives "CID TrueType".
        for (std::size_t i = 1; i + 6 < t.size(); ++i)
            row.type += (row.type.empty() ? "" : " ") + t[i];
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

// ---------------------------------------------------------------------------
// Content operators.

TEST(TextContent, OperatorsForEachTextCall)
{
    // The content field is compared with the whole stream, including the blank after the last
    // operator, so an extra or missing operator fails the case.
    struct content_case {
        const char* what;
        options opts;
        std::function<void(IDocument&, ICanvas&)> draw;
        const char* content;
    };
    const std::vector<content_case> cases = {
        {"the default font is selected inside the text object",
         {},
         [](IDocument&, ICanvas& c) {
             // Td is written by text_start, but the font selection waits until text is shown and
             // so lands after BT. The positioned calls in the later cases select the font before
             // BT instead.
             c.text_start(10, 20);
             c.text("Hello");
             c.text_end();
         },
         "BT 10 20 Td /fn1 12 Tf (Hello) Tj ET "},
        {"top-down positioned text and line translation",
         {{"doc.topdown", "1"}},
         [](IDocument&, ICanvas& c) {
             // The page matrix turns the y axis over, which would mirror the glyphs. The text
             // matrix 1 0 0 -1 turns them upright again, so a top-down page needs Tm where other
             // pages use Td.
             c.text(10, 20, "A");
             c.text_start(0, 0);
             // Moving 14 down the page comes out as -14, because y points up again inside the
             // flipped text matrix.
             c.text_translate_line(0, 14);
             c.text_end();
         },
         "1 0 0 -1 0 200 cm /fn1 12 Tf BT 1 0 0 -1 10 20 Tm (A) Tj ET BT 1 0 0 -1 0 0 Tm 0 -14 Td "
         "ET "},
        {"kerning of AV",
         {{"text.kerning", "1"}},
         [](IDocument&, ICanvas& c) { c.text(0, 0, "AV"); },
         "/fn1 12 Tf BT 0 0 Td [(A) 70 (V)] TJ ET "},
        {"a caller offset replaces the kerning at its position",
         {{"text.kerning", "1"}},
         [](IDocument&, ICanvas& c) {
             // The font's own kerning for this pair is 70, as the case above shows. The expected
             // 100 proves that the caller's value replaces it; adding the two would give 170.
             const double v[] = {100};
             const int p[] = {1};
             c.text(0, 0, "AV", v, 1, p, 1);
         },
         "/fn1 12 Tf BT 0 0 Td [(A) 100 (V)] TJ ET "},
        {"caller offsets without kerning",
         {},
         [](IDocument&, ICanvas& c) {
             const double v[] = {-50, 30};
             // A position names the character the offset stands in front of: 0 puts -50 before the
             // whole string, 2 puts 30 between b and c.
             const int p[] = {0, 2};
             c.text(0, 0, "abc", v, 2, p, 2);
         },
         "/fn1 12 Tf BT 0 0 Td [ -50 (ab) 30 (c)] TJ ET "},
        {"an offset after the last character",
         {},
         [](IDocument&, ICanvas& c) {
             const double v[] = {10};
             // Position 3 equals the length of "abc" and is the largest one accepted.
             // RefusedArguments checks that 4 is rejected.
             const int p[] = {3};
             c.text(0, 0, "abc", v, 1, p, 1);
         },
         "/fn1 12 Tf BT 0 0 Td [(abc) 10 ] TJ ET "},
        {"text state operators",
         {},
         [](IDocument&, ICanvas& c) {
             c.text_start(1, 2);
             c.text_character_spacing(0.5);
             c.text_word_spacing(1.25);
             c.text_horizontal_scaling(90);
             c.text_rise(-3);
             // The mode letters are accepted in either case: "FS" gives 2, "fsc" gives 6 and "i"
             // gives 3.
             c.text_rendering_mode("FS");
             c.text_rendering_mode("fsc");
             c.text_rendering_mode("i");
             c.text_end();
         },
         "BT 1 2 Td 0.5 Tc 1.25 Tw 90 Tz -3 Ts 2 Tr 6 Tr 3 Tr ET "},
        {"empty texts write nothing",
         {},
         [](IDocument&, ICanvas& c) {
             // A positioned empty text leaves out even its BT and ET, while an explicit text_start
             // and text_end still write theirs. No font is selected in either case.
             c.text(5, 5, "");
             c.text_start(1, 1);
             c.text("");
             c.text_end();
         },
         "BT 1 1 Td ET "},
        {"Symbol keeps its bytes",
         {{"text.encoding", "utf-8"}},
         [](IDocument& d, ICanvas& c) {
             c.text_font(d.font_load("standard;name=Symbol;size=10"));
             // The byte 0xa5 alone is not valid UTF-8, so finding it unchanged in the output shows
             // that the utf-8 text encoding is not applied to Symbol.
             c.text(0, 0, "\xa5\x22");
         },
         "/fn1 10 Tf BT 0 0 Td (\xa5\") Tj ET "},
        {"UTF-8 text in a windows-1252 font",
         {{"text.encoding", "utf-8"}},
         [](IDocument& d, ICanvas& c) {
             c.text_font(d.font_load("standard;name=Helvetica;size=10;enc=windows-1252"));
             // The two UTF-8 bytes c3 a9 are é, which windows-1252 stores as the single byte e9.
             c.text(0, 0, "\xc3\xa9");
         },
         "/fn1 10 Tf BT 0 0 Td (\xe9) Tj ET "},
        {"two sizes of one face share a dictionary",
         {},
         [](IDocument& d, ICanvas& c) {
             // Size belongs to the Tf operator and not to the font dictionary, so both selections
             // use the resource name /fn1.
             c.text_font(d.font_load("standard;name=Courier;size=10"));
             c.text(0, 0, "a");
             c.text_font(d.font_load("standard;name=Courier;size=14"));
             c.text(0, 20, "b");
         },
         "/fn1 10 Tf BT 0 0 Td (a) Tj ET /fn1 14 Tf BT 0 20 Td (b) Tj ET "},
    };
    for (const content_case& c : cases) {
        // Each case gets a document of its own, so font resource names start again at /fn1.
        written w = one_page("content", c.opts, c.draw);
        EXPECT_EQ(content_of(w), c.content) << c.what;
        check_readers(w);
    }
}

TEST(TextContent, RefusedArguments)
{
    struct refusal {
        const char* what;
        std::function<void(IDocument&, ICanvas&)> call;
        // In the cases below 0x10003 goes with malformed arguments, and 0x10001 with calls that
        // the current font or text object state does not permit.
        std::uint32_t message;
    };
    const double v[] = {1, 2};
    // Used twice: with a count of 1 against two offsets it tests the mismatch, and with a count of
    // 2 it tests the order.
    const int descending[] = {2, 1};
    // "abc" has three characters, so 3 would still be valid and 4 is the first position out of
    // range.
    const int beyond[] = {0, 4};
    const int negative[] = {-1, 0};
    const std::vector<refusal> cases = {
        {"offsets and positions differ in number",
         [&](IDocument&, ICanvas& c) { c.text(0, 0, "abc", v, 2, descending, 1); }, 0x10003},
        {"positions that decrease",
         [&](IDocument&, ICanvas& c) { c.text(0, 0, "abc", v, 2, descending, 2); }, 0x10003},
        {"a position past the text",
         [&](IDocument&, ICanvas& c) { c.text(0, 0, "abc", v, 2, beyond, 2); }, 0x10003},
        {"a negative position",
         [&](IDocument&, ICanvas& c) { c.text(0, 0, "abc", v, 2, negative, 2); }, 0x10003},
        {"a bad rendering mode", [](IDocument&, ICanvas& c) { c.text_rendering_mode("ic"); },
         0x10003},
        {"a rendering mode letter", [](IDocument&, ICanvas& c) { c.text_rendering_mode("fx"); },
         0x10003},
        {"an empty rendering mode", [](IDocument&, ICanvas& c) { c.text_rendering_mode(""); },
         0x10003},
        {"glyphs in a standard font",
         [](IDocument&, ICanvas& c) {
             const std::uint16_t g[] = {3};
             c.text_glyphs(0, 0, g, 1);
         },
         0x10001},
        {"text outside a text object", [](IDocument&, ICanvas& c) { c.text("a"); }, 0x10001},
        {"text_end without text_start", [](IDocument&, ICanvas& c) { c.text_end(); }, 0x10001},
        {"a positioned text inside a text object",
         [](IDocument&, ICanvas& c) {
             c.text_start(0, 0);
             c.text(1, 1, "a");
         },
         0x10001},
    };
    for (const refusal& r : cases) {
        std::string content;
        written w = one_page("refused", {}, [&](IDocument& d, ICanvas& c) {
            // The exception is caught inside the drawing callback, so page_end and finalize_doc
            // still run. The document must remain usable after a refused call.
            EXPECT_EQ(raised([&]() { r.call(d, c); }), r.message) << r.what;
            // Leave a valid page behind.
            c.line_width(2);
        });
        EXPECT_EQ(content_of(w).find("TJ"), std::string::npos) << r.what;
    }
}

TEST(TextContent, MultiEncodingRunsDistributeOffsets)
{
    // a (ISO-8859-1), then Ł and b in ISO-8859-2; the offset at 1 sits at
    // the end of the first run.
    written w = one_page("multi", {{"text.kerning", "0"}}, [](IDocument& d, ICanvas& c) {
        // With enc=utf-8 one loaded font stands for several single-byte fonts. The text is split
        // into runs, and each change of code page selects another resource, here /fn1 and then
        // /fn2, inside the same text object.
        c.text_font(d.font_load("standard;name=Helvetica;size=12;enc=utf-8"));
        const double v[] = {40, 20};
        // Positions count characters, not bytes: Ł takes two bytes but is only character 1, so
        // position 2 falls between Ł and b.
        const int p[] = {1, 2};
        c.text(10, 30,
               "a\xc5\x81"
               "b",
               v, 2, p, 2);
        // The plain b needs no new Tf: /fn2 is still selected from the text above and can encode
        // it as well.
        c.text(10, 10, "b");
    });
    EXPECT_EQ(content_of(w),
              "BT 10 30 Td /fn1 12 Tf [(a) 40 ] TJ /fn2 12 Tf [(\xa3) 20 (b)] TJ ET "
              "BT 10 10 Td (b) Tj ET ");
    check_readers(w);
    EXPECT_EQ(trim(testsupport::pdf_text(w.path)),
              "a\xc5\x81"
              "b\nb");
}

// ---------------------------------------------------------------------------
// Font objects.

TEST(FontObjects, StandardFontDictionaries)
{
    written w = one_page("standard", {}, [](IDocument& d, ICanvas& c) {
        // This encoding has a predefined PDF name, so the dictionary refers to WinAnsiEncoding
        // directly and ends there, without a code range or widths.
        c.text_font(d.font_load("standard;name=Helvetica;size=12;enc=windows-1252"));
        c.text(0, 160, "x");
        c.text_font(d.font_load("standard;name=Helvetica-Bold;size=12"));
        c.text(0, 140, "y");
        // This encoding has no predefined PDF name and is written as differences from
        // WinAnsiEncoding. Such a font also carries FirstChar, LastChar and Widths.
        c.text_font(d.font_load("standard;name=Helvetica;size=12;enc=windows-1250"));
        c.text(0, 120, "ABC");
        c.text_font(d.font_load("standard;name=Times-Roman;size=12;enc=windows-1250"));
        // Byte 8c is Ś in windows-1250. It is code 140, the only code shown in this font, so it is
        // both FirstChar and LastChar.
        c.text(0, 100, "\x8c");
        d.font_load("standard;name=Courier;size=12");  // loaded, never selected
    });
    check_readers(w);
    EXPECT_EQ(objects_with(w, {"/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>"}).size(), 1u);
    EXPECT_EQ(objects_with(w, {"<</Type/Font/Subtype/Type1/BaseFont/Helvetica-Bold>>"}).size(), 1u);
    // A font that is loaded but never selected leaves no trace in the file. One that is selected
    // but never shown makes finalize fail, see ReferencedButNeverShown.
    EXPECT_EQ(objects_with(w, {"/Courier"}).size(), 0u);
    std::vector<std::string> encodings =
        objects_with(w, {"/BaseEncoding/WinAnsiEncoding/Differences["});
    ASSERT_EQ(encodings.size(), 1u);
    // The range covers just the codes shown, A (65) to C (67), with one width for each code.
    std::vector<std::string> helvetica = objects_with(
        w, {"/BaseFont/Helvetica/Encoding ", "/FirstChar 65/LastChar 67/Widths[667 667 722 ]>>"});
    EXPECT_EQ(helvetica.size(), 1u);
    std::vector<std::string> times =
        objects_with(w, {"/BaseFont/Times-Roman/Encoding ", "/FirstChar 140/LastChar 140/Widths["});
    EXPECT_EQ(times.size(), 1u);
    // One encoding dictionary serves both fonts.
    std::smatch m1, m2;
    std::regex ref("/Encoding (\\d+) 0 R");
    ASSERT_TRUE(!helvetica.empty() && std::regex_search(helvetica[0], m1, ref));
    ASSERT_TRUE(!times.empty() && std::regex_search(times[0], m2, ref));
    EXPECT_EQ(m1[1], m2[1]);
    EXPECT_EQ(trim(testsupport::pdf_text(w.path)), "x\ny\nABC\n\xc5\x9a");
}

TEST(FontObjects, CompositeTrueTypeFont)
{
    written w = one_page("composite", {{"text.encoding", "utf-8"}}, [](IDocument& d, ICanvas& c) {
        c.text_font(d.font_load((std::string("file=") + k_dejavu_file + ";size=12").c_str()));
        c.text(10, 10, "Hi \xce\xa9\xe3\x81\x82");  // Hi Ω and a character DejaVu lacks
    });
    check_readers(w);
    std::vector<std::string> type0 =
        objects_with(w, {"/Subtype/Type0", "/Encoding/Identity-H", "/ToUnicode "});
    ASSERT_EQ(type0.size(), 1u);
    std::smatch name;
    // A subset font name starts with a tag of six capitals and a plus sign. The full name is
    // captured because the descendant font and the descriptor must carry the same one.
    ASSERT_TRUE(
        std::regex_search(type0[0], name, std::regex("/BaseFont/([A-Z]{6}\\+DejaVuSans)/")));
    std::vector<std::string> cid = objects_with(w, {"/Subtype/CIDFontType2", "/DW "});
    ASSERT_EQ(cid.size(), 1u);
    EXPECT_NE(cid[0].find("/BaseFont/" + name[1].str() + "/"), std::string::npos);
    EXPECT_NE(cid[0].find("/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"),
              std::string::npos);
    // The missing character is glyph 0, first in the W array.
    EXPECT_NE(cid[0].find("/W[0["), std::string::npos) << cid[0];
    std::vector<std::string> descriptor = objects_with(w, {"/Type/FontDescriptor"});
    ASSERT_EQ(descriptor.size(), 1u);
    EXPECT_NE(descriptor[0].find("/FontName/" + name[1].str() + "/"), std::string::npos);
    EXPECT_NE(descriptor[0].find("/FontFile2 "), std::string::npos);
    EXPECT_NE(descriptor[0].find("/FontFamily(DejaVu Sans)/FontWeight 400/FontStretch/Normal"),
              std::string::npos);
    // Of the objects written here, only the embedded font program has this key, so one match means
    // the font was embedded once.
    EXPECT_EQ(objects_with(w, {"/Length1 "}).size(), 1u);
    // ... and has no ToUnicode entry.
    EXPECT_EQ(objects_with(w, {"<0000> <3042>"}).size(), 0u);

    std::vector<pdffonts_row> rows = pdffonts(w.path);
    // The Type0 font and its descendant are two objects but form a single font, which pdffonts
    // lists once.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, name[1].str());
    EXPECT_EQ(rows[0].type, "CID TrueType");
    EXPECT_EQ(rows[0].encoding, "Identity-H");
    EXPECT_EQ(rows[0].emb, "yes");
    EXPECT_EQ(rows[0].sub, "yes");
    EXPECT_EQ(rows[0].uni, "yes");
}

// The text output keeps only the lowest and highest code of each string,
// taken sixteen bytes at a time with the tail as the last sixteen: the
// lowest code of the page inside a block of one string and the highest in
// the tail of another must still make FirstChar and LastChar.
TEST(FontObjects, CodeRangeCoversEveryStringShown)
{
    // The string is 40 bytes with "!" (33) at index 20. That lies in the second full block, 16 to
    // 31, and outside the tail, which covers 24 to 39.
    const std::string block = std::string(20, 'i') + "!" + std::string(19, 'i');
    // The string is 39 bytes with fc (252) at index 37. The full blocks end at 31, so only the
    // tail, 23 to 38, reaches it.
    const std::string tail = std::string(37, 'l') + "\xfc" + "l";
    written w = one_page("code-range", {}, [&](IDocument& d, ICanvas& c) {
        // A Differences encoding: the font dictionary carries the range.
        c.text_font(d.font_load("standard;name=Helvetica;size=10;enc=windows-1250"));
        c.text(10, 100, block.c_str());
        c.text(10, 80, tail.c_str());
    });
    check_readers(w);
    // Widths begins with the entry for FirstChar, so 278 is the width of the exclamation mark.
    EXPECT_EQ(objects_with(w, {"/BaseFont/Helvetica/Encoding ",
                               "/FirstChar 33/LastChar 252/Widths[278 "})
                  .size(),
              1u);
    EXPECT_EQ(trim(testsupport::pdf_text(w.path)),
              block + "\n" + std::string(37, 'l') + "\xc3\xbcl");
}

TEST(FontObjects, SimpleTrueTypeFontEmbeddedWhole)
{
    // Turning fonts.force_cid off together with a single-byte encoding gives a simple TrueType
    // font, embedded whole and so without a subset tag in its name.
    written w = one_page("simple-tt", {{"fonts.force_cid", "0"}}, [](IDocument& d, ICanvas& c) {
        c.text_font(d.font_load(
            (std::string("file=") + k_dejavu_file + ";size=12;enc=windows-1252").c_str()));
        // The lowest code here is the blank, 32, and the highest is é, 233. The euro sign is 128
        // and lies between them.
        c.text(10, 10, "Caf\xe9 \x80");
    });
    check_readers(w);
    std::vector<std::string> dict =
        objects_with(w, {"/Subtype/TrueType/BaseFont/DejaVuSans/FontDescriptor "});
    ASSERT_EQ(dict.size(), 1u);
    EXPECT_NE(dict[0].find("/FirstChar 32/LastChar 233/Encoding/WinAnsiEncoding/Widths["),
              std::string::npos)
        << dict[0];
    const std::string size = std::to_string(testsupport::read_file(k_dejavu_file).size());
    // Length1 must equal the size of the font file on disk, which shows that nothing was cut from
    // it. The temporary string lives until the call has returned, so its c_str() stays valid as a
    // needle.
    EXPECT_EQ(objects_with(w, {("/Length1 " + size).c_str()}).size(), 1u);
    std::vector<pdffonts_row> rows = pdffonts(w.path);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "DejaVuSans");
    EXPECT_EQ(rows[0].type, "TrueType");
    EXPECT_EQ(rows[0].encoding, "WinAnsi");
    EXPECT_EQ(rows[0].emb, "yes");
    EXPECT_EQ(rows[0].sub, "no");
    EXPECT_EQ(trim(testsupport::pdf_text(w.path)), "Caf\xc3\xa9 \xe2\x82\xac");
}

TEST(FontObjects, VersionAndOptions)
{
    const std::string dejavu = std::string("file=") + k_dejavu_file + ";size=10";
    // Version 1.2: composite fonts are refused, a simple TrueType font loads.
    write_doc("v2", {{"doc.version", "2"}}, [&](IDocument& d) {
        // In this version windows-1250 would need a composite font, so the load is refused. The
        // document stays usable, and the windows-1252 load that follows succeeds.
        EXPECT_EQ(raised([&]() { d.font_load((dejavu + ";enc=windows-1250").c_str()); }), 0x3000bu);
        d.page_start(100, 100);
        d.page().canvas().text_font(d.font_load((dejavu + ";enc=windows-1252").c_str()));
        d.page().canvas().text(0, 0, "a");
        d.page_end();
    });
    // Version 1.4: no FontFamily; fonts.embedded 0 still embeds composite
    // TrueType fonts.
    written w = one_page("v4", {{"doc.version", "4"}, {"fonts.embedded", "0"}},
                         [&](IDocument& d, ICanvas& c) {
                             c.text_font(d.font_load(dejavu.c_str()));
                             c.text(0, 0, "a");
                         });
    check_readers(w);
    std::vector<std::string> descriptor = objects_with(w, {"/Type/FontDescriptor"});
    ASSERT_EQ(descriptor.size(), 1u);
    // The same font file does get a FontFamily entry in CompositeTrueTypeFont, which leaves the
    // version at its default.
    EXPECT_EQ(descriptor[0].find("/FontFamily"), std::string::npos);
    EXPECT_NE(descriptor[0].find("/FontFile2 "), std::string::npos);
    EXPECT_NE(descriptor[0].find("/Flags 32/"), std::string::npos) << descriptor[0];
    EXPECT_NE(descriptor[0].find("/StemV 87"), std::string::npos);
}

TEST(FontObjects, ReferencedButNeverShown)
{
    std::string cause;
    profile_ptr profile = create_profile();
    profile->set("info.creation_date", "0");
    document_ptr doc = create_file(scratch_path("unused.pdf").c_str(), profile.get());
    doc->page_start(100, 100);
    // Selecting the font is enough to make it referenced by the page, although no text follows.
    doc->page().canvas().text_font(doc->font_load("standard;name=Helvetica;size=12"));
    doc->page().canvas().line_width(3);
    doc->page().canvas().rectangle(1, 1, 5, 5);
    doc->page().canvas().path_paint("s");
    doc->page_end();
    // Only finalize_doc is inside the try block. An exception from loading the font or drawing the
    // page would escape and fail the test instead of passing for the expected one.
    try {
        doc->finalize_doc();
        ADD_FAILURE() << "finalize succeeded";
    } catch (const kest::exception& e) {
        EXPECT_EQ(e.message(), "Cannot output font Helvetica.");
        // The test must stop here if there is no cause, because the next line dereferences it.
        ASSERT_NE(e.cause(), nullptr);
        EXPECT_EQ(e.cause()->message(), "Font referenced but no characters were used.");
    }
}

TEST(FontObjects, GlyphsShownByIndex)
{
    const std::string dejavu = std::string("file=") + k_dejavu_file + ";size=20";
    // Glyph 36 is A; 5000 is a glyph no character maps to.
    written w = one_page("glyphs", {}, [&](IDocument& d, ICanvas& c) {
        c.text_font(d.font_load(dejavu.c_str()));
        // Glyph numbers are written as two-byte hexadecimal codes: 36 becomes <0024> and 37
        // becomes <0025>.
        const std::uint16_t g[] = {36, 37};
        const double v[] = {-200};
        // Positions count glyphs here, so 1 puts the offset between the two.
        const int p[] = {1};
        c.text_glyphs(10, 10, g, 2, v, 1, p, 1);
    });
    check_readers(w);
    EXPECT_NE(content_of(w).find("[<0024> -200 <0025>] TJ"), std::string::npos) << content_of(w);
    EXPECT_EQ(trim(testsupport::pdf_text(w.path)), "AB");

    written unmapped = one_page("glyphs-unmapped", {}, [&](IDocument& d, ICanvas& c) {
        c.text_font(d.font_load(dejavu.c_str()));
        // The only glyph shown maps to no character, so there is nothing to put in a ToUnicode map
        // and none is written. The font itself must still be embedded and readable.
        const std::uint16_t g[] = {6000};
        c.text_glyphs(10, 10, g, 1);
    });
    check_readers(unmapped);
    EXPECT_EQ(objects_with(unmapped, {"/ToUnicode"}).size(), 0u);
    EXPECT_EQ(objects_with(unmapped, {"/Subtype/Type0"}).size(), 1u);
}

TEST(FontObjects, RestrictedFontIsEmbeddedWithAWarning)
{
    // Installed before the document is made, so a warning is caught whether it comes from loading
    // the font or from finalizing.
    WarningCollector warnings;
    const std::string spec = std::string("file=") + FOLVANE_TESTDATA_DIR +
                             "/fonts/Siyamrupali_1_070ship.fstype2.ttf;size=12";
    written w = one_page("restricted", {}, [&](IDocument& d, ICanvas& c) {
        c.text_font(d.font_load(spec.c_str()));
        c.text(10, 10, "Ab");
    });
    check_readers(w);
    bool seen = false;
    // Other messages may arrive as well. The test needs just one with this id that also names the
    // font family.
    for (const auto& m : warnings.got)
        seen = seen || (m.first == 10218 && m.second.find("Siyam Rupali") != std::string::npos);
    EXPECT_TRUE(seen);
    // The restriction leads to a warning and not to a refusal: the font program is still in the
    // file.
    EXPECT_EQ(objects_with(w, {"/FontFile2 "}).size(), 1u);
}

// ---------------------------------------------------------------------------
// Text through readers.

TEST(TextReaders, PdftotextGivesBackEveryLine)
{
    struct line_case {
        const char* spec;
        const char* text;  // UTF-8
    };
    // One entry of lines keeps a pointer into this string, so it must outlive the vector and stay
    // unmodified.
    const std::string dejavu = std::string("file=") + k_dejavu_file + ";size=11";
    // Literals are broken after a hex escape where the next character could be read as a hex
    // digit: "\x9f" followed directly by e would become one overlong escape.
    const std::vector<line_case> lines = {
        {"standard;name=Helvetica;size=11;enc=windows-1252",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x80\x9e"
         "caf\xc3\xa9\xe2\x80\x9c \xe2\x82\xac"
         "5"},
        {"standard;name=Times-Roman;size=11;enc=windows-1250",
         "P\xc5\x99\xc3\xadli\xc5\xa1 \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88"},
        {"standard;name=Courier;size=11;enc=iso-8859-2",
         "Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 g\xc4\x99\xc5\x9bl\xc4\x85 ja\xc5\xba\xc5\x84"},
        {"standard;name=Helvetica;size=11;enc=utf-8",
         "Stra\xc3\x9f"
         "e \xc5\x81\xc3\xb3"
         "d\xc5\xba \xc5\xa1i\xc5\xab"
         "lys \xce\x91\xce\xb8\xce\xae\xce\xbd\xce\xb1"},
        {dejavu.c_str(),
         "Latin \xc4\x80\xc4\x9b\xc7\x85 \xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 "
         "\xd0\x96\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c "
         "\xe2\x88\x91\xe2\x88\x9a\xe2\x88\x9e\xe2\x89\xa4"},
        // Text of ASCII alone skips both conversions where the font's code
        // page writes it unchanged; Adobe's standard encoding does not for
        // ' and ` (quoteright and quoteleft sit at 0x27 and 0x60).
        {"standard;name=Helvetica;size=11;enc=windows-1252", "Plain ASCII, it's `quoted`"},
        {"standard;name=Times-Roman;size=11", "Plain ASCII, it's `quoted`"},
    };
    written w =
        write_doc("lines", {{"text.encoding", "utf-8"}, {"text.kerning", "1"}}, [&](IDocument& d) {
            d.page_start(595, 400);
            ICanvas& c = d.page().canvas();
            double y = 370;
            // Each line is placed 30 lower than the one before, so the reader returns them in the
            // order of the vector. After seven lines y has gone from 370 to 160.
            for (const line_case& l : lines) {
                c.text_font(d.font_load(l.spec));
                c.text(20, y, l.text);
                y -= 30;
            }
            // Kerned text and text with offsets.
            c.text_font(d.font_load("standard;name=Times-Roman;size=11"));
            c.text(20, y, "AVATAR WAVE Tory");
            // The offsets are thousandths of the font size and must stay small, because a text
            // extractor may take a wide gap for a blank.
            const double v[] = {-60, 45, -30};
            const int p[] = {2, 4, 9};
            c.text(20, y - 30, "Offsets in text", v, 3, p, 3);
            d.page_end();
        });
    check_readers(w);
    std::string expected;
    // Each text is expected back as the same UTF-8 it was given as, whichever code page the font
    // used in between.
    for (const line_case& l : lines)
        expected += std::string(l.text) + "\n";
    expected += "AVATAR WAVE Tory\nOffsets in text";
    EXPECT_EQ(trim(testsupport::pdf_text(w.path)), expected);

    // One row per font dictionary: type, encoding and the embedded and
    // subset flags.
    std::multiset<std::string> rows;
    for (const pdffonts_row& r : pdffonts(w.path)) {
        // The six-letter subset tag is replaced by a fixed word, so the expected rows do not
        // depend on its letters: "ABCDEF+DejaVuSans" becomes "TAG+DejaVuSans".
        std::string name =
            r.name.size() > 7 && r.name[6] == '+' ? "TAG+" + r.name.substr(7) : r.name;
        rows.insert(name + "|" + r.type + "|" + r.encoding + "|" + r.emb + "|" + r.sub);
    }
    EXPECT_EQ(rows, (std::multiset<std::string>{
                        "Helvetica|Type 1|WinAnsi|no|no",
                        "Times-Roman|Type 1|Custom|no|no",
                        "Courier|Type 1|Custom|no|no",
                        "Helvetica|Type 1|Custom|no|no",
                        "Helvetica|Type 1|Custom|no|no",
                        "Helvetica|Type 1|Custom|no|no",
                        "Helvetica|Type 1|Custom|no|no",
                        "TAG+DejaVuSans|CID TrueType|Identity-H|yes|yes",
                        "Times-Roman|Type 1|Standard|no|no",
                    }));
}

TEST(TextReaders, EmbeddedSubsetIsAValidFontThatRenders)
{
    const std::string dejavu = std::string("file=") + k_dejavu_file + ";size=40";
    written w = write_doc("render", {{"text.encoding", "utf-8"}, {"doc.compressed", "1"}},
                          [&](IDocument& d) {
                              d.page_start(300, 100);
                              ICanvas& c = d.page().canvas();
                              c.text_font(d.font_load(dejavu.c_str()));
                              c.text(20, 30, "\xd0\x96\xce\xa9\xc7\x85");  // Ж Ω ǅ
                              d.page_end();
                          });
    check_readers(w);
    // Extract the font program.
    testsupport::run_result show = run("qpdf --show-xref " + quote(w.path));
    std::string font_path = scratch_path("render-font.ttf");
    int font_object = 0;
    // The stream dictionary stays readable in the raw bytes even though this document's streams
    // are compressed, so the key can still be searched for.
    for (const auto& o : testsupport::pdf_objects(w.bytes))
        if (o.second.find("/Length1 ") != std::string::npos)
            font_object = o.first;
    ASSERT_NE(font_object, 0);
    testsupport::run_result extract =
        run("qpdf --show-object=" + std::to_string(font_object) + " --filtered-stream-data " +
            quote(w.path) + " > " + quote(font_path));
    ASSERT_EQ(extract.status, 0) << extract.out;
    std::string font = testsupport::read_file(font_path);
    // In a TrueType font the adjustment field in the head table is chosen so that the checksum of
    // the whole file comes to this constant. A table changed afterwards would break it.
    EXPECT_EQ(resources::truetype::checksum(reinterpret_cast<const std::uint8_t*>(font.data()),
                                            font.size()),
              0xB1B0AFBAu);
    testsupport::run_result ots =
        run("ots-sanitize " + quote(font_path) + " " + quote(font_path + ".ots"));
    EXPECT_EQ(ots.status, 0) << ots.out;
    testsupport::run_result ft =
        run("/usr/bin/python3 " +
            quote(std::string(FOLVANE_SOURCE_DIR) + "/tests/tools/font_report.py") + " " +
            quote(font_path));
    EXPECT_EQ(ft.status, 0) << ft.out;
    // Ж, Ω and ǅ keep their outlines, and so do the components of ǅ (D
    // and zcaron) and of zcaron (z and caron).
    std::map<std::string, std::string> report;
    {
        // Each report line is a key, a blank and a list of values. The list is stored with a blank
        // on both sides, so that a search for " 12 " matches a whole number and not part of 112.
        std::istringstream lines(ft.out);
        std::string line;
        while (std::getline(lines, line))
            report[line.substr(0, line.find(' '))] = " " + line.substr(line.find(' ') + 1) + " ";
    }
    // These are the decimal code points of the three characters shown: U+0416, U+03A9 and U+01C5.
    for (const char* cp : {"1046:", "937:", "453:"}) {
        std::size_t at = report["cmap"].find(std::string(" ") + cp);
        ASSERT_NE(at, std::string::npos) << cp << report["cmap"];
        // Skips the blank and the code point to reach the glyph number. For "1046:" that is at +
        // 6, and the next line cuts at the following blank, which the padding guarantees.
        std::string gid = report["cmap"].substr(at + 1 + std::strlen(cp));
        gid = gid.substr(0, gid.find(' '));
        EXPECT_NE(report["nonempty"].find(" " + gid + " "), std::string::npos) << cp;
    }
    std::istringstream nonempty(report["nonempty"]);
    int count = 0;
    for (std::string g; nonempty >> g;)
        ++count;
    // Seven is the three characters shown, plus D and zcaron, plus z and caron. A lost component
    // lowers the count and an unneeded outline raises it.
    EXPECT_EQ(count, 7) << report["nonempty"];

    // Dark pixels inside the text's box (x 20..~150, y 30..70 from the
    // bottom), none outside.
    testsupport::raster r = testsupport::render_page(w.path, 1, 72);
    int inside = 0, outside = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            unsigned p = r.pixel(x, y);
            // One 8-bit colour channel is enough to tell black text from the white page.
            bool dark = ((p >> 16) & 255) < 128;
            // Raster rows run from the top and the page is 100 high, so the baseline at 30 is row
            // 70. The box covers rows 25 to 80, with some margin around the text.
            bool in_box = x >= 18 && x <= 200 && y >= 100 - 75 && y <= 100 - 20;
            (in_box ? inside : outside) += dark;
        }
    // A lower bound is used because the exact number of dark pixels depends on the renderer's
    // smoothing.
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}
