// Font files as the library reads them: a file changed after font_load
// (cut, emptied, overwritten by another font, renamed over, flipped in
// place) leaves the document as it was loaded; damaged OpenType-CFF data
// and unusual OS/2 weights are handled at the call that can see them.
#include "foundation/messages.h"
#include "resources/subset/true_type_reader.h"
#include "support/test_support.h"

#include <folvane/folvane.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>
#include <string>
#include <unistd.h>

using namespace kest;
using testsupport::scratch_path;

// LeakSanitizer looks this function up by name, hence the C linkage and the fixed spelling. The
// returned line drops leak reports whose call stack passes through the fontconfig library; leaks
// elsewhere are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

// The tests need these installed fonts. The DejaVu pair is TrueType and the Nimbus pair OpenType
// with CFF outlines, so both outline formats are covered, each with a second font of its own kind
// to swap in.
const char k_dejavu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char k_dejavu_serif[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char k_nimbus_sans[] = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const char k_nimbus_roman[] = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf";

// The creation date and the file id would otherwise differ between runs. With both fixed, equal
// input gives equal bytes, which the comparison of whole PDFs below relies on. The encoding
// matches the UTF-8 strings that the tests draw.
profile_ptr reproducible_profile()
{
    profile_ptr profile = create_profile();
    profile->set("info.creation_date", "0");
    profile->set("doc.static_file_id", "1");
    profile->set("text.encoding", "utf-8");
    return profile;
}

// A page of text in the font at font_path; change runs between font_load
// and everything that reads glyphs (new characters, advances, kerning, the
// subset at finalize). Returns the PDF's bytes.
std::string document_with(const std::string& font_path, const std::function<void()>& change)
{
    const std::string pdf = scratch_path("changed.pdf");
    profile_ptr profile = reproducible_profile();
    profile->set("text.kerning", "1");
    document_ptr doc = create_file(pdf.c_str(), profile.get());
    // The load has to come before change() and all the text after it. Moving either one would test
    // a font that was already changed when it was opened.
    IFont* font = doc->font_load(("file=" + font_path + ";size=12").c_str());
    change();
    doc->page_start(300, 200);
    ICanvas& c = doc->page().canvas();
    c.text_font(font);
    // The second line has letter pairs that fonts commonly kern, such as AV. The third is UTF-8
    // for "été €", which adds characters outside ASCII.
    const char* lines[] = {"Hello, World", "AVATAR Wolf 0123456789", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac"};
    double y = 180;
    for (const char* line : lines) {
        // The x position includes the advance of the line, so a width read from the changed file
        // would move the text and show up in the PDF's bytes, even if the glyphs were right.
        c.text(10 + font->advance(line) / 100, y, line);
        y -= 20;
    }
    doc->page_end();
    doc->finalize_doc();
    return testsupport::read_file(pdf);
}

// Writes four bytes, most significant first, as SFNT files store numbers: 0x01020304 becomes 01 02
// 03 04 through shifts of 24, 16, 8 and 0. It overwrites in place, so s must already reach at + 4.
void put_u32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// The position of a table's record in an SFNT file's directory, 0 if none.
std::size_t table_record(const std::string& font, const char* tag)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(font.data());
    // The table count is at byte 4 and the records start at byte 12, 16 bytes each, so the third
    // is at 44. Within a record the tag comes first, the table's offset is at +8 and its length at
    // +12. As no record can start at 0, that value is free to mean "none".
    const std::uint32_t n = resources::truetype::get_u16(p + 4);
    for (std::uint32_t i = 0; i < n; ++i)
        if (font.compare(12 + 16 * i, 4, tag) == 0)
            return 12 + 16 * i;
    return 0;
}

}  // namespace

