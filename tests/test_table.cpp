// Table layout, read back through poppler: a long table flows over pages
// with its header on each, every row whole and in order, decimal points
// in a line; rendered rules meet at the corners; bad arguments fail the
// call.
#include "support/test_support.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

using testsupport::failure;
using testsupport::quote;

namespace {

struct word {
    int page;
    double x_min, y_min, x_max, y_max;
    std::string text;
};

double attribute(const std::string& tag, const char* name)
{
    const std::regex r(std::string(name) + "=\"([-0-9.]+)\"");
    std::smatch m;
    if (!std::regex_search(tag, m, r))
        throw std::runtime_error("no attribute");
    return std::stod(m[1]);
}

// Every word poppler finds, with its page and box.
std::vector<word> words_of(const std::string& pdf)
{
    const std::string html = pdf + ".html";
    EXPECT_EQ(testsupport::run("pdftotext -bbox " + quote(pdf) + " " + quote(html)).status, 0);
    const std::string xml = testsupport::read_file(html);
    std::vector<word> out;
    int page = 0;
    const std::regex token("<page [^>]*>|<word [^>]*>([^<]*)</word>");
    for (std::sregex_iterator it(xml.begin(), xml.end(), token), end; it != end; ++it) {
        const std::string tag = it->str();
        if (tag.compare(0, 5, "<page") == 0) {
            ++page;
            continue;
        }
        out.push_back(word{page, attribute(tag, "xMin"), attribute(tag, "yMin"),
                           attribute(tag, "xMax"), attribute(tag, "yMax"), (*it)[1]});
    }
    return out;
}

kest::document_ptr document(const std::string& path, bool topdown = false)
{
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
    const char* const forms[] = {"%d.5", "%d,000.75", "%d", "0.%03d", "%d.125"};
    char buf[32];
    std::snprintf(buf, sizeof buf, forms[i % 5], i);
    return buf;
}

TEST(Table, LongTablesFlowOverPagesWithTheirHeader)
{
    const int n = 500;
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

    for (bool topdown : {false, true}) {
        const std::string pdf = testsupport::scratch_path(topdown ? "table-td.pdf" : "table.pdf");
        int pages = 0;
        double figure_left = 0;
        {
            kest::document_ptr doc = document(pdf, topdown);
            kest::IFont* font = doc->font_load("standard;name=Helvetica;size=10;enc=utf-8");
            kest::IFont* bold = doc->font_load("standard;name=Helvetica-Bold;size=10;enc=utf-8");
            kest::TableColumn columns[3];
            columns[0].kind = kest::column_content;
            columns[0].width = 0;
            columns[1].kind = kest::column_relative;
            columns[2].kind = kest::column_fixed;
            columns[2].width = 110;
            columns[2].align = kest::align_right;
            columns[2].decimal = true;
            kest::TableStyle style;
            style.columns = columns;
            style.column_count = 3;
            style.text.fonts = &font;
            style.text.font_count = 1;
            kest::ParagraphStyle header_text = style.text;
            header_text.fonts = &bold;
            style.header_text = &header_text;
            style.stripe_fill = 0.95;
            auto table = kest::create_table_layout(*doc, style);
            double widths[3];
            table->column_widths(400, &header, 1, rows.data(), n, widths);
            EXPECT_NEAR(widths[2], 110, 1e-9);
            EXPECT_NEAR(widths[0] + widths[1] + widths[2], 400, 1e-9);
            EXPECT_NEAR(widths[0], font->advance("R0499") + 8, 1e-6);
            figure_left = 80 + widths[0] + widths[1];
            int at = 0;
            while (at < n) {
                doc->page_start(595.3, 841.9);
                const double top = topdown ? 60 : 841.9 - 60;
                const kest::TableFit fit = table->draw(doc->page().canvas(), 80, top, 400, 700,
                                                       &header, 1, rows.data() + at, n - at);
                ASSERT_GT(fit.rows, 0u);
                EXPECT_LE(fit.height, 700 + 1e-6);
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
        std::map<int, double> point;  // page -> decimal point x of the first figure
        std::vector<int> headers(pages + 1, 0);
        double first_code_top[64] = {0};
        for (const word& w : words) {
            if (w.text == "Code")
                ++headers[w.page];
            if (w.text.size() == 5 && w.text[0] == 'R' && std::isdigit(static_cast<unsigned char>(w.text[1]))) {
                EXPECT_EQ(w.text, texts[next * 3]) << "page " << w.page;
                if (!first_code_top[w.page])
                    first_code_top[w.page] = w.y_min;
                ++next;
            }
            // The figures: the decimal point is where the part after it
            // starts, the same x on every row.
            if (w.x_min >= figure_left - 1 && std::isdigit(static_cast<unsigned char>(w.text[0]))) {
                const std::size_t dot = w.text.find('.');
                const std::string after = dot == std::string::npos ? "" : w.text.substr(dot);
                // Helvetica: '.' 278, digits 556 thousandths of the size.
                const double after_width = after.empty() ? 0 : (2.78 + 5.56 * (after.size() - 1));
                const double x = w.x_max - after_width;
                if (!point.count(w.page))
                    point[w.page] = x;
                EXPECT_NEAR(x, point[w.page], 0.5) << w.text;
            }
        }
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

TEST(Table, RulesMeetAtTheCorners)
{
    const std::string pdf = testsupport::scratch_path("table-rules.pdf");
    const char* const texts[] = {"a", "b", "c", "d"};
    kest::TableCell cells[4];
    for (int i = 0; i < 4; ++i) {
        cells[i].begin = texts[i];
        cells[i].end = texts[i] + 1;
    }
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
        doc->page().canvas().path_paint("f");
        doc->page_end();
        doc->finalize_doc();
    }
    const testsupport::raster r = testsupport::render_page(pdf, 1, 72);
    // The frame's outer corners (2 points outside the table's edges) and
    // the middle junction are covered.
    const int top = 200 - 160;
    EXPECT_EQ(r.pixel(38, top - 2) & 0xffffff, 0u);     // top left
    EXPECT_EQ(r.pixel(161, top - 2) & 0xffffff, 0u);    // top right
    EXPECT_EQ(r.pixel(100, top - 2) & 0xffffff, 0u);    // top, where the column rule meets
    EXPECT_EQ(r.pixel(100, top + 5), 0u);               // the column rule
    EXPECT_EQ(r.pixel(2, 197), 0u);                     // the square drawn after
    EXPECT_EQ(r.pixel(20, 20), 0xffffffu);              // outside
}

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
    none.column_count = 0;
    EXPECT_EQ(failure([&] { kest::create_table_layout(*doc, none); }), "05-10004 Null pointer.\n");
    kest::TableStyle bad = style;
    bad.padding_left = -1;
    EXPECT_EQ(failure([&] { kest::create_table_layout(*doc, bad); }),
              "05-10003 Invalid argument.\n");
    bad = style;
    bad.header_fill = 2;
    EXPECT_EQ(failure([&] { kest::create_table_layout(*doc, bad); }),
              "05-10003 Invalid argument.\n");
    kest::TableColumn zero[2];
    zero[1].width = 0;
    bad = style;
    bad.columns = zero;
    EXPECT_EQ(failure([&] { kest::create_table_layout(*doc, bad); }),
              "05-10003 Invalid argument.\n");

    auto table = kest::create_table_layout(*doc, style);
    const std::string bad_utf8 = "\xc3\x28";
    kest::TableCell cell;
    cell.begin = bad_utf8.data();
    cell.end = bad_utf8.data() + 2;
    const kest::TableRow row{&cell, 1};
    EXPECT_NE(failure([&] { table->fit(200, 100, nullptr, 0, &row, 1); }).find("50004"),
              std::string::npos);
    EXPECT_EQ(failure([&] { table->fit(200, 100, nullptr, 0, nullptr, 3); }),
              "05-10004 Null pointer.\n");
    EXPECT_EQ(failure([&] { table->fit(0, 100, nullptr, 0, &row, 1); }),
              "05-10003 Invalid argument.\n");
    // Columns too narrow for their padding.
    EXPECT_EQ(failure([&] { table->fit(12, 100, nullptr, 0, &row, 1); }),
              "05-10003 Invalid argument.\n");
    // A box too low for one row takes none.
    const std::string text = "fine";
    cell.begin = text.data();
    cell.end = text.data() + text.size();
    const kest::TableFit low = table->fit(200, 5, nullptr, 0, &row, 1);
    EXPECT_EQ(low.rows, 0u);
    EXPECT_FALSE(low.complete);
    doc->page_start(300, 300);
    table->draw(doc->page().canvas(), 10, 290, 200, 100, nullptr, 0, &row, 1);
    doc->page_end();
    doc->finalize_doc();
}

}  // namespace
