// Table layout, read back through poppler: a long table flows over pages
// with its header on each, every row whole and in order, decimal points
// in a line; rendered rules meet at the corners; spanning cells hide the
// rules they cover; images fit their cells; split rows come back whole and
// in order; coloured borders join; bad arguments fail the call.
#include "support/ledger_table.h"
#include "support/test_support.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using testsupport::failure;
using testsupport::quote;

namespace {

// One word element of pdftotext's bbox output. Coordinates are points measured from the page's top
// left corner with y growing downward, so a smaller y_min is higher on the page whichever way the
// document itself counts. Pages count from 1.
struct word {
    int page;
    double x_min, y_min, x_max, y_max;
    std::string text;
};

// Takes the first name="number" in the tag and converts the captured digits. A missing attribute
// throws, which ends the test, rather than giving a 0 that would pass for a coordinate.
double attribute(const std::string& tag, const char* name)
{
    // The class in the capture takes digits, a minus sign and a point, so a number with an
    // exponent would not match.
    const std::regex r(std::string(name) + "=\"([-0-9.]+)\"");
    std::smatch m;
    if (!std::regex_search(tag, m, r))
        throw std::runtime_error("no attribute");
    return std::stod(m[1]);
}

// Every word poppler finds, with its page and box.
std::vector<word> words_of(const std::string& pdf)
{
    // The output sits beside the PDF under a name derived from it, so two scratch files of
    // different names do not overwrite each other's word lists.
    const std::string html = pdf + ".html";
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value and so do not compile in
    // a function that returns a vector.
    EXPECT_EQ(testsupport::run("pdftotext -bbox " + quote(pdf) + " " + quote(html)).status, 0);
    const std::string xml = testsupport::read_file(html);
    std::vector<word> out;
    int page = 0;
    // One pattern for both kinds of element lets a single pass meet them in document order, which
    // is what ties a word to its page. Group 1 is the text of a word and is empty for a page tag.
    // Entities such as &amp; are left as they are written.
    const std::regex token("<page [^>]*>|<word [^>]*>([^<]*)</word>");
    for (std::sregex_iterator it(xml.begin(), xml.end(), token), end; it != end; ++it) {
        const std::string tag = it->str();
        // A page tag only moves the counter on; the words that follow belong to that page until
        // the next such tag.
        if (tag.compare(0, 5, "<page") == 0) {
            ++page;
            continue;
        }
        // The whole element is searched for the four numbers, but the opening tag comes first in
        // it, so its attributes are found before anything in the text could match.
        out.push_back(word{page, attribute(tag, "xMin"), attribute(tag, "yMin"),
                           attribute(tag, "xMax"), attribute(tag, "yMax"), (*it)[1]});
    }
    return out;
}

// Opens a document whose profile differs between callers only in the doc.topdown line. Strings
// handed to it are UTF-8, and the fonts loaded by these tests ask for enc=utf-8 to match.
kest::document_ptr document(const std::string& path, bool topdown = false)
{
    // The concatenated string is a temporary that lives until the end of this full expression, so
    // the pointer from c_str() holds for the duration of the call.
    kest::profile_ptr profile = kest::create_profile_from_string(
        (std::string("doc.static_file_id = 1\ninfo.creation_date = 0\ntext.encoding = utf-8\n"
                     "doc.topdown = ") +
         (topdown ? "1" : "0") + "\n")
            .c_str());
    return kest::create_file(path.c_str(), profile.get());
}

// The figures of the amount column: the digits after the point vary.
std::string amount(int i)
{
    // The form is picked by i % 5, and each takes exactly one int. So 5 gives "5.5", 6 gives
    // "6,000.75", 7 gives "7", 8 gives "0.008" and 9 gives "9.125": one, two, none or three digits
    // after the point, which right alignment alone would not line up.
    const char* const forms[] = {"%d.5", "%d,000.75", "%d", "0.%03d", "%d.125"};
    char buf[32];
    std::snprintf(buf, sizeof buf, forms[i % 5], i);
    return buf;
}

// Draws the same 500 rows in both page orientations, handing the table whatever rows are left
// until none are, then reads the pages back. The checks after reading do not depend on the
// orientation, because poppler measures from the top in both cases.
TEST(Table, LongTablesFlowOverPagesWithTheirHeader)
{
    const int n = 500;
    // Three strings a row, in column order: row i owns texts[3i] to texts[3i + 2]. Cells point
    // into these strings, so the vector must not change once the cells are set and must outlive
    // the drawing.
    std::vector<std::string> texts;
    texts.reserve(n * 3);
    for (int i = 0; i < n; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "R%04d", i);
        texts.push_back(id);
        // Some descriptions take two lines in their column.
        texts.push_back(i % 7 == 0 ? "A longer description that wraps onto a second line"
                                   : "Widget");
        texts.push_back(amount(i));
    }
    // Cells form one flat array and a row is a pointer to its first cell plus a count. Row 2, for
    // example, starts at cells[6]. The array must keep its place as long as the rows are used.
    std::vector<kest::TableCell> cells(n * 3);
    std::vector<kest::TableRow> rows(n);
    for (int i = 0; i < n * 3; ++i) {
        cells[i].begin = texts[i].data();
        cells[i].end = texts[i].data() + texts[i].size();
    }
    for (int i = 0; i < n; ++i)
        rows[i] = kest::TableRow{&cells[i * 3], 3};
    const char* const head[] = {"Code", "Description", "Amount"};
    kest::TableCell header_cells[3];
    for (int c = 0; c < 3; ++c) {
        header_cells[c].begin = head[c];
        header_cells[c].end = head[c] + std::strlen(head[c]);
    }
    const kest::TableRow header{header_cells, 3};

