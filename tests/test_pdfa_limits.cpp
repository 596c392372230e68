// The implementation limits PDF/A makes rules of, outside content streams:
// refused at the call that gives the value, or written within them, and
// checked by veraPDF and qpdf.
#include <folvane/folvane.h>

#include "pdf/document/doc_writer_impl.h"
#include "support/sample_document.h"
#include "support/test_support.h"
#include "support/validators.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// Builds small documents through the public API with values just past, or exactly at, a PDF/A
// limit. A test of a refusal takes a profile from pdfa_profile, creates the document, runs the
// offending call inside failure() and looks for the limit's message in the text that comes back. A
// test of accepted values finishes the document, closes it and hands the file to the validators.
// Long font names need a real font file, so font_named writes one to the scratch directory and
// font_of_name_length loads it.
const char k_dejavu_sans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An empty level gives a plain document with otherwise equal settings. The tests use that to show
// that a value refused under PDF/A passes without it.
kest::profile_ptr pdfa_profile(const char* level)
{
    kest::profile_ptr p = reproducible_profile();
    p->set("doc.pdfa", level);
    p->set("text.encoding", "utf-8");
    return p;
}

// Appends the high byte first, as TrueType tables store their numbers: 0x409 becomes the bytes 04
// 09.
void put16(std::string& s, unsigned v)
{
    s += static_cast<char>(v >> 8);
    s += static_cast<char>(v & 0xFF);
}

