// PDF/A documents (doc.pdfa), their XMP metadata, attached files and
// Factur-X invoices, checked by veraPDF, PDFBox Preflight, poppler's
// pdfdetach and qpdf.
#include <folvane/folvane.h>

#include "pdf/document/xmp_packet.h"
#include "support/sample_document.h"
#include "support/test_support.h"
#include "support/validators.h"
#include "support/warning_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// The macro must expand to a string literal, since it is joined with "/images" at compile time.
const char k_images[] = FOLVANE_TESTDATA_DIR "/images";
// This profile and the font below come from the system, not from the test data, so a machine
// without them fails the tests that load them.
const char k_cmyk_profile[] = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
const char k_nimbus_sans[] = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

// Returns a temporary string, and the callers take c_str() of it. That pointer is good until the
// end of the calling statement and no longer.
std::string png(const char* name)
{
    return std::string(k_images) + "/png/pngsuite/" + name;
}

std::string jpeg(const char* name)
{
    return std::string(k_images) + "/jpeg/generated/" + name;
}

// The profile shared by nearly all tests here; callers change single options before they create
// the document. The title has quotes, an ampersand and angle brackets so that the XML escaping is
// put to work, and the author and subject have letters outside Latin-1. With info.creation_date at
// 1 the packet carries the dates that DatesAgreeInEveryZone looks for.
kest::profile_ptr pdfa_profile(const std::string& level)
{
    kest::profile_ptr p = reproducible_profile();
    p->set("doc.pdfa", level.c_str());
    p->set("text.encoding", "utf-8");
    p->set("info.creation_date", "1");
    p->set("info.title", u8"Jahresbericht \"Größe\" & <Änderungen>");
    p->set("info.author", u8"Zoë Müller-Łukasiewicz");
    p->set("info.subject", u8"Archiv — 档案");
    p->set("info.keywords", "PDF/A, archive");
    p->set("info.creator", "test_pdfa");
    return p;
}

// A page of everything the level allows: text in a TrueType, an
// OpenType-CFF and a CJK font, vector art in the device and CIE-based
// spaces, an ICC space, an Indexed space, a shading, a tiling pattern,
// PNG and JPEG images, links; transparency from PDF/A-2 on.
void draw_features(kest::IDocument& doc, const std::string& level)
{
    // Fonts, color spaces, patterns and images belong to the document, so they can be loaded
    // before a page is open and used on it later.
    kest::IFont* dejavu = doc.font_load("name=DejaVu Sans;size=12;enc=utf-8");
    kest::IFont* cff = doc.font_load((std::string("file=") + k_nimbus_sans + ";size=12").c_str());
    kest::IFont* cjk = doc.font_load("name=Noto Sans CJK JP;size=14;enc=utf-8");
    const int srgb = doc.color_space_load("srgb");
    const int lab = doc.color_space_load("cielab; white=0.9505,1.089; range=-128,127,-128,127");
    const int calrgb = doc.color_space_load("calrgb; white=0.9505,1.089; gamma=2.2,2.2,2.2");
    const int indexed = doc.color_space_load("srgb; palette=255,0,0,0,128,0,0,0,255");
    const int fn = doc.function_2_load("c0=0.9,0.1,0.1; c1=0.1,0.3,0.9");
    const int shading = doc.shading_pattern_load("axial; coords=40,0,540,0", srgb, fn);
    // The cell is drawn before tiling_pattern_load takes it, because an empty canvas is refused.
    // It sets a color of its own, so it is a colored pattern and is used below without further
    // color components.
    kest::ICanvas& cell = doc.canvas_create();
    cell.color_space("f", srgb);
    cell.color("f", 0.2, 0.6, 0.2);
    cell.circle(5, 5, 4);
    cell.path_paint("f");
    const int tiling = doc.tiling_pattern_load("step=10,10; bbox=0,0,10,10", &cell);
    kest::IImage* photo = doc.image_load_file(jpeg("baseline-rgb-420-q85.jpg").c_str());
    kest::IImage* gray = doc.image_load_file(png("f00n0g08.png").c_str());
    kest::IImage* rgb = doc.image_load_file(png("f00n2c08.png").c_str());

    doc.page_start(595.3, 841.9);
    kest::ICanvas& c = doc.page().canvas();
    c.text_font(dejavu);
    c.text(50, 800, u8"TrueType: Grüße, Καλημέρα, Съешь же ещё");
    c.text_font(cff);
    c.text(50, 780, "OpenType CFF: Nimbus Sans");
    c.text_font(cjk);
    c.text(50, 755, u8"日本語のテキスト、中文");
    // The standard 14, embedded as their URW equivalents: in a code page,
    // in UTF-8 over several, and the two symbol fonts.
    const struct {
        const char* spec;
        const char* text;
    } standard[] = {{"standard;name=Helvetica;size=10", "Helvetica in its own encoding"},
                    {"standard;name=Times-Bold;size=10;enc=utf-8", u8"Grüße, Œuvre — 1½"},
                    {"standard;name=Courier-Oblique;size=10;enc=utf-8", u8"Ça coûte 5 €"},
                    {"standard;name=Symbol;size=10", "abgdp"},
                    {"standard;name=ZapfDingbats;size=10", "3456"}};
    // Each line goes 14 points below the one before, so the five samples stand at 250, 236, 222,
    // 208 and 194.
    double sy = 250;
    for (const auto& f : standard) {
        c.text_font(doc.font_load(f.spec));
        c.text(300, sy, f.text);
        sy -= 14;
    }
    c.color_space("s", kest::cs_gray);
    c.color("s", 0.3);
    c.move_to(50, 740);
    c.bezier_to(150, 760, 250, 720, 350, 740);
    c.path_paint("s");
    const struct {
        int space;
        double a, b, c;
    } fills[] = {{kest::cs_rgb, 0.8, 0.2, 0.2}, {srgb, 0.2, 0.8, 0.2}, {lab, 50, 20, -30},
                 {calrgb, 0.2, 0.2, 0.8},      {indexed, 1, 0, 0}};
    // Five boxes of width 60 at a distance of 80 start at 70 and end at 450, so they do not
    // overlap.
    double x = 70;
    for (const auto& f : fills) {
        c.color_space("f", f.space);
        // An Indexed space takes one component, the position in its palette, while the others take
        // three. The 1 picks the second entry of "255,0,0,0,128,0,0,0,255", which is 0,128,0.
        if (f.space == indexed)
            c.color("f", f.a);
        else
            c.color("f", f.a, f.b, f.c);
        c.rectangle(x, 660, 60, 50);
        c.path_paint("f");
        x += 80;
    }
    // A shading fills the whole clip, so the rectangle is made the clip first. Without the save
    // and restore around it, the patterns and images drawn later would be cut to this strip as
    // well.
    c.state_save();
    c.rectangle(40, 560, 500, 80);
    c.path_paint("w");
    c.shading_apply(shading);
    c.state_restore();
    c.color_space("f", 8);  // the colored Pattern space
    c.pattern("f", tiling);
    c.rectangle(40, 460, 200, 80);
    c.path_paint("f");
    c.scaled_image(photo, 50, 300, 0.5, 0.5);
    c.scaled_image(gray, 300, 300, 2, 2);
    c.scaled_image(rgb, 400, 300, 2, 2);
    // The first character of the level is the PDF/A part. Part 1 refuses alpha at the call, so
    // drawing this there would end the document with an error.
    if (level[0] != '1') {
        kest::IImage* alpha = doc.image_load_file(
            (std::string(k_images) + "/png/extra/srgb_gama_chrm_phys300_photo_image-png.png").c_str());
        c.scaled_image(alpha, 480, 300, 2, 2);
        // Keeps the alpha of 0.5 to this one circle; after the restore, drawing is opaque again.
        c.state_save();
        c.alpha("f", 0.5);
        c.color_space("f", srgb);
        c.color("f", 0, 0, 1);
        c.circle(300, 200, 60);
        c.path_paint("f");
        c.state_restore();
    }
    doc.page().annotation_uri(50, 100, 200, 20, "https://example.com/archiv");
    // Destinations count pages from 0, so this link leads to the second page, which is started
    // only further down. A link may point forward as long as the page exists in the end.
    doc.page().annotation_goto(300, 100, 200, 20, "page=1; mode=Fit");
    doc.outline().item("Features", "page=0; mode=Fit");
    doc.page_end();
    doc.page_start(595.3, 841.9);
    doc.page().canvas().text_font(dejavu);
    doc.page().canvas().text(50, 800, "Second page");
    doc.outline().item("Second page", "page=1; mode=Fit");
    doc.page_end();
}