    // A separate scratch file for each orientation, so the second pass does not read the first
    // one's output.
    for (bool topdown : {false, true}) {
        const std::string pdf = testsupport::scratch_path(topdown ? "table-td.pdf" : "table.pdf");
        int pages = 0;
        // The left edge of the amount column, kept outside the block because it is computed while
        // the fonts are open and used after the file is closed.
        double figure_left = 0;
        {
            kest::document_ptr doc = document(pdf, topdown);
            kest::IFont* font = doc->font_load("standard;name=Helvetica;size=10;enc=utf-8");
            kest::IFont* bold = doc->font_load("standard;name=Helvetica-Bold;size=10;enc=utf-8");
            testsupport::LedgerTable ledger(font, bold, 110, 0.95);
            kest::TableStyle& style = ledger.style;
            auto table = kest::create_table_layout(*doc, style);
            double widths[3];
            // The widths are worked out over the header and all the rows at once, not page by
            // page, so the columns can be compared with figures from any page.
            table->column_widths(400, &header, 1, rows.data(), n, widths);
            // The first column is as wide as its widest code plus 8 points of side padding.
            // Helvetica's digits share one width, so "R0499" measures the same as the other codes:
            // 7.22 + 4 * 5.56 = 29.46, or 37.46 with padding. The amounts keep 110 and the
            // description gets the rest of the 400.
            EXPECT_NEAR(widths[2], 110, 1e-9);
            EXPECT_NEAR(widths[0] + widths[1] + widths[2], 400, 1e-9);
            EXPECT_NEAR(widths[0], font->advance("R0499") + 8, 1e-6);
            // The table starts at x 80, and the first two widths add up to 400 - 110 = 290, so
            // this comes to 370.
            figure_left = 80 + widths[0] + widths[1];
            int at = 0;
            // Each draw reports how many rows it took, and the next page starts from there. The
            // rows pointer and the count move together, so the table sees only what remains.
            while (at < n) {
                doc->page_start(595.3, 841.9);
                // Both values name the same place, 60 points below the page's top edge: counted
                // from the top when topdown is set, and as 781.9 from the bottom otherwise.
                const double top = topdown ? 60 : 841.9 - 60;
                const kest::TableFit fit = table->draw(doc->page().canvas(), 80, top, 400, 700,
                                                       &header, 1, rows.data() + at, n - at);
                // This has to be an ASSERT: a draw that took no row would leave at unchanged and
                // the loop would never end.
                ASSERT_GT(fit.rows, 0u);
                EXPECT_LE(fit.height, 700 + 1e-6);
                // complete must be true on the page that takes the last row and false on the pages
                // before it.
                EXPECT_EQ(fit.complete, at + static_cast<int>(fit.rows) == n);
                at += static_cast<int>(fit.rows);
                doc->page_end();
                ++pages;
            }
            doc->finalize_doc();
        }
        ASSERT_EQ(testsupport::qpdf_problems(pdf), "");
        EXPECT_GT(pages, 8);
        const std::vector<word> words = words_of(pdf);
        // Per page: the header first, then the rows in order, each whole
        // (its code, description and amount on the page).
        int next = 0;
        // The first figure of a page sets the reference for the others on it.
        std::map<int, double> point;  // page -> decimal point x of the first figure
        // One more than the page count, since poppler's pages are counted from 1 and slot 0 stays
        // unused.
        std::vector<int> headers(pages + 1, 0);
        // Indexed by page number, so the page count has to stay below 64. A 0 means that no code
        // has been seen on the page yet, which cannot be confused with a real top, as the table
        // begins 60 points down.
        double first_code_top[64] = {0};
        for (const word& w : words) {
            if (w.text == "Code")
                ++headers[w.page];
            // Five characters, an R and then a digit describes the codes and no other word here:
            // "Code" has four and "Widget" six. The length is tested first so that index 1 exists,
            // and the cast keeps isdigit off negative char values, for which it is undefined.
            if (w.text.size() == 5 && w.text[0] == 'R' && std::isdigit(static_cast<unsigned char>(w.text[1]))) {
                // next runs on across pages, so a row that is lost, doubled or out of turn shows
                // at the first code that differs.
                EXPECT_EQ(w.text, texts[next * 3]) << "page " << w.page;
                if (!first_code_top[w.page])
                    first_code_top[w.page] = w.y_min;
                ++next;
            }
            // The figures: the decimal point is where the part after it
            // starts, the same x on every row.
            if (w.x_min >= figure_left - 1 && std::isdigit(static_cast<unsigned char>(w.text[0]))) {
                // For "6,000.75" the tail is ".75", 2.78 + 2 * 5.56 = 13.9 points wide, so the
                // point lies 13.9 left of the word's right edge. For "7" the tail is empty and the
                // right edge itself is where a point would be.
                const std::size_t dot = w.text.find('.');
                const std::string after = dot == std::string::npos ? "" : w.text.substr(dot);
                // Helvetica: '.' 278, digits 556 thousandths of the size.
                const double after_width = after.empty() ? 0 : (2.78 + 5.56 * (after.size() - 1));
                const double x = w.x_max - after_width;
                if (!point.count(w.page))
                    point[w.page] = x;
                // Half a point of tolerance is far below a digit's 5.56, so a figure shifted by
                // one digit fails.
                EXPECT_NEAR(x, point[w.page], 0.5) << w.text;
            }
        }
        // The loop above compares only the codes it meets; this catches rows missing from the end.
        EXPECT_EQ(next, n);
        for (int p = 1; p <= pages; ++p)
            EXPECT_EQ(headers[p], 1) << "page " << p;
        // The header sits above the first row of each page.
        for (const word& w : words) {
            if (w.text == "Code") {
                EXPECT_LT(w.y_min, first_code_top[w.page]);
            }
        }
    }
}

// Draws a plain 2 by 2 table with thick rules and samples pixels where rules come together, since
// rules that stop at the table's edge would leave notches at the corners.
TEST(Table, RulesMeetAtTheCorners)
{
    const std::string pdf = testsupport::scratch_path("table-rules.pdf");
    const char* const texts[] = {"a", "b", "c", "d"};
    kest::TableCell cells[4];
    for (int i = 0; i < 4; ++i) {
        cells[i].begin = texts[i];
        cells[i].end = texts[i] + 1;
    }
    // The four cells are shared out in reading order: a and b on top, c and d below.
    const kest::TableRow rows[] = {{cells, 2}, {cells + 2, 2}};
    {
        kest::document_ptr doc = document(pdf);
        kest::IFont* font = doc->font_load("standard;name=Helvetica;size=10;enc=utf-8");
        kest::TableColumn columns[2];
        kest::TableStyle style;
        style.columns = columns;
        style.column_count = 2;
        style.text.fonts = &font;
        style.text.font_count = 1;
        // Rules are centred on their line, so 4 points reach 2 to either side, enough to tell a
        // filled corner from an open one at one pixel a point.
        style.row_rule = style.column_rule = style.frame = 4;
        style.header_fill = -1;
        auto table = kest::create_table_layout(*doc, style);
        doc->page_start(200, 200);
        const kest::TableFit fit = table->draw(doc->page().canvas(), 40, 160, 120, 150, nullptr, 0,
                                               rows, 2);
        EXPECT_EQ(fit.rows, 2u);
        EXPECT_TRUE(fit.complete);
        // The state is as it was: a later fill is black, unclipped.
        doc->page().canvas().rectangle(0, 0, 5, 5);
        // Relies on the colour and clip in force after the draw: a clip left over from the table
        // would hide this square, and a leftover fill colour would change it. It is checked at
        // pixel (2, 197) below.
        doc->page().canvas().path_paint("f");
        doc->page_end();
        doc->finalize_doc();
    }
    // At 72 dpi a pixel is a point. Pixel rows count from the top, so the table's top edge, y 160
    // on a 200 point page, is at row 40.
    const testsupport::raster r = testsupport::render_page(pdf, 1, 72);
    // The frame's outer corners (2 points outside the table's edges) and
    // the middle junction are covered.
    const int top = 200 - 160;
    // The left edge at 40 is covered from 38 to 42 and the right edge at 160 from 158 to 162, so
    // 38 and 161 are the outermost covered pixels. Two equal columns put the column rule at 40 +
    // 60 = 100. The mask leaves only the colour bytes to compare.
    EXPECT_EQ(r.pixel(38, top - 2) & 0xffffff, 0u);     // top left
    EXPECT_EQ(r.pixel(161, top - 2) & 0xffffff, 0u);    // top right
    EXPECT_EQ(r.pixel(100, top - 2) & 0xffffff, 0u);    // top, where the column rule meets
    EXPECT_EQ(r.pixel(100, top + 5), 0u);               // the column rule
    EXPECT_EQ(r.pixel(2, 197), 0u);                     // the square drawn after
    EXPECT_EQ(r.pixel(20, 20), 0xffffffu);              // outside
}

