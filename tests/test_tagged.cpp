// Tagged PDF and PDF/UA-1: the structure tree read back by poppler
// (pdfinfo -struct-text) and pdf.js (getStructTree), the files validated by
// veraPDF and qpdf, every refusal at its call, and the ParentTree of a long
// document walked through qpdf's JSON.
#include "support/test_support.h"
#include "support/validators.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

using testsupport::failure;
using testsupport::qpdf_problems;
using testsupport::quote;
using testsupport::read_file;
using testsupport::run;
using testsupport::scratch_path;

namespace {

// The build defines FOLVANE_SOURCE_DIR. The path is the prefix for the node and Python scripts run
// below, so those tests need the source tree at hand as well as the test program.
const std::string k_source = FOLVANE_SOURCE_DIR;
// Both font strings name a file by its absolute path, so the machine must have the DejaVu fonts
// installed there. The size matters too: with the box width it decides where k_long breaks, and
// the expected trees below hold that break.
const char k_font[] = "file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=11;enc=utf-8";
const char k_bold[] = "file=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf;size=18;enc=utf-8";

// The fixed file id, date and producer keep the output free of anything that changes between runs,
// which the byte comparison of untagged files needs. Callers may set keys again before
// create_file; the later value counts. Note that pdfua "0" leaves doc.tagged on, and that a null
// title leaves info.title out altogether, which PDF/UA refuses.
kest::profile_ptr tagged_profile(const char* pdfua = "1", const char* title = "Quarterly report")
{
    kest::profile_ptr p = kest::create_profile();
    p->set("doc.static_file_id", "1");
    p->set("info.creation_date", "0");
    p->set("info.static_producer", "1");
    p->set("doc.tagged", "1");
    p->set("doc.pdfua", pdfua);
    p->set("doc.lang", "en-GB");
    p->set("text.encoding", "utf-8");
    if (title)
        p->set("info.title", title);
    return p;
}

// May be called while elements are open, as on page 2 of the report, where Table and TBody are:
// the artifact adds nothing to them. No artifact may be open, since artifacts do not nest, and
// this one is closed before the caller's page_end, which refuses an open artifact.
void footer(kest::ICanvas& c, kest::IFont* font, int page)
{
    c.artifact_open("type=Pagination;subtype=Footer");
    c.text_font(font);
    c.text(280, 30, ("Page " + std::to_string(page)).c_str());
    c.artifact_close();
}

// Opens and closes its own element, so the nesting is the same before and after the call. The role
// must be one that the innermost open element accepts: a TD needs an open TR, an LBody an open LI.
// Null options mean none.
void cell(kest::ICanvas& c, kest::IFont* font, const char* role, const char* options, double x,
          double y, const char* text)
{
    c.tag_open(role, options);
    c.text_font(font);
    c.text(x, y, text);
    c.tag_close();
}

// Has to stay an array: the draws find its end with sizeof, which on a pointer would give the
// pointer's size. Both expected trees hold this text and its break at the page end, so a change
// here means a change in each of them.
const char k_long[] =
    "Sales grew in every region this quarter, led by the north, where two new shops opened "
    "in March and the online orders doubled. Costs rose less than sales, so the margin "
    "improved for the third quarter running.";

// A three-page report: a heading, a paragraph split across pages 1 and 2,
// a list, a figure, a link, a table over pages 2 and 3 whose header row is
// repeated on page 3 as an artifact, page numbers as artifacts.
void write_report(const std::string& path, kest::IProfile* profile)
{
    kest::document_ptr doc = kest::create_file(path.c_str(), profile);
    kest::IFont* font = doc->font_load(k_font);
    kest::IFont* bold = doc->font_load(k_bold);
    kest::IFont* body[] = {font};
    kest::IFont* heads[] = {bold};
    kest::ParagraphStyle ps;
    ps.fonts = body;
    ps.font_count = 1;
    ps.line_height = 15;
    auto para = kest::create_paragraph_layout(*doc, ps);
    kest::ParagraphStyle hs;
    hs.fonts = heads;
    hs.font_count = 1;
    // The body style above sets no role and its paragraphs come out as P; the heading needs its
    // role named to become an H1.
    hs.role = "H1";
    auto head = kest::create_paragraph_layout(*doc, hs);

    doc->page_start(595, 842);
    // A pointer and not a reference, because it is set again to the new page's canvas after each
    // page_start.
    kest::ICanvas* c = &doc->page().canvas();
    // Stays open until page 3. Elements may run over page ends, unlike artifacts, so the Document
    // is opened once and closed once for the whole report.
    c->tag_open("Document");
    const char* h = "Quarterly report";
    head->draw(*c, 72, 780, 450, 30, h, h + std::strlen(h));
    // Two lines fit on page 1; the rest goes on page 2.
    kest::ParagraphFit fit = para->draw(*c, 72, 740, 300, 32, k_long, k_long + sizeof k_long - 1);
    // The box is 32 points high and a line takes 15: two lines need 30, a third would need 45. So
    // the text is cut here, and fit.consumed says how many characters were placed.
    EXPECT_FALSE(fit.complete);
    // The paragraph is unfinished at this point. The footer comes between its two parts, and the
    // tree must still show a single P.
    footer(*c, font, 1);
    doc->page_end();

    doc->page_start(595, 842);
    c = &doc->page().canvas();
    // Drawn with the same layout object, starting at the first character not yet placed; this is
    // what makes the rest part of the P begun on page 1. The box is 200 high, ample for what is
    // left, so the paragraph is complete and the next draw with para starts a new P.
    fit = para->draw(*c, 72, 800, 300, 200, k_long + fit.consumed, k_long + sizeof k_long - 1);
    EXPECT_TRUE(fit.complete);
    c->tag_open("L");
    // Each pair is a label and a body, which become Lbl and LBody inside one LI. The baselines
    // step down by 15, from 700 to 685.
    const char* items[][2] = {{"1.", "North up 12%"}, {"2.", "South up 4%"}};
    double y = 700;
    for (auto& item : items) {
        c->tag_open("LI");
        cell(*c, font, "Lbl", nullptr, 72, y, item[0]);
        cell(*c, font, "LBody", nullptr, 90, y, item[1]);
        c->tag_close();
        y -= 15;
    }
    c->tag_close();
    // Options are separated by semicolons, so the colon and the comma belong to the alt text; the
    // pdf.js tree below shows it whole. PDF/UA refuses to close a Figure that has no alt text.
    c->tag_open("Figure", "alt=Bar chart: north 12, south 4");
    c->color_space("f", kest::cs_rgb);
    c->color("f", 0.2, 0.4, 0.8);
    c->rectangle(72, 560, 40, 100);
    c->rectangle(122, 560, 40, 40);
    c->path_paint("f");
    c->tag_close();
    // Back to black: text is painted in the fill colour, and the link and the table that follow
    // would otherwise be blue like the bars.
    c->color("f", 0, 0, 0);
    c->tag_open("Link", "alt=The figures online");
    c->text_font(font);
    c->text(72, 530, "See the figures online");
    // Must come while the Link is open, and the Link must already have its alt text; PDF/UA
    // refuses the annotation otherwise. Made here, it becomes a child of the Link, the object
    // reference in poppler's tree. The rectangle runs from 526 to 540, around the baseline at 530.
    doc->page().annotation_uri(72, 526, 130, 14, "https://example.com/figures");
    c->tag_close();
    c->tag_open("Table");
    c->tag_open("THead");
    c->tag_open("TR");
    cell(*c, font, "TH", "scope=Column", 72, 490, "Region");
    cell(*c, font, "TH", "scope=Column", 200, 490, "Growth");
    c->tag_close();
    c->tag_close();
    c->tag_open("TBody");
    c->tag_open("TR");
    cell(*c, font, "TD", nullptr, 72, 475, "North");
    cell(*c, font, "TD", nullptr, 200, 475, "12%");
    // Closes the TR and nothing more. TBody and Table stay open over the page end, so that the row
    // on page 3 joins the same table.
    c->tag_close();
    footer(*c, font, 2);
    doc->page_end();

    doc->page_start(595, 842);
    c = &doc->page().canvas();
    // The header row again, for the eye only.
    c->artifact_open("type=Pagination;subtype=Header");
    c->text_font(font);
    c->text(72, 800, "Region");
    c->text(200, 800, "Growth");
    c->artifact_close();
    // No Table or TBody is opened on this page: the row goes into the TBody left open on page 2.
    // Opening them again would give the tree a second table.
    c->tag_open("TR");
    cell(*c, font, "TD", nullptr, 72, 785, "South");
    cell(*c, font, "TD", nullptr, 200, 785, "4%");
    c->tag_close();
    c->tag_close();  // TBody
    c->tag_close();  // Table
    const char* end = "The next report follows in July.";
    // The long paragraph was completed on page 2, so this draw begins a P of its own. It comes
    // after the Table is closed and is thus a child of the Document.
    para->draw(*c, 72, 760, 450, 100, end, end + std::strlen(end));
    c->tag_close();  // Document
    footer(*c, font, 3);
    doc->page_end();
    doc->finalize_doc();
}

// veraPDF on files in one run (one JVM): the rules each file fails, and ""
// when every file passes.
std::string verapdf_failures(const std::vector<std::string>& files, const char* flavour)
{
    // Each verdict is a pair of a file and the rules it failed, the second part empty for a file
    // that passed. Callers compare the result with "", so that a failing test prints every file's
    // problems at once.
    std::string problems;
    for (const auto& verdict : testsupport::verapdf(flavour, files))
        if (!verdict.second.empty())
            problems += "veraPDF " + std::string(flavour) + ", " + verdict.first + ":\n" +
                        verdict.second;
    return problems;
}

// The tree as poppler prints it, an annotation's object number as N.
std::string struct_text(const std::string& pdf)
{
    // Object numbers depend on how many objects the file has before the annotation, which the
    // expected trees should not. The error output is merged in, so a complaint from pdfinfo shows
    // up as a difference in the tree.
    static const std::regex object("Object [0-9]+ 0");
    return std::regex_replace(run("pdfinfo -struct-text " + quote(pdf) + " 2>&1").out, object,
                              "Object N 0");
}

// The P has two strings because its text lies in two pieces of marked content, one on each page.
// The Figure's empty string is its drawing, which has no text. The repeated header and the page
// numbers must not appear: a second "Region" here would mean that the artifact on page 3 was
// tagged.
const char k_report_tree[] =
    "Document\n"
    "  H1 (block)\n"
    "    \"Quarterly report\"\n"
    "  P (block)\n"
    "    \"Sales grew in every region this quarter, led by the north, where two new shops opened in March and the \"\n"
    "    \"online orders doubled. Costs rose less than sales, so the margin improved for the third quarter running.\"\n"
    "  L (block)\n"
    "    LI (block)\n"
    "      Lbl (block)\n"
    "        \"1.\"\n"
    "      LBody (block)\n"
    "        \"North up 12%\"\n"
    "    LI (block)\n"
    "      Lbl (block)\n"
    "        \"2.\"\n"
    "      LBody (block)\n"
    "        \"South up 4%\"\n"
    "  Figure\n"
    "    \"\"\n"
    "  Link (inline)\n"
    "    \"See the figures online\"\n"
    "    Object N 0\n"
    "  Table (block)\n"
    "    THead\n"
    "      TR\n"
    "        TH:\n"
    "           /Scope /Column\n"
    "          \"Region\"\n"
    "        TH:\n"
    "           /Scope /Column\n"
    "          \"Growth\"\n"
    "    TBody\n"
    "      TR\n"
    "        TD\n"
    "          \"North\"\n"
    "        TD\n"
    "          \"12%\"\n"
    "      TR\n"
    "        TD\n"
    "          \"South\"\n"
    "        TD\n"
    "          \"4%\"\n"
    "  P (block)\n"
    "    \"The next report follows in July.\"\n";

// The same tree seen page by page, so the ancestors come again on each page: Document three times,
// Table on pages 2 and 3, the P on pages 1 and 2. Page 3 has no THead, as its header row is an
// artifact. This listing shows alt texts but no scopes, and lacks the space that poppler keeps at
// the page break.
const char k_pdfjs_tree[] =
    "page 1\n"
    "Document\n"
    "  H1\n"
    "    \"Quarterly report\"\n"
    "  P\n"
    "    \"Sales grew in every region this quarter, led by the north, where two new shops opened in March and the\"\n"
    "page 2\n"
    "Document\n"
    "  P\n"
    "    \"online orders doubled. Costs rose less than sales, so the margin improved for the third quarter running.\"\n"
    "  L\n"
    "    LI\n"
    "      Lbl\n"
    "        \"1.\"\n"
    "      LBody\n"
    "        \"North up 12%\"\n"
    "    LI\n"
    "      Lbl\n"
    "        \"2.\"\n"
    "      LBody\n"
    "        \"South up 4%\"\n"
    "  Figure alt=\"Bar chart: north 12, south 4\"\n"
    "    \"\"\n"
    "  Link alt=\"The figures online\"\n"
    "    \"See the figures online\"\n"
    "    annotation\n"
    "  Table\n"
    "    THead\n"
    "      TR\n"
    "        TH\n"
    "          \"Region\"\n"
    "        TH\n"
    "          \"Growth\"\n"
    "    TBody\n"
    "      TR\n"
    "        TD\n"
    "          \"North\"\n"
    "        TD\n"
    "          \"12%\"\n"
    "page 3\n"
    "Document\n"
    "  Table\n"
    "    TBody\n"
    "      TR\n"
    "        TD\n"
    "          \"South\"\n"
    "        TD\n"
    "          \"4%\"\n"
    "  P\n"
    "    \"The next report follows in July.\"\n"
;

}  // namespace