std::string write_feature_document(const std::string& level, const std::string& name,
                                   const std::function<void(kest::IProfile&)>& adjust = {})
{
    const std::string path = scratch_path(name);
    kest::profile_ptr p = pdfa_profile(level);
    // Runs after the shared options are set and before the document is created, so it can override
    // them. The test is needed because calling an empty std::function throws.
    if (adjust)
        adjust(*p);
    kest::document_ptr doc = kest::create_file(path.c_str(), p.get());
    draw_features(*doc, level);
    // Attachments belong to part 3 alone; RefusalsAtTheCall shows parts 1 and 2 refusing them.
    if (level[0] == '3') {
        // The size is given separately from the data: "a,b\n1,2\n" is two lines of four bytes,
        // hence 8.
        doc->attach_file("data.csv", "a,b\n1,2\n", 8,
                         "mime=text/csv; relationship=Data; description=The table's figures");
        // An attachment without any bytes under a name that is not ASCII, two edge cases in one
        // call.
        doc->attach_file(u8"Übersicht.txt", "", 0, "mime=text/plain; relationship=Supplement");
    }
    doc->finalize_doc();
    return path;
}

// The bytes of the XMP packet of a file written by the library (the
// metadata stream is never compressed).
std::string xmp_of(const std::string& pdf)
{
    // The argument is a path, not the document's bytes. The search can work on the raw file only
    // because the packet is stored as plain text.
    const std::string bytes = read_file(pdf);
    const std::size_t begin = bytes.find("<?xpacket begin=");
    const std::size_t end = bytes.find("<?xpacket end=\"w\"?>");
    // A file without a packet gives an empty string, which XmpMetadataOutsidePdfa uses to tell
    // whether one was written.
    if (begin == std::string::npos || end == std::string::npos)
        return std::string();
    return bytes.substr(begin, end - begin);
}

}  // namespace

// Every level, a document of every feature it allows: veraPDF finds no
// failed rule, qpdf no damage, and for PDF/A-1b Preflight no error either.
TEST(Pdfa, EveryLevelPassesVeraPdf)
{
    // The order matters: files is filled in the same order, and the checks below pair the two by
    // index. The first entry must stay 1b, since Preflight and the header check use files[0].
    const char* const levels[] = {"1b", "2b", "2u", "3b", "3u"};
    std::vector<std::string> files;
    for (const char* level : levels)
        files.push_back(write_feature_document(level, std::string("features-") + level + ".pdf"));
    // A CMYK press profile as the output intent: DeviceCMYK is then the
    // device space allowed.
    const std::string cmyk = scratch_path("features-cmyk-2b.pdf");
    {
        // The document lives in this block so that it is gone before the checking tools read its
        // file.
        kest::profile_ptr p = pdfa_profile("2b");
        p->set("doc.output_intent", k_cmyk_profile);
        kest::document_ptr doc = kest::create_file(cmyk.c_str(), p.get());
        doc->page_start(595.3, 841.9);
        kest::ICanvas& c = doc->page().canvas();
        c.color_space("f", kest::cs_cmyk);
        c.color("f", 0, 0.5, 1, 0);
        c.rectangle(50, 50, 200, 200);
        c.path_paint("f");
        c.scaled_image(doc->image_load_file(jpeg("cmyk-adobe-plain-pillow.jpg").c_str()), 300,
                       300, 1, 1);
        doc->page_end();
        doc->finalize_doc();
    }
    for (const std::string& f : files)
        EXPECT_EQ("", qpdf_problems(f)) << f;
    files.push_back(cmyk);
    // Each against the level its metadata claims, all in one run.
    const auto verdicts = verapdf_claimed(files);
    // The first five verdicts must be the levels above; the sixth file is the CMYK one, made as
    // 2b. A file that passes is reported by the level it claims.
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(i < 5 ? levels[i] : "2b", verdicts.at(files[i])) << files[i];
    EXPECT_EQ("", preflight_1b({files[0]})[files[0]]);
    // The header of PDF/A-1 is PDF 1.4; the later parts keep the version.
    EXPECT_EQ("%PDF-1.4\n", read_file(files[0]).substr(0, 9));
    // Nine bytes are the version comment with its line end. Reading files[1], the 2b document,
    // shows that the step down to 1.4 is for part 1 only.
    EXPECT_EQ("%PDF-1.5\n", read_file(files[1]).substr(0, 9));
}

// The XMP packet repeats the Info texts exactly, escaped as XML, in UTF-8.
TEST(Pdfa, XmpAgreesWithTheDocumentInformation)
{
    const std::string path = scratch_path("xmp.pdf");
    {
        // The temporary profile lives until the end of this statement, which covers the whole of
        // create_file.
        kest::document_ptr doc = kest::create_file(path.c_str(), pdfa_profile("2u").get());
        doc->page_start(200, 200);
        doc->page().canvas().text_font(doc->font_load("name=DejaVu Sans;size=12;enc=utf-8"));
        doc->page().canvas().text(10, 100, "x");
        doc->page_end();
        doc->finalize_doc();
    }
    const std::string xmp = xmp_of(path);
    // In the packet the quotes become &quot;, the ampersand &amp; and the brackets &lt; and &gt;,
    // while the umlauts stay as UTF-8 bytes.
    EXPECT_NE(std::string::npos,
              xmp.find(u8"<rdf:li xml:lang=\"x-default\">Jahresbericht &quot;Größe&quot; &amp; "
                       u8"&lt;Änderungen&gt;</rdf:li>"))
        << xmp;
    EXPECT_NE(std::string::npos, xmp.find(u8"<rdf:Seq><rdf:li>Zoë Müller-Łukasiewicz</rdf:li>"));
    // The level "2u" is split for the metadata: the digit becomes the part and the letter, in
    // upper case, the conformance.
    EXPECT_NE(std::string::npos, xmp.find("<pdfaid:part>2</pdfaid:part>"));
    EXPECT_NE(std::string::npos, xmp.find("<pdfaid:conformance>U</pdfaid:conformance>"));
    EXPECT_NE(std::string::npos, xmp.find("<pdf:Keywords>PDF/A, archive</pdf:Keywords>"));
    EXPECT_NE(std::string::npos, xmp.find("<xmp:CreatorTool>test_pdfa</xmp:CreatorTool>"));
    // The Info dictionary through poppler: the same texts.
    const run_result info = run("pdfinfo " + quote(path));
    EXPECT_NE(std::string::npos, info.out.find(u8"Jahresbericht \"Größe\" & <Änderungen>"));
    EXPECT_NE(std::string::npos, info.out.find(u8"Zoë Müller-Łukasiewicz"));
}

