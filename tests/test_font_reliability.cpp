// Fonts and text under unusual and damaged input: faces of font
// collections, characters a font cannot show, checks made when a font or a
// resource is loaded rather than at finalize, and fonts from the test corpus
// read back through qpdf, poppler, mupdf and Ghostscript.
#include "foundation/messages.h"
#include "foundation/warnings.h"
#include "resources/subset/true_type_reader.h"
#include "support/test_support.h"

#include <folvane/folvane.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace kest;
using testsupport::quote;
using testsupport::run;
using testsupport::scratch_path;

// fontconfig leaks a few hundred bytes once, while it parses its
// configuration files (the second face of the collection is found through
// it); the leak checker of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by its fixed name, hence the C linkage, and ignores
    // leaks whose call stack matches the pattern. In a build without the sanitizer nothing calls
    // it.
    return "leak:libfontconfig.so\n";
}

namespace {

// The tests both load this file by path and read its bytes to make damaged copies, so it has to be
// installed on the machine that runs them.
const char k_dejavu_file[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

typedef std::map<std::string, std::string> options;

// The fixed creation date and file id let two documents be compared byte for byte, and compression
// is off so that the output can be searched as text. The caller's options are set last and
// override these, as the subset tag test does with doc.compressed.
profile_ptr reproducible_profile(const options& opts)
{
    profile_ptr profile = create_profile();
    profile->set("info.creation_date", "0");
    profile->set("doc.static_file_id", "1");
    profile->set("doc.compressed", "0");
    for (const auto& o : opts)
        profile->set(o.first.c_str(), o.second.c_str());
    return profile;
}

// A one-page document drawn by draw, in a scratch file; returns its path.
std::string one_page(const std::string& name, const options& opts,
                     const std::function<void(IDocument&, ICanvas&)>& draw)
{
    profile_ptr profile = reproducible_profile(opts);
    const std::string path = scratch_path(name + ".pdf");
    document_ptr doc = create_file(path.c_str(), profile.get());
    // The page has to be open before draw runs, since draw receives its canvas. The document is
    // passed as well, because fonts and color spaces are loaded from it.
    doc->page_start(300, 200);
    draw(*doc, doc->page().canvas());
    doc->page_end();
    // The file must be complete before the path is returned: callers hand it straight to external
    // readers.
    doc->finalize_doc();
    return path;
}

// Returns the message id of the exception that f throws, or 0 when it returns normally, so
// comparing with 0u checks for success. Exceptions of other types are not caught and fail the
// test.
[[maybe_unused]] std::uint32_t raised(const std::function<void()>& f)
{
    try {
        f();
    } catch (const kest::exception& e) {
        return static_cast<std::uint32_t>(e.msg_id());
    }
    return 0;
}

// Records messages for as long as it lives: the constructor makes it the process's sink and the
// destructor puts the earlier one back. Declare it before the document is written, and destroy
// nested collectors in reverse order, or a sink that no longer exists could be reinstated.
class [[maybe_unused]] WarningCollector : public kstd::IMessageSink {
public:
    WarningCollector() { previous_ = kstd::set_message_sink(this); }
    ~WarningCollector() override { kstd::set_message_sink(previous_); }
    void message(int id, int, const char* text) override { got.emplace_back(id, text); }
    // Keeps the order in which the messages arrived and keeps repeats, so comparing the result
    // with a list checks content, order and count at once.
    std::vector<std::string> texts(int id) const
    {
        std::vector<std::string> t;
        for (const auto& g : got)
            if (g.first == id)
                t.push_back(g.second);
        return t;
    }
    std::vector<std::pair<int, std::string>> got;

private:
    // The sink that was active before this one, kept only to be restored and not owned.
    kstd::IMessageSink* previous_;
};

// The pdffonts columns name, emb and sub of each font, "name emb sub".
[[maybe_unused]] std::vector<std::string> pdffonts(const std::string& path)
{
    testsupport::run_result r = run("pdffonts " + quote(path));
    std::vector<std::string> rows;
    std::istringstream in(r.out);
    std::string line;
    // The first two lines are the column titles and the row of dashes below them.
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::vector<std::string> t;
        for (std::string x; f >> x;)
            t.push_back(x);
        // The type column may hold a space, as in "CID TrueType", so emb and sub are counted from
        // the end, where sub, uni and the two numbers of the object ID follow emb. A row with a
        // one-word type has 8 words: emb is word 3 and sub is word 4, counted from 0.
        if (t.size() >= 8)
            rows.push_back(t[0] + " " + t[t.size() - 5] + " " + t[t.size() - 4]);
    }
    return rows;
}

// The decoded data of the first stream whose dictionary holds key.
[[maybe_unused]] std::string stream_with(const std::string& pdf, const std::string& key)
{
    const std::string bytes = testsupport::read_file(pdf);
    for (const auto& o : testsupport::pdf_objects(bytes)) {
        // Both words are searched in the object's text, so a key with a trailing space, such as
        // "/Length1 ", does not match a longer name.
        if (o.second.find(key) == std::string::npos || o.second.find("stream") == std::string::npos)
            continue;
        const std::string out = scratch_path("stream.bin");
        // qpdf undoes the stream's filters, so callers get the font program itself whether or not
        // the document was compressed.
        run("qpdf --show-object=" + std::to_string(o.first) + " --filtered-stream-data " +
            quote(pdf) + " > " + quote(out));
        return testsupport::read_file(out);
    }
    // Nothing matched. Callers check the size of the result, so an absent stream shows up as a
    // failed expectation.
    return "";
}

// Dark pixels of a page rendered by poppler at 72 dpi.
[[maybe_unused]] int dark_pixels(const std::string& pdf)
{
    testsupport::raster r = testsupport::render_page(pdf, 1, 72);
    int dark = 0;
    // Only the red channel is tested, which is enough for black text on a white page. Callers
    // compare with a low bound, so the count shows that glyphs were painted, not that their shapes
    // are right.
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            dark += ((r.pixel(x, y) >> 16) & 255) < 128;
    return dark;
}

// Removes only what pdftotext appends after the text, line ends and the form feed of the page;
// spaces at the start stay and would fail a comparison.
[[maybe_unused]] std::string trim(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == '\f' || s.back() == ' '))
        s.pop_back();
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Faces of a TrueType collection.