TEST(Tagged, ReportTreeAndTextReadBackByPopplerAndPdfjs)
{
    const std::string pdf = scratch_path("report-ua.pdf");
    // The temporary profile lives until the end of this full expression, so the pointer from get()
    // is valid for the whole of write_report.
    write_report(pdf, tagged_profile().get());
    EXPECT_EQ("", qpdf_problems(pdf));
    // Poppler walks the tree from the root: the elements in the order
    // written, each with its text, the paragraph split over two pages one
    // P, the table over two pages one Table, the repeated header and the
    // page numbers nowhere, the TH scopes as attributes, the link's
    // annotation as an object reference.
    EXPECT_EQ(k_report_tree, struct_text(pdf));
    // pdf.js walks each page's part of the same tree through the
    // ParentTree.
    const std::string pdfjs =
        run("node " + quote(k_source + "/tests/tools/pdfjs_struct_tree.mjs") + " " +
            quote(k_source + "/tools/pdfjs") + " " + quote(pdf) + " 2>/dev/null")
            .out;
    // The script's error output was dropped above, so a script that cannot run shows up here as a
    // missing or short tree and not with its message.
    EXPECT_EQ(k_pdfjs_tree, pdfjs);
}

namespace {

// One case of the refusal tables: what to do, on an open page of a tagged
// document whose canvas is c (an H1 is open around it when open_element),
// and the message the last call gives.
struct refusal {
    // Serves as the scratch file's name and as the trace label, so it must be unique within a
    // table: a second case of the same name would overwrite the first one's file before veraPDF
    // sees it.
    const char* name;
    // Starts with the Document as the one open element and must end with the exception under test.
    // What run_refusals cannot undo, an open text object or path or an element that refuses to
    // close, the case itself has to put right before it throws on.
    std::function<void(kest::IDocument&, kest::ICanvas&, kest::IFont*)> calls;
    // Compared whole, with the error number in front and the line break at the end.
    const char* message;
};

// Runs each case in a document of its own: the refused call throws the
// message, after which the document is finished normally and must still
// be a valid tagged file. Returns the files written.
std::vector<std::string> run_refusals(const std::vector<refusal>& cases, const char* pdfua)
{
    std::vector<std::string> files;
    for (const refusal& r : cases) {
        SCOPED_TRACE(r.name);
        const std::string pdf = scratch_path(std::string(r.name) + ".pdf");
        kest::document_ptr doc = kest::create_file(pdf.c_str(), tagged_profile(pdfua).get());
        kest::IFont* font = doc->font_load(k_font);
        doc->page_start(595, 842);
        kest::ICanvas& c = doc->page().canvas();
        c.tag_open("Document");
        // failure gives the exception's message, or an empty string when nothing was thrown, so a
        // case that is wrongly accepted fails here too.
        EXPECT_EQ(r.message, failure([&] { r.calls(*doc, doc->page().canvas(), font); }));
        // Whatever the case left open is closed, and the page gets content
        // of its own.
        kest::ICanvas& now = doc->page().canvas();
        // Comes before the P below, because tag_open is refused while an artifact is open. In the
        // cases that left no artifact open, the call throws 01-30145, which is expected and
        // dropped.
        try {
            now.artifact_close();
        } catch (const kest::exception&) {
        }
        // An empty message means that an element was closed, so the loop goes on until tag_close
        // fails, normally because nothing is left open. It would also stop at an element that
        // refuses to close, such as a Figure without alt text; finalize_doc would then fail. That
        // is why such cases mend the element themselves.
        while (failure([&] { now.tag_close(); }).empty()) {
        }
        // The Document is closed by now, so this P stands beside it at the top of the tree.
        // Drawing text inside an element also shows that the refused call did not upset the state
        // that PDF/UA checks.
        cell(now, font, "P", nullptr, 72, 700, "Still usable.");
        doc->page_end();
        EXPECT_EQ("", failure([&] { doc->finalize_doc(); }));
        EXPECT_EQ("", qpdf_problems(pdf));
        EXPECT_NE(std::string::npos, struct_text(pdf).find("\"Still usable.\""));
        // Collected and not validated here, so that the caller can give veraPDF the files of a
        // whole table in one run.
        files.push_back(pdf);
    }
    return files;
}

}  // namespace