// Dates in every offset form: the Info dates and the XMP dates agree for a
// zone west and east of Greenwich, with half hours, and for UTC.
TEST(Pdfa, DatesAgreeInEveryZone)
{
    // POSIX zone strings count the other way round from the usual notation: "IST-5:30" lies east
    // of Greenwich and must come out as +05:30, while EST5EDT lies west.
    const char* const zones[] = {"UTC0", "EST5EDT", "IST-5:30", "NPT-5:45"};
    const char* old = std::getenv("TZ");
    // Copies the value, because setenv may overwrite or free the text that getenv pointed to.
    // Afterwards old only tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    std::vector<std::string> files;
    for (const char* zone : zones) {
        // The C library keeps the zone it worked out earlier; tzset makes the new value count
        // before the document takes its date.
        setenv("TZ", zone, 1);
        tzset();
        const std::string path = scratch_path(std::string("dates-") + zone + ".pdf");
        kest::document_ptr doc = kest::create_file(path.c_str(), pdfa_profile("1b").get());
        doc->page_start(200, 200);
        doc->page().canvas().text_font(doc->font_load("name=DejaVu Sans;size=12;enc=utf-8"));
        doc->page().canvas().text(10, 100, "x");
        doc->page_end();
        doc->finalize_doc();
        files.push_back(path);
    }
    // Puts the process back as it was, so that later tests see the old zone. A variable that was
    // not set is removed, because an empty TZ is not the same as none.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // Three zones have a fixed offset and can be compared as text. The offset of EST5EDT changes
    // with daylight saving time on the day of the run, so that file is left to veraPDF alone.
    EXPECT_NE(std::string::npos, xmp_of(files[0]).find("Z</xmp:CreateDate>"));
    EXPECT_NE(std::string::npos, xmp_of(files[2]).find("+05:30</xmp:CreateDate>"));
    EXPECT_NE(std::string::npos, xmp_of(files[3]).find("+05:45</xmp:ModifyDate>"));
    const auto verdicts = verapdf_claimed(files);
    for (const std::string& f : files)
        EXPECT_EQ("1b", verdicts.at(f)) << f;
}