TEST(FontCollections, EachFaceIsSubsetOrEmbeddedAsASingleFont)
{
    struct face_case {
        const char* spec;
        const char* postscript_name;
    };
    const face_case faces[] = {
        {"size=20;file=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "WenQuanYiMicroHei"},
        // The second face of the collection, found by its family name.
        {"size=20;enc=utf-8;name=WenQuanYi Micro Hei Mono", "WenQuanYiMicroHeiMono"},
    };
    for (const face_case& f : faces) {
        // With subsetting the face goes through the subsetter; without it the whole face still has
        // to be taken out of the collection.
        for (const char* subset : {"1", "0"}) {
            SCOPED_TRACE(std::string(f.spec) + " fonts.subset=" + subset);
            const std::string pdf =
                one_page(std::string("ttc-") + subset,
                         {{"text.encoding", "utf-8"}, {"fonts.subset", subset}},
                         [&](IDocument& d, ICanvas& c) {
                             c.text_font(d.font_load(f.spec));
                             c.text(20, 100, "Price \xe4\xb8\xad\xe6\x96\x87 10");
                         });
            EXPECT_EQ(testsupport::qpdf_problems(pdf), "");
            const std::vector<std::string> fonts = pdffonts(pdf);
            ASSERT_EQ(fonts.size(), 1u);
            const bool subset_on = subset[0] == '1';
            // A subset font's name starts with six letters and a plus sign, 7 characters that are
            // cut off before the comparison. A font embedded whole has no such prefix, so its name
            // is compared from the start.
            EXPECT_EQ(fonts[0].substr(subset_on ? 7 : 0),
                      std::string(f.postscript_name) + " yes " + (subset_on ? "yes" : "no"));
            EXPECT_EQ(trim(testsupport::pdf_text(pdf)), "Price \xe4\xb8\xad\xe6\x96\x87 10");
            EXPECT_GT(dark_pixels(pdf), 100);

            // The program is one font, not the collection: the face's own
            // PostScript name, a sound checksum, and a font the OpenType
            // sanitizer accepts.
            const std::string program = stream_with(pdf, "/Length1 ");
            // The table directory of a TrueType font starts with a 12-byte header; a program no
            // longer than that holds no table.
            ASSERT_GT(program.size(), 12u);
            // The version number 1.0 of a TrueType font; a collection would start with "ttcf". The
            // length is given because the literal contains zero bytes.
            EXPECT_EQ(program.substr(0, 4), std::string("\0\1\0\0", 4));
            // The head table holds an adjustment chosen so that the whole font sums to this
            // constant. The sum comes out right only if the adjustment was computed anew for the
            // extracted font.
            EXPECT_EQ(resources::truetype::checksum(
                          reinterpret_cast<const std::uint8_t*>(program.data()), program.size()),
                      0xB1B0AFBAu);
            const std::string font_path = scratch_path("ttc-face.ttf");
            testsupport::write_file(font_path, program);
            testsupport::run_result ots =
                run("ots-sanitize " + quote(font_path) + " " + quote(font_path + ".ots"));
            EXPECT_EQ(ots.status, 0) << ots.out;
            // Name id 6 is the PostScript name. It is read from the embedded program itself, so it
            // can expose a wrong face even if the PDF font dictionary names the right one.
            testsupport::run_result name =
                run("/usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont; "
                    "print(TTFont(sys.argv[1])[\"name\"].getDebugName(6))' " +
                    quote(font_path));
            EXPECT_EQ(trim(name.out), f.postscript_name);
        }
    }
}

// ---------------------------------------------------------------------------
// Characters a font cannot show.

TEST(MissingCharacters, LeftOutOfToUnicodeAndReportedOncePerFontAndCharacter)
{
    // DejaVu Sans has neither the CJK characters nor the bitcoin sign: all
    // three are shown as glyph 0, which used to be mapped to each of them,
    // so that every one extracted as the last ("Price 文文 文 10").
    WarningCollector warnings;
    const std::string pdf =
        one_page("missing", {{"text.encoding", "utf-8"}}, [](IDocument& d, ICanvas& c) {
            c.text_font(d.font_load((std::string("file=") + k_dejavu_file + ";size=12").c_str()));
            // Three characters without a glyph in one call: U+4E2D, U+6587 and U+20BF.
            c.text(10, 150, "Price \xe4\xb8\xad\xe6\x96\x87 \xe2\x82\xbf 10");
            // U+4E2D comes up again in a second text call. It is expected only once in the list
            // below, so the record of reported characters has to outlast a single call.
            c.text(10, 100, "\xe4\xb8\xad again");
        });
    EXPECT_EQ(testsupport::qpdf_problems(pdf), "");
    const std::string text = testsupport::pdf_text(pdf);
    // The missing characters must not be extractable, while the words around them must be, which
    // shows that leaving out glyph 0 does not disturb the other entries.
    EXPECT_EQ(text.find("\xe6\x96\x87"), std::string::npos) << text;
    EXPECT_EQ(text.find("\xe4\xb8\xad"), std::string::npos) << text;
    EXPECT_NE(text.find("Price"), std::string::npos) << text;
    EXPECT_NE(text.find("10"), std::string::npos) << text;
    EXPECT_NE(text.find("again"), std::string::npos) << text;
    // The warnings are expected in the order of first use. The parentheses around the vector keep
    // the commas in its braces from being read as separate macro arguments.
    EXPECT_EQ(
        (std::vector<std::string>{"Character U+4E2D in font DejaVu Sans Book cannot be shown.",
                                  "Character U+6587 in font DejaVu Sans Book cannot be shown.",
                                  "Character U+20BF in font DejaVu Sans Book cannot be shown."}),
        warnings.texts(kstd::warn_character_not_shown));
}

TEST(MissingCharacters, CodePagesReportWhatTheyCannotHold)
{
    // ₿ is in no code page, 中 in none of the standard fonts' candidates;
    // Ť is in windows-1250 and prints.
    struct code_page_case {
        const char* font;
        const char* text;
        // The exact warnings expected, in order; empty when the encoding and the font can show the
        // whole text.
        std::vector<std::string> warned;
    };
    // In the first case C5 A4 is U+0164, which prints, and E2 82 BF is U+20BF, which occurs twice
    // and is reported once. The Cyrillic text is split into two literals because the letter a
    // would otherwise be read as a further hex digit of the escape. The last case repeats the é of
    // the third with an encoding that holds it.
    const code_page_case cases[] = {
        {"standard;name=Helvetica;size=12;enc=windows-1250",
         "\xc5\xa4 \xe2\x82\xbf \xe2\x82\xbf",
         {"Character U+20BF in font Helvetica cannot be shown."}},
        {"standard;name=Times-Roman;size=12;enc=utf-8",
         "a\xe4\xb8\xad\xc5\x81\xe4\xb8\xad",
         {"Character U+4E2D in font Times Roman cannot be shown."}},
        // Adobe's standard encoding, the builtin one, has no é.
        {"standard;name=Helvetica;size=12",
         "\xc3\xa9",
         {"Character U+00E9 in font Helvetica cannot be shown."}},
        // windows-1251 holds Cyrillic; Helvetica has no glyph for it.
        {"standard;name=Helvetica;size=12;enc=windows-1251",
         "\xd0\x94\xd0\x94"
         "a",
         {"Character U+0414 in font Helvetica cannot be shown."}},
        {"standard;name=Helvetica;size=12;enc=windows-1252", "\xc3\xa9", {}},
    };
    for (const code_page_case& c : cases) {
        SCOPED_TRACE(c.font);
        // Created inside the loop, so each case starts with an empty list and sees only its own
        // warnings.
        WarningCollector warnings;
        const std::string pdf =
            one_page("code-page", {{"text.encoding", "utf-8"}}, [&](IDocument& d, ICanvas& cv) {
                cv.text_font(d.font_load(c.font));
                cv.text(10, 100, c.text);
            });
        EXPECT_EQ(testsupport::qpdf_problems(pdf), "");
        EXPECT_EQ(warnings.texts(kstd::warn_character_not_shown), c.warned);
    }
}

TEST(MissingCharacters, IllFormedUtf8FailsOnEveryTextPath)
{
    const std::string dejavu = std::string("file=") + k_dejavu_file + ";size=12";
    // One way for text to reach the decoder: the encoding is named either by the profile or in the
    // font's own specification, and the text is either drawn or only measured.
    struct path_case {
        const char* what;
        std::string font;
        const char* text_encoding;
        bool measure;
    };
    const path_case cases[] = {
        {"simple font in a code page", "standard;name=Helvetica;size=12;enc=windows-1250", "utf-8",
         false},
        {"standard font over UTF-8", "standard;name=Helvetica;size=12;enc=utf-8", "", false},
        {"composite font, text encoding", dejavu, "utf-8", false},
        {"composite font in UTF-8", dejavu + ";enc=utf-8", "", false},
        {"measured in a code page", "standard;name=Helvetica;size=12;enc=windows-1250", "utf-8",
         true},
        {"measured, composite", dejavu, "utf-8", true},
        {"measured, composite in UTF-8", dejavu + ";enc=utf-8", "", true},
    };
    // A lone continuation byte, a truncated sequence, an overlong form.
    for (const char* bad : {"ab\x80", "ab\xe4\xb8", "\xc0\xaf"}) {
        for (const path_case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + testsupport::quote(bad));
            profile_ptr profile = reproducible_profile({{"text.encoding", c.text_encoding}});
            document_ptr doc = create_file(scratch_path("utf8.pdf").c_str(), profile.get());
            doc->page_start(100, 100);
            ICanvas& canvas = doc->page().canvas();
            // The font is loaded outside the checked call: loading has to succeed, and only the
            // use of the text may raise the error.
            IFont* font = doc->font_load(c.font.c_str());
            canvas.text_font(font);
            // Measuring goes through the font alone and drawing through the canvas; both have to
            // report the same message id for the same bad bytes.
            EXPECT_EQ(raised([&]() {
                          if (c.measure)
                              font->advance(bad);
                          else
                              canvas.text(10, 10, bad);
                      }),
                      0x50004u);
        }
    }
}