TEST(Tagged, MisnestingFailsAtTheCallAndLeavesTheDocumentUsable)
{
    using D = kest::IDocument;
    using C = kest::ICanvas;
    using F = kest::IFont;
    const std::vector<refusal> cases = {
        {"close_nothing_open",
         [](D&, C& c, F*) {
             // The first call closes the Document that run_refusals opened and succeeds; the
             // second finds nothing open and is the one refused.
             c.tag_close();
             c.tag_close();
         },
         "01-30142 No structure element is open.\n"},
        {"tr_outside_table", [](D&, C& c, F*) { c.tag_open("TR"); },
         "01-30141 The structure element TR cannot be placed in Document.\n"},
        {"td_in_table",
         [](D&, C& c, F*) {
             // The Table is accepted in the Document. It is the TD that fails, as it stands in the
             // Table without a TR between them.
             c.tag_open("Table");
             c.tag_open("TD");
         },
         "01-30141 The structure element TD cannot be placed in Table.\n"},
        {"li_outside_list", [](D&, C& c, F*) { c.tag_open("LI"); },
         "01-30141 The structure element LI cannot be placed in Document.\n"},
        {"lbody_in_list",
         [](D&, C& c, F*) {
             // An L takes LI, and LBody belongs inside an LI, so the list opens and its body is
             // refused.
             c.tag_open("L");
             c.tag_open("LBody");
         },
         "01-30141 The structure element LBody cannot be placed in L.\n"},
        {"mapped_row_outside_table",
         [](D&, C& c, F*) { c.tag_open("Row", "rolemap=TR"); },
         "01-30141 The structure element TR cannot be placed in Document.\n"},
        {"artifact_close_none", [](D&, C& c, F*) { c.artifact_close(); },
         "01-30145 No artifact is open.\n"},
        {"element_in_artifact",
         [](D&, C& c, F*) {
             // The first artifact is opened without options, which is allowed, and it stays open
             // after the refusal; run_refusals closes it.
             c.artifact_open();
             c.tag_open("P");
         },
         "01-30144 An artifact is open.\n"},
        {"artifact_in_artifact",
         [](D&, C& c, F*) {
             c.artifact_open("type=Layout");
             c.artifact_open();
         },
         "01-30144 An artifact is open.\n"},
        {"page_end_in_artifact",
         [](D& d, C& c, F*) {
             // The refused page_end must leave both the page and the artifact open: run_refusals
             // then closes the artifact, draws on the same page and ends it.
             c.artifact_open("type=Pagination");
             d.page_end();
         },
         "01-30144 An artifact is open.\n"},
        {"tag_in_text_object",
         [](D&, C& c, F*) {
             // Structure calls are refused between text_start and text_end, though a P would be
             // accepted in the Document. The case ends the text object itself, since run_refusals
             // closes artifacts and elements but no text object.
             c.text_start(72, 600);
             try {
                 c.tag_open("P");
             } catch (...) {
                 c.text_end();
                 // Throws the same exception on, so that failure sees the message of the refused
                 // tag_open.
                 throw;
             }
         },
         "01-10001 Invalid operation.\n"},
        {"tag_in_path",
         [](D&, C& c, F*) {
             // The path begun here is what makes tag_close fail: the Document is open and could
             // otherwise be closed. The path has to be ended before the exception goes on, or the
             // canvas would still be inside it when run_refusals makes its own calls.
             c.move_to(10, 10);
             try {
                 c.tag_close();
             } catch (...) {
                 c.path_paint(nullptr);
                 throw;
             }
         },
         "01-10001 Invalid operation.\n"},
        {"tag_on_free_canvas", [](D& d, C&, F*) { d.canvas_create().tag_open("P"); },
         "01-10001 Invalid operation.\n"},
        {"unknown_role", [](D&, C& c, F*) { c.tag_open("Paragraph"); },
         "05-30140 Unknown structure role 'Paragraph'.\n"},
        {"role_mapped_to_unknown", [](D&, C& c, F*) { c.tag_open("Para", "rolemap=Paragraph"); },
         "05-10065 Value of option rolemap is invalid.\n"},
        {"role_mapped_twice",
         [](D&, C& c, F*) {
             // A role's mapping holds for the whole document and outlives the element that set it.
             // Invoice is a Div from here on, so mapping it to Sect is refused even though the
             // first element is closed.
             c.tag_open("Invoice", "rolemap=Div");
             c.tag_close();
             c.tag_open("Invoice", "rolemap=Sect");
         },
         "05-10065 Value of option rolemap is invalid.\n"},
        {"standard_role_remapped", [](D&, C& c, F*) { c.tag_open("P", "rolemap=H1"); },
         "05-10065 Value of option rolemap is invalid.\n"},
        {"unknown_option", [](D&, C& c, F*) { c.tag_open("P", "colour=red"); },
         "05-50014 Unrecognized token 'colour'.\n"},
        {"bad_scope", [](D&, C& c, F*) { c.tag_open("Div", "scope=Diagonal"); },
         "05-10065 Value of option scope is invalid.\n"},
        {"bad_colspan", [](D&, C& c, F*) { c.tag_open("Div", "colspan=0"); },
         "05-10065 Value of option colspan is invalid.\n"},
        {"id_twice",
         [](D&, C& c, F*) {
             // An id is taken for the whole document, so closing the first Sect does not free it
             // for the second.
             c.tag_open("Sect", "id=intro");
             c.tag_close();
             c.tag_open("Sect", "id=intro");
         },
         "05-10065 Value of option id is invalid.\n"},
        {"bad_artifact_type", [](D&, C& c, F*) { c.artifact_open("type=Footer"); },
         "05-10065 Value of option type is invalid.\n"},
        {"set_unknown_key",
         [](D&, C& c, F*) { c.tag_set("colour", "red"); },
         "05-50014 Unrecognized token 'colour'.\n"},
    };
    // Run with PDF/UA on, so the files must pass the ua1 rules after the refusals: a refused call
    // that left something half written in the tree would show up here.
    const std::vector<std::string> files = run_refusals(cases, "1");
    EXPECT_EQ("", verapdf_failures(files, "ua1"));
}

