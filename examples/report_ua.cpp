// Accessible report: a PDF/UA-1 document made with the paragraph layout.
// doc.pdfua=1 tags the file and refuses what PDF/UA forbids; the layouts
// tag each paragraph (P, or H1 and H2 for the headings), the program opens
// the elements around the rest: the document and its sections, a list, a
// table with header cells, a figure with its alternative text, a link.
// Page numbers and the rule under the running head are artifacts, so a
// screen reader skips them. Paragraphs that do not fit a page continue on
// the next one as the same element.
//
//   report_ua [output.pdf]
#include <folvane/folvane.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Produces a tagged PDF in which page flow and document structure are handled apart. Flow keeps
// one page open from its constructor to finish(), moves a cursor down it and draws the running
// head and foot as artifacts. The functions for the list, table, figure and link ask it for room,
// draw at fixed offsets from the cursor and lower it themselves. Structure elements are opened and
// closed in strict nesting, and the outer ones stay open while pages change beneath them. They
// must be closed before finish() ends the last page.
const double page_w = 595.3, page_h = 841.9, margin = 72;
// The text area runs from 751.9 down to 70, or 681.9 points: 45 body lines of 15. The running head
// lies above it and the page number below.
const double top = page_h - 90, bottom = 70;

// The text flows down the column and onto new pages.
class Flow {
public:
    // Builds the layouts from one style that is changed between them, so the order counts: the
    // body is made before any role is set, and H2 takes its left alignment from H1. The first page
    // opens last, as its running head needs small_.
    explicit Flow(kest::IDocument& doc) : doc_(doc)
    {
        body_ = doc.font_load("name=DejaVu Serif;size=11;enc=utf-8");
        bold_ = doc.font_load("name=DejaVu Sans;bold;size=11;enc=utf-8");
        small_ = doc.font_load("name=DejaVu Sans;size=8;enc=utf-8");
        kest::IFont* body[] = {body_};
        kest::ParagraphStyle style;
        style.fonts = body;
        style.font_count = 1;
        style.line_height = 15;
        style.align = kest::align_justified;
        para_ = kest::create_paragraph_layout(doc, style);
        kest::IFont* h1[] = {doc.font_load("name=DejaVu Sans;bold;size=20;enc=utf-8")};
        style.fonts = h1;
        style.line_height = 26;
        style.align = kest::align_left;
        style.role = "H1";
        h1_ = kest::create_paragraph_layout(doc, style);
        kest::IFont* h2[] = {doc.font_load("name=DejaVu Sans;bold;size=14;enc=utf-8")};
        style.fonts = h2;
        style.line_height = 20;
        style.role = "H2";
        h2_ = kest::create_paragraph_layout(doc, style);
        new_page();
    }

    // Opens nothing itself; it relies on the page that is open from construction until finish().
    // Ask again after a call that may have changed the page.
    kest::ICanvas& canvas() { return doc_.page().canvas(); }

    // A block of the layout, continued on new pages until it is all set.
    void block(kest::IParagraphLayout& layout, const char* text, double after = 8)
    {
        const char* end = text + std::strlen(text);
        // Each round draws what fits, moves text past it and goes on at the top of a new page. The
        // gap after the block is taken once, when the last part is set.
        for (;;) {
            kest::ParagraphFit fit = layout.draw(canvas(), margin, y_, page_w - 2 * margin,
                                                 y_ - bottom, text, end);
            text += fit.consumed;
            if (fit.complete) {
                y_ -= fit.height + after;
                return;
            }
            new_page();
        }
    }
    void heading(const char* text) { block(*h2_, text, 6); }
    void paragraph(const char* text) { block(*para_, text); }
    void title(const char* text) { block(*h1_, text, 14); }

    // Room for height, on a new page if need be.
    void need(double height)
    {
        // A block that ends exactly at bottom still fits. There is one page change at most, so
        // height should not exceed the 681.9 points of a page.
        if (y_ - height < bottom)
            new_page();
    }
    double y() const { return y_; }
    void down(double d) { y_ -= d; }
    kest::IFont* body() { return body_; }
    kest::IFont* bold() { return bold_; }