// A wrong call must fail with its own message and leave the layout and the document usable, which
// the drawing at the end shows. The style is checked when the layout is created, the rows when it
// fits them.
TEST(Table, BadArgumentsFailTheCall)
{
    kest::document_ptr doc = document(testsupport::scratch_path("table-bad.pdf"));
    kest::IFont* font = doc->font_load("standard;name=Helvetica;size=10;enc=utf-8");
    kest::TableColumn columns[2];
    kest::TableStyle style;
    style.columns = columns;
    style.column_count = 2;
    style.text.fonts = &font;
    style.text.font_count = 1;
    kest::TableStyle none = style;
    // A table without columns is reported as a null pointer, not as an invalid argument, even
    // though the columns pointer is set.
    none.column_count = 0;
    EXPECT_EQ(failure([&] { kest::create_table_layout(*doc, none); }), "05-10004 Null pointer.\n");
    // Each faulty style starts again from the good one, so that one field at a time is the cause
    // of the failure.
    kest::TableStyle bad = style;
    bad.padding_left = -1;
    EXPECT_EQ(failure([&] { kest::create_table_layout(*doc, bad); }),
              "05-10003 Invalid argument.\n");
    bad = style;
    bad.header_fill = 2;
    EXPECT_EQ(failure([&] { kest::create_table_layout(*doc, bad); }),
              "05-10003 Invalid argument.\n");
    // Only the second column is spoiled, so the check has to go past the first. A width of 0 is
    // refused for this default kind of column; columns sized by their content are given 0 further
    // down.
    kest::TableColumn zero[2];
    zero[1].width = 0;
    bad = style;
    bad.columns = zero;
    EXPECT_EQ(failure([&] { kest::create_table_layout(*doc, bad); }),
              "05-10003 Invalid argument.\n");

    auto table = kest::create_table_layout(*doc, style);
    // The byte c3 opens a two byte UTF-8 sequence, but 28 is not a continuation byte.
    const std::string bad_utf8 = "\xc3\x28";
    kest::TableCell cell;
    cell.begin = bad_utf8.data();
    cell.end = bad_utf8.data() + 2;
    const kest::TableRow row{&cell, 1};
    // Measuring needs no open page: the first page_start comes only after these calls. The test
    // looks for the error number alone and leaves the rest of the message open.
    EXPECT_NE(failure([&] { table->fit(200, 100, nullptr, 0, &row, 1); }).find("50004"),
              std::string::npos);
    // A null rows pointer is an error here because the count is 3.
    EXPECT_EQ(failure([&] { table->fit(200, 100, nullptr, 0, nullptr, 3); }),
              "05-10004 Null pointer.\n");
    // The cell still holds the malformed text in this call and the next, yet the width is what
    // gets reported, so the width is checked before the text is read. At 12 points each of the two
    // columns gets 6, less than the 8 its side padding takes.
    EXPECT_EQ(failure([&] { table->fit(0, 100, nullptr, 0, &row, 1); }),
              "05-10003 Invalid argument.\n");
    // Columns too narrow for their padding.
    EXPECT_EQ(failure([&] { table->fit(12, 100, nullptr, 0, &row, 1); }),
              "05-10003 Invalid argument.\n");
    // A box too low for one row takes none.
    const std::string text = "fine";
    // The row points at the cell and is not rebuilt: changing the cell changes what the next call
    // sees.
    cell.begin = text.data();
    cell.end = text.data() + text.size();
    // Too little height is a normal result and not a failure, so a caller has to look at rows to
    // know whether to move to another page.
    const kest::TableFit low = table->fit(200, 5, nullptr, 0, &row, 1);
    EXPECT_EQ(low.rows, 0u);
    EXPECT_FALSE(low.complete);
    doc->page_start(300, 300);
    table->draw(doc->page().canvas(), 10, 290, 200, 100, nullptr, 0, &row, 1);
    doc->page_end();
    doc->finalize_doc();
}

}  // namespace

namespace {

// Makes a cell that points into the caller's string without copying it, so the string must outlive
// the cell's use. The end is found with strlen, which stops at the first zero byte. Spans default
// to one column and one row.
kest::TableCell text_cell(const char* text, unsigned columns = 1, unsigned rows = 1)
{
    kest::TableCell c;
    c.begin = text;
    c.end = text + std::strlen(text);
    c.column_span = columns;
    c.row_span = rows;
    return c;
}

// A raw DeviceRGB image of w by h pixels of one colour, at 72 dpi (a
// pixel a point).
kest::IImage* solid_image(kest::IDocument& doc, unsigned w, unsigned h, unsigned rgb)
{
    // Builds the pixels in memory, three bytes each in red, green, blue order: 0xff0000 becomes ff
    // 00 00. The buffer holds 3 * w * h bytes and stays alive until image_load has returned.
    kest::IImageDef* def = doc.image_definition();
    def->format(kest::image_format_raw);
    def->dimensions(w, h);
    def->color_space(kest::cs_rgb);
    def->bits_per_component(8);
    def->dpi(72, 72);
    std::vector<unsigned char> px;
    for (unsigned i = 0; i < w * h; ++i)
        px.insert(px.end(),
                  {static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                   static_cast<unsigned char>(rgb)});
    def->data(px.data(), static_cast<unsigned>(px.size()));
    return doc.image_load(def);
}

// A table style of n columns (relative, left aligned) in Helvetica 10;
// the columns are this object's, to be set before the layout is made.
struct plain_table {
    // Room for six columns, so n may be at most 6; the constructor does not check it.
    kest::TableColumn columns[6];
    kest::TableStyle style;
    kest::IFont* font;

    // Wires the style to this object's own members: the style points at columns and at font, so
    // the object has to live as long as the style is used.
    plain_table(kest::IDocument& doc, unsigned n)
    {
        font = doc.font_load("standard;name=Helvetica;size=10;enc=utf-8");
        style.columns = columns;
        style.column_count = n;
        style.text.fonts = &font;
        style.text.font_count = 1;
    }
    // A copy would carry pointers into the object it was copied from, so copying is ruled out.
    plain_table(const plain_table&) = delete;
    plain_table& operator=(const plain_table&) = delete;
};

// Three fixed columns of 80 points at x 20, the top 20 points below the
// top of a 300 by 300 page; rules 3 points wide, so that the pixel at a
// rule's line is wholly covered at 72 dpi.
struct grid_table : plain_table {
    double row;  // the height of a row of one line