TEST(Tagged, PdfuaRefusesWhatTheStandardForbidsAtTheCall)
{
    using D = kest::IDocument;
    using C = kest::ICanvas;
    using F = kest::IFont;
    const std::vector<refusal> cases = {
        {"text_outside_elements",
         [](D&, C& c, F* f) {
             c.tag_close();  // the Document
             c.text_font(f);
             c.text(72, 600, "loose");
         },
         "01-30146 PDF/UA: text and images must be drawn inside a structure element or an "
         "artifact.\n"},
        {"text_object_outside_elements",
         [](D&, C& c, F*) {
             // It is text_start itself that is refused, so no text object is left open and there
             // is nothing to end, unlike in tag_in_text_object.
             c.tag_close();
             c.text_start(72, 600);
         },
         "01-30146 PDF/UA: text and images must be drawn inside a structure element or an "
         "artifact.\n"},
        {"image_outside_elements",
         [](D& d, C& c, F*) {
             kest::IImage* image = d.image_load_file(
                 FOLVANE_TESTDATA_DIR "/images/png/pngsuite/basn2c08.png");
             c.tag_close();
             c.image(image, 72, 500);
         },
         "01-30146 PDF/UA: text and images must be drawn inside a structure element or an "
         "artifact.\n"},
        {"figure_without_alt",
         [](D&, C& c, F*) {
             // A Figure may be opened and drawn without alt text, because tag_set can still supply
             // it; the check comes at tag_close. The refused close leaves the Figure open, which
             // is what allows it to be mended.
             c.tag_open("Figure");
             c.rectangle(72, 500, 10, 10);
             c.path_paint("f");
             try {
                 c.tag_close();
             } catch (...) {
                 // Mended: the figure then closes.
                 c.tag_set("alt", "A small square; black");
                 // This close must succeed: if the alt text had not been taken, it would throw in
                 // its turn. The text holds a semicolon, which tag_set takes as part of the value,
                 // while in an option string it would end the option.
                 c.tag_close();
                 throw;
             }
         },
         "01-30147 PDF/UA: a Figure needs alternative text.\n"},
        {"header_without_scope",
         [](D&, C& c, F* f) {
             c.tag_open("Table");
             c.tag_open("TR");
             c.tag_open("TH");
             c.text_font(f);
             c.text(72, 500, "Head");
             try {
                 c.tag_close();
             } catch (...) {
                 // Scope is checked when the TH closes, like a Figure's alt text, and can be given
                 // until then. The TH has to be closed here because the loop in run_refusals would
                 // stop at it; the TD, the TR and the Table are then closed in that order.
                 c.tag_set("scope", "Column");
                 c.tag_close();
                 c.tag_open("TD");
                 c.text(150, 500, "Cell");
                 c.tag_close();
                 c.tag_close();
                 c.tag_close();
                 throw;
             }
         },
         "01-30148 PDF/UA: a table header cell needs a scope.\n"},
        {"link_outside_link_element",
         [](D& d, C&, F*) { d.page().annotation_uri(72, 500, 50, 10, "https://example.com"); },
         "01-30149 PDF/UA: a link needs a Link element with alternative text.\n"},
        {"link_without_alt",
         [](D& d, C& c, F*) {
             // The Link itself opens without alt text. The annotation call is what checks for it,
             // so here the text must be given earlier than for a Figure, where it is needed only
             // at the close.
             c.tag_open("Link");
             d.page().annotation_uri(72, 500, 50, 10, "https://example.com");
         },
         "01-30149 PDF/UA: a link needs a Link element with alternative text.\n"},
    };
    std::vector<std::string> files = run_refusals(cases, "1");

    // A font that is not embedded (a simple font, with fonts.force_cid and
    // fonts.embedded off; composite fonts always are) fails its load; the
    // standard fonts are embedded as their URW equivalents and pass.
    {
        kest::profile_ptr p = tagged_profile();
        p->set("fonts.embedded", "0");
        p->set("fonts.force_cid", "0");
        kest::document_ptr doc = kest::create_file(scratch_path("unembedded.pdf").c_str(), p.get());
        EXPECT_EQ("01-3014b PDF/UA: the font 'DejaVu Sans Book' is not embedded.\n",
                  failure([&] {
                      // A simple PDF font takes codes of one byte, which windows-1252 supplies;
                      // k_font, with its utf-8 encoding, is therefore not used. The refusal comes
                      // at the load, before there is a page.
                      doc->font_load(
                          "file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=11;"
                          "enc=windows-1252");
                  }));
        const std::string pdf = scratch_path("standard-font.pdf");
        // The assignment lets go of the document whose font was refused. That one is never
        // finished, so its file is not added to the list for veraPDF.
        doc = kest::create_file(pdf.c_str(), tagged_profile().get());
        doc->page_start(595, 842);
        cell(doc->page().canvas(), doc->font_load("standard;name=Helvetica;size=12;enc=utf-8"),
             "P", nullptr, 72, 700, "In Helvetica.");
        doc->page_end();
        doc->finalize_doc();
        files.push_back(pdf);
    }
    EXPECT_EQ("", verapdf_failures(files, "ua1"));

    // Without a title the document is not made.
    EXPECT_EQ("05-3014a PDF/UA: the document needs a title (info.title).\n",
              failure([] {
                  // create_file itself throws, so there is no document to keep or finish. The null
                  // title makes tagged_profile leave info.title unset.
                  kest::create_file(scratch_path("untitled.pdf").c_str(),
                                    tagged_profile("1", nullptr).get());
              }));
    EXPECT_EQ("05-10064 Value of option doc.pdfua is out of range.\n",
              failure([] {
                  kest::create_file(scratch_path("ua2.pdf").c_str(),
                                    tagged_profile("2").get());
              }));
}