    // Ends the last page and finalizes the document, in that order. No page is open afterwards, so
    // nothing may be drawn.
    void finish()
    {
        end_page();
        doc_.finalize_doc();
    }

private:
    void new_page()
    {
        // The first call, from the constructor, has no page to end.
        if (page_ > 0)
            end_page();
        doc_.page_start(page_w, page_h);
        ++page_;
        // Set before any text is placed, so a block that continues here starts at the top.
        y_ = top;
        // The running head and its rule are decoration for a reader.
        kest::ICanvas& c = canvas();
        c.artifact_open("type=Pagination;subtype=Header");
        c.text_font(small_);
        c.text(margin, page_h - 50, "Harbour Works Ltd · Annual report 2026");
        c.line_width(0.5);
        c.move_to(margin, page_h - 56);
        c.line_to(page_w - margin, page_h - 56);
        c.path_paint("s");
        c.artifact_close();
    }
    void end_page()
    {
        kest::ICanvas& c = canvas();
        c.artifact_open("type=Pagination;subtype=Footer");
        c.text_font(small_);
        // Starts 10 points left of the middle, which centres a short number roughly; the text is
        // not measured. The baseline at 40 is below the text area.
        c.text(page_w / 2 - 10, 40, ("Page " + std::to_string(page_)).c_str());
        c.artifact_close();
        doc_.page_end();
    }

    kest::IDocument& doc_;
    kest::IFont* body_;
    kest::IFont* bold_;
    kest::IFont* small_;
    std::unique_ptr<kest::IParagraphLayout> para_, h1_, h2_;
    // Number of the open page, counted from 1; 0 means that none has been started.
    int page_ = 0;
    double y_ = top;
};

const char* const k_paragraphs[] = {
    "The year brought the harbour its busiest season since the works opened. Ships called "
    "more often and stayed for less time, because the new crane on the east quay lifts "
    "twice as many containers in an hour as the two it replaced. The yard kept its promise "
    "to the town: no night work in summer, and the old sheds are now a market on Saturdays.",
    "Costs rose with the traffic, but less than the income from it. Fuel for the tugs cost "
    "a fifth more than a year before; the electric tug that arrives in spring will carry "
    "half of the harbour's towing. Wages rose by the agreed four per cent, and the "
    "apprentices' workshop trained twelve young people, of whom ten stayed with us.",
    "For the coming year the board plans three things. The west breakwater, damaged in the "
    "February storm, will be rebuilt higher and longer, so that the inner basin stays calm "
    "in a north-westerly gale. The quay lights change to lamps that use a third of the "
    "power. And the ferry to the islands gets a waiting room that is warm in winter.",
};

// Draws bullets and text by hand, so it also opens the list's elements by hand: L holds an LI for
// each item, and that holds Lbl for the bullet and LBody for the text.
void list(Flow& f)
{
    const char* const items[] = {"Containers handled: 48,200 (up 18%)",
                                 "Ships called: 1,312 (up 9%)",
                                 "Ferry passengers: 212,000 (up 3%)"};
    kest::ICanvas& c = f.canvas();
    // Three items of 16 points each, kept together on a page. The count has to follow the number
    // of items.
    f.need(3 * 16);
    c.tag_open("L");
    for (const char* item : items) {
        c.tag_open("LI");
        c.tag_open("Lbl");
        c.text_font(f.body());
        // f.y() is the top of the line, so the baseline goes 11 points lower; bullet and text
        // share it.
        c.text(margin + 8, f.y() - 11, "•");
        c.tag_close();
        c.tag_open("LBody");
        c.text(margin + 22, f.y() - 11, item);
        c.tag_close();
        c.tag_close();
        f.down(16);
    }
    c.tag_close();
    f.down(8);
}

void table(Flow& f)
{
    const char* const head[] = {"Quarter", "Containers", "Ships"};
    const char* const rows[][3] = {{"First", "10,100", "290"},
                                   {"Second", "12,400", "331"},
                                   {"Third", "13,900", "362"},
                                   {"Fourth", "11,800", "329"}};
    const double x[] = {margin, margin + 160, margin + 300};
    kest::ICanvas& c = f.canvas();
    // The header and four rows of 18 plus the gap of 10 make 100 points. The table is not
    // continued on another page, so all of it must fit.
    f.need(5 * 18 + 10);
    c.tag_open("Table", "title=Traffic by quarter");
    c.tag_open("THead");
    c.tag_open("TR");
    c.text_font(f.bold());
    for (int i = 0; i < 3; ++i) {
        c.tag_open("TH", "scope=Column");
        c.text(x[i], f.y() - 12, head[i]);
        c.tag_close();
    }
    c.tag_close();
    c.tag_close();
    // The rule under the header row is layout, not content.
    c.artifact_open("type=Layout");
    c.line_width(0.75);
    // One point above the end of the 18-point header row and 5 below its baseline. The rule is
    // drawn once THead is closed and before TBody opens, outside both.
    c.move_to(margin, f.y() - 17);
    c.line_to(margin + 360, f.y() - 17);
    c.path_paint("s");
    c.artifact_close();
    f.down(18);
    c.tag_open("TBody");
    c.text_font(f.body());
    for (const auto& row : rows) {
        c.tag_open("TR");
        for (int i = 0; i < 3; ++i) {
            // The first cell names its row and is a header cell with row scope; the other two are
            // data cells without attributes.
            c.tag_open(i == 0 ? "TH" : "TD", i == 0 ? "scope=Row" : nullptr);
            c.text(x[i], f.y() - 12, row[i]);
            c.tag_close();
        }
        c.tag_close();
        f.down(18);
    }
    c.tag_close();
    c.tag_close();
    f.down(10);
}