// Overwrites four bytes that must already be there, high byte first. The string does not grow, so
// the offsets after the field stay as they are.
void put32_at(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A copy of DejaVu Sans whose name table gives the PostScript name ps (and
// a family of its own): the new table goes at the end of the file and the
// directory entry points at it.
std::string font_named(const std::string& ps)
{
    std::string font = read_file(k_dejavu_sans);
    // The table count is a big-endian 16-bit number at byte 4. The directory starts at byte 12
    // with 16 bytes per table: tag, checksum, offset and length, four bytes each.
    const unsigned tables = (std::uint8_t(font[4]) << 8) | std::uint8_t(font[5]);
    std::size_t entry = 0;
    for (unsigned i = 0; i < tables; ++i)
        if (font.compare(12 + 16 * i, 4, "name") == 0)
            entry = 12 + 16 * i;
    // The search leaves entry at 0 when no "name" tag is found. A real entry is at 12 or beyond,
    // so 0 can stand for a miss.
    EXPECT_NE(0u, entry);
    const std::string names[] = {"Limit Sans", "Book", "Limit Sans Book", ps};
    // Name ids in step with names[]: family, subfamily, full name and PostScript name. The format
    // wants the records sorted, so the ids must stay in rising order.
    const unsigned ids[] = {1, 2, 4, 6};
    std::string records, strings;
    for (int i = 0; i < 4; ++i) {
        // Records for the Windows platform hold UTF-16BE text. The names are plain ASCII, so
        // widening each byte to 16 bits is the whole conversion.
        std::string utf16;
        for (char c : names[i])
            put16(utf16, static_cast<unsigned char>(c));
        put16(records, 3);
        put16(records, 1);
        put16(records, 0x409);
        put16(records, ids[i]);
        // Length and offset count bytes, not characters, and the offset is taken before the text
        // is appended. "Limit Sans" takes 20 bytes at offset 0, "Book" 8 bytes at 20, "Limit Sans
        // Book" 30 bytes at 28, and ps starts at 58.
        put16(records, static_cast<unsigned>(utf16.size()));
        put16(records, static_cast<unsigned>(strings.size()));
        strings += utf16;
    }
    std::string table;
    put16(table, 0);
    put16(table, 4);
    // The strings follow the 6-byte header and the records. Four records of 12 bytes put them at 6
    // + 48 = 54.
    put16(table, 6 + static_cast<unsigned>(records.size()));
    table += records + strings;
    // A table has to start at a multiple of four, so the font is filled up before its size is used
    // as the new table's offset.
    while (font.size() % 4)
        font += '\0';
    // The checksum adds up whole 32-bit words, so it needs a copy padded with zeros. The directory
    // still gets the length of the unpadded table.
    std::string padded = table;
    while (padded.size() % 4)
        padded += '\0';
    // Unsigned 32-bit arithmetic wraps around on overflow, which is how a TrueType checksum is
    // defined.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < padded.size(); i += 4)
        for (int k = 0; k < 4; ++k)
            sum += std::uint32_t(std::uint8_t(padded[i + k])) << (24 - 8 * k);
    // The three fields after the tag are patched before the table is appended, while font.size()
    // is still the offset at which the table will start. The old name table stays in the file, but
    // no directory entry leads to it.
    put32_at(font, entry + 4, sum);
    put32_at(font, entry + 8, static_cast<std::uint32_t>(font.size()));
    put32_at(font, entry + 12, static_cast<std::uint32_t>(table.size()));
    font += table;
    // The file name depends on the length of ps alone. Two names of equal length share one file,
    // which does no harm here because font_of_name_length makes names of the letter F only.
    const std::string path = scratch_path("named-" + std::to_string(ps.size()) + ".ttf");
    write_file(path, font);
    return path;
}

// A font of DejaVu Sans under a PostScript name of n bytes.
kest::IFont* font_of_name_length(kest::IDocument& d, std::size_t n)
{
    // The subset tag adds seven bytes, six letters and a plus sign. A name of 120 bytes therefore
    // comes to 127, the longest allowed, and one of 121 to 128.
    return d.font_load(("file=" + font_named(std::string(n, 'F')) + ";size=12").c_str());
}

// A tiling pattern of a small cell.
int tiling(kest::IDocument& d, const char* spec)
{
    // The cell's own drawing stays within a few units, so only a number given in spec can pass a
    // limit.
    kest::ICanvas& cell = d.canvas_create();
    cell.color_space("f", kest::cs_gray);
    cell.color("f", 0.5);
    cell.rectangle(1, 1, 5, 5);
    cell.path_paint("f");
    return d.tiling_pattern_load(spec, &cell);
}

}  // namespace

// Each call passes one limit: it fails with the message, writes nothing,
// and the document finishes as valid PDF/A.
TEST(PdfaLimits, RefusedAtTheCall)
{
    const std::string long_uri = "https://example.com/" + std::string(65516, 'u');
    const std::string long_alt(65536, 'a');
    const std::string long_mime = "text/" + std::string(123, 'x');
    // A row's message may be only the end of the full text, since it is searched for and not
    // compared whole. The lambdas that capture by reference use the long strings above, which live
    // until the test returns.
    const struct {
        const char* level;
        std::function<void(kest::IDocument&)> call;
        const char* message;
    } cases[] = {
        {"1b", [](kest::IDocument& d) { font_of_name_length(d, 121); },
         "PDF/A-1 forbids names longer than 127 bytes (a font's name with its subset tag of 128 bytes)."},
        {"2b", [](kest::IDocument& d) { font_of_name_length(d, 121); },
         "PDF/A-2 forbids names longer than 127 bytes"},
        {"3b", [&](kest::IDocument& d) { d.attach_file("a.txt", "a", 1, ("mime=" + long_mime).c_str()); },
         "PDF/A-3 forbids names longer than 127 bytes (an attached file's MIME type of 128 bytes)."},
        {"1b", [](kest::IDocument& d) { d.page().annotation_uri(32000, 10, 800, 10, "https://a.b"); },
         u8"PDF/A-1 forbids numbers beyond ±32767 (a link rectangle of 32800)."},
        {"1b", [&](kest::IDocument& d) { d.page().annotation_uri(10, 10, 10, 10, long_uri.c_str()); },
         "PDF/A-1 forbids strings longer than 65535 bytes (a link's URI of 65536 bytes)."},
        // PDF/A-2 and 3 take strings of half that.
        {"2b",
         [&](kest::IDocument& d) {
             // Cut to 32768 bytes, the URI would still be fine in PDF/A-1, so this row shows that
             // the string limit follows the part.
             d.page().annotation_uri(10, 10, 10, 10, long_uri.substr(0, 32768).c_str());
         },
         "PDF/A-2 forbids strings longer than 32767 bytes (a link's URI of 32768 bytes)."},
        {"3b",
         [&](kest::IDocument& d) {
             d.attach_file("a.txt", "a", 1, ("description=" + long_alt.substr(0, 40000)).c_str());
         },
         "PDF/A-3 forbids strings longer than 32767 bytes (an attached file's description of "
         "40000 bytes)."},
        {"1b",
         [](kest::IDocument& d) {
             d.page().annotation_goto(10, 10, 10, 10, "page=0; mode=XYZ; left=40000");
         },
         "(a destination's coordinate of 40000)."},
        {"1b",
         [](kest::IDocument& d) {
             d.destination_define("page=0; mode=FitR; left=0; bottom=-1e6; right=10; top=10");
         },
         "(a destination's coordinate of -1000000)."},
        {"1b", [](kest::IDocument& d) { tiling(d, "step=40000,10"); }, "(a tiling pattern's step of 40000)."},
        {"1b", [](kest::IDocument& d) { tiling(d, "step=10,10; bbox=0,0,10,32767.5"); },
         "(a tiling pattern's box of 32767.5)."},
        {"1b", [](kest::IDocument& d) { tiling(d, "step=10,10; matrix=1,0,0,1,0,-50000"); },
         "(a tiling pattern's matrix of -50000)."},
        {"1b",
         [](kest::IDocument& d) {
             d.shading_pattern_load("axial; coords=0,0,40000,0", kest::cs_rgb,
                                    d.function_2_load("c0=1,0,0; c1=0,0,1"));
         },
         "(a shading's number of 40000)."},
        {"1b",
         [](kest::IDocument& d) {
             d.shading_pattern_load("axial; coords=0,0,10,0; matrix=1,0,0,1,33000,0", kest::cs_rgb,
                                    d.function_2_load("c0=1,0,0; c1=0,0,1"));
         },
         "(a shading pattern's matrix of 33000)."},
        {"1b", [](kest::IDocument& d) { d.function_2_load("domain=0,40000; c0=0; c1=1"); },
         "(a function's number of 40000)."},
        {"1b", [](kest::IDocument& d) { d.color_space_load("cielab; white=0.9505,1.089; range=-40000,100,-50,50"); },
         "(a color space's number of -40000)."},
        {"1b", [](kest::IDocument& d) { d.color_space_load("calrgb; white=0.9505,1.089; matrix=1,0,0,0,1,0,0,0,33000"); },
         "(a color space's number of 33000)."},
        {"1b",
         [&](kest::IDocument& d) {
             d.page().canvas().tag_open("P", ("alt=" + long_alt).c_str());
         },
         "PDF/A-1 forbids strings longer than 65535 bytes (a structure element's text of 65536 bytes)."},
        {"3u",
         [](kest::IDocument& d) {
             kest::ICanvas& c = d.page().canvas();
             // The refused call leaves this lambda by an exception. The destructor then undoes the
             // 28 saves that went through, so the page is back at its outer state and can be drawn
             // on and ended.
             struct restore {
                 kest::ICanvas& c;
                 ~restore()
                 {
                     for (int i = 0; i < 28; ++i)
                         c.state_restore();
                 }
             } nested{c};
             for (int i = 0; i < 28; ++i)
                 c.state_save();
             // The 29th save is the one to be refused. It must not count as a level, or the 28
             // restores would leave one state open.
             c.state_save();
         },
         "PDF/A-3 forbids graphics states nested deeper than 28 (a state_save at depth 28)."},
        {"1b",
         [](kest::IDocument& d) {
             // The message names 8192 links, so the first 8191 calls have to pass and the last one
             // fails.
             for (int i = 0; i < 8192; ++i)
                 d.page().annotation_uri(10, 10, 10, 10, "https://a.b");
         },
         "PDF/A-1 forbids arrays of more than 8191 elements (a page's links of 8192)."},
    };
    std::vector<std::string> files, levels;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        kest::profile_ptr p = pdfa_profile(c.level);
        // Only the row about a structure element's text has this word in its message. It needs a
        // tagged document, and there the text drawn afterwards goes inside a tag of its own.
        const bool tagged = std::string(c.message).find("structure") != std::string::npos;
        if (tagged)
            p->set("doc.tagged", "1");
        // Each row gets a file of its own, because all of them are validated together after the
        // loop.
        const std::string path = scratch_path("limit-" + std::to_string(n++) + ".pdf");
        kest::document_ptr doc = kest::create_file(path.c_str(), p.get());
        doc->page_start(200, 200);
        const std::string f = failure([&] { c.call(*doc); });
        EXPECT_NE(std::string::npos, f.find(c.message)) << f;
        // The page is still open after the refusal. Drawing text on it and finishing the document
        // shows that the failed call left nothing half done.
        kest::ICanvas& canvas = doc->page().canvas();
        if (tagged)
            canvas.tag_open("P");
        canvas.text_font(doc->font_load("name=DejaVu Sans;size=12;enc=utf-8"));
        canvas.text(10, 100, "after the refusal");
        if (tagged)
            canvas.tag_close();
        doc->page_end();
        doc->finalize_doc();
        EXPECT_EQ("", qpdf_problems(path));
        files.push_back(path);
        levels.push_back(c.level);
    }
    // Each file is checked against the level it claims for itself, and that must be the level its
    // profile asked for.
    const auto verdicts = verapdf_claimed(files);
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(levels[i], verdicts.at(files[i])) << files[i];
}