TEST(Pdfa, XmpDateFormsOfPdfDates)
{
    // The XMP form keeps the precision of the PDF date, with one exception: an hour alone gets
    // minutes, so "D:2027010205" becomes "2027-01-02T05:00". In the zone the minutes and the
    // closing apostrophe may be absent; "+01" becomes "+01:00".
    const struct {
        const char* pdf;
        const char* xmp;
    } cases[] = {
        {"D:2027", "2027"},
        {"D:202701", "2027-01"},
        {"D:20270102", "2027-01-02"},
        {"D:2027010205", "2027-01-02T05:00"},
        {"D:202701020503", "2027-01-02T05:03"},
        {"D:20270102050330", "2027-01-02T05:03:30"},
        {"D:20270102050330Z", "2027-01-02T05:03:30Z"},
        {"D:20270102050330+01'00'", "2027-01-02T05:03:30+01:00"},
        {"D:20270102050330-05'30'", "2027-01-02T05:03:30-05:30"},
        {"D:20270102050330+01'00", "2027-01-02T05:03:30+01:00"},
        {"D:20270102050330+01", "2027-01-02T05:03:30+01:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.xmp, kest::pdf::xmp_date(c.pdf)) << c.pdf;
    // Covers a missing prefix, a year that is too short, a zone without a time, an unknown or
    // one-digit zone, and characters left over at the end.
    for (const char* bad : {"", "2027", "D:27", "D:2027x", "D:2027+01'00'", "D:20270102050330Q",
                            "D:20270102050330+1", "D:20270102050330Zz", "D:20270102050330+01'00'x"})
        EXPECT_EQ("30102", failure([&] { kest::pdf::xmp_date(bad); }).substr(3, 5)) << bad;
}

TEST(Pdfa, XmpRefusesTextXmlCannotCarry)
{
    // At document creation, the call that gives the text.
    for (const char* bad : {"bell\x07", "\xC3(", "\xEF\xBF\xBE"}) {
        // The three titles are a control character, a first byte of a UTF-8 pair followed by a
        // bracket, and U+FFFE. The first and the last are well-formed UTF-8, but XML does not
        // allow those characters.
        kest::profile_ptr p = pdfa_profile("2b");
        p->set("info.title", bad);
        const std::string path = scratch_path("bad-title.pdf");
        const std::string f = failure([&] { kest::create_file(path.c_str(), p.get()); });
        EXPECT_NE(std::string::npos, f.find("Text of the XMP metadata is not UTF-8")) << f;
    }
    // Outside PDF/A and XMP the same title is written as it always was.
    kest::profile_ptr p = reproducible_profile();
    // Uses the profile without PDF/A, so no packet is made and nothing has to be carried by XML.
    p->set("info.title", "bell\x07");
    const std::string path = scratch_path("plain-title.pdf");
    kest::document_ptr doc = kest::create_file(path.c_str(), p.get());
    doc->page_start(100, 100);
    doc->page_end();
    doc->finalize_doc();
    EXPECT_EQ("", qpdf_problems(path));
}

// doc.xmp_metadata writes the packet outside PDF/A; by default there is
// none, nor an output intent.
TEST(Pdfa, XmpMetadataOutsidePdfa)
{
    // Runs the same document with the option off and on. The packet must follow the flag, while
    // the PDF/A identification and the output intent must be absent both times.
    for (const char* flag : {"0", "1"}) {
        kest::profile_ptr p = pdfa_profile("");
        p->set("doc.xmp_metadata", flag);
        const std::string path = scratch_path(std::string("xmp-") + flag + ".pdf");
        kest::document_ptr doc = kest::create_file(path.c_str(), p.get());
        doc->page_start(100, 100);
        doc->page_end();
        doc->finalize_doc();
        const std::string xmp = xmp_of(path);
        EXPECT_EQ(flag[0] == '1', !xmp.empty());
        EXPECT_EQ(std::string::npos, xmp.find("pdfaid"));
        EXPECT_EQ(std::string::npos, read_file(path).find("/OutputIntents"));
        EXPECT_EQ("", qpdf_problems(path));
    }
}

// doc.output_intent outside PDF/A: the same /OutputIntents entry, whose
// profile stream holds the file's bytes; a version pinned below 1.4 fails
// at creation.
TEST(Pdfa, OutputIntentOutsidePdfa)
{
    // The digits are the minor version: 4 means PDF 1.4, the lowest that can have an output
    // intent, and 3 below means 1.3.
    for (const char* version : {"", "4", "6"}) {
        kest::profile_ptr p = reproducible_profile();
        p->set("doc.output_intent", k_cmyk_profile);
        if (*version)
            p->set("doc.version", version);
        const std::string path = scratch_path(std::string("intent-") + version + ".pdf");
        kest::document_ptr doc = kest::create_file(path.c_str(), p.get());
        doc->page_start(100, 100);
        doc->page_end();
        doc->finalize_doc();
        EXPECT_EQ("", qpdf_problems(path));
        const std::string json = run("qpdf --json " + quote(path)).out;
        EXPECT_NE(std::string::npos, json.find("\"/S\": \"/GTS_PDFA1\"")) << json;
        const std::string key = "\"/DestOutputProfile\": \"";
        const std::size_t at = json.find(key);
        ASSERT_NE(std::string::npos, at) << json;
        const std::size_t from = at + key.size();
        // The value in the JSON looks like "12 0 R". Cutting from behind the opening quote to the
        // first space leaves "12", the object number that the next qpdf call needs.
        const std::string object = json.substr(from, json.find(' ', from) - from);
        // Asks for the decoded stream, so the comparison holds whether or not the profile was
        // compressed in the file.
        const run_result data =
            run("qpdf --show-object=" + object + " --filtered-stream-data " + quote(path));
        // Compares inside EXPECT_TRUE, so a failure prints the version and not the whole binary
        // profile.
        EXPECT_TRUE(data.out == read_file(k_cmyk_profile)) << version;
        EXPECT_EQ(std::string::npos, read_file(path).find("pdfaid")) << version;
    }
    kest::profile_ptr p = reproducible_profile();
    p->set("doc.output_intent", k_cmyk_profile);
    p->set("doc.version", "3");
    const std::string old = scratch_path("intent-1.3.pdf");
    const std::string f = failure([&] { kest::create_file(old.c_str(), p.get()); });
    EXPECT_NE(std::string::npos,
              f.find("The feature 'output intents' not supported in PDF version 1.3 (supported from 1.4)."))
        << f;
}

// What PDF/A forbids fails at the call that asks for it, naming the part
// and what is forbidden; the document goes on and passes veraPDF.
TEST(Pdfa, RefusalsAtTheCall)
{
    // One refusal: level and output intent set up the document, call asks for what is forbidden,
    // and message must be part of the error. A call that is refused must leave the document
    // usable, which the loop below tests after each one.
    const struct {
        const char* level;
        const char* output_intent;
        std::function<void(kest::IDocument&)> call;
        const char* message;
    } cases[] = {
        {"1b", "", [](kest::IDocument& d) { d.page().canvas().alpha("f", 0.5); },
         "PDF/A-1 forbids transparency (alpha other than 1)."},
        {"1b", "",
         [](kest::IDocument& d) {
             d.image_load_file((std::string(k_images) +
                                "/png/extra/srgb_gama_chrm_phys300_photo_image-png.png")
                                   .c_str());
         },
         "PDF/A-1 forbids transparency (an image with an alpha channel or soft mask)."},
        {"1b", "", [](kest::IDocument& d) { d.image_load_file(png("tm3n3p02.png").c_str()); },
         "PDF/A-1 forbids transparency (an image with an alpha channel or soft mask)."},
        // Gray of four bits has too few levels for corrected samples, and
        // a JPEG's samples pass through as they are.
        {"3u", "", [](kest::IDocument& d) { d.image_load_file(png("basn0g04.png").c_str()); },
         "PDF/A-3 forbids transfer functions (an image's gamma correction)."},
        {"2b", "",
         [](kest::IDocument& d) {
             kest::IImageDef* def = d.image_definition();
             def->file_name(jpeg("baseline-rgb-420-q85.jpg").c_str());
             def->gamma(2.2);
             d.image_load(def);
         },
         "PDF/A-2 forbids transfer functions (an image's gamma correction)."},
        {"2b", "", [](kest::IDocument& d) { d.page().canvas().color_space("f", kest::cs_cmyk); },
         "PDF/A-2 forbids DeviceCMYK under an output intent that is not CMYK."},
        {"3b", "",
         [](kest::IDocument& d) {
             d.image_load_file(jpeg("cmyk-adobe-plain-pillow.jpg").c_str());
         },
         "PDF/A-3 forbids DeviceCMYK under an output intent that is not CMYK."},
        {"2u", "",
         [](kest::IDocument& d) {
             d.shading_pattern_load("axial; coords=0,0,100,0", kest::cs_cmyk,
                                    d.function_2_load("c0=0,0,0,0; c1=1,0,0,0"));
         },
         "PDF/A-2 forbids DeviceCMYK under an output intent that is not CMYK."},
        {"2b", "",
         [](kest::IDocument& d) {
             d.page().canvas().color_space("f", d.color_space_load("cmyk; palette=0,0,0,255"));
         },
         "PDF/A-2 forbids DeviceCMYK under an output intent that is not CMYK."},
        {"3b", k_cmyk_profile,
         [](kest::IDocument& d) { d.page().canvas().color_space("s", kest::cs_rgb); },
         "PDF/A-3 forbids DeviceRGB under an output intent that is not RGB."},
        {"1b", "", [](kest::IDocument& d) { d.attach_file("a.txt", "a", 1); },
         "PDF/A-1 forbids attached files."},
        {"2b", "", [](kest::IDocument& d) { d.attach_file_path("a.txt", "/etc/hostname"); },
         "PDF/A-2 forbids attached files."},
        {"2b", "", [](kest::IDocument& d) { d.attach_facturx("<a/>", 4, nullptr); },
         "A Factur-X invoice requires PDF/A-3 (doc.pdfa 3b or 3u)."},
    };
    std::vector<std::string> files;
    int n = 0;
    for (const auto& c : cases) {
        kest::profile_ptr p = pdfa_profile(c.level);
        p->set("doc.output_intent", c.output_intent);
        const std::string path = scratch_path("refused-" + std::to_string(n++) + ".pdf");
        kest::document_ptr doc = kest::create_file(path.c_str(), p.get());
        // A page is opened before the call because several cases draw on the page's canvas.
        doc->page_start(200, 200);
        const std::string f = failure([&] { c.call(*doc); });
        EXPECT_NE(std::string::npos, f.find(c.message)) << c.message << "\n" << f;
        // Still usable: the page takes text, the document finishes.
        kest::ICanvas& canvas = doc->page().canvas();
        canvas.text_font(doc->font_load("name=DejaVu Sans;size=12;enc=utf-8"));
        canvas.text(10, 100, "after the refusal");
        doc->page_end();
        doc->finalize_doc();
        files.push_back(path);
    }
    // The files are collected and checked in one run after the loop instead of starting the
    // validator for each.
    const auto verdicts = verapdf_claimed(files);
    // The names are built again from the same counter, so both loops must go through the cases in
    // the same order.
    n = 0;
    for (const auto& c : cases) {
        const std::string path = scratch_path("refused-" + std::to_string(n++) + ".pdf");
        EXPECT_EQ(c.level, verdicts.at(path)) << path;
    }
}

// Nests n graphics states, and restores them however the body ends.
struct NestedStates {
    // A reference, so the canvas has to outlive this object.
    kest::ICanvas& canvas;
    // Counts the states saved so far and therefore how many the destructor has to restore.
    int depth = 0;
    NestedStates(kest::ICanvas& c, int n) : canvas(c)
    {
        for (; depth < n; ++depth)
            canvas.state_save();
    }
    ~NestedStates()
    {
        // Also runs while an exception is passing through, as in the cases that fail at depth 28.
        // Without it those 28 states would stay open and the page could not be ended properly.
        while (depth-- > 0)
            canvas.state_restore();
    }
};

// PDF/A-1 makes rules of the implementation limits of PDF 1.4 (ISO
// 19005-1, 6.1.12): what would pass one fails at the call that gives it,
// writing nothing, and the document finishes as valid PDF/A-1b.
TEST(Pdfa, Part1LimitsAreRefusedAtTheCall)
{
    // One element more than the 8191 allowed.
    const std::vector<unsigned> long_dash(8192, 2);
    // The first length is within the limit, so the refusal shows that later elements are checked
    // too.
    const unsigned long_length[] = {3, 40000};
    const double big_offset[] = {-50000};
    const int at_start[] = {0};
    const struct {
        std::function<void(kest::IDocument&, kest::ICanvas&)> call;
        const char* message;
    } cases[] = {
        {[](kest::IDocument&, kest::ICanvas& c) { c.move_to(40000, 10); },
         u8"PDF/A-1 forbids numbers beyond ±32767 in content (a coordinate of 40000)."},
        {[](kest::IDocument&, kest::ICanvas& c) {
             // Starts a path that is within the limits, so it is the second call that fails, half
             // a unit beyond the limit. Fractions count: the value is not rounded before it is
             // compared.
             c.move_to(10, 10);
             c.line_to(10, -32767.5);
         },
         "(a coordinate of -32767.5)."},
        {[](kest::IDocument&, kest::ICanvas& c) { c.rectangle(0, 0, 10, 1e6); },
         "(a coordinate of 1000000)."},
        // The last quarter of the circle passes the limit: nothing of it is drawn.
        {[](kest::IDocument&, kest::ICanvas& c) { c.circle(30000, 100, 5000); },
         "(a coordinate of 35000)."},
        {[](kest::IDocument&, kest::ICanvas& c) { c.arc(0, 0, 40000, 10, 0, 1); },
         "(a coordinate of 40000)."},
        {[](kest::IDocument&, kest::ICanvas& c) { c.translate(0, 33000); },
         "(a transformation of 33000)."},
        {[](kest::IDocument&, kest::ICanvas& c) { c.scale(1e5, 1); },
         "(a transformation of 100000)."},
        {[](kest::IDocument&, kest::ICanvas& c) { c.line_width(32768); },
         "(a line width of 32768)."},
        {[&](kest::IDocument&, kest::ICanvas& c) { c.line_dash(long_length, 2, 0); },
         "(a dash length of 40000)."},
        {[&](kest::IDocument&, kest::ICanvas& c) { c.line_dash(long_dash.data(), 8192, 0); },
         "PDF/A-1 forbids arrays of more than 8191 elements (a dash array of 8192)."},
        {[](kest::IDocument&, kest::ICanvas& c) { c.text(40000, 10, "far"); },
         "(a coordinate of 40000)."},
        {[](kest::IDocument&, kest::ICanvas& c) { c.text_start(10, -1e9); },
         "(a coordinate of -1000000000)."},
        {[&](kest::IDocument&, kest::ICanvas& c) { c.text(10, 10, "ab", big_offset, 1, at_start, 1); },
         "(a text offset of -50000)."},
        {[](kest::IDocument&, kest::ICanvas& c) {
             // The 28 states of the guard are allowed and the next save is the one refused. The
             // guard then restores its own states while the error leaves the lambda.
             NestedStates nested(c, 28);
             c.state_save();
         },
         "PDF/A-1 forbids graphics states nested deeper than 28 (a state_save at depth 28)."},
        {[](kest::IDocument& d, kest::ICanvas& c) {
             kest::IImage* image = d.image_load_file(png("f00n0g08.png").c_str());
             // Drawing an image needs a graphics state of its own, so at depth 28 there is no room
             // for it although the caller saves nothing more.
             NestedStates nested(c, 28);
             c.scaled_image(image, 10, 10, 1, 1);
         },
         "(an image drawn at depth 28)."},
        {[](kest::IDocument& d, kest::ICanvas& c) {
             // The limit is compared with the scaled size: the image is 32 pixels wide, and 32
             // times 2000 is 64000.
             c.scaled_image(d.image_load_file(png("f00n0g08.png").c_str()), 10, 10, 2000, 1);
         },
         "(an image's size or position of 64000)."},
        {[](kest::IDocument& d, kest::ICanvas&) {
             // The open page has to be ended before another can be started. When the new page is
             // then refused, no page is open, and the loop below has to deal with that.
             d.page_end();
             d.page_start(40000, 100);
         },
         u8"PDF/A-1 forbids numbers beyond ±32767 (a page size of 40000)."},
        {[](kest::IDocument& d, kest::ICanvas&) {
             d.outline().item(std::string(65536, 'x').c_str(), "page=0; mode=Fit");
         },
         "PDF/A-1 forbids strings longer than 65535 bytes (an outline title of 65536 bytes)."},
        // 32767 characters of two UTF-8 bytes: 65536 bytes of UTF-16 with its mark.
        {[](kest::IDocument& d, kest::ICanvas&) {
             std::string title;
             for (int i = 0; i < 32767; ++i)
                 title += u8"é";
             d.outline().item(title.c_str(), "page=0; mode=Fit");
         },
         "(an outline title of 65536 bytes)."},
    };
    std::vector<std::string> files;
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = scratch_path("limits-" + std::to_string(n++) + ".pdf");
        kest::document_ptr doc = kest::create_file(path.c_str(), pdfa_profile("1b").get());
        doc->page_start(200, 200);
        const std::string f = failure([&] { c.call(*doc, doc->page().canvas()); });
        EXPECT_NE(std::string::npos, f.find(c.message)) << c.message << "\n" << f;
        // Asks for the current page and takes an error as the sign that none is open. That is so
        // after the page size case, and a page is then started so that the rest of the loop can
        // draw.
        if (!failure([&] { doc->page(); }).empty())
            doc->page_start(200, 200);
        // Still usable: a path and text on the page, the document finishes.
        kest::ICanvas& canvas = doc->page().canvas();
        canvas.rectangle(10, 10, 50, 50);
        canvas.path_paint("s");
        canvas.text_font(doc->font_load("name=DejaVu Sans;size=12;enc=utf-8"));
        canvas.text(10, 100, "after the refusal");
        doc->page_end();
        doc->finalize_doc();
        files.push_back(path);
    }
    // Here the level is given to the validator and an empty result means that it found nothing,
    // unlike verapdf_claimed, which returns the level.
    const auto verdicts = verapdf("1b", files);
    for (const std::string& f : files)
        EXPECT_EQ("", verdicts.at(f)) << f;
}

// A document at the limits of PDF/A-1: numbers of exactly 32767, graphics
// states 28 deep, a dash array of 8191 elements, and texts longer than a
// string or a TJ array may be, which the library writes as several.
TEST(Pdfa, Part1DocumentAtTheLimitsPassesVeraPdf)
{
    const std::string path = scratch_path("limits-edge.pdf");
    const std::string long_text(70000, 'a');
    std::string kerned;
    for (int i = 0; i < 6000; ++i)
        kerned += "AV";
    {
        kest::profile_ptr p = pdfa_profile("1b");
        p->set("text.kerning", "1");
        kest::document_ptr doc = kest::create_file(path.c_str(), p.get());
        doc->page_start(32767, 32767);
        kest::ICanvas& c = doc->page().canvas();
        {
            // Only 27 states, because the image drawn inside adds one and so reaches 28.
            NestedStates nested(c, 27);
            c.move_to(-32767, -32767);
            c.line_to(32767, 32767);
            c.path_paint("s");
            c.scaled_image(doc->image_load_file(png("f00n0g08.png").c_str()), 10, 10, 1, 1);
        }
        // The largest dash array allowed, with the phase at the largest number allowed as well.
        const std::vector<unsigned> dash(8191, 3);
        c.line_dash(dash.data(), 8191, 32767);
        c.line_width(32767);
        c.move_to(0, 0);
        c.line_to(0, 100);
        c.path_paint("s");
        // No elements means a solid line again; together with the line width of 1 this ends the
        // extreme settings before text is drawn.
        c.line_dash(nullptr, 0, 0);
        c.line_width(1);
        // The tiny size keeps the long line within range: 70000 letters of about 0.056 points each
        // come to some 3900 points. At an ordinary size the line would run far beyond the page.
        c.text_font(doc->font_load("standard;name=Helvetica;size=0.1"));
        c.text(10, 32000, long_text.c_str());
        c.text(10, 31000, kerned.c_str());
        // Text offsets exactly at both ends of the range must still be accepted;
        // Part1LimitsAreRefusedAtTheCall uses -50000 for the refusal.
        const double offsets[] = {32767, -32767};
        const int positions[] = {1, 2};
        c.text(10, 30000, "abc", offsets, 2, positions, 2);
        kest::IFont* dejavu = doc->font_load("name=DejaVu Sans;size=10;enc=utf-8");
        c.text_font(dejavu);
        // 40000 glyph numbers of two bytes make 80000 bytes, more than the 65535 of one string, so
        // this text has to be divided like the long one.
        const std::vector<std::uint16_t> glyphs(40000, 36);
        c.text_glyphs(10, 29000, glyphs.data(), static_cast<unsigned>(glyphs.size()));
        // One byte less than the title that is refused. A title cannot be divided as page text
        // can, so this is as long as it may be.
        doc->outline().item(std::string(65535, 't').c_str(), "page=0; mode=Fit");
        doc->page_end();
        doc->finalize_doc();
    }
    EXPECT_EQ("", qpdf_problems(path));
    EXPECT_EQ("", verapdf("1b", {path})[path]);
    // The long text as one TJ of two strings, of 65535 and 4465 bytes; the kerned text as TJ arrays of at most 8191 elements.
    const std::string qdf = qdf_text(path);
    EXPECT_NE(std::string::npos,
              qdf.find("[(" + std::string(65535, 'a') + ")(" + std::string(4465, 'a') + ")] TJ"));
    // Finding no run of 65536 letters shows that no string in the file holds more than the limit.
    EXPECT_EQ(std::string::npos, qdf.find(std::string(65536, 'a')));
    // 12000 characters kerned at every pair: 23999 elements, in three TJ
    // arrays after the long text's one.
    std::size_t arrays = 0;
    // Counts the ends of TJ arrays, moving on by one character after each hit so that the same one
    // is not found again.
    for (std::size_t at = qdf.find("] TJ"); at != std::string::npos; at = qdf.find("] TJ", at + 1))
        ++arrays;
    // A lower bound, because the text with offsets and the glyph text may add arrays of their own.
    EXPECT_LE(4u, arrays);
    // This file is large compared with the others, so it is removed as soon as it has been
    // checked.
    std::remove(path.c_str());
}

TEST(Pdfa, RefusalsAtCreation)
{
    const struct {
        const char* key;
        const char* value;
        const char* message;
    } cases[] = {
        {"doc.pdfa", "4b", "Unknown value '4b' for profile option 'doc.pdfa'."},
        {"doc.pdfa", "1a", "Unknown value '1a' for profile option 'doc.pdfa'."},
        {"doc.encryption", "aes-128", "PDF/A-2 forbids encryption."},
        {"fonts.embedded", "0", "PDF/A-2 forbids fonts that are not embedded"},
        {"doc.version", "3", "PDF/A-2 requires PDF 1.4 or later"},
        {"doc.output_intent", "/etc/hostname", "The output intent profile '/etc/hostname' is not"},
        {"doc.output_intent", "/usr/share/color/icc/ghostscript/lab.icc", "is not an ICC profile"},
        {"doc.output_intent", "/no/such.icc", "Cannot open file."},
    };
    for (const auto& c : cases) {
        // Starts from a profile that works and changes one option, so the error can come only from
        // that option. For doc.pdfa this replaces the level 2b itself.
        kest::profile_ptr p = pdfa_profile("2b");
        p->set(c.key, c.value);
        const std::string path = scratch_path("refused.pdf");
        const std::string f = failure([&] { kest::create_file(path.c_str(), p.get()); });
        EXPECT_NE(std::string::npos, f.find(c.message)) << c.message << "\n" << f;
    }
    // PDF/A-1 writes PDF 1.4 whatever doc.version says.
    kest::profile_ptr p = pdfa_profile("1b");
    // Asks for 1.6. The level wins without an error, and version() reports the 4 of PDF 1.4.
    p->set("doc.version", "6");
    const std::string path = scratch_path("version.pdf");
    kest::document_ptr doc = kest::create_file(path.c_str(), p.get());
    EXPECT_EQ(4, doc->version());
}

// What PDF/A forbids but the library can leave out without changing what
// is shown: written without it, with a warning.
TEST(Pdfa, InterpolationAndAlternatesAreLeftOutWithAWarning)
{
    // Set up before the document is created so that warnings from loading and from writing are
    // both recorded.
    WarningLog warnings;
    const std::string path = scratch_path("adjusted.pdf");
    {
        kest::profile_ptr p = pdfa_profile("2b");
        // Switches interpolation on through the profile, so it applies without being asked for on
        // an image.
        p->set("images.interpolated", "1");
        kest::document_ptr doc = kest::create_file(path.c_str(), p.get());
        kest::IImage* print = doc->image_load_file(png("f00n0g08.png").c_str());
        kest::IImageDef* def = doc->image_definition();
        def->file_name(png("f00n2c08.png").c_str());
        // An alternate is an image already loaded, so the print version has to come first.
        def->alternate_for_printing(print);
        kest::IImage* image = doc->image_load(def);
        doc->page_start(200, 200);
        doc->page().canvas().scaled_image(image, 10, 10, 1, 1);
        doc->page_end();
        doc->finalize_doc();
    }
    // The expanded form of the file makes dictionary keys searchable as plain text.
    const std::string qdf = qdf_text(path);
    EXPECT_EQ(std::string::npos, qdf.find("/Interpolate"));
    EXPECT_EQ(std::string::npos, qdf.find("/Alternates"));
    EXPECT_NE(std::string::npos, warnings.log().find("10250 PDF/A: an image is written without interpolation."));
    EXPECT_NE(std::string::npos,
              warnings.log().find("10250 PDF/A: an image's alternate for printing is left out."));
    EXPECT_EQ("", verapdf("2b", {path})[path]);
}

// Attached files come back byte for byte through pdfdetach: empty, of
// non-ASCII names, from memory and from a path of 100 MB.
TEST(Attachments, ComeBackIdenticalThroughPdfdetach)
{
    const std::string big = scratch_path("big.bin");
    {
        // One block is 1048576 bytes; written a hundred times it gives 104857600, the /Size looked
        // for below.
        std::string block(1 << 20, '\0');
        // The fixed start value makes the file the same on each run. It must not be 0, because the
        // shifts and XORs below would then produce nothing but zeros.
        std::uint32_t s = 2463534242u;
        std::FILE* f = std::fopen(big.c_str(), "wb");
        ASSERT_TRUE(f);
        for (int mb = 0; mb < 100; ++mb) {
            // Lines of text with a pseudo-random part: some of it compresses.
            for (std::size_t i = 0; i < block.size(); ++i) {
                s ^= s << 13;
                s ^= s >> 17;
                s ^= s << 5;
                // Of every 64 bytes the first 40 are letters in alphabetical order and the other
                // 24 come from the generator. Its state runs on from block to block, so the
                // hundred blocks differ.
                block[i] = (i % 64 < 40) ? static_cast<char>('a' + (i % 26)) : static_cast<char>(s);
            }
            std::fwrite(block.data(), 1, block.size(), f);
        }
        std::fclose(f);
    }
    const std::string greek = u8"Καλημέρα κόσμε.txt";
    // The length is given because the data starts with a zero byte; the constructor without it
    // would stop there and make an empty string. The line end is included to show that it is not
    // converted.
    const std::string binary("\0\x01\xFF\xFEzip\r\n", 9);
    const std::string path = scratch_path("attached.pdf");
    {
        kest::document_ptr doc = kest::create_file(path.c_str(), reproducible_profile().get());
        doc->page_start(200, 200);
        doc->page_end();
        // A null pointer is accepted together with size 0; BadCallsFailAndChangeNothing shows it
        // refused with size 1.
        doc->attach_file("empty.dat", nullptr, 0);
        doc->attach_file(greek.c_str(), binary.data(), binary.size(),
                         "mime=application/zip; description=Ελληνικά; mod_date=D:20270102050330+01'00'");
        // The file has to stay in place and unchanged until finalize_doc, which fails if it does
        // not match what was attached.
        doc->attach_file_path("big.bin", big.c_str(), "relationship=Source");
        const std::string empty = scratch_path("empty-file");
        write_file(empty, "");
        doc->attach_file_path("empty-file", empty.c_str());
        doc->finalize_doc();
    }
    EXPECT_EQ("", qpdf_problems(path));
    const run_result list = run("pdfdetach -list " + quote(path));
    EXPECT_NE(std::string::npos, list.out.find("4 embedded files")) << list.out;
    EXPECT_NE(std::string::npos, list.out.find(greek)) << list.out;
    const std::string out = scratch_path("detached");
    // A fatal check, since the comparisons below would mean nothing if the files had not been
    // extracted.
    ASSERT_EQ(0, run("mkdir -p " + quote(out) + " && pdfdetach -saveall -o " + quote(out) + " " +
                     quote(path)).status);
    EXPECT_EQ("", read_file(out + "/empty.dat"));
    EXPECT_EQ("", read_file(out + "/empty-file"));
    EXPECT_EQ(binary, read_file(out + "/" + greek));
    // Lets cmp compare the two files, so that 200 MB need not be read into memory here.
    EXPECT_EQ(0, run("cmp " + quote(big) + " " + quote(out + "/big.bin")).status);
    // A quarter of a gigabyte of scratch files: gone at once, not at exit.
    std::remove(big.c_str());
    std::remove((out + "/big.bin").c_str());
    // The file specifications and stream dictionaries through qpdf's JSON
    // (without the stream data): /AFRelationship, /Subtype, /Params.
    const std::string json = run("qpdf --json " + quote(path)).out;
    EXPECT_NE(std::string::npos, json.find("\"/AFRelationship\": \"/Source\""));
    EXPECT_NE(std::string::npos, json.find("\"/Subtype\": \"/application/zip\""));
    // The size recorded is that of the original file, before compression.
    EXPECT_NE(std::string::npos, json.find("\"/Size\": 104857600"));
    EXPECT_NE(std::string::npos, json.find("\"/ModDate\": \"u:D:20270102050330+01'00'\""));
    std::remove(path.c_str());
}

TEST(Attachments, BadCallsFailAndChangeNothing)
{
    const std::string path = scratch_path("attach-errors.pdf");
    kest::document_ptr doc = kest::create_file(path.c_str(), reproducible_profile().get());
    // The rows share one document and build on each other: the call that attaches 'x.txt' is
    // expected to succeed, and the next row fails because that name is then taken. Its place in
    // the list must be kept.
    const struct {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { doc->attach_file(nullptr, "a", 1); }, "Null pointer."},
        {[&] { doc->attach_file("a", nullptr, 1); }, "Null pointer."},
        {[&] { doc->attach_file("", "a", 1); }, "An attached file needs a name."},
        {[&] { doc->attach_file("a", "a", 1, "colour=red"); }, "Unrecognized token 'colour'."},
        {[&] { doc->attach_file("a", "a", 1, "relationship=Parent"); },
         "Unrecognized value 'Parent'."},
        {[&] { doc->attach_file("a", "a", 1, "mod_date=yesterday"); },
         "'yesterday' is not a PDF date."},
        {[&] { doc->attach_file_path("a", "/no/such/file"); }, "Cannot open file."},
        {[&] { doc->attach_file_path("a", "/tmp"); }, "Cannot open file."},
        {[&] { doc->attach_file("x.txt", "x", 1); }, ""},
        {[&] { doc->attach_file("x.txt", "y", 1); }, "An attached file of the name 'x.txt' exists already."},
        {[&] { doc->attach_facturx("<a/>", 4); }, "A Factur-X invoice requires PDF/A-3"},
    };
    for (const auto& c : cases) {
        const std::string f = failure(c.call);
        if (!*c.message)
            EXPECT_EQ("", f);
        else
            EXPECT_NE(std::string::npos, f.find(c.message)) << c.message << "\n" << f;
    }
    doc->page_start(100, 100);
    doc->page_end();
    doc->finalize_doc();
    // Of all the calls above one succeeded, so exactly one file may be in the document.
    const run_result list = run("pdfdetach -list " + quote(path));
    EXPECT_NE(std::string::npos, list.out.find("1 embedded files")) << list.out;
    // PDF 1.2 has no attached files.
    kest::profile_ptr old = reproducible_profile();
    // The digit 2 means PDF 1.2. The document itself is created without complaint; the error comes
    // from the attach call.
    old->set("doc.version", "2");
    const std::string old_path = scratch_path("attach-1.2.pdf");
    kest::document_ptr old_doc = kest::create_file(old_path.c_str(), old.get());
    EXPECT_NE(std::string::npos, failure([&] { old_doc->attach_file("a", "a", 1); })
                                     .find("Attached files require PDF 1.3 or later."));
}