    // Fixed widths put the column lines at x 20, 100, 180 and 260, which the pixel checks use as
    // plain numbers.
    explicit grid_table(kest::IDocument& doc) : plain_table(doc, 3)
    {
        for (kest::TableColumn& c : columns) {
            c.kind = kest::column_fixed;
            c.width = 80;
        }
        // A band above the text that no glyph reaches.
        style.padding_top = 10;
        style.row_rule = style.column_rule = style.frame = 3;
        style.header_fill = -1;
        // The descender is negative, so subtracting it adds the depth below the baseline. With the
        // default bottom padding of 3, the row is 13 points plus one line of text.
        row = style.padding_top + font->ascender() - font->descender() + style.padding_bottom;
    }
};

// Lays six rows with column spans, a row span and a block spanning both ways, then checks twice:
// the words tell where the cells went, the pixels tell which rules and fills were drawn.
TEST(Table, SpanningCellsCoverTheirColumnsAndRows)
{
    const std::string pdf = testsupport::scratch_path("table-spans.pdf");
    // Columns are filled from the left, skipping those covered from above. "Down both" still holds
    // column 0 in the third row, so r2c1 lands in column 1; "Block" holds columns 0 and 1, so the
    // single cell of the fifth row lands in column 2.
    kest::TableCell r0[] = {text_cell("Across two", 2), text_cell("r0c2")};
    kest::TableCell r1[] = {text_cell("Down both", 1, 2), text_cell("r1c1"), text_cell("r1c2")};
    // A row lists only the cells that start in it.
    kest::TableCell r2[] = {text_cell("r2c1"), text_cell("r2c2")};
    kest::TableCell r3[] = {text_cell("Block", 2, 2), text_cell("r3c2")};
    kest::TableCell r4[] = {text_cell("r4c2")};
    kest::TableCell r5[] = {text_cell("r5c0"), text_cell("r5c1"), text_cell("r5c2")};
    r3[0].fill_color = kest::TableColor{1, 0, 0};
    const kest::TableRow rows[] = {{r0, 2}, {r1, 3}, {r2, 2}, {r3, 2}, {r4, 1}, {r5, 3}};
    double row = 0;
    {
        kest::document_ptr doc = document(pdf);
        grid_table t(*doc);
        row = t.row;
        auto table = kest::create_table_layout(*doc, t.style);
        doc->page_start(300, 300);
        const kest::TableFit fit = table->draw(doc->page().canvas(), 20, 280, 240, 260, nullptr, 0,
                                               rows, 6);
        EXPECT_TRUE(fit.complete);
        // The texts fit on one line and each spanning cell needs no more than its rows give, so no
        // row grows and the six heights are equal.
        EXPECT_NEAR(fit.height, 6 * row, 1e-9);
        doc->page_end();
        doc->finalize_doc();
    }
    ASSERT_EQ(testsupport::qpdf_problems(pdf), "");
    // Each word inside the area of its cell: first column, columns, first
    // row, rows.
    struct area {
        const char* word;
        int column, columns, row, rows;
    };
    const area areas[] = {
        {"Across", 0, 2, 0, 1}, {"two", 0, 2, 0, 1},   {"r0c2", 2, 1, 0, 1},
        {"Down", 0, 1, 1, 2},   {"both", 0, 1, 1, 2},  {"r1c1", 1, 1, 1, 1},
        {"r2c1", 1, 1, 2, 1},   {"r2c2", 2, 1, 2, 1},  {"Block", 0, 2, 3, 2},
        {"r3c2", 2, 1, 3, 1},   {"r4c2", 2, 1, 4, 1},  {"r5c0", 0, 1, 5, 1},
    };
    const std::vector<word> words = words_of(pdf);
    for (const area& a : areas) {
        int found = 0;
        for (const word& w : words) {
            if (w.text != a.word)
                continue;
            ++found;
            // For "Block", at column 0 over two columns and row 3 over two rows, the word must lie
            // between x 20 and 180 and between 3 and 5 row heights below the table's top.
            EXPECT_GE(w.x_min, 20 + 80 * a.column) << a.word;
            EXPECT_LE(w.x_max, 20 + 80 * (a.column + a.columns)) << a.word;
            EXPECT_GE(w.y_min, 20 + row * a.row) << a.word;
            EXPECT_LE(w.y_max, 20 + row * (a.row + a.rows)) << a.word;
        }
        // Exactly once: a spanning cell's text must not be repeated in the other rows or columns
        // that it covers.
        EXPECT_EQ(found, 1) << a.word;
    }
    // Rules inside a spanning cell are not drawn; its fill covers all of
    // it; the rules next to it are.
    const testsupport::raster r = testsupport::render_page(pdf, 1, 72);
    // band is 5 points under the line above row i: past the rule, which reaches 1.5 points, and
    // still inside the 10 points of top padding. line is the rule itself; cutting the fraction
    // moves the sample by less than a point, so it stays within the rule's 3 points.
    auto band = [&](int i) { return static_cast<int>(20 + row * i + 5); };  // above the text
    auto line = [&](int i) { return static_cast<int>(20 + row * i); };
    struct probe {
        const char* what;
        int x, y;
        unsigned rgb;
    };
    // The probes go in pairs: a point on a line inside a span, which must show the background or
    // the fill, and a point on a line beside it, which must be black. A table that drew no rules
    // at all would therefore fail too.
    const probe probes[] = {
        {"column rule inside Across two", 100, band(0), 0xffffff},
        {"column rule beside Across two", 180, band(0), 0},
        {"row rule inside Down both", 80, line(2), 0xffffff},
        {"row rule beside Down both", 140, line(2), 0},
        {"row rule inside Block", 60, line(4), 0xff0000},
        {"column rule inside Block", 100, band(4), 0xff0000},
        {"Block's fill in its second row", 140, band(4), 0xff0000},
        {"column rule beside Block", 180, band(4), 0},
        {"row rule below Block", 60, line(5), 0},
    };
    for (const probe& p : probes)
        EXPECT_EQ(r.pixel(p.x, p.y) & 0xffffff, p.rgb) << p.what;
}

TEST(Table, ContentColumnsShareWhatASpanningCellNeeds)
{
    // Two content columns under a header cell spanning them and a fixed
    // one: what the header needs beyond the columns' own widths is shared
    // equally; a spanning cell over no content column changes nothing.
    kest::document_ptr doc = document(testsupport::scratch_path("table-content-span.pdf"));
    plain_table t(*doc, 4);
    kest::IFont* font = t.font;
    // Content columns take their width from the text, so a width of 0 is accepted for them.
    t.columns[0].kind = t.columns[1].kind = kest::column_content;
    t.columns[0].width = t.columns[1].width = 0;
    t.columns[2].kind = t.columns[3].kind = kest::column_fixed;
    t.columns[2].width = t.columns[3].width = 30;
    auto table = kest::create_table_layout(*doc, t.style);
    const char* wide = "A heading wider than both columns";
    kest::TableCell head[] = {text_cell(wide, 2), text_cell("A long one over the fixed", 2)};
    kest::TableCell body[] = {text_cell("ab"), text_cell("abcd"), text_cell("x"), text_cell("y")};
    const kest::TableRow header{head, 2}, row{body, 4};
    // Both headings are wider than what they span. Only the first has columns that can grow.
    double widths[4];
    table->column_widths(400, &header, 1, &row, 1, widths);
    // The 8 is the padding of one cell. The heading needs it once while the two columns bring it
    // twice, so the padding inside the span counts towards the heading. With the extra halves
    // added, the first two widths sum to exactly need.
    const double need = font->advance(wide) + 8;
    const double extra = (need - (font->advance("ab") + 8) - (font->advance("abcd") + 8)) / 2;
    EXPECT_NEAR(widths[0], font->advance("ab") + 8 + extra, 1e-6);
    EXPECT_NEAR(widths[1], font->advance("abcd") + 8 + extra, 1e-6);
    // Fixed columns keep 30 although the second heading needs more than their 60. There is no
    // relative column either, so the table stays narrower than the 400 offered.
    EXPECT_EQ(widths[2], 30);
    EXPECT_EQ(widths[3], 30);
    doc->page_start(450, 100);
    doc->page_end();
    doc->finalize_doc();
}

// Puts each case on its own page and measures the box of red pixels there. The image is loaded
// once and used on all five pages.
TEST(Table, ImageCellsAreFittedIntoTheirCells)
{
    // A 2 by 1 point red image in a column of 100 (92 inside the padding).
    struct fitting {
        kest::paragraph_align align;
        double image_height;
        double left, width, height;  // drawn, from the column's left
    };
    // The image is twice as wide as high. A height of 30 gives a width of 60 and leaves 92 - 60 =
    // 32 to spare: 16 on the left when centred, 32 when aligned right. A height of 0 fills the
    // width, 92 by 46. A height of 100 would need 200 across, so the width limits it to the same
    // 92 by 46 and alignment has nothing left to move.
    const fitting cases[] = {
        {kest::align_left, 30, 4, 60, 30},
        {kest::align_center, 30, 4 + 16, 60, 30},
        {kest::align_right, 30, 4 + 32, 60, 30},
        {kest::align_left, 0, 4, 92, 46},
        {kest::align_right, 100, 4, 92, 46},
    };
    const std::string pdf = testsupport::scratch_path("table-images.pdf");
    {
        kest::document_ptr doc = document(pdf);
        kest::IImage* image = solid_image(*doc, 2, 1, 0xff0000);
        for (const fitting& f : cases) {
            plain_table t(*doc, 2);
            t.columns[0].kind = kest::column_fixed;
            t.columns[0].width = 100;
            t.columns[0].align = f.align;
            // Without rules the image is the only thing drawn at the cell's edges, so nothing
            // covers its outermost pixels.
            t.style.row_rule = t.style.column_rule = t.style.frame = 0;
            auto table = kest::create_table_layout(*doc, t.style);
            kest::TableCell first[2] = {kest::TableCell(), text_cell("beside")};
            first[0].image = image;
            first[0].image_height = f.image_height;
            // One cell in a table of two columns: a row may list fewer cells than there are
            // columns.
            kest::TableCell second[] = {text_cell("below")};
            const kest::TableRow rows[] = {{first, 2}, {second, 1}};
            doc->page_start(300, 300);
            const kest::TableFit fit =
                table->draw(doc->page().canvas(), 20, 280, 200, 260, nullptr, 0, rows, 2);
            EXPECT_TRUE(fit.complete);
            doc->page_end();
        }
        doc->finalize_doc();
    }
    ASSERT_EQ(testsupport::qpdf_problems(pdf), "");
    // pdfimages lists an image once for each page that uses it, so one loaded image gives five
    // matching lines. The width and height it prints are the image's own pixels, not the size it
    // is drawn at.
    const testsupport::run_result list = testsupport::run("pdfimages -list " + quote(pdf));
    int shown = 0;
    std::istringstream lines(list.out);
    for (std::string l; std::getline(lines, l);)
        if (std::regex_search(l, std::regex("^\\s*\\d+\\s+\\d+\\s+image\\s+2\\s+1\\s+rgb")))
            ++shown;
    EXPECT_EQ(shown, 5) << list.out;
    const std::vector<word> words = words_of(pdf);
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const fitting& f = cases[i];
        const testsupport::raster r = testsupport::render_page(pdf, static_cast<int>(i + 1), 72);
        // The box starts inside out, so a page without red gives a width of -301 and fails instead
        // of passing unnoticed. x1 and y1 are one past the last red pixel, which makes the
        // differences plain sizes.
        int x0 = 300, x1 = -1, y0 = 300, y1 = -1;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                if ((r.pixel(x, y) & 0xffffff) == 0xff0000) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x + 1);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y + 1);
                }
        // The padded box: 2 points below the top, the column's left.
        EXPECT_NEAR(x0, 20 + f.left, 1) << i;
        EXPECT_NEAR(x1 - x0, f.width, 1) << i;
        EXPECT_NEAR(y0, 20 + 2, 1) << i;
        EXPECT_NEAR(y1 - y0, f.height, 1) << i;
        // The image's height is the row's: the next row starts below it.
        for (const word& w : words)
            if (w.page == static_cast<int>(i + 1) && w.text == "below") {
                // In the first case this is 20 + 2 + 30 + 3 = 55: the table's top, the top
                // padding, the image and the bottom padding. The text has its own top padding
                // below that, hence strictly greater.
                EXPECT_GT(w.y_min, 20 + 2 + f.height + 3) << i;
            }
    }
}