// The Info texts come with the profile: a title longer than a string may
// be fails the document's creation.
TEST(PdfaLimits, InfoTextsAtCreation)
{
    for (const char* key : {"info.title", "info.author", "info.subject", "info.keywords", "info.creator"}) {
        kest::profile_ptr p = pdfa_profile("1b");
        // The profile takes a text of any length. The limit is applied only when a document is
        // created from it, and the message then names the option at fault.
        p->set(key, std::string(65536, 't').c_str());
        const std::string path = scratch_path("long-info.pdf");
        const std::string f = failure([&] { kest::create_file(path.c_str(), p.get()); });
        EXPECT_NE(std::string::npos,
                  f.find(std::string("PDF/A-1 forbids strings longer than 65535 bytes (") + key +
                         " of 65536 bytes)."))
            << f;
    }
    // 32768 bytes would pass in PDF/A-1 but are one too many for PDF/A-2.
    kest::profile_ptr two = pdfa_profile("2u");
    two->set("info.subject", std::string(32768, 's').c_str());
    EXPECT_NE(std::string::npos,
              failure([&] { kest::create_file(scratch_path("long-2u.pdf").c_str(), two.get()); })
                  .find("PDF/A-2 forbids strings longer than 32767 bytes (info.subject of 32768 "
                        "bytes)."));
    // Outside PDF/A the limit is no rule.
    kest::profile_ptr p = pdfa_profile("");
    p->set("info.title", std::string(65536, 't').c_str());
    EXPECT_EQ("", failure([&] { kest::create_file(scratch_path("long-title.pdf").c_str(), p.get()); }));
}