TEST(Tagged, PdfuaMakesVectorArtOutsideTheStructureAnArtifact)
{
    const std::string pdf = scratch_path("rules.pdf");
    kest::profile_ptr p = tagged_profile();
    // Leaves the content stream uncompressed, as the test looks for its operators as text.
    p->set("doc.compressed", "0");
    kest::document_ptr doc = kest::create_file(pdf.c_str(), p.get());
    kest::IFont* font = doc->font_load(k_font);
    doc->page_start(595, 842);
    kest::ICanvas& c = doc->page().canvas();
    // Nothing is open here, and text would be refused. A path is accepted and made an artifact
    // instead, without any artifact_open from the caller.
    c.move_to(72, 800);
    c.line_to(520, 800);
    c.path_paint("s");
    cell(c, font, "P", nullptr, 72, 780, "Under a rule.");
    doc->page_end();
    doc->finalize_doc();
    const std::string qdf = testsupport::qdf_text(pdf);
    // The artifact must begin before the path's first operator: PDF allows no marked content
    // operator between a path's construction and its painting. So BMC is expected right before the
    // move_to, 72 800 m.
    EXPECT_NE(std::string::npos, qdf.find("/Artifact BMC 72 800 m")) << qdf;
    // The artifact takes no MCID, so the P, though second on the page, has number 0.
    EXPECT_NE(std::string::npos, qdf.find("/P<</MCID 0>> BDC")) << qdf;
    EXPECT_EQ("", verapdf_failures({pdf}, "ua1"));
}

TEST(Tagged, UntaggedDocumentIgnoresTheStructureCalls)
{
    // The same drawing with and without the structure calls gives the same
    // bytes when the document is not tagged.
    auto write = [](const std::string& path, bool calls) {
        // Both keys are needed: "0" turns off PDF/UA alone, and tagged_profile has already set
        // doc.tagged to 1.
        kest::profile_ptr p = tagged_profile("0");
        p->set("doc.tagged", "0");
        kest::document_ptr doc = kest::create_file(path.c_str(), p.get());
        kest::IFont* font = doc->font_load(k_font);
        doc->page_start(595, 842);
        kest::ICanvas& c = doc->page().canvas();
        if (calls) {
            // These calls are wrong on purpose. A tagged document would refuse the P inside the
            // artifact, and below it would refuse the second tag_close, which has nothing to
            // close. An untagged one must let them pass without an error or a trace.
            c.artifact_open("type=Pagination");
            c.tag_open("P", "lang=de");
        }
        c.text_font(font);
        c.text(72, 700, "Text");
        if (calls) {
            c.tag_close();
            c.artifact_close();
            c.tag_close();
        }
        // Outside any Link element, which PDF/UA would refuse; it is off here, so the link is
        // made.
        doc->page().annotation_uri(72, 690, 20, 10, "https://example.com");
        doc->page_end();
        doc->finalize_doc();
    };
    const std::string a = scratch_path("plain-a.pdf");
    const std::string b = scratch_path("plain-b.pdf");
    write(a, false);
    write(b, true);
    // Holds only because tagged_profile fixes the file id and the creation date; otherwise two
    // files written one after the other could differ without any structure call.
    EXPECT_EQ(read_file(a), read_file(b));
    EXPECT_EQ(std::string::npos, read_file(a).find("StructTreeRoot"));
}

TEST(Tagged, PdfaLevelATagsTheDocumentAndPassesVerapdf)
{
    std::vector<std::string> files;
    for (const char* level : {"2a", "3a"}) {
        kest::profile_ptr p = tagged_profile("1");
        p->set("doc.pdfa", level);
        const std::string pdf = scratch_path(std::string("report-") + level + ".pdf");
        write_report(pdf, p.get());
        EXPECT_EQ(k_report_tree, struct_text(pdf));
        // The order matters below: files[0] is level 2a, files[1] is level 3a, and the PDF 1.4
        // file is added third. The first two are checked against their own level, and all three
        // against ua1.
        files.push_back(pdf);
    }
    // PDF/UA-1 in a PDF 1.4 file: /Tabs all the same.
    {
        kest::profile_ptr p = tagged_profile("1");
        // The value is the minor version: "4" gives a file that begins with %PDF-1.4, as checked
        // below.
        p->set("doc.version", "4");
        const std::string pdf = scratch_path("report-1.4.pdf");
        write_report(pdf, p.get());
        EXPECT_EQ("%PDF-1.4", read_file(pdf).substr(0, 8));
        files.push_back(pdf);
    }
    EXPECT_EQ("", verapdf_failures({files[0]}, "2a"));
    EXPECT_EQ("", verapdf_failures({files[1]}, "3a"));
    EXPECT_EQ("", verapdf_failures(files, "ua1"));
    // Level a without PDF/UA is tagged all the same.
    kest::profile_ptr p = tagged_profile("0");
    // Turned off so that the level is the one reason left for tagging. The same tree as before
    // then shows that 2a brings the structure by itself.
    p->set("doc.tagged", "0");
    p->set("doc.pdfa", "2a");
    const std::string pdf = scratch_path("report-2a-only.pdf");
    write_report(pdf, p.get());
    EXPECT_EQ(k_report_tree, struct_text(pdf));
}