// ---------------------------------------------------------------------------
// Failures that the loading call can see.

namespace {

// Where a table lies in a font file. A record of 0 means that the table was not found, which is
// unambiguous because the first record starts at byte 12.
struct table_location {
    std::size_t record = 0;  // position of the table record
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// Walks the table directory of a single font: the table count is at byte 4 and the 16-byte records
// follow from byte 12, each with tag, checksum, offset and length. The third record, i = 2, is at
// 12 + 32 = 44, with its offset at 52 and its length at 56. The file must be complete, since the
// count is taken as it stands.
table_location find_table(const std::string& font, const char* tag)
{
    const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(font.data());
    const std::uint32_t tables = resources::truetype::get_u16(p + 4);
    for (std::uint32_t i = 0; i < tables; ++i) {
        const std::size_t r = 12 + 16 * i;
        if (font.compare(r, 4, tag) == 0)
            return table_location{r, resources::truetype::get_u32(p + r + 8),
                                  resources::truetype::get_u32(p + r + 12)};
    }
    return table_location{};
}

// Overwrites four existing bytes with v, highest byte first as fonts and ICC profiles store
// numbers: 100 becomes 00 00 00 64. The string is not extended, so it must already reach at + 4.
void put_u32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// Recomputes the checksum in the record of a table after its bytes changed.
void fix_checksum(std::string& font, const char* tag)
{
    // The table's bytes must be changed before this runs, since the sum is taken over the current
    // contents. Its offset and length come from the record and stay as they are. The adjustment in
    // the head table is not touched.
    const table_location t = find_table(font, tag);
    put_u32(font, t.record + 4,
            resources::truetype::checksum(
                reinterpret_cast<const std::uint8_t*>(font.data()) + t.offset, t.length));
}

}  // namespace

TEST(LoadChecks, DamagedFontIsRefusedByFontLoad)
{
    // DejaVu Sans (long loca offsets) with one fault each. FreeType opens
    // them all; the subsetter could not read them, and finalize used to
    // fail after every page was written.
    const std::string font = testsupport::read_file(k_dejavu_file);
    // The positions are taken from the undamaged font. They hold for each copy too, because the
    // faults overwrite bytes in place and move no table.
    const table_location head = find_table(font, "head");
    const table_location loca = find_table(font, "loca");
    const table_location glyf = find_table(font, "glyf");
    const table_location maxp = find_table(font, "maxp");
    // A missing table would have offset 0, and the faults would then be written into the font's
    // header.
    ASSERT_NE(loca.record, 0u);
    struct damage_case {
        const char* what;
        std::function<void(std::string&)> damage;
        std::uint32_t message;
    };
    // The head magic starts at byte 12 of that table, and flipping one bit is enough to spoil it.
    // Byte 4 of the file is the high byte of the table count, so setting it to FF claims at least
    // 65280 tables. Neither case corrects a checksum; the others do, so that the error comes from
    // the fault itself and not from a checksum that no longer matches.
    const damage_case cases[] = {
        {"bad head magic", [&](std::string& f) { f[head.offset + 12] ^= 0x10; }, 0x20015u},
        {"loca past glyf",
         [&](std::string& f) {
             // The last loca entry marks the end of the last glyph, here set 64 bytes beyond the
             // end of glyf.
             put_u32(f, loca.offset + loca.length - 4, glyf.length + 64);
             fix_checksum(f, "loca");
         },
         0x2001fu},
        {"loca going back",
         [&](std::string& f) {
             // With four bytes per entry, byte 40 is entry 10. Its huge value makes entry 11
             // smaller than the one before it, so glyph 10 would have a negative length.
             put_u32(f, loca.offset + 40, 0x7FFFFFF0);
             fix_checksum(f, "loca");
         },
         0x2001fu},
        {"numGlyphs beyond the data",
         [&](std::string& f) {
             // Bytes 4 and 5 of maxp hold the glyph count. 65535 glyphs would need 65536 loca
             // entries, far more than the table has.
             f[maxp.offset + 4] = '\xff';
             f[maxp.offset + 5] = '\xff';
             fix_checksum(f, "maxp");
         },
         0x2001fu},
        {"too many tables", [&](std::string& f) { f[4] = '\xff'; }, 0x2001cu},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so faults do not add up from one case to the next.
        std::string damaged = font;
        c.damage(damaged);
        const std::string path = scratch_path("damaged.ttf");
        testsupport::write_file(path, damaged);
        profile_ptr profile = reproducible_profile({});
        const std::string pdf = scratch_path("damaged.pdf");
        document_ptr doc = create_file(pdf.c_str(), profile.get());
        doc->page_start(100, 100);
        ICanvas& canvas = doc->page().canvas();
        // This font is set before the failing load, and the text drawn afterwards relies on it
        // still being the current one.
        canvas.text_font(doc->font_load("standard;name=Helvetica;size=10"));
        EXPECT_EQ(raised([&]() { doc->font_load(("file=" + path + ";size=10").c_str()); }),
                  c.message);
        // The document goes on.
        canvas.text(10, 10, "abc");
        // Finishing the page and the document, and passing qpdf, shows that the refused font left
        // no half-written objects behind.
        doc->page_end();
        doc->finalize_doc();
        EXPECT_EQ(testsupport::qpdf_problems(pdf), "");
    }
}

TEST(LoadChecks, FontThatCannotBeSubsetIsEmbeddedWholeWithAWarning)
{
    // A wrong checksum in the name table: readers do not mind, the
    // subsetter does.
    std::string font = testsupport::read_file(k_dejavu_file);
    // Bytes 4 to 7 of a table record are the checksum, so this flips the lowest bit of the stored
    // sum and leaves the name table itself intact.
    font[find_table(font, "name").record + 7] ^= 1;
    const std::string path = scratch_path("bad-name-checksum.ttf");
    testsupport::write_file(path, font);
    // Has to exist before the document is made, since the warning is raised while one_page runs.
    WarningCollector warnings;
    const std::string pdf = one_page("whole", {}, [&](IDocument& d, ICanvas& c) {
        c.text_font(d.font_load(("file=" + path + ";size=20").c_str()));
        c.text(10, 100, "Whole");
    });
    EXPECT_EQ(testsupport::qpdf_problems(pdf), "");
    // No prefix in the name and "no" in the last column: the font is embedded but not marked as a
    // subset.
    EXPECT_EQ(pdffonts(pdf), std::vector<std::string>{"DejaVuSans yes no"});
    EXPECT_EQ(trim(testsupport::pdf_text(pdf)), "Whole");
    EXPECT_GT(dark_pixels(pdf), 50);
    EXPECT_EQ(
        warnings.texts(kstd::warn_font_not_subset),
        std::vector<std::string>{"Font DejaVu Sans Book cannot be subset and is embedded whole."});
    // The embedded program is as long as the file that was loaded, so no table was dropped or
    // trimmed.
    EXPECT_EQ(stream_with(pdf, "/Length1 ").size(), font.size());
}

TEST(SubsetTags, EqualInputGivesEqualBytesWhateverTheRandomGenerator)
{
    // Seeds the C generator, writes a document and returns all its bytes. Date and file id are
    // fixed by the profile, so only the seed, the file name and the text can differ between calls.
    auto write = [](const char* name, unsigned seed, const char* text) {
        std::srand(seed);
        return testsupport::read_file(
            one_page(name, {{"doc.compressed", "1"}}, [&](IDocument& d, ICanvas& c) {
                c.text_font(
                    d.font_load((std::string("file=") + k_dejavu_file + ";size=12").c_str()));
                c.text(10, 100, text);
            }));
    };
    const std::string a = write("tag-a", 1, "Same text");
    const std::string b = write("tag-b", 2, "Same text");
    const std::string c = write("tag-c", 1, "Other text");
    // Seeds 1 and 2 and two file names, yet equal bytes: neither the generator nor the path finds
    // its way into the output.
    EXPECT_EQ(a, b);
    auto tag = [](const std::string& pdf) {
        // "/FontName/" has 10 characters; the 7 after it are the six letters and the plus sign. An
        // absent name gives an empty string.
        const std::size_t at = pdf.find("/FontName/");
        return at == std::string::npos ? std::string() : pdf.substr(at + 10, 7);
    };
    // Checked first, because an empty tag on one side would satisfy the comparison that follows.
    EXPECT_EQ(tag(a).size(), 7u);
    // Documents a and c share the seed but not the text, so the difference has to come from the
    // glyphs used.
    EXPECT_NE(tag(a), tag(c));
}

TEST(LoadChecks, ColorSpaceHandleThatNamesNothingIsRefusedByTheCall)
{
    profile_ptr profile = reproducible_profile({});
    const std::string pdf = scratch_path("handles.pdf");
    document_ptr doc = create_file(pdf.c_str(), profile.get());
    // Loaded before the loop so that the first bad handle can be derived from one that is known to
    // exist.
    const int srgb = doc->color_space_load("srgb");
    doc->page_start(100, 100);
    ICanvas& c = doc->page().canvas();
    // A position beyond the registry, another family at a known position,
    // family bits that are no device space.
    for (int bad : {srgb + 512, 32 + 512, 3, 16}) {
        SCOPED_TRACE(bad);
        // Both ways of setting a color space have to check the handle at once, the plain one and
        // the one for uncolored patterns.
        EXPECT_EQ(raised([&]() { c.color_space("f", bad); }), 0x10002u);
        EXPECT_EQ(raised([&]() { c.color_space_pattern_uncolored("s", bad); }), 0x10002u);
    }
    for (int good : {1, 2, 4, srgb})
        EXPECT_EQ(raised([&]() { c.color_space("fs", good); }), 0u) << good;
    // The last good handle set was srgb, so a color of three components fits. Painting with it
    // shows that the refused calls did not leave the canvas with an unusable color space.
    c.color("f", 0.5, 0.2, 0.1);
    c.rectangle(10, 10, 50, 50);
    c.path_paint("f");
    doc->page_end();
    doc->finalize_doc();
    EXPECT_EQ(testsupport::qpdf_problems(pdf), "");
}

TEST(LoadChecks, CalculatorProgramSyntaxIsCheckedByTheLoad)
{
    profile_ptr profile = reproducible_profile({});
    document_ptr doc = create_file(scratch_path("type4.pdf").c_str(), profile.get());
    struct program_case {
        const char* func;
        bool valid;
    };
    // The cases for if and ifelse count the blocks before the operator: if takes one and ifelse
    // takes two, and a block too many is refused just like one too few. "{ {1} {0} if }" therefore
    // fails, while "{0.5 gt {1} {0} ifelse}" passes. The long program lists operators to check
    // that each name is known, without regard to what the stack would hold.
    const program_case cases[] = {
        {"{dup mul}", true},
        {"{ 2 copy gt {exch} if pop }", true},
        {"{0.5 gt {1} {0} ifelse}", true},
        {"{-.5 add 1.5e2 mul 3 -1 roll % a comment\n pop}", true},
        {"{abs atan ceiling cos cvi cvr div exp floor idiv ln log mod neg round sin sqrt sub "
         "truncate and bitshift eq false ge gt le lt ne not or true xor copy dup exch index pop "
         "roll}",
         true},
        {"{dup foo}", false},      // unknown operator
        {"{dup mul", false},       // not closed
        {"dup mul}", false},       // not a block
        {"{dup mul}}", false},     // a brace too many
        {"{dup mul} pop", false},  // text after the program
        {"{ {1} }", false},        // a block without if
        {"{ 1 if }", false},       // if without its block
        {"{ {1} {0} if }", false},
        {"{ {1} ifelse }", false},
        {"{ {1} {0} {2} ifelse }", false},
        {"{1..2 mul}", false},  // not a number
        {"{1e mul}", false},
    };
    for (const program_case& c : cases) {
        SCOPED_TRACE(c.func);
        const std::string spec = std::string("domain=0,1; range=0,1; func=") + c.func;
        EXPECT_EQ(raised([&]() { doc->function_4_load(spec.c_str()); }), c.valid ? 0u : 0x30015u);
    }
    // Deep nesting is checked without recursion.
    std::string deep(100000, '{');
    // Each outer level wraps the block inside it and ends with if, so the program stays valid at
    // any depth; with one level it would read "{{1} if}". At 100000 levels a checker that called
    // itself for each brace could exhaust the stack.
    deep += "{1}";
    for (int i = 0; i < 100000; ++i)
        deep += " if}";
    EXPECT_EQ(
        raised([&]() { doc->function_4_load(("domain=0,1; range=0,1; func=" + deep).c_str()); }),
        0u);
}

TEST(LoadChecks, FileThatIsNoIccProfileIsRefusedByTheLoad)
{
    const std::string srgb =
        testsupport::read_file(std::string(FOLVANE_SOURCE_DIR) + "/data/icc/sRGB.icc");
    // An ICC header takes 128 bytes. The edits below need it to be there, and an empty string from
    // a file that was not found stops the test here.
    ASSERT_GT(srgb.size(), 128u);
    std::string bad_signature = srgb, too_large = srgb, too_small = srgb;
    // Bytes 36 to 39 of the header hold the signature 'acsp'; changing the first of them is enough
    // to spoil it.
    bad_signature[36] = 'x';
    // The first four bytes are the profile's own size. One byte more than the file has makes it
    // look cut off, while 100 is less than the header alone.
    put_u32(too_large, 0, static_cast<std::uint32_t>(srgb.size() + 1));
    put_u32(too_small, 0, 100);
    struct profile_case {
        const char* what;
        std::string bytes;
        std::uint32_t message;
    };
    const profile_case cases[] = {
        {"a profile", srgb, 0},
        {"ten bytes", "0123456789", 0x10003u},
        {"no 'acsp'", bad_signature, 0x10003u},
        {"a size the file does not hold", too_large, 0x10003u},
        {"a size below the header", too_small, 0x10003u},
    };
    profile_ptr profile = reproducible_profile({});
    document_ptr doc = create_file(scratch_path("icc.pdf").c_str(), profile.get());
    for (const profile_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = scratch_path("profile.icc");
        testsupport::write_file(path, c.bytes);
        EXPECT_EQ(raised([&]() {
                      doc->color_space_load(("icc; components=3; profile=" + path).c_str());
                  }),
                  c.message);
    }
}

// ---------------------------------------------------------------------------
// Numbers and handles that would make an invalid file.

TEST(InvalidArguments, RefusedByTheCallAndTheDocumentGoesOn)
{
    profile_ptr profile = reproducible_profile({});
    const std::string pdf = scratch_path("arguments.pdf");
    document_ptr doc = create_file(pdf.c_str(), profile.get());
    // A second document, there only to supply a font that does not belong to the first.
    document_ptr other = create_file(scratch_path("other.pdf").c_str(), profile.get());
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN fails every ordered comparison, and -0.0 compares equal to 0, so neither is caught by a
    // test for values below zero. Infinity is positive and needs a check of its own. Width and
    // height are each covered.
    const std::pair<double, double> sizes[] = {{0, 100},   {100, -1},   {inf, 100},
                                               {100, nan}, {-inf, 100}, {-0.0, 5}};
    for (const auto& s : sizes)
        EXPECT_EQ(raised([&]() { doc->page_start(s.first, s.second); }), 0x10003u)
            << s.first << " x " << s.second;
    // Font sizes that are not positive; 0 stays "not specified".
    for (const char* size : {"-8", "-0.5"})
        EXPECT_EQ(raised([&]() {
                      doc->font_load((std::string("standard;name=Helvetica;size=") + size).c_str());
                  }),
                  0x10003u)
            << size;
    // A size of 0 is refused with another message than a negative one, since it counts as a size
    // that was not given.
    EXPECT_EQ(raised([&]() { doc->font_load("standard;name=Helvetica;size=0"); }), 0x20025u);

    doc->page_start(300, 200);
    ICanvas& c = doc->page().canvas();
    IFont* dejavu = doc->font_load((std::string("file=") + k_dejavu_file + ";size=12").c_str());
    IFont* foreign = other->font_load("standard;name=Helvetica;size=12");
    // Tried before any font of this document is set. The font is usable in its own document, so
    // the refusal concerns only where it belongs.
    EXPECT_EQ(raised([&]() { c.text_font(foreign); }), 0x10003u);
    c.text_font(dejavu);
    // Glyph numbers count from 0, so 6252 is the last one of 6253 and 6253 is the first that does
    // not exist.
    const std::uint16_t glyphs_ok[] = {36, 37, 6252};  // DejaVu Sans has 6253 glyphs
    // The first glyph is valid and the second is not; the whole call has to fail, not just the
    // part after the good glyph.
    const std::uint16_t glyphs_bad[] = {36, 6253};
    const std::uint16_t glyphs_max[] = {0xFFFF};
    EXPECT_EQ(raised([&]() { c.text_glyphs(10, 150, glyphs_bad, 2); }), 0x10003u);
    EXPECT_EQ(raised([&]() { c.text_glyphs(10, 150, glyphs_max, 1); }), 0x10003u);
    c.text_glyphs(10, 100, glyphs_ok, 3);
    // Palette entries are bytes.
    EXPECT_EQ(raised([&]() { doc->color_space_load("rgb; palette=255,0,256"); }), 0x10003u);
    doc->page_end();
    doc->finalize_doc();
    EXPECT_EQ(testsupport::qpdf_problems(pdf), "");
    const std::string text = testsupport::pdf_text(pdf);
    // Glyphs 36 and 37 extract as A and B although they were passed as numbers, so a code point is
    // found for glyphs used without text too.
    EXPECT_NE(text.find("AB"), std::string::npos) << text;
}

// ---------------------------------------------------------------------------
// Kerning in single-byte code pages.

TEST(CodePageKerning, DrawnAsWideAsMeasured)
{
    // The text is drawn in one TJ (or Tj) of its own: the drawn width is
    // the characters' own advances less the adjustments of the array.
    struct kerning_case {
        const char* font;
        // Kept apart so that each character can be measured alone, where there is no pair to kern,
        // and also joined into the text that is drawn.
        std::vector<const char*> characters;  // UTF-8, one character each
    };
    const kerning_case cases[] = {
        {"standard;name=Helvetica;size=12;enc=windows-1250", {"A", "\xc5\xa4"}},  // AŤ
        // Ŕ is 0xC0 in windows-1250, the code point of À, whose pairs
        // differ from Ŕ's.
        {"standard;name=Helvetica;size=12;enc=windows-1250", {"\xc5\x94", "V", "A", "W"}},
        {"standard;name=Times-Roman;size=12;enc=ISO-8859-2", {"A", "\xc5\xa4", "\xc5\xbd", "o"}},
        // Over UTF-8 the pair must fall in one run (one code page): kerning
        // applies within runs.
        {"standard;name=Helvetica;size=12;enc=utf-8", {"\xc5\xa4", "A"}},
        {"standard;name=Helvetica-Bold;size=10;enc=windows-1252", {"A", "V", "T", "o"}},
        {"standard;name=Times-Italic;size=9;enc=macintosh", {"\xc3\x84", "V", "\xc3\x85", "T"}},
    };
    for (const kerning_case& c : cases) {
        std::string text;
        for (const char* ch : c.characters)
            text += ch;
        SCOPED_TRACE(std::string(c.font) + " " + text);
        double measured = 0, unkerned = 0;
        const std::string pdf =
            one_page("kerning", {{"text.kerning", "1"}, {"text.encoding", "utf-8"}},
                     [&](IDocument& d, ICanvas& cv) {
                         IFont* font = d.font_load(c.font);
                         // Kerning is on in the profile, so this advance includes the pair
                         // adjustments, while the sum over the single characters below does not.
                         measured = font->advance(text.c_str());
                         for (const char* ch : c.characters)
                             unkerned += font->advance(ch);
                         cv.text_font(font);
                         cv.text(10, 100, text.c_str());
                     });
        const std::string content = testsupport::qdf_text(pdf);
        double adjustments = 0;
        // The search starts at the first text object, so brackets earlier in the file are not
        // taken for the array. If no array is found, the adjustments stay 0 and the comparison of
        // the widths below fails.
        const std::size_t open = content.find('[', content.find("BT"));
        const std::size_t close = content.find("] TJ", open);
        if (open != std::string::npos && close != std::string::npos) {
            // Numbers outside the strings of the array (no string holds a
            // parenthesis here).
            const std::string array = content.substr(open + 1, close - open - 1);
            bool in_string = false;
            std::string number;
            // The added space ends a number that stands last in the array. For "(A) 74 (V)" the
            // letters are skipped as string contents, the space after 74 adds it to the sum, and
            // no further number follows.
            for (char ch : array + " ") {
                // Literal strings, or hexadecimal ones as qpdf writes them.
                if (ch == '(' || ch == ')' || ch == '<' || ch == '>') {
                    in_string = ch == '(' || ch == '<';
                    continue;
                }
                if (in_string)
                    continue;
                if (ch == ' ') {
                    if (!number.empty())
                        adjustments += std::stod(number);
                    // Cleared at each space, so that digits of two neighbouring numbers do not run
                    // together.
                    number.clear();
                } else {
                    number += ch;
                }
            }
        }
        // 5 is the length of "size="; stod stops at the semicolon or at the end of the
        // specification.
        const double size =
            std::stod(std::string(c.font).substr(std::string(c.font).find("size=") + 5));
        // Without this check a text that was not kerned at all would pass, since the next
        // comparison would hold with an adjustment of 0.
        EXPECT_LT(measured, unkerned);
        // Numbers in a TJ array are thousandths of the font size and are subtracted from the
        // position. At size 12 an adjustment of 74 makes the text 0.888 narrower.
        EXPECT_NEAR(unkerned - adjustments * size / 1000, measured, 1e-9) << content;
    }
}

// ---------------------------------------------------------------------------
// Lab spaces.

TEST(LabSpaces, GhostscriptPaintsTheColorWithOrWithoutAGivenRange)
{
    // Without /Range Ghostscript painted every Lab color white.
    for (const char* spec :
         {"cielab; white=0.9505,1.089", "cielab; white=0.9505,1.089; range=-100,100,-100,100"}) {
        SCOPED_TRACE(spec);
        const std::string pdf = one_page("lab", {}, [&](IDocument& d, ICanvas& c) {
            c.color_space("f", d.color_space_load(spec));
            c.color("f", 50, 60, 40);  // a red
            // Covers the whole page of 300 by 200, so the pixel in the middle is sure to be
            // painted.
            c.rectangle(0, 0, 300, 200);
            c.path_paint("f");
        });
        const std::string ppm = pdf + ".gs.ppm";
        // At 10 dpi the page is only about 42 by 28 pixels, enough to read one color. The error
        // output is joined to the normal one, so a warning fails the check for empty output even
        // if the exit status is 0.
        testsupport::run_result gs =
            run("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=ppmraw -r10 -sOutputFile=" + quote(ppm) +
                " " + quote(pdf) + " 2>&1");
        ASSERT_EQ(gs.status, 0) << gs.out;
        EXPECT_EQ(gs.out, "");
        // Ghostscript puts a comment line into the header.
        std::string bytes = testsupport::read_file(ppm);
        const std::size_t comment = bytes.find("\n#");
        // Only a comment right after the format line is removed; a later match could be pixel
        // data. In "P6\n# x\n42 28" the line break before the comment is at 2 and the one after it
        // at 6, so 4 bytes go, starting at 3, and the size follows the format line directly.
        if (comment != std::string::npos && comment < 8)
            bytes.erase(comment + 1, bytes.find('\n', comment + 1) - comment);
        testsupport::write_file(ppm, bytes);
        const testsupport::raster r = testsupport::read_ppm(ppm);
        const unsigned p = r.pixel(r.width / 2, r.height / 2);
        // Red has to be strong and green weak. A white page would pass the first check but fail
        // the second with a green of 255.
        EXPECT_GT((p >> 16) & 255, 150u) << std::hex << p;
        EXPECT_LT((p >> 8) & 255, 120u) << std::hex << p;
        // The range has to be written in both cases, also for the specification that does not give
        // one.
        EXPECT_NE(testsupport::qdf_text(pdf).find("/Range [\n"), std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// Messages of font loading.

TEST(FontLoadMessages, NameTheFileAndWhatWasWrong)
{
    const std::string text = scratch_path("not-a-font.ttf");
    testsupport::write_file(text, "This is plain text, not a font.\n");
    // FreeType accepts this file, so the error has to come from a later check of the outline
    // format than that of the plain text file.
    const std::string bdf =
        std::string(FOLVANE_TESTDATA_DIR) + "/fonts/pillow-fuzz_font-5203009437302784.ttf";
    struct message_case {
        std::string path;
        std::string first_line;
    };
    const message_case cases[] = {
        {text, "06-20013 FreeType call failed with code 2 (unknown file format)."},
        // A bitmap font FreeType reads, but no TrueType or CFF outlines.
        {bdf, "04-20011 Unknown font format."},
    };
    profile_ptr profile = reproducible_profile({});
    document_ptr doc = create_file(scratch_path("messages.pdf").c_str(), profile.get());
    for (const message_case& c : cases) {
        const std::string described = testsupport::failure(
            [&]() { doc->font_load(("file=" + c.path + ";size=10").c_str()); });
        // The second line carries the path passed to font_load, so a user who loads several fonts
        // can tell which one failed.
        EXPECT_EQ(described, c.first_line + "\nio obj: " + c.path + "\n");
    }
}

// ---------------------------------------------------------------------------
// The font corpus: damaged and unusual fonts through the public API.

namespace {

// What the readers say about a file; empty when all four accept it.
std::string reader_problems(const std::string& pdf)
{
    // Problems are gathered from all readers instead of stopping at the first, so one failure
    // shows everything known about the file.
    std::string problems = testsupport::qpdf_problems(pdf);
    const std::string q = quote(pdf);
    // The commands differ in how they show failure. pdftoppm writes the image to its output, so
    // both streams are dropped and the word "failed" stands for a bad exit status. The others
    // print their messages, which count as problems even when the status is 0.
    const struct {
        const char* name;
        std::string command;
    } readers[] = {
        {"pdftotext", "pdftotext " + q + " /dev/null 2>&1"},
        {"pdftoppm", "pdftoppm -r 20 " + q + " > /dev/null 2>&1 || echo failed"},
        // mutool warns that it was built without a color engine.
        {"mutool", "mutool draw -q -o /dev/null " + q + " 2>&1 | grep -v 'ICC support'"},
        {"gs", "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage " + q + " 2>&1"},
    };
    for (const auto& r : readers) {
        testsupport::run_result out = run(r.command);
        // The status of a pipeline is that of its last command, and grep -v returns 1 when no line
        // is left. For mutool that is the good case, so only its remaining output is judged.
        if ((out.status != 0 && std::string(r.name) != "mutool") || !out.out.empty())
            problems += std::string(r.name) + ": " + out.out;
    }
    return problems;
}

}  // namespace

TEST(FontCorpus, EachFontGivesACataloguedErrorOrAFileEveryReaderAccepts)
{
    const std::string dir = std::string(FOLVANE_TESTDATA_DIR) + "/fonts/";
    const char* const fonts[] = {
        "Siyamrupali_1_070ship.fstype2.ttf",
        "CBDTTestFont.ttf",
        "pillow-fuzz_font-5203009437302784.ttf",
        "pillow-oom-4da0210e.ttf",
        "pillow-oom-e8e927ba.ttf",
        "AdobeVFPrototype.ttf",
        "OpenSans.woff2",
    };
    // Composite subset, composite whole, and a simple TrueType font.
    const options variants[] = {
        {},
        {{"fonts.subset", "0"}},
        {{"fonts.force_cid", "0"}},
    };
    int written = 0, refused = 0;
    for (const char* name : fonts) {
        for (const options& opts : variants) {
            SCOPED_TRACE(std::string(name) + (opts.empty() ? "" : " " + opts.begin()->first));
            options all = opts;
            // Set on a copy for every variant because the text below is UTF-8; the variant itself
            // stays unchanged, so the trace names only its own option.
            all["text.encoding"] = "utf-8";
            profile_ptr profile = reproducible_profile(all);
            const std::string pdf = scratch_path("corpus.pdf");
            document_ptr doc = create_file(pdf.c_str(), profile.get());
            doc->page_start(300, 200);
            ICanvas& c = doc->page().canvas();
            // Draws the font's file name in a standard font first, so the page has text and a font
            // even if the corpus font is refused.
            c.text_font(doc->font_load("standard;name=Helvetica;size=10"));
            c.text(10, 180, name);
            // Holds a clone because the caught exception ends with its handler, while the checks
            // on it come afterwards.
            std::unique_ptr<kest::exception> failure;
            // Set before each step, so after an exception it names the call that threw.
            const char* stage = "font_load";
            try {
                IFont* font = doc->font_load(("file=" + dir + name + ";size=14").c_str());
                stage = "text";
                c.text_font(font);
                c.text(10, 100, "Hello \xc3\xa9\xe2\x82\xac");
                stage = "page_end";
                doc->page_end();
                stage = "finalize_doc";
                doc->finalize_doc();
            } catch (const kest::exception& e) {
                failure.reset(e.clone());
            }
            if (failure) {
                // A catalogued error from the call that could see it, and
                // the document goes on without the font.
                ++refused;
                const std::string what = kest::describe_exception(*failure);
                // The id has to be found in the message catalogue; an error without an entry there
                // could not be explained to the user.
                EXPECT_NE(kest::find_message(static_cast<std::uint32_t>(failure->msg_id())),
                          nullptr)
                    << what;
                // A font that loads but fails while text is drawn or the file is finished counts
                // as a failure of the test, even if its message is catalogued.
                EXPECT_STREQ(stage, "font_load") << what;
                // Only after a failed load is the page known to be still open. If a later step
                // threw, page_end may already have run, so the document is not continued.
                if (std::string(stage) == "font_load") {
                    doc->page_end();
                    doc->finalize_doc();
                    EXPECT_EQ(reader_problems(pdf), "");
                }
                continue;
            }
            ++written;
            EXPECT_EQ(reader_problems(pdf), "");
            // Looks only for the plain letters: é and the euro sign may be missing from some of
            // these fonts.
            EXPECT_NE(testsupport::pdf_text(pdf).find("Hello"), std::string::npos);
        }
    }
    // Both outcomes occur in this corpus.
    EXPECT_GT(written, 0);
    // Keeps the test from passing by one branch alone, for instance if a wrong directory made each
    // load of a corpus font fail.
    EXPECT_GT(refused, 0);
}