// In a top-down document a destination's top counts from the top edge: it
// is known to pass the limit only once its page is, and fails finalize
// before the catalog is written.
TEST(PdfaLimits, TopDownDestinationAtFinalize)
{
    const std::string path = scratch_path("topdown.pdf");
    kest::profile_ptr p = pdfa_profile("1b");
    p->set("doc.topdown", "1");
    kest::document_ptr doc = kest::create_file(path.c_str(), p.get());
    // The link needs a target before the destination is defined, so a handle is reserved first and
    // filled in after the page has ended.
    const int far = doc->destination_reserve();
    doc->page_start(200, 30000);
    doc->page().annotation_goto(10, 10, 10, 10, far);
    doc->page_end();
    // Counted from the top edge of a page 30000 high, a top of -5000 lies at 30000 + 5000 = 35000.
    // The -5000 is within the limit as given, so this call passes and the error comes from
    // finalize_doc.
    doc->destination_define_reserved(far, "page=0; mode=XYZ; top=-5000");
    EXPECT_NE(std::string::npos,
              failure([&] { doc->finalize_doc(); })
                  .find(u8"PDF/A-1 forbids numbers beyond ±32767 (a destination's coordinate of "
                        "35000)."));
    EXPECT_EQ(std::string::npos, read_file(path).find("/Catalog"));
}