// Draws four bars inside one Figure element, whose alternative text repeats the values; change
// both together.
void figure(Flow& f)
{
    const double values[] = {10.1, 12.4, 13.9, 11.8};
    kest::ICanvas& c = f.canvas();
    f.need(140);
    c.tag_open("Figure", "alt=Bar chart of containers handled per quarter, in thousands: "
                         "10.1, 12.4, 13.9 and 11.8");
    c.color_space("f", kest::cs_rgb);
    c.color("f", 0.15, 0.35, 0.6);
    for (int i = 0; i < 4; ++i)
        c.rectangle(margin + 20 + i * 60, f.y() - 120, 40, values[i] * 8);
    c.path_paint("f");
    // Back to black, or the text that follows would be drawn in the bars' blue.
    c.color("f", 0, 0, 0);
    c.tag_close();
    f.down(130);
}

void link(Flow& f, kest::IDocument& doc)
{
    kest::ICanvas& c = f.canvas();
    f.need(20);
    c.tag_open("P");
    c.text_font(f.body());
    c.text(margin, f.y() - 11, "The full accounts are online at ");
    // The link starts where the words before it end: the same string is measured in the font it
    // was drawn with, so the two literals must stay alike.
    const double x = margin + f.body()->advance("The full accounts are online at ");
    c.tag_open("Link", "alt=The full accounts of Harbour Works Ltd");
    c.color_space("f", kest::cs_rgb);
    c.color("f", 0, 0.2, 0.7);
    const char* url = "harbourworks.example/accounts";
    c.text(x, f.y() - 11, url);
    // Placed while Link is open, as the text is, so both belong to that element. The active area
    // is as wide as the text and reaches from 3 points below the baseline to 11 above it.
    doc.page().annotation_uri(x, f.y() - 14, f.body()->advance(url), 14,
                              "https://harbourworks.example/accounts");
    c.color("f", 0, 0, 0);
    c.tag_close();
    c.tag_close();
    f.down(24);
}

}  // namespace

// The profile is filled before create_file(), which takes it. Flow is made next because its
// constructor opens the page on which the Document element is then opened.
int main(int argc, char** argv)
{
    const char* out = argc > 1 ? argv[1] : "report_ua.pdf";
    kest::set_warning_handler(&kest::stderr_warning_handler());
    try {
        kest::profile_ptr profile = kest::create_profile();
        profile->set("doc.pdfua", "1");  // tagged, and PDF/UA-1
        profile->set("doc.lang", "en-GB");
        profile->set("info.title", "Harbour Works Ltd: Annual report 2026");
        profile->set("info.author", "Harbour Works Ltd");
        kest::document_ptr doc = kest::create_file(out, profile.get());
        Flow f(*doc);
        f.canvas().tag_open("Document");
        f.title("Annual report 2026");
        for (int round = 0; round < 3; ++round) {
            f.canvas().tag_open("Sect");
            static const char* const heads[] = {"The year in the harbour", "Money",
                                                "Plans for 2027"};
            f.heading(heads[round]);
            // Each section has all three paragraphs but starts with a different one: round 0 sets
            // 0, 1, 2, round 1 sets 1, 2, 0 and round 2 sets 2, 0, 1.
            for (int i = 0; i < 3; ++i)
                f.paragraph(k_paragraphs[(round + i) % 3]);
            if (round == 0) {
                list(f);
                figure(f);
            }
            if (round == 1)
                table(f);
            if (round == 2)
                link(f, *doc);
            // Closes the Sect opened at the start of the round. The canvas is fetched anew, since
            // the section may have ended on a later page.
            f.canvas().tag_close();
        }
        f.canvas().tag_close();
        f.finish();
    } catch (const kest::exception& e) {
        std::fputs(kest::describe_exception(e).c_str(), stderr);
        return 1;
    }
    std::printf("%s\n", out);
}