// Walks the rows over pages with fit_from and draw_from, carrying the offsets of a split row from
// one page to the next, then compares the words read back with the words put in.
TEST(Table, SplitRowsComeBackWholeAndInOrder)
{
    // 500 rows of a code and a text; every 97th text is taller than a
    // page, the others take one to three lines, so that rows split at the
    // bottom of most pages.
    const int n = 500;
    std::vector<std::string> codes(n), texts(n);
    std::vector<std::string> expected;  // the words in reading order
    for (int i = 0; i < n; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "R%04d", i);
        codes[i] = id;
        // Rows 5, 102, 199, 296, 393 and 490 get 900 words; the others get 1 to 20, row 3 for
        // example 1 + 21 % 20 = 2. The varying lengths make the page bottoms fall at different
        // places within rows.
        const int count = i % 97 == 5 ? 900 : 1 + (i * 7) % 20;
        expected.push_back(codes[i]);
        for (int k = 0; k < count; ++k) {
            char w[24];
            // A word names its row and its position in it, so a loss, a repeat or a swap is
            // visible and the failure message says where it happened.
            std::snprintf(w, sizeof w, "w%d.%d", i, k);
            texts[i] += (k ? " " : "") + std::string(w);
            expected.push_back(w);
        }
    }
    std::vector<kest::TableCell> cells(2 * n);
    std::vector<kest::TableRow> rows(n);
    // The cells point into codes and texts, so they are set in a loop of their own after the
    // strings have reached their final length.
    for (int i = 0; i < n; ++i) {
        cells[2 * i] = text_cell(codes[i].c_str());
        cells[2 * i + 1] = text_cell(texts[i].c_str());
        rows[i] = kest::TableRow{&cells[2 * i], 2};
    }
    kest::TableCell head[] = {text_cell("Code"), text_cell("Words")};
    const kest::TableRow header{head, 2};
    const std::string pdf = testsupport::scratch_path("table-split.pdf");
    std::vector<int> splits;  // per page: 1 when the page split a row
    {
        kest::document_ptr doc = document(pdf);
        plain_table t(*doc, 2);
        t.columns[0].kind = kest::column_fixed;
        t.columns[0].width = 60;
        t.style.split_rows = true;
        t.style.continued = "(continued)";
        auto table = kest::create_table_layout(*doc, t.style);
        unsigned at = 0;
        // One byte offset for each cell of the row at rows[at], telling how much of its text
        // earlier pages have shown. Empty means that the row starts from its beginning.
        std::vector<std::size_t> resume;
        while (at < static_cast<unsigned>(n)) {
            // A bound on the number of pages, so that a table that stops advancing fails the test
            // instead of filling the disk.
            ASSERT_LT(splits.size(), 400u);
            const kest::TableFit fitted =
                table->fit_from(300, 500, &header, 1, &rows[at], n - at, resume.data(),
                                static_cast<unsigned>(resume.size()));
            // Copied before draw_from runs, so the comparison does not depend on what that call
            // does to the array that fitted.resume points at.
            const std::vector<std::size_t> fitted_resume(fitted.resume,
                                                         fitted.resume + fitted.resume_count);
            doc->page_start(400, 600);
            const kest::TableFit fit =
                table->draw_from(doc->page().canvas(), 50, 550, 300, 500, &header, 1, &rows[at],
                                 n - at, resume.data(), static_cast<unsigned>(resume.size()));
            doc->page_end();
            // fit and draw agree.
            EXPECT_EQ(fit.rows, fitted.rows);
            EXPECT_EQ(fit.height, fitted.height);
            EXPECT_EQ(fit.split, fitted.split);
            EXPECT_EQ(fit.complete, fitted.complete);
            EXPECT_EQ(std::vector<std::size_t>(fit.resume, fit.resume + fit.resume_count),
                      fitted_resume);
            // A page may finish no row at all: in the middle of a 900 word row, rows is 0 and
            // split is true. Either one counts as progress.
            ASSERT_TRUE(fit.rows > 0 || fit.split);
            EXPECT_LE(fit.height, 500 + 1e-6);
            // One offset for each of the row's two cells when it was split, and none otherwise.
            EXPECT_EQ(fit.resume_count, fit.split ? 2u : 0u);
            // The split row is not counted in rows, so at stops on it and the next call gets it
            // again together with its offsets. When nothing was split the assignment empties
            // resume.
            at += fit.rows;
            resume.assign(fit.resume, fit.resume + fit.resume_count);
            splits.push_back(fit.split ? 1 : 0);
        }
        doc->finalize_doc();
    }
    ASSERT_EQ(testsupport::qpdf_problems(pdf), "");
    int split_count = 0;
    for (int s : splits)
        split_count += s;
    EXPECT_GT(split_count, 20);
    // The words of every page in reading order (top to bottom, left to
    // right): the header, then the table's words; the marker last on a
    // page that split a row, and nowhere else.
    std::vector<word> words = words_of(pdf);
    // Poppler's own order is not relied on. Tops within a point of each other count as one line,
    // read from left to right, so a row's code comes before the first word of its text.
    std::stable_sort(words.begin(), words.end(), [](const word& a, const word& b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (std::abs(a.y_min - b.y_min) > 1)
            return a.y_min < b.y_min;
        return a.x_min < b.x_min;
    });
    std::vector<std::string> got;
    std::vector<int> markers(splits.size() + 1, 0);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const word& w = words[i];
        if (w.text == "Code" || w.text == "Words")
            continue;
        // The marker is taken out of the sequence, since it falls between two words of one row,
        // and is counted for its page instead.
        if (w.text == "(continued)") {
            ++markers[w.page - 1];
            const bool last = i + 1 == words.size() || words[i + 1].page != w.page;
            EXPECT_TRUE(last) << "page " << w.page;
            continue;
        }
        got.push_back(w.text);
    }
    // After the sort the last word is on the last page, so this also shows that the final page is
    // not empty.
    ASSERT_EQ(static_cast<int>(splits.size()), words.back().page);
    for (std::size_t p = 0; p < splits.size(); ++p)
        EXPECT_EQ(markers[p], splits[p]) << "page " << p + 1;
    // Not an ASSERT, so that with differing counts the loop still runs and names the first word
    // that went wrong. It stops there because one lost word shifts all the later ones.
    EXPECT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
        if (got[i] != expected[i]) {
            ADD_FAILURE() << "word " << i << ": " << got[i] << " instead of " << expected[i];
            break;
        }
}