TEST(Tagged, EveryMcidOfALongDocumentBelongsToExactlyOneElement)
{
    // 2000 pages: a heading per 50 pages, paragraphs that run over page
    // ends, a link per page, page numbers as artifacts.
    const std::string pdf = scratch_path("long.pdf");
    {
        kest::document_ptr doc = kest::create_file(pdf.c_str(), tagged_profile().get());
        kest::IFont* font = doc->font_load(k_font);
        kest::IFont* fonts[] = {font};
        kest::ParagraphStyle ps;
        ps.fonts = fonts;
        ps.font_count = 1;
        auto para = kest::create_paragraph_layout(*doc, ps);
        std::string text;
        for (int i = 0; i < 12; ++i)
            text += "Each paragraph runs over more lines than a box holds. ";
        text += "\n";
        // Three copies of a paragraph of 12 sentences. A sentence has 54 characters with its
        // space, so a copy has 12 * 54 + 1 = 649 with the line break, and the whole text 1947.
        text = text + text + text;
        // Where the next page's draw starts in text. It is kept across pages, so a paragraph goes
        // on where the last box ended.
        std::size_t at = 0;
        for (int page = 0; page < 2000; ++page) {
            doc->page_start(300, 200);
            kest::ICanvas& c = doc->page().canvas();
            if (page == 0)
                c.tag_open("Document");
            // True for pages 0, 50 and so on up to 1950, which makes 40 headings.
            if (page % 50 == 0)
                cell(c, font, "H2", nullptr, 20, 185, "Part");
            kest::ParagraphFit fit =
                para->draw(c, 20, 170, 260, 120, text.data() + at, text.data() + text.size());
            // consumed counts from where the draw started, so it is added to the old position: a
            // draw from 400 that places 380 characters makes the next one start at 780. Once the
            // text is complete, it begins again from 0.
            at = fit.complete ? 0 : at + fit.consumed;
            // A link inside a Link element becomes its kid, with a
            // ParentTree key of its own.
            c.tag_open("Link", "alt=Next page");
            c.text_font(font);
            c.text(20, 30, "next");
            doc->page().annotation_goto(20, 28, 30, 12, "page=0;mode=Fit");
            c.tag_close();
            footer(c, font, page + 1);
            doc->page_end();
        }
        // The open paragraph ends on a last page.
        doc->page_start(300, 200);
        kest::ICanvas& c = doc->page().canvas();
        // The box is 10000 high, far more than the page, so that whatever is left is placed in one
        // draw. The paragraph is thereby finished before the Document closes; the part beyond the
        // page's edge does not matter to the structure.
        para->draw(c, 20, 170, 260, 10000, text.data() + at, text.data() + text.size());
        c.tag_close();
        doc->page_end();
        doc->finalize_doc();
    }
    EXPECT_EQ("", qpdf_problems(pdf));
    // The streams are put into the JSON and decoded so that the script can see the page contents
    // as well as the tree. In a pipe the shell returns the last command's status, here the
    // script's, so the exact output is compared as well.
    const testsupport::run_result r =
        run("qpdf --json --json-stream-data=inline --decode-level=generalized " + quote(pdf) +
            " | python3 " + quote(k_source + "/tests/tools/check_parent_tree.py"));
    EXPECT_EQ(0, r.status) << r.out;
    // The 2000 pages of the loop and the last one, which finishes the paragraph.
    EXPECT_EQ("pages 2001, elements ok\n", r.out);
}

TEST(Tagged, DocumentEndingWithAnElementOpenFailsAndCanBeMended)
{
    const std::string pdf = scratch_path("open-at-end.pdf");
    kest::document_ptr doc = kest::create_file(pdf.c_str(), tagged_profile().get());
    kest::IFont* font = doc->font_load(k_font);
    doc->page_start(595, 842);
    kest::ICanvas& c = doc->page().canvas();
    c.tag_open("Document");
    // Leaves two elements open, Document and Sect. The message below names the innermost, Sect.
    c.tag_open("Sect");
    cell(c, font, "P", nullptr, 72, 700, "Before the end.");
    doc->page_end();
    EXPECT_EQ("01-30143 The structure element Sect is still open at the end of the document.\n",
              failure([&] { doc->finalize_doc(); }));
    // Nothing was written: a page closes the elements and the end succeeds.
    doc->page_start(595, 842);
    // Sect is still open after the failed finalize_doc, so this P joins the one from the first
    // page in the same Sect, as the tree below shows. It needs no tag_open for Document or Sect.
    cell(doc->page().canvas(), font, "P", nullptr, 72, 700, "The end.");
    // Closes the Sect; the next call closes the Document. With just one of them finalize_doc would
    // fail again, naming the Document.
    doc->page().canvas().tag_close();
    doc->page().canvas().tag_close();
    doc->page_end();
    EXPECT_EQ("", failure([&] { doc->finalize_doc(); }));
    EXPECT_EQ("", qpdf_problems(pdf));
    EXPECT_EQ(
        "Document\n"
        "  Sect\n"
        "    P (block)\n"
        "      \"Before the end.\"\n"
        "    P (block)\n"
        "      \"The end.\"\n",
        struct_text(pdf));
}

TEST(Tagged, EncryptedTaggedDocumentKeepsItsTexts)
{
    // The element's texts are strings of the file, encrypted as the rest.
    const std::string pdf = scratch_path("encrypted.pdf");
    kest::profile_ptr p = tagged_profile("0");
    p->set("doc.encryption", "aes-128");
    // Minor version 6, so PDF 1.6, the version in which AES encryption came into the format.
    p->set("doc.version", "6");
    // No user password is set. struct_text gives pdfinfo no password either and must still be able
    // to read the text at the end of the test.
    p->set("stdsh.pwd_owner", "owner");
    {
        kest::document_ptr doc = kest::create_file(pdf.c_str(), p.get());
        kest::IFont* font = doc->font_load(k_font);
        doc->page_start(595, 842);
        kest::ICanvas& c = doc->page().canvas();
        // The alt text holds a letter outside ASCII and a comma, and a second option follows after
        // a semicolon and a space. The comma must stay in the text, and the id must be found
        // despite the space before it.
        c.tag_open("Figure", "alt=Grüne Kurve, steigend; id=fig1");
        c.rectangle(72, 600, 50, 50);
        c.path_paint("f");
        c.tag_close();
        cell(c, font, "P", "lang=de-DE", 72, 500, "Geheimer Text");
        doc->page_end();
        doc->finalize_doc();
    }
    EXPECT_EQ("", qpdf_problems(pdf));
    EXPECT_EQ(std::string::npos, read_file(pdf).find("Kurve"));
    // The searches below spell the alt text in hex, four digits to a UTF-16 unit: feff is the byte
    // order mark, 0047 and 0072 are G and r, and 002c0020 is the comma and space before the last
    // word. The > that ends the second search shows that the id did not slip into the text.
    const std::string qdf = testsupport::qdf_text(pdf);
    // UTF-16BE with its byte order mark, as qpdf writes it decrypted.
    EXPECT_NE(std::string::npos, qdf.find("/Alt <feff004700720")) << qdf;
    // The whole text, the comma included.
    EXPECT_NE(std::string::npos, qdf.find("002c0020007300740065006900670065006e0064>")) << qdf;
    EXPECT_NE(std::string::npos, qdf.find("/ID (fig1)")) << qdf;
    EXPECT_NE(std::string::npos, qdf.find("/Lang (de-DE)")) << qdf;
    EXPECT_NE(std::string::npos, struct_text(pdf).find("\"Geheimer Text\""));
}

