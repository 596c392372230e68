// Table cells' own fills, rendered by poppler: a cell's fill covers its part
// of the row over the row's fill, an empty cell's too; a fill that is not a
// gray fails the call before anything is drawn.
#include "support/test_support.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

TEST(TableCells, FillsCoverTheirCellsAndBadFillsFailTheCall)
{
    const std::string pdf = testsupport::scratch_path("table-cell-fills.pdf");
    const std::string text = "x";
    // Header: dark gray over the header fill, then the header fill; body:
    // an empty cell (no text) in mid gray, a cell left to the row (no
    // fill), a black one with empty text.
    kest::TableCell header_cells[2], cells[3];
    header_cells[0].begin = cells[1].begin = text.data();
    header_cells[0].end = cells[1].end = text.data() + 1;
    header_cells[0].fill = 0.2;
    header_cells[1] = header_cells[0];
    header_cells[1].fill = -1;
    cells[0].fill = 0.5;
    cells[2].begin = cells[2].end = text.data();
    cells[2].fill = 0;
    const kest::TableRow header{header_cells, 2}, row{cells, 3};
    std::string refusals;
    {
        kest::profile_ptr profile = kest::create_profile_from_string(
            "doc.static_file_id = 1\ninfo.creation_date = 0\ntext.encoding = utf-8\n");
        kest::document_ptr doc = kest::create_file(pdf.c_str(), profile.get());
        kest::IFont* font = doc->font_load("standard;name=Helvetica;size=10;enc=utf-8");
        kest::TableColumn columns[3];
        for (kest::TableColumn& c : columns) {
            c.kind = kest::column_fixed;
            c.width = 60;
        }
        kest::TableStyle style;
        style.columns = columns;
        style.column_count = 3;
        style.text.fonts = &font;
        style.text.font_count = 1;
        style.row_rule = style.column_rule = style.frame = 0;
        style.header_fill = 0.8;
        auto table = kest::create_table_layout(*doc, style);
        doc->page_start(200, 200);
        kest::ICanvas& canvas = doc->page().canvas();
        // Refused before anything is drawn: NaN would pass for "none", a
        // gray above 1 or infinite would be written as it is.
        for (double bad : {std::numeric_limits<double>::quiet_NaN(), 1.5,
                           std::numeric_limits<double>::infinity()}) {
            kest::TableCell b = cells[0];
            b.fill = bad;
            const kest::TableRow bad_row{&b, 1};
            refusals += testsupport::failure(
                [&] { table->draw(canvas, 0, 200, 180, 200, nullptr, 0, &bad_row, 1); });
            refusals += testsupport::failure(
                [&] { table->fit(180, 200, &bad_row, 1, &row, 1); });
            double widths[3];
            refusals += testsupport::failure(
                [&] { table->column_widths(180, nullptr, 0, &bad_row, 1, widths); });
        }
        const kest::TableFit fit = table->draw(canvas, 0, 200, 180, 200, &header, 1, &row, 1);
        EXPECT_TRUE(fit.complete);
        doc->page_end();
        doc->finalize_doc();
    }
    std::string expected;
    for (int i = 0; i < 9; ++i)
        expected += "05-10003 Invalid argument.\n";
    EXPECT_EQ(refusals, expected);
    ASSERT_EQ(testsupport::qpdf_problems(pdf), "");
    // The header row is about 17 points high, the body row below it; the
    // text sits at the cells' left, away from the points looked at.
    const testsupport::raster r = testsupport::render_page(pdf, 1, 72);
    const struct {
        int x, y;
        unsigned gray;
    } points[] = {{40, 5, 0x33}, {100, 5, 0xcc}, {160, 5, 0xcc},
                  {40, 25, 0x80}, {100, 25, 0xff}, {160, 25, 0x00}, {40, 60, 0xff}};
    for (const auto& p : points) {
        const unsigned got = r.pixel(p.x, p.y) & 0xff;
        EXPECT_LE(std::abs(static_cast<int>(got) - static_cast<int>(p.gray)), 2)
            << p.x << "," << p.y << ": " << got;
    }
}

}  // namespace