TEST(FontFilesChangedAfterLoad, DocumentHasTheFontAsLoaded)
{
    // Each change gets the path of the loaded font and that of another font of the same format. An
    // ASSERT inside one of these lambdas returns from the lambda only; the document is still
    // written and compared.
    struct change_case {
        const char* what;
        std::function<void(const std::string& path, const char* other)> change;
    };
    const change_case changes[] = {
        {"cut in half",
         [](const std::string& p, const char*) {
             ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(testsupport::read_file(p).size() / 2)), 0);
         }},
        {"emptied", [](const std::string& p, const char*) { ASSERT_EQ(::truncate(p.c_str(), 0), 0); }},
        // What cp does: the same inode, cut and written anew.
        {"overwritten by another font",
         [](const std::string& p, const char* other) {
             testsupport::write_file(p, testsupport::read_file(other));
         }},
        // What a package manager does: a new file renamed over the name.
        {"renamed over",
         [](const std::string& p, const char* other) {
             const std::string tmp = p + ".new";
             // Writing to a second name first leaves the old file's content untouched. After the
             // rename the path leads to the new file, while a handle opened earlier still refers
             // to the old one.
             testsupport::write_file(tmp, testsupport::read_file(other));
             ASSERT_EQ(std::rename(tmp.c_str(), p.c_str()), 0);
         }},
        {"flipped in place",
         [](const std::string& p, const char*) {
             // Opening with both in and out keeps the existing content; out alone would empty the
             // file.
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekg(0, std::ios::end);
             const std::streamoff size = f.tellg();
             for (std::streamoff at = 0; at < size; at += 97) {
                 f.seekg(at);
                 const int c = f.get();
                 // The read has moved the file position one byte on, and a file stream needs a
                 // seek between reading and writing. Without it the byte read at 97 would not be
                 // the one replaced.
                 f.seekp(at);
                 f.put(static_cast<char>(c ^ 0x5A));
             }
         }},
    };
    const struct {
        const char* font;
        const char* other;
    } fonts[] = {{k_dejavu, k_dejavu_serif}, {k_nimbus_sans, k_nimbus_roman}};
    for (const auto& f : fonts) {
        const std::string path = scratch_path("changing-font");
        testsupport::write_file(path, testsupport::read_file(f.font));
        // The reference is made by the same function from the same path with a change that does
        // nothing, so a difference later can only come from the change.
        const std::string expected = document_with(path, [] {});
        for (const change_case& c : changes) {
            SCOPED_TRACE(std::string(f.font) + ": " + c.what);
            // The previous case left the file damaged or replaced, so each case starts by writing
            // the original font again.
            testsupport::write_file(path, testsupport::read_file(f.font));
            std::string got;
            // The whole document is made inside failure(), so an error at any stage, not just at
            // load, is reported as text under the case's name.
            const std::string failure = testsupport::failure(
                [&] { got = document_with(path, [&] { c.change(path, f.other); }); });
            EXPECT_EQ(failure, "");
            // The bytes of the font as loaded, not of what the file became.
            EXPECT_TRUE(got == expected);
        }
    }
}