TEST(Tagged, TableLayoutTagsItsTableAcrossPages)
{
    // Six rows over two pages: one Table with its THead, one TBody with six
    // TR of TD; the header repeated on page 2, the fills and the rules are
    // artifacts.
    const std::string pdf = scratch_path("table.pdf");
    {
        kest::document_ptr doc = kest::create_file(pdf.c_str(), tagged_profile().get());
        kest::IFont* font = doc->font_load(k_font);
        kest::IFont* fonts[] = {font};
        kest::TableColumn columns[2];
        columns[1].align = kest::align_right;
        kest::TableStyle style;
        style.columns = columns;
        style.column_count = 2;
        style.text.fonts = fonts;
        style.text.font_count = 1;
        // Gives the table fills to draw, so that the test covers their being artifacts and not
        // only the rules.
        style.stripe_fill = 0.95;
        auto table = kest::create_table_layout(*doc, style);
        const char* texts[][2] = {{"Region", "Growth"}, {"North", "12%"}, {"South", "4%"},
                                  {"East", "7%"},       {"West", "1%"},   {"Isles", "9%"},
                                  {"Inland", "3%"}};
        // Sized at once and not grown later: the rows point into this vector, and a reallocation
        // would leave those pointers dangling. Seven rows of two cells make 14.
        std::vector<kest::TableCell> cells(14);
        std::vector<kest::TableRow> rows(7);
        for (int r = 0; r < 7; ++r) {
            for (int c = 0; c < 2; ++c) {
                cells[r * 2 + c].begin = texts[r][c];
                cells[r * 2 + c].end = texts[r][c] + std::strlen(texts[r][c]);
            }
            // Row r owns the cells r * 2 and r * 2 + 1; row 3, for example, starts at cells[6].
            rows[r].cells = &cells[r * 2];
            rows[r].cell_count = 2;
        }
        // Row 0 is the header and is passed separately in every draw, so the body starts at row 1
        // and is done when at reaches 7.
        unsigned at = 1;
        for (int page = 0; at < 7; ++page) {
            doc->page_start(300, 200);
            kest::ICanvas& c = doc->page().canvas();
            if (page == 0)
                c.tag_open("Document");
            kest::TableFit fit =
                table->draw(c, 20, 180, 200, 70, &rows[0], 1, &rows[at], 7 - at);
            // A fatal check, because a draw that places no row would leave at unchanged and the
            // loop would never end.
            ASSERT_GT(fit.rows, 0u);
            at += fit.rows;
            // The Document may close only after the draw that places the last row, since the Table
            // is a child of it and runs over the pages. The footer can follow, as an artifact
            // needs no open element.
            if (at == 7)
                c.tag_close();
            footer(c, font, page + 1);
            doc->page_end();
        }
        // Makes sure that the table really was split; on a single page the rest of the test would
        // prove nothing about page ends.
        EXPECT_GT(doc->page_number(), 1);
        doc->finalize_doc();
    }
    EXPECT_EQ("", qpdf_problems(pdf));
    std::string expected =
        "Document\n"
        "  Table (block)\n"
        "    THead\n"
        "      TR\n"
        "        TH:\n"
        "           /Scope /Column\n"
        "          \"Region\"\n"
        "        TH:\n"
        "           /Scope /Column\n"
        "          \"Growth\"\n"
        "    TBody\n";
    // Starts at 1 because the header row is already in expected. The empty first pair in the array
    // keeps its indexes equal to the row numbers used in the drawing.
    for (int r = 1; r < 7; ++r) {
        static const char* const texts[][2] = {{"", ""},      {"North", "12%"}, {"South", "4%"},
                                               {"East", "7%"}, {"West", "1%"},   {"Isles", "9%"},
                                               {"Inland", "3%"}};
        expected += "      TR\n        TD\n          \"" + std::string(texts[r][0]) +
                    "\"\n        TD\n          \"" + texts[r][1] + "\"\n";
    }
    // Compared whole, so a second Table, THead or TBody from page 2 would fail the test, as would
    // a repeated header that was tagged.
    EXPECT_EQ(expected, struct_text(pdf));
    EXPECT_EQ("", verapdf_failures({pdf}, "ua1"));
}

TEST(Tagged, TableLayoutTagsSpansAndImageCells)
{
    // A header group over two columns, a body cell over two rows and an
    // image cell: ColSpan and RowSpan on the TH and TD, the image a Figure
    // with its alt text inside its TD.
    const std::string pdf = scratch_path("table-spans.pdf");
    {
        kest::document_ptr doc = kest::create_file(pdf.c_str(), tagged_profile().get());
        kest::IFont* font = doc->font_load(k_font);
        kest::IFont* fonts[] = {font};
        kest::IImageDef* def = doc->image_definition();
        def->format(kest::image_format_raw);
        def->dimensions(2, 1);
        def->color_space(kest::cs_gray);
        def->bits_per_component(8);
        // Two gray pixels of 8 bits each, black and white, for the 2 by 1 image: one byte a pixel,
        // two in all.
        const unsigned char px[] = {0, 255};
        def->data(px, 2);
        kest::IImage* image = doc->image_load(def);
        kest::TableColumn columns[3];
        kest::TableStyle style;
        style.columns = columns;
        style.column_count = 3;
        style.text.fonts = fonts;
        style.text.font_count = 1;
        auto table = kest::create_table_layout(*doc, style);
        // Makes a cell that points at the literal it is given; string literals last for the whole
        // program, so the cells may be copied and kept.
        auto text = [](const char* t, unsigned columns = 1, unsigned rows = 1) {
            kest::TableCell c;
            c.begin = t;
            c.end = t + std::strlen(t);
            c.column_span = columns;
            c.row_span = rows;
            return c;
        };
        // The spans have to add up to the three columns: 1 for Place and 2 for Growth.
        kest::TableCell head[] = {text("Place"), text("Growth", 2)};
        kest::TableCell r0[] = {text("North", 1, 2), text("12%"), kest::TableCell()};
        r0[2].image = image;
        r0[2].image_height = 12;
        r0[2].image_alt = "A bar, half dark";
        // Two cells fill three columns here, because North reaches down from the row above and
        // takes the first one.
        kest::TableCell r1[] = {text("4%"), text("7%")};
        const kest::TableRow header{head, 2};
        const kest::TableRow rows[] = {{r0, 3}, {r1, 2}};
        // Without its alt text the image fails the call, before anything
        // is drawn.
        r0[2].image_alt = nullptr;
        // Checked already when measuring: fit needs no canvas and is called before any page is
        // open.
        EXPECT_EQ("01-30147 PDF/UA: a Figure needs alternative text.\n",
                  failure([&] { table->fit(240, 150, &header, 1, rows, 2); }));
        // rows points at r0 and holds no copy of its cells, so the change is seen by the draw
        // below without building the rows again.
        r0[2].image_alt = "A bar, half dark";
        doc->page_start(300, 200);
        kest::ICanvas& c = doc->page().canvas();
        c.tag_open("Document");
        EXPECT_TRUE(table->draw(c, 20, 180, 240, 150, &header, 1, rows, 2).complete);
        c.tag_close();
        footer(c, font, 1);
        doc->page_end();
        doc->finalize_doc();
    }
    EXPECT_EQ("", qpdf_problems(pdf));
    const std::string tree = struct_text(pdf);
    EXPECT_NE(tree.find("/ColSpan 2"), std::string::npos) << tree;
    EXPECT_NE(tree.find("/RowSpan 2"), std::string::npos) << tree;
    EXPECT_NE(tree.find("Figure"), std::string::npos) << tree;
    EXPECT_EQ("", verapdf_failures({pdf}, "ua1"));
}