// The call that asks for an object number past the limit fails with the
// message; the tests set a small limit instead of making millions.
TEST(PdfaLimits, ObjectCount)
{
    const std::string path = scratch_path("objects.pdf");
    kest::document_ptr doc = kest::create_file(path.c_str(), pdfa_profile("2b").get());
    // The object limit can be set only on the implementation class, so the test casts down from
    // the public interface.
    auto* writer = dynamic_cast<kest::pdf::DocWriterImpl*>(doc.get());
    ASSERT_NE(nullptr, writer);
    writer->set_object_limit(40);
    std::string f;
    // Every round needs new objects for its page, so the limit of 40 is met within the loop, which
    // stops at the first failure. The message still gives the PDF/A number, not the 40 set here.
    for (int i = 0; i < 40 && f.empty(); ++i)
        f = failure([&] {
            doc->page_start(100, 100);
            doc->page().annotation_uri(10, 10, 10, 10, "https://a.b");
            doc->page_end();
        });
    EXPECT_NE(std::string::npos, f.find("PDF/A-2 forbids more than 8388607 indirect objects.")) << f;
    // Outside PDF/A the limit is no rule.
    kest::document_ptr plain = kest::create_file(scratch_path("plain.pdf").c_str(), pdfa_profile("").get());
    dynamic_cast<kest::pdf::DocWriterImpl*>(plain.get())->set_object_limit(3);
    // Five pages take more than three objects, so this document could not be finished if the limit
    // held outside PDF/A.
    for (int i = 0; i < 5; ++i) {
        plain->page_start(100, 100);
        plain->page_end();
    }
    EXPECT_EQ("", failure([&] { plain->finalize_doc(); }));
}