// A file changed between attach_file_path and finalize is never written
// as if it were the one attached.
TEST(Attachments, AFileChangedAfterAttachingFailsFinalize)
{
    // Other bytes of the same size, more bytes, fewer bytes, no file.
    const char* const changes[] = {"other version\n", "first version\n and more", "first", nullptr};
    for (const char* later : changes) {
        // Uses the same paths in each round, so the file is written anew with its first content
        // before it is attached.
        const std::string data = scratch_path("changing.txt");
        write_file(data, "first version\n");
        const std::string path = scratch_path("changed.pdf");
        kest::document_ptr doc = kest::create_file(path.c_str(), reproducible_profile().get());
        doc->page_start(100, 100);
        doc->page_end();
        doc->attach_file_path("changing.txt", data.c_str());
        if (later)
            write_file(data, later);
        else
            std::remove(data.c_str());
        // The attach call accepted the file, so finalize_doc is the last point at which the change
        // can be noticed. The replacement of equal size shows that comparing sizes would not be
        // enough.
        const std::string f = failure([&] { doc->finalize_doc(); });
        EXPECT_NE(std::string::npos,
                  f.find(later ? "The attached file 'changing.txt' changed after it was attached."
                               : "Cannot open file."))
            << f;
    }
}

// A Factur-X invoice at each profile: veraPDF 3b passes, the XML comes back
// identical under its standard name, the relationship is the profile's and
// the XMP holds the fx: properties with their extension schema.
TEST(Facturx, EveryProfile)
{
    const std::string xml = read_file(FOLVANE_TESTDATA_DIR "/facturx/cii-en16931.xml");
    // Stops here if the invoice could not be read, since the calls and comparisons below need real
    // content.
    ASSERT_FALSE(xml.empty());
    // What depends on the profile: the name of the attached XML, which differs for XRECHNUNG, and
    // the relationship, which is Data for the two lowest profiles and Alternative for the rest.
    const struct {
        const char* profile;
        const char* file;
        const char* relationship;
    } cases[] = {{"MINIMUM", "factur-x.xml", "Data"},
                 {"BASIC WL", "factur-x.xml", "Data"},
                 {"BASIC", "factur-x.xml", "Alternative"},
                 {"EN 16931", "factur-x.xml", "Alternative"},
                 {"EXTENDED", "factur-x.xml", "Alternative"},
                 {"XRECHNUNG", "xrechnung.xml", "Alternative"}};
    std::vector<std::string> files;
    for (const auto& c : cases) {
        const std::string path = scratch_path(std::string("facturx-") + c.profile + ".pdf");
        kest::document_ptr doc = kest::create_file(path.c_str(), pdfa_profile("3b").get());
        doc->page_start(595.3, 841.9);
        doc->page().canvas().text_font(doc->font_load("name=DejaVu Sans;size=12;enc=utf-8"));
        doc->page().canvas().text(50, 800, "Invoice 2027-0001");
        doc->page_end();
        // The same XML is used with each profile, so the profile comes from this option and not
        // from the invoice. Some names contain a space, which the option string has to keep.
        doc->attach_facturx(xml.data(), xml.size(), (std::string("profile=") + c.profile).c_str());
        // A document holds one invoice; a second is refused, and the document can still be
        // finished with the first.
        EXPECT_NE(std::string::npos,
                  failure([&] { doc->attach_facturx(xml.data(), xml.size()); }).find("Invalid operation."));
        doc->finalize_doc();
        files.push_back(path);

        const std::string out = scratch_path(std::string("fx-") + c.profile);
        // The paths need quoting, because profile names such as "EN 16931" put spaces into them.
        ASSERT_EQ(0, run("mkdir -p " + quote(out) + " && pdfdetach -saveall -o " + quote(out) +
                         " " + quote(path)).status);
        EXPECT_EQ(xml, read_file(out + "/" + c.file)) << c.profile;
        const std::string qdf = qdf_text(path);
        EXPECT_NE(std::string::npos, qdf.find(std::string("/AFRelationship /") + c.relationship))
            << c.profile;
        // In a PDF name a slash has to be written as #2f, so the type text/xml appears in this
        // form.
        EXPECT_NE(std::string::npos, qdf.find("/Subtype /text#2fxml"));
        const std::string xmp = xmp_of(path);
        EXPECT_NE(std::string::npos, xmp.find("<fx:DocumentType>INVOICE</fx:DocumentType>"));
        EXPECT_NE(std::string::npos,
                  xmp.find(std::string("<fx:DocumentFileName>") + c.file + "</fx:DocumentFileName>"));
        EXPECT_NE(std::string::npos, xmp.find("<fx:Version>1.0</fx:Version>"));
        // The profile name must be in the metadata exactly as it was given, spaces included.
        EXPECT_NE(std::string::npos, xmp.find(std::string("<fx:ConformanceLevel>") + c.profile +
                                              "</fx:ConformanceLevel>"));
        EXPECT_NE(std::string::npos,
                  xmp.find("<pdfaSchema:namespaceURI>urn:factur-x:pdfa:CrossIndustryDocument:"
                           "invoice:1p0#</pdfaSchema:namespaceURI>"));
    }
    const auto verdicts = verapdf("3b", files);
    for (const std::string& f : files)
        EXPECT_EQ("", verdicts.at(f)) << f;

    // A separate document, because those above already have their invoice and would refuse a
    // second before telling anything about the profile name. It is not finalized, as only the
    // error is of interest.
    kest::document_ptr doc =
        kest::create_file(scratch_path("fx-bad.pdf").c_str(), pdfa_profile("3u").get());
    EXPECT_NE(std::string::npos,
              failure([&] { doc->attach_facturx(xml.data(), xml.size(), "profile=COMFORT+"); })
                  .find("Unrecognized value 'COMFORT+'."));
}