TEST(FontFilesChangedAfterLoad, NonRegularFileIsRefusedAtLoad)
{
    profile_ptr profile = reproducible_profile();
    document_ptr doc = create_file(scratch_path("fifo.pdf").c_str(), profile.get());
    const std::string fifo = scratch_path("font.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Reading /dev/zero never reaches an end, and opening a FIFO that has no writer normally
    // blocks. The refusal therefore has to come before any attempt to read the content; otherwise
    // this test would hang instead of failing.
    for (const std::string& path : {std::string("/dev/zero"), fifo, scratch_path("")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(testsupport::failure([&] { doc->font_load(("file=" + path + ";size=10").c_str()); }),
                  "02-20024 Font file not found.\nio obj: " + path + "\n");
    }
}

TEST(OpenTypeCffData, TableShorterThanItsDirectoryIsRefusedAtLoad)
{
    // The directory says one byte less than the CFF data needs: FreeType
    // opens the face, the program cut to that length is one readers
    // cannot load.
    std::string font = testsupport::read_file(k_nimbus_roman);
    // A missing table gives 0, and the edits below would then land in the file's header, hence the
    // ASSERT.
    const std::size_t r = table_record(font, "CFF ");
    ASSERT_NE(r, 0u);
    const auto* p = reinterpret_cast<const std::uint8_t*>(font.data());
    // Only the length field at +12 changes. The CFF bytes and the record's checksum stay as they
    // were, so the fault lies in the directory alone.
    put_u32(font, r + 12, resources::truetype::get_u32(p + r + 12) - 1);
    const std::string path = scratch_path("short-cff.otf");
    testsupport::write_file(path, font);
    profile_ptr profile = reproducible_profile();
    document_ptr doc = create_file(scratch_path("short-cff.pdf").c_str(), profile.get());
    EXPECT_EQ(testsupport::failure([&] { doc->font_load(("file=" + path + ";size=10").c_str()); }),
              "04-20011 Unknown font format.\n");
}

TEST(FontWeights, WrittenRoundedToTheHundredsOrLeftOut)
{
    const std::string font = testsupport::read_file(k_dejavu);
    const std::size_t os2 = table_record(font, "OS/2");
    ASSERT_NE(os2, 0u);
    // The record's field at +8 is the offset of the OS/2 table in the file. The weight class is
    // that table's third 16-bit field, 4 bytes in.
    const std::uint32_t at =
        resources::truetype::get_u32(reinterpret_cast<const std::uint8_t*>(font.data()) + os2 + 8) + 4;
    // Rounding goes to the nearest hundred with halves going up: 404 gives 400 and 250 gives 300.
    // 1000 is still accepted but held at 900, while 0 and anything from 1001 leave the entry out.
    // /StemV is written in all cases, and is 87 when the weight is not usable.
    const struct {
        unsigned weight_class;
        const char* font_weight;  // null: no /FontWeight
        int stem_v;
    } cases[] = {
        {404, "400", 88}, {250, "300", 64}, {1000, "900", 286},
        {0, nullptr, 87}, {45307, nullptr, 87}, {1001, nullptr, 87},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight_class);
        std::string changed = font;
        // The weight takes two bytes, high byte first: 404 is 0x0194, stored as 01 94.
        changed[at] = static_cast<char>(c.weight_class >> 8);
        changed[at + 1] = static_cast<char>(c.weight_class & 0xFF);
        const std::string path = scratch_path("weight.ttf");
        testsupport::write_file(path, changed);
        const std::string pdf = scratch_path("weight.pdf");
        {
            profile_ptr profile = reproducible_profile();
            // Without compression the font descriptor can be found by searching the file for plain
            // text.
            profile->set("doc.compressed", "0");
            document_ptr doc = create_file(pdf.c_str(), profile.get());
            doc->page_start(100, 100);
            doc->page().canvas().text_font(doc->font_load(("file=" + path + ";size=10").c_str()));
            doc->page().canvas().text(10, 10, "Weight");
            doc->page_end();
            doc->finalize_doc();
        }
        const std::string text = testsupport::read_file(pdf);
        if (c.font_weight)
            EXPECT_NE(text.find(std::string("/FontWeight ") + c.font_weight), std::string::npos);
        else
            EXPECT_EQ(text.find("/FontWeight"), std::string::npos);
        EXPECT_NE(text.find("/StemV " + std::to_string(c.stem_v)), std::string::npos);
        // poppler refuses a /FontWeight outside 100..900.
        const testsupport::run_result fonts = testsupport::run("pdffonts " + testsupport::quote(pdf) + " 2>&1");
        EXPECT_EQ(fonts.status, 0);
        EXPECT_EQ(fonts.out.find("rror"), std::string::npos) << fonts.out;
    }
}

namespace {

// What qpdf, poppler, mupdf and Ghostscript say about a file; empty when
// they all accept it.
std::string reader_problems(const std::string& pdf)
{
    std::string problems = testsupport::qpdf_problems(pdf);
    const std::string q = testsupport::quote(pdf);
    // Each command is built to print nothing when the file is fine. For pdftoppm all output is
    // discarded, as it writes the image there, and its exit status is turned into the word
    // "failed". For mutool a notice about ICC support is filtered out, since it says nothing about
    // the file.
    const struct {
        const char* name;
        std::string command;
    } readers[] = {
        {"pdftotext", "pdftotext " + q + " /dev/null 2>&1"},
        {"pdftoppm", "pdftoppm -r 20 " + q + " > /dev/null 2>&1 || echo failed"},
        {"mutool", "mutool draw -q -o /dev/null " + q + " 2>&1 | grep -v 'ICC support'"},
        {"gs", "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage " + q + " 2>&1"},
    };
    for (const auto& r : readers) {
        const testsupport::run_result out = testsupport::run(r.command);
        // Only the output decides; the exit status is not looked at, since the grep after mutool
        // returns non-zero when it has nothing to print.
        if (!out.out.empty())
            problems += std::string(r.name) + ": " + out.out;
    }
    return problems;
}

}  // namespace

TEST(OpenTypeCffData, DamagedCopiesFailAtLoadOrEmbedAFontEveryReaderTakes)
{
    const std::string font = testsupport::read_file(k_nimbus_sans);
    const std::size_t r = table_record(font, "CFF ");
    ASSERT_NE(r, 0u);
    const auto* p = reinterpret_cast<const std::uint8_t*>(font.data());
    // Offset and length are taken from the undamaged font. The lambdas below refer to these
    // variables, so they find the right places in a copy whatever they do to its directory.
    const std::uint32_t cff = resources::truetype::get_u32(p + r + 8);
    const std::uint32_t cff_length = resources::truetype::get_u32(p + r + 12);
    struct damage_case {
        std::string what;
        std::function<void(std::string&)> damage;
    };
    // A CFF table starts with two version bytes, the header size at 2 and the offset size at 3,
    // which may be 1 to 4. The name index follows at 4, and 0x7f as the high byte of its count
    // claims at least 32512 names. Three further cases alter the directory record only, and the
    // last two shorten the file while the directory still describes the full one.
    std::vector<damage_case> cases = {
        {"header size past the table", [&](std::string& f) { f[cff + 2] = '\xff'; }},
        {"offset size 0", [&](std::string& f) { f[cff + 3] = 0; }},
        {"offset size 5", [&](std::string& f) { f[cff + 3] = 5; }},
        {"name index count huge", [&](std::string& f) { f[cff + 4] = '\x7f'; }},
        {"table past the file", [&](std::string& f) { put_u32(f, r + 12, 0x7fffffff); }},
        {"table offset past the file", [&](std::string& f) { put_u32(f, r + 8, 0x7ffffff0); }},
        {"table length 0", [&](std::string& f) { put_u32(f, r + 12, 0); }},
        {"cut in the table", [&](std::string& f) { f.resize(cff + cff_length / 2); }},
        {"cut after the table", [&](std::string& f) { f.resize(cff + cff_length + 100); }},
    };
    // Bytes overwritten at places spread over the table (a fixed sequence:
    // the same faults every run).
    std::uint32_t seed = 12345;
    for (int i = 0; i < 24; ++i) {
        // The unsigned product wraps at 32 bits by definition, so the sequence is the same
        // everywhere. The first step gives 3554416254: the place is 13884438 modulo the table
        // length and the value 0xCF. The shift by 8 skips the lowest bits, which repeat quickly in
        // such a generator, and the modulo keeps the place inside the table.
        seed = seed * 1103515245u + 12345u;
        const std::uint32_t at = cff + (seed >> 8) % cff_length;
        const char value = static_cast<char>(seed >> 3);
        // Place and value are captured by copy because they end with this pass of the loop, long
        // before the damage is applied.
        cases.push_back({"byte " + std::to_string(at - cff) + " of the table",
                         [at, value](std::string& f) { f[at] = value; }});
    }
    int written = 0, refused = 0;
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = font;
        c.damage(damaged);
        const std::string path = scratch_path("damaged.otf");
        testsupport::write_file(path, damaged);
        const std::string pdf = scratch_path("damaged-otf.pdf");
        profile_ptr profile = reproducible_profile();
        document_ptr doc = create_file(pdf.c_str(), profile.get());
        // The page is opened before the font is loaded, so a refused font is met with a page
        // already begun.
        doc->page_start(300, 100);
        ICanvas& canvas = doc->page().canvas();
        // Names the step in progress; after a throw it still holds the step that failed, which the
        // check on refusals reads.
        const char* stage = "font_load";
        std::unique_ptr<kest::exception> failure;
        try {
            IFont* f = doc->font_load(("file=" + path + ";size=14").c_str());
            stage = "text";
            canvas.text_font(f);
            canvas.text(10, 50, "Hello, World \xc3\xa9");
            stage = "finalize_doc";
            doc->page_end();
            doc->finalize_doc();
        } catch (const kest::exception& e) {
            // The caught object ends with its handler, so a clone is kept for the checks that
            // follow.
            failure.reset(e.clone());
        }
        if (failure) {
            ++refused;
            // Besides coming from font_load, a refusal must carry an id found in the message
            // catalogue.
            EXPECT_NE(kest::find_message(static_cast<std::uint32_t>(failure->msg_id())), nullptr);
            EXPECT_STREQ(stage, "font_load") << kest::describe_exception(*failure);
            continue;
        }
        ++written;
        // A font that got past loading must give a PDF that no reader complains about; text and
        // finalize_doc are not allowed to fail for it.
        EXPECT_EQ(reader_problems(pdf), "");
    }
    // Both outcomes have to occur among the 33 cases. If every copy were refused, or none, one of
    // the two branches above would have checked nothing.
    EXPECT_GT(refused, 0);
    EXPECT_GT(written, 0);
}