TEST(Tagged, TableLayoutGivesEachPartOfASplitRowItsTr)
{
    // A row too long for its page goes on on the next, after the repeated
    // header: its rest is a TR of its own in the one TBody, the marker an
    // artifact.
    const std::string pdf = scratch_path("table-split.pdf");
    // Terms 0 to 9 take 6 characters with their space, 10 to 99 take 7 and 100 to 119 take 8: 60 +
    // 630 + 160 = 850 in all, too much for one box at half the table's width.
    std::string words;
    for (int k = 0; k < 120; ++k)
        words += "term" + std::to_string(k) + " ";
    {
        kest::document_ptr doc = kest::create_file(pdf.c_str(), tagged_profile().get());
        kest::IFont* font = doc->font_load(k_font);
        kest::IFont* fonts[] = {font};
        kest::TableColumn columns[2];
        kest::TableStyle style;
        style.columns = columns;
        style.column_count = 2;
        style.text.fonts = fonts;
        style.text.font_count = 1;
        style.split_rows = true;
        style.continued = "(continued)";
        auto table = kest::create_table_layout(*doc, style);
        const char* head[] = {"Key", "Terms"};
        kest::TableCell header_cells[2], cells[2];
        for (int i = 0; i < 2; ++i) {
            header_cells[i].begin = head[i];
            header_cells[i].end = head[i] + std::strlen(head[i]);
        }
        cells[0].begin = "A";
        cells[0].end = cells[0].begin + 1;
        cells[1].begin = words.data();
        cells[1].end = words.data() + words.size();
        const kest::TableRow header{header_cells, 2}, row{cells, 2};
        // Where the row goes on, as the last draw reported it. Empty for the first draw, which
        // means from the start.
        std::vector<std::size_t> resume;
        // The limit keeps a row that never completes from looping forever. If it were reached, the
        // Document would still be open and finalize_doc would fail.
        for (int page = 1; page < 10; ++page) {
            doc->page_start(300, 200);
            kest::ICanvas& c = doc->page().canvas();
            if (page == 1)
                c.tag_open("Document");
            const kest::TableFit fit =
                table->draw_from(c, 20, 180, 260, 150, &header, 1, &row, 1, resume.data(),
                                 static_cast<unsigned>(resume.size()));
            // Copied into a vector of the test's own, because the fit goes out of scope with this
            // page and the next draw needs the values.
            resume.assign(fit.resume, fit.resume + fit.resume_count);
            if (fit.complete)
                c.tag_close();
            footer(c, font, page);
            doc->page_end();
            if (fit.complete)
                break;
        }
        EXPECT_GT(doc->page_number(), 1);
        doc->finalize_doc();
    }
    EXPECT_EQ("", qpdf_problems(pdf));
    const std::string tree = struct_text(pdf);
    std::size_t trs = 0;
    // Counts the lines that end in TR, with the line break in the search so that only the
    // element's own line matches.
    for (std::size_t at = tree.find("TR\n"); at != std::string::npos; at = tree.find("TR\n", at + 1))
        ++trs;
    std::size_t pages = 0;
    {
        const std::string info = run("pdfinfo " + quote(pdf)).out;
        const std::size_t at = info.find("Pages:");
        // Skips the six characters of "Pages:"; stoul passes over the spaces before the number.
        pages = std::stoul(info.substr(at + 6));
    }
    // Every page holds one part of the single row, and the header counts once although it is drawn
    // on each page. A row over three pages therefore gives four TR.
    EXPECT_EQ(trs, 1 + pages) << tree;  // the header's and one a page
    EXPECT_EQ(tree.find("continued"), std::string::npos) << tree;
    EXPECT_EQ("", verapdf_failures({pdf}, "ua1"));
}

namespace {

// Text kept for the end (an element's alt text, an attached file's name)
// that is not UTF-8 fails at the call that gives it, not at finalize_doc,
// and the document finishes.
TEST(Tagged, IllFormedTextFailsAtTheCallThatGivesIt)
{
    const std::string pdf = scratch_path("ill-formed-text.pdf");
    kest::document_ptr doc = kest::create_file(pdf.c_str(), tagged_profile("0").get());
    kest::IFont* font = doc->font_load(k_font);
    doc->page_start(595, 842);
    kest::ICanvas& c = doc->page().canvas();
    // Shared by two calls, the alt text and the attached file's name, which must fail with the
    // same message.
    const std::string icu = "04-50004 ICU failed with code 12: U_ILLEGAL_CHAR_FOUND.\n";
    // A lone surrogate, encoded as UTF-8 encodes no surrogate, and a cut sequence.
    EXPECT_EQ(icu, failure([&] { c.tag_open("Figure", "alt=\xed\xa0\x80"); }));
    // Opens at the top of the tree: the refused tag_open before it must not have left a Figure
    // open, or the single tag_close below would not be enough for finalize_doc.
    c.tag_open("Figure");
    // The byte c3 begins a sequence of two bytes and the string ends right after it, hence
    // truncated and not illegal as above.
    EXPECT_EQ("04-50004 ICU failed with code 11: U_TRUNCATED_CHAR_FOUND.\n",
              failure([&] { c.tag_set("alt", "Chart \xc3"); }));
    // The Figure is still open after the refused tag_set, and a well-formed text can be given in
    // its place.
    c.tag_set("alt", "Chart");
    c.rectangle(72, 600, 100, 50);
    c.path_paint("f");
    c.tag_close();
    cell(c, font, "P", nullptr, 72, 500, "Done.");
    // The byte ff occurs nowhere in UTF-8. The file must not be kept after the refusal, or its
    // name would fail again in finalize_doc.
    EXPECT_EQ(icu, failure([&] { doc->attach_file("bad\xff.txt", "x", 1); }));
    doc->page_end();
    EXPECT_EQ("", failure([&] { doc->finalize_doc(); }));
    EXPECT_EQ("", qpdf_problems(pdf));
}

}  // namespace