TEST(Table, AnImageOfASplitRowIsDrawnOnce)
{
    // A row of an image and a text three pages long: the image on the
    // first page only, the text over all of them.
    const std::string pdf = testsupport::scratch_path("table-split-image.pdf");
    std::string text;
    for (int k = 0; k < 900; ++k)
        text += "word" + std::to_string(k) + " ";
    int pages = 0;
    {
        kest::document_ptr doc = document(pdf);
        plain_table t(*doc, 2);
        t.columns[0].kind = kest::column_fixed;
        t.columns[0].width = 80;
        t.style.split_rows = true;
        auto table = kest::create_table_layout(*doc, t.style);
        kest::TableCell cells[2] = {kest::TableCell(), text_cell(text.c_str())};
        cells[0].image = solid_image(*doc, 2, 1, 0xff0000);
        cells[0].image_height = 20;
        const kest::TableRow row{cells, 2};
        std::vector<std::size_t> resume;
        // done is set by complete, and ten pages are the most it will try. pages is raised after
        // the last page too, so it ends as the number of pages drawn.
        for (bool done = false; !done && pages < 10; ++pages) {
            doc->page_start(400, 400);
            const kest::TableFit fit =
                table->draw_from(doc->page().canvas(), 20, 380, 360, 360, nullptr, 0, &row, 1,
                                 resume.data(), static_cast<unsigned>(resume.size()));
            doc->page_end();
            ASSERT_TRUE(fit.split || fit.complete);
            if (fit.split) {
                // The image cell's offset stays 0 on a split, before and after the image has been
                // shown, so the offset by itself does not tell whether it was drawn.
                EXPECT_EQ(fit.resume[0], 0u);
            }
            resume.assign(fit.resume, fit.resume + fit.resume_count);
            done = fit.complete;
        }
        doc->finalize_doc();
    }
    EXPECT_GE(pages, 3);
    const testsupport::run_result list = testsupport::run("pdfimages -list " + quote(pdf));
    // pdfimages prints two heading lines and then one line for each use, so three newlines mean a
    // single use in the whole document.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 3) << list.out;
    EXPECT_NE(testsupport::pdf_text(pdf).find("word899"), std::string::npos);
}