// Every new limit at its edge in one PDF/A-1b document: a font name of 127
// bytes with its tag, a link rectangle and destinations at 32767, a URI
// and a title of 65535 bytes, 8191 links on a page, patterns and shadings
// at 32767, and a CID font of so many scattered glyphs that its widths
// take more than 8191 elements unless written compactly.
TEST(PdfaLimits, DocumentAtTheEdgesPassesVeraPdf)
{
    const std::string path = scratch_path("limits-edge.pdf");
    {
        kest::profile_ptr p = pdfa_profile("1b");
        p->set("info.title", std::string(65535, 't').c_str());
        kest::document_ptr doc = kest::create_file(path.c_str(), p.get());
        // 120 bytes and the seven of the subset tag make exactly 127.
        kest::IFont* named = font_of_name_length(*doc, 120);
        kest::IFont* cjk = doc->font_load("name=Noto Sans CJK JP;size=1;enc=utf-8");
        const int fn = doc->function_2_load("domain=-32767,32767; c0=1,0,0; c1=0,0,1");
        const int shading = doc->shading_pattern_load("axial; coords=-32767,0,32767,0; matrix=1,0,0,1,0,32767",
                                                      kest::cs_rgb, fn);
        const int pattern = tiling(*doc, "step=32767,10; bbox=0,0,32767,32767");
        doc->page_start(595, 842);
        kest::ICanvas& c = doc->page().canvas();
        c.text_font(named);
        c.text(50, 800, "A font of a long name");
        c.state_save();
        c.rectangle(50, 600, 200, 100);
        c.path_paint("w");
        c.shading_apply(shading);
        c.state_restore();
        c.color_space("f", 8);
        c.pattern("f", pattern);
        c.rectangle(300, 600, 200, 100);
        c.path_paint("f");
        // Glyphs 2, 4, ... 20000 (10000 runs of one) and 30000 to 39000
        // (a run longer than an array may be).
        std::vector<std::uint16_t> glyphs;
        // If each of these 10000 lone glyphs were written as a code and a width list of its own,
        // the widths array would have 20000 elements. The second run has 9001 glyphs, also more
        // than the 8191 one array may hold.
        for (std::uint16_t g = 2; g <= 20000; g += 2)
            glyphs.push_back(g);
        for (std::uint16_t g = 30000; g <= 39000; ++g)
            glyphs.push_back(g);
        c.color_space("f", kest::cs_gray);
        c.text_font(cjk);
        c.text_glyphs(10, 500, glyphs.data(), static_cast<unsigned>(glyphs.size()));
        // The rectangle starts at x = -32767 and is 32767 wide and high, so its corners are at
        // -32767, 0 and 32767 and none goes beyond the limit. The URI has 20 + 65515 = 65535
        // bytes.
        doc->page().annotation_uri(-32767, 0, 32767, 32767,
                                   ("https://example.com/" + std::string(65515, 'u')).c_str());
        // Counting starts at 1 because the URI link above is the page's first: 1 + 8190 makes
        // 8191.
        for (int i = 1; i < 8191; ++i)
            doc->page().annotation_goto(10, 10, 10, 10, "page=0; mode=XYZ; left=-32767; top=32767; zoom=2");
        doc->destination_define("page=0; mode=FitR; left=-32767; bottom=-32767; right=32767; top=32767");
        doc->page_end();
        doc->finalize_doc();
    }
    EXPECT_EQ("", qpdf_problems(path));
    EXPECT_EQ("", verapdf("1b", {path})[path]);
    const std::string qdf = qdf_text(path);
    // The plus sign ends the subset tag. Finding all 120 letters behind it shows that the name was
    // written in full and not shortened to fit.
    EXPECT_NE(std::string::npos, qdf.find("+" + std::string(120, 'F')));
    std::remove(path.c_str());
}

// PDF/A-2 at its string limit: a title, a URI and an outline title of 32767
// bytes, and a text of 70000 characters, which goes out as strings of at
// most 32767 bytes.
TEST(PdfaLimits, Part2StringsWithinTheirLimit)
{
    const std::string path = scratch_path("strings-2b.pdf");
    {
        // The block ends the document's life before the validators read the file.
        kest::profile_ptr p = pdfa_profile("2b");
        p->set("info.title", std::string(32767, 't').c_str());
        kest::document_ptr doc = kest::create_file(path.c_str(), p.get());
        doc->page_start(595, 842);
        kest::ICanvas& c = doc->page().canvas();
        c.text_font(doc->font_load("standard;name=Helvetica;size=0.1"));
        c.text(10, 800, std::string(70000, 'a').c_str());
        // 20 + 32747 = 32767 bytes, the longest URI that PDF/A-2 takes.
        doc->page().annotation_uri(10, 10, 10, 10,
                                   ("https://example.com/" + std::string(32747, 'u')).c_str());
        doc->outline().item(std::string(32767, 'o').c_str(), "page=0; mode=Fit");
        doc->page_end();
        doc->finalize_doc();
    }
    EXPECT_EQ("", qpdf_problems(path));
    EXPECT_EQ("", verapdf("2b", {path})[path]);
    const std::string qdf = qdf_text(path);
    // 70000 = 2 * 32767 + 4466, so the text must come out as two full strings and a rest, all in
    // one TJ array with no adjustment between them.
    EXPECT_NE(std::string::npos, qdf.find("[(" + std::string(32767, 'a') + ")(" +
                                          std::string(32767, 'a') + ")(" + std::string(4466, 'a') +
                                          ")] TJ"));
    std::remove(path.c_str());
}