TEST(Table, ARowWhoseImageDoesNotFitWaitsForTheNextBox)
{
    // Twenty rows of one line leave less than the image's 100 points: the
    // row of the image and a long text does not split there.
    kest::document_ptr doc = document(testsupport::scratch_path("table-image-waits.pdf"));
    plain_table t(*doc, 2);
    t.style.split_rows = true;
    auto table = kest::create_table_layout(*doc, t.style);
    kest::IFont* font = t.font;
    std::string text;
    for (int k = 0; k < 200; ++k)
        text += "word ";
    kest::TableCell filler[] = {text_cell("f"), text_cell("f")};
    kest::TableCell last[2] = {kest::TableCell(), text_cell(text.c_str())};
    last[0].image = solid_image(*doc, 1, 1, 0);
    last[0].image_height = 100;
    std::vector<kest::TableRow> rows(20, kest::TableRow{filler, 2});
    rows.push_back(kest::TableRow{last, 2});
    // The default top and bottom padding, 2 and 3 points, plus one line of text.
    const double row = 5 + font->ascender() - font->descender();
    // A precondition of the test: what twenty rows leave of the 360 points must be less than the
    // image's 100 plus 5 of padding. If the font's metrics changed so that it would fit, the next
    // checks would prove nothing.
    ASSERT_LT(360 - 20 * row, 105);
    const kest::TableFit first = table->fit(300, 360, nullptr, 0, rows.data(), 21);
    // There would be room for some of the text, but a row is not begun when its image has to be
    // left out. It is neither taken nor split and is the first row for the next box.
    EXPECT_EQ(first.rows, 20u);
    EXPECT_FALSE(first.split);
    // Alone in a box, it splits after its image.
    const kest::TableFit alone = table->fit(300, 150, nullptr, 0, &rows[20], 1);
    EXPECT_TRUE(alone.split);
    EXPECT_GT(alone.height, 105);
    doc->page_start(300, 300);
    doc->page_end();
    doc->finalize_doc();
}

// Gives the cells borders of different colours and widths and samples the places where they
// compete, which shows the drawing order: inner rules, frame, and cell borders over the frame.
TEST(Table, ColouredBordersJoinAtTheirCorners)
{
    // A 2 by 2 grid of 80 by row points at (20, 20) from the top, thin
    // black rules, the frame green.
    const std::string pdf = testsupport::scratch_path("table-borders.pdf");
    double row = 0;
    {
        kest::document_ptr doc = document(pdf);
        grid_table t(*doc);
        row = t.row;
        // Uses two of the three fixed columns, so the column lines are at x 20, 100 and 180.
        t.style.column_count = 2;
        t.style.row_rule = t.style.column_rule = 1;
        t.style.frame = 4;
        t.style.frame_color = kest::TableColor{0, 1, 0};
        t.style.column_rule_color = kest::TableColor{1, 0, 1};
        auto table = kest::create_table_layout(*doc, t.style);
        kest::TableCell top[] = {text_cell("a"), text_cell("b")};
        kest::TableCell bottom[] = {text_cell("c"), text_cell("d")};
        // Cell a: right red and bottom blue, 6 wide; cell b: left 6 wide in
        // black, which meets a's right on one edge and wins the tie.
        top[0].border_right = kest::TableBorder{6, kest::TableColor{1, 0, 0}};
        top[0].border_bottom = kest::TableBorder{6, kest::TableColor{0, 0, 1}};
        top[1].border_left = kest::TableBorder{6, kest::TableColor{0, 0, 0}};
        // Cell d: no top (0 takes the row rule away) and a thin yellow right.
        bottom[1].border_top = kest::TableBorder{0, kest::TableColor()};
        // Two points of yellow lie on the middle of the frame's four, covering 179 to 181 and
        // leaving a point of green on either side.
        bottom[1].border_right = kest::TableBorder{2, kest::TableColor{1, 1, 0}};
        const kest::TableRow rows[] = {{top, 2}, {bottom, 2}};
        doc->page_start(300, 300);
        table->draw(doc->page().canvas(), 20, 280, 160, 200, nullptr, 0, rows, 2);
        doc->page_end();
        doc->finalize_doc();
    }
    const testsupport::raster r = testsupport::render_page(pdf, 1, 72);
    // Rounded down to a pixel. The borders are 6 wide and reach 3 points from the line, so mid + 2
    // is still inside them but outside a row rule of 1 point.
    const int mid = static_cast<int>(20 + row);  // the rule between the rows
    const int low = static_cast<int>(20 + 2 * row);
    struct probe {
        const char* what;
        int x, y;
        unsigned rgb;
    };
    // The frame covers 18 to 22 around x 20 and y 20. At x 21 blue shows over green, and at 17 the
    // page is white again. At the junction b's left covers x 97 to 103, so 96 belongs to a's
    // bottom alone and 102 is where both lie and b's wins.
    const probe probes[] = {
        {"frame, top left outer corner", 18, 18, 0x00ff00},
        {"frame, bottom right outer corner", 181, low + 1, 0x00ff00},
        {"a's bottom, blue", 60, mid, 0x0000ff},
        {"a's bottom reaching the frame", 21, mid + 2, 0x0000ff},
        {"a's bottom stopping at the frame's outer edge", 17, mid + 2, 0xffffff},
        {"b's left stopping at the frame's outer edge", 100, 17, 0xffffff},
        {"a's right against b's left: b's", 100, static_cast<int>(20 + row / 2), 0},
        // The corner where a's bottom meets b's left: covered by both, b's
        // drawn after.
        {"a's bottom at the corner", 96, mid + 2, 0x0000ff},
        {"b's left at the corner", 102, mid + 2, 0},
        {"the column rule below a: magenta", 100, static_cast<int>(20 + row * 1.5), 0xff00ff},
        {"no rule above d", 140, mid, 0xffffff},
        {"d's right is the frame's edge, drawn over it", 180, static_cast<int>(20 + row * 1.5),
         0xffff00},
        {"inside a", 60, 25, 0xffffff},
    };
    for (const probe& p : probes)
        EXPECT_EQ(r.pixel(p.x, p.y) & 0xffffff, p.rgb) << p.what;
}

// A table of faulty inputs, each with the call that has to refuse it and the exact message. One
// layout serves the whole list, so a failed call must not spoil the next.
TEST(Table, BadSpansImagesAndResumesFailTheCall)
{
    kest::document_ptr doc = document(testsupport::scratch_path("table-bad-spans.pdf"));
    grid_table t(*doc);
    auto table = kest::create_table_layout(*doc, t.style);
    kest::IImage* image = solid_image(*doc, 2, 2, 0);
    struct bad {
        const char* name;
        std::vector<std::vector<kest::TableCell>> rows;
        // What differs between cases is not only the cells but how they are passed: as body rows,
        // with a header, into a low box or with resume offsets. The function hides that from the
        // loop.
        std::function<std::string(kest::ITableLayout&, const std::vector<kest::TableRow>&)> call;
        const char* message;
    };
    auto fit = [](kest::ITableLayout& l, const std::vector<kest::TableRow>& rows) {
        return failure([&] {
            l.fit(240, 500, nullptr, 0, rows.data(), static_cast<unsigned>(rows.size()));
        });
    };
    // The first row goes in as the header and the second as the body, so a header cell spanning
    // two rows fails although another row follows it.
    auto in_header = [](kest::ITableLayout& l, const std::vector<kest::TableRow>& rows) {
        return failure([&] { l.fit(240, 500, rows.data(), 1, rows.data() + 1, 1); });
    };
    // The padding of two rows alone takes 26 points, so with two lines of text they cannot fit
    // into 30. Joined by a row span they cannot be parted either, and this is an error, unlike a
    // single row that finds no room.
    auto low = [](kest::ITableLayout& l, const std::vector<kest::TableRow>& rows) {
        return failure([&] {
            l.fit(240, 30, nullptr, 0, rows.data(), static_cast<unsigned>(rows.size()));
        });
    };
    // Makes a call for the given offsets. They are captured by value, because the parameter is
    // gone by the time the returned function runs.
    auto resume = [](std::vector<std::size_t> at) {
        return [at](kest::ITableLayout& l, const std::vector<kest::TableRow>& rows) {
            return failure([&] {
                l.fit_from(240, 500, nullptr, 0, rows.data(), static_cast<unsigned>(rows.size()),
                           at.data(), static_cast<unsigned>(at.size()));
            });
        };
    };
    kest::TableCell with_image = text_cell("x");
    with_image.image = image;
    kest::TableCell image_only;
    image_only.image = image;
    kest::TableCell red_fill = text_cell("x");
    red_fill.fill_color = kest::TableColor{2, 0, 0};
    kest::TableCell nan_border = text_cell("x");
    // Comparisons with a NaN are false, so a check that only asks whether the width is below 0
    // would let it through.
    nan_border.border_left.width = std::nan("");
    // A named string, because the case keeps only the pointer from c_str() and uses it in the loop
    // below.
    const std::string both = "05-30163 The cell 0 of row 0 holds both an image and text.\n";
    // Cells are placed from the left over three columns. "b" at column 1 spanning 3 would end at
    // column 4. "d" spanning 2 would take column 1, which "b" holds from the row above. A span of
    // 3 from row 1 passes the end of three rows. On resuming, {1} is one offset for two cells, 3
    // is beyond the two bytes of "cd", and 1 falls between the two bytes of the first character.
    const bad cases[] = {
        {"past the last column", {{text_cell("a"), text_cell("b", 3)}}, fit,
         "05-30161 The cell 1 of row 0 spans past the last column or over a cell that a row "
         "span covers.\n"},
        {"over a covered column",
         {{text_cell("a"), text_cell("b", 1, 2), text_cell("c")}, {text_cell("d", 2)}}, fit,
         "05-30161 The cell 0 of row 1 spans past the last column or over a cell that a row "
         "span covers.\n"},
        {"zero columns", {{text_cell("a", 0)}}, fit,
         "05-30160 The cell 0 of row 0 has a span of 0.\n"},
        {"zero rows", {{text_cell("a"), text_cell("b", 1, 0)}}, fit,
         "05-30160 The cell 1 of row 0 has a span of 0.\n"},
        {"past the last row", {{text_cell("a")}, {text_cell("b", 1, 3)}, {text_cell("c")}}, fit,
         "05-30162 The cell 0 of row 1 spans past the last row.\n"},
        {"past the last header row", {{text_cell("h", 1, 2)}, {text_cell("b")}}, in_header,
         "05-30162 The cell 0 of header row 0 spans past the last row.\n"},
        {"image and text", {{with_image}}, fit, both.c_str()},
        {"a group taller than the box",
         {{text_cell("a", 1, 2), text_cell("b")}, {text_cell("c")}}, low,
         "05-30164 Table rows joined by a row span, from row 0, are taller than the box.\n"},
        {"a fill colour out of range", {{red_fill}}, fit, "05-10003 Invalid argument.\n"},
        {"a border width not a number", {{nan_border}}, fit, "05-10003 Invalid argument.\n"},
        {"resume: another count", {{text_cell("ab"), text_cell("cd")}}, resume({1}),
         "05-30165 The offsets to resume a table row do not match its cells.\n"},
        {"resume: past the text", {{text_cell("ab"), text_cell("cd")}}, resume({1, 3}),
         "05-30165 The offsets to resume a table row do not match its cells.\n"},
        {"resume: inside a character", {{text_cell("\xc3\xa9t\xc3\xa9")}}, resume({1}),
         "05-30165 The offsets to resume a table row do not match its cells.\n"},
        {"resume: into an image", {{image_only}}, resume({1}),
         "05-30165 The offsets to resume a table row do not match its cells.\n"},
    };
    for (const bad& b : cases) {
        // Rows are built for each case and point at the cell vectors inside the case, which stay
        // in place while the call runs.
        std::vector<kest::TableRow> rows;
        for (const auto& cells : b.rows)
            rows.push_back(kest::TableRow{cells.data(), static_cast<unsigned>(cells.size())});
        EXPECT_EQ(b.call(*table, rows), b.message) << b.name;
    }
    // Style colours are checked when the layout is made.
    kest::TableStyle bad_style = t.style;
    bad_style.frame_color = kest::TableColor{0, 1.5, 0};
    EXPECT_EQ(failure([&] { kest::create_table_layout(*doc, bad_style); }),
              "05-10003 Invalid argument.\n");
    // The document goes on: a good table draws.
    kest::TableCell fine[] = {text_cell("fine", 3)};
    const kest::TableRow row{fine, 1};
    doc->page_start(300, 300);
    EXPECT_TRUE(table->draw(doc->page().canvas(), 20, 280, 240, 100, nullptr, 0, &row, 1).complete);
    doc->page_end();
    doc->finalize_doc();
}

}  // namespace
