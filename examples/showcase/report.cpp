/*
 * Draws a three-page annual review: a table, two charts and notes in several scripts. The numbers
 * in the table and the charts come from sales(), which computes them afresh on each call, so the
 * pages agree without sharing data; figure() turns them into text. Each page function opens and
 * closes its own page and works downwards, taking the next height from paragraph() or from a
 * running row position. Within a page, backgrounds, clips and grids are painted before what lies
 * on them.
 */
#include "showcase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace showcase {

namespace {

const char* const footer = "Meridian Tools: annual review 2026";

const char* const regions[] = {"North Sea coast", "Baltic",     "Rhine valley", "Alpine",
                               "Danube",          "Iberia",     "Po valley",    "Carpathian",
                               "Aegean",          "Scandinavia"};
// Must equal the number of names in regions: it bounds the loops that index them and sets the
// width of a bar's slot.
const int region_count = 10;

// Sales of a region in a quarter, in thousand euros: made-up figures with
// a season and a trend, the same on every run.
double sales(int region, int quarter)
{
    // Multiplying by 7 modulo 10 visits each digit once over ten regions, so neighbours differ
    // widely without a random source. Region 1 has the base 180 + 37 * 7 + 11 = 450.
    const double base = 180 + 37 * ((region * 7) % 10) + 11 * region;
    const double season[] = {0.86, 1.04, 1.17, 0.97};
    // Region 1 gives 450 * 0.86 = 387.0 in the first quarter and 450 * 1.04 * 1.03 = 482.04,
    // rounded to 482.0, in the second. Rounding here, before anything is summed, makes the printed
    // totals equal the sum of the printed figures. quarter must be 0 to 3, the range of season.
    return std::round(base * season[quarter] * (1 + 0.03 * quarter) * 10) / 10;
}

// 12,345.6: thousands grouped with commas, one decimal.
std::string figure(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s(buf);
    std::size_t point = s.find('.');
    // Works leftwards from the decimal point, so an insertion does not shift the places still to
    // come: 1234567.8 becomes 1234,567.8 and then 1,234,567.8. The strict comparison keeps 123.4
    // from getting a leading comma. Values are expected not to be negative, as a minus sign would
    // count as a digit.
    for (std::size_t i = point; i > 3; i -= 3)
        s.insert(i - 3, ",");
    return s;
}

// The first page: an introduction and the table of figures, right-aligned
// in their columns, with a header row, banded rows and a total.
void table_page(kest::IDocument& doc)
{
    doc.page_start(page_width, page_height);
    kest::ICanvas& c = doc.page().canvas();
    page_title(doc, c, 790, "Annual review 2026: sales by region");
    kest::IFont* serif = font_file(doc, dejavu_serif, 10.5);
    double y = paragraph(
        c, serif, 40, 755, page_width - 80, 15,
        "Meridian Tools sold in ten regions this year. The table gives each region’s sales "
        "by quarter in thousand euros; the figures are right-aligned on their decimal "
        "places, which a program finds by measuring each text with IFont::advance before "
        "it is shown. The next page draws the same figures as charts.");

    const double left = 40, right = page_width - 40;
    // The region names take 180 and five equal columns share the rest, so the last column ends
    // exactly at right.
    const double first_col = 180, col_width = (right - left - first_col) / 5;
    const double row_h = 21;
    double top = y - 14;
    kest::IFont* head = font(doc, "Helvetica-Bold", 10);
    kest::IFont* cell = font(doc, "Helvetica", 10);

    // Header row on a dark band.
    c.color_space("fs", kest::cs_rgb);
    c.color("f", 0.10, 0.20, 0.40);
    c.rectangle(left, top - row_h, right - left, row_h);
    c.path_paint("f");
    c.color("f", 1, 1, 1);
    c.text_font(head);
    c.text(left + 8, top - 14.5, "Region");
    const char* const quarters[] = {"Q1", "Q2", "Q3", "Q4", "Year"};
    // Headings, figures and totals use the same expression for their right edge, 8 inside the
    // column, which is what keeps them in line.
    for (int q = 0; q < 5; ++q)
        text_right(c, head, left + first_col + (q + 1) * col_width - 8, top - 14.5, quarters[q]);

    // Slots 0 to 3 add up the quarters, slot 4 the year.
    double totals[5] = {0, 0, 0, 0, 0};
    // The top edge of the current row, with the baseline 14.5 below it. It moves down one row per
    // region and so ends as the top of the total row.
    double row_top = top - row_h;
    for (int r = 0; r < region_count; ++r) {
        // The band is filled before the row's text, which it would otherwise cover.
        if (r % 2 == 1) {
            c.color("f", 0.92, 0.95, 0.98);
            c.rectangle(left, row_top - row_h, right - left, row_h);
            c.path_paint("f");
        }
        // Needed in each row: the header leaves white behind and a band leaves its pale blue.
        c.color("f", 0, 0, 0);
        // Also needed in each row, since text_right() for the Year column leaves the bold font
        // set.
        c.text_font(cell);
        c.text(left + 8, row_top - 14.5, regions[r]);
        double year = 0;
        for (int q = 0; q < 4; ++q) {
            const double v = sales(r, q);
            year += v;
            totals[q] += v;
            text_right(c, cell, left + first_col + (q + 1) * col_width - 8, row_top - 14.5,
                       figure(v).c_str());
        }
        totals[4] += year;
        text_right(c, head, left + first_col + 5 * col_width - 8, row_top - 14.5,
                   figure(year).c_str());
        row_top -= row_h;
    }
    // The total under a rule.
    c.color("s", 0.10, 0.20, 0.40);
    c.line_width(1.2);
    c.move_to(left, row_top);
    c.line_to(right, row_top);
    c.path_paint("s");
    c.color("f", 0, 0, 0);
    c.text_font(head);
    c.text(left + 8, row_top - 14.5, "Total");
    for (int q = 0; q < 5; ++q)
        text_right(c, head, left + first_col + (q + 1) * col_width - 8, row_top - 14.5,
                   figure(totals[q]).c_str());
    // Column rules, light.
    c.color("s", 0.75, 0.78, 0.82);
    c.line_width(0.4);
    // Six rules for five columns; the last falls on the frame's right edge. They start below the
    // header so that its dark band stays unbroken.
    for (int q = 0; q <= 5; ++q) {
        const double x = left + first_col + q * col_width;
        c.move_to(x, top - row_h);
        c.line_to(x, row_top - row_h);
    }
    // The height adds up to reach from the bottom of the total row to the top of the header.
    c.rectangle(left, row_top - row_h, right - left, top - row_top + row_h);
    c.path_paint("s");
    caption(doc, c, left, row_top - row_h - 14,
            "Forty figures in thousand euros, each right-aligned by its measured width; the "
            "Year column and the total are computed.");

    // Placed relative to the table's end, so adding a region pushes these paragraphs down.
    double yy = paragraph(
        c, serif, 40, row_top - row_h - 44, page_width - 80, 15,
        "The third quarter was again the strongest everywhere, carried by the building "
        "season; the Alpine and Danube regions grew fastest. The fourth quarter fell back "
        "less than in earlier years, which the line chart on the next page shows month by "
        "month.");
    paragraph(c, serif, 40, yy - 6, page_width - 80, 15,
              "Regional teams report their figures in the first week of each quarter; this "
              "review uses the audited numbers of all four.");
    page_footer(doc, c, footer);
    doc.page_end();
}

// Axes with grid lines and labels at every step from 0 to max, in a frame
// whose lower left corner is (x, y).
void value_axis(kest::IDocument& doc, kest::ICanvas& c, double x, double y, double w, double h,
                double max, double step)
{
    kest::IFont* small = font(doc, "Helvetica", 8);
    c.color_space("fs", kest::cs_rgb);
    c.line_width(0.4);
    // The small allowance keeps the line at max even if repeated addition lands slightly above it.
    // With max 1800 and step 300 there are seven lines, from 0 to 1800.
    for (double v = 0; v <= max + 1e-9; v += step) {
        const double gy = y + h * v / max;
        c.color("s", 0.82, 0.84, 0.88);
        c.move_to(x, gy);
        c.line_to(x + w, gy);
        c.path_paint("s");
        c.color("f", 0.3, 0.3, 0.3);
        // Cuts the last two characters, so 1,800.0 is shown as 1,800; this suits steps that are
        // whole numbers. Lowering the baseline by 2.8 centres the small digits on their line.
        text_right(c, small, x - 5, gy - 2.8, figure(v).substr(0, figure(v).size() - 2).c_str());
    }
    c.color("s", 0.2, 0.2, 0.2);
    c.line_width(0.8);
    c.move_to(x, y + h);
    c.line_to(x, y);
    c.line_to(x + w, y);
    c.path_paint("s");
}

// The second page: the year's sales per region as bars, and monthly sales
// as a line over an area filled with a gradient.
void charts_page(kest::IDocument& doc)
{
    doc.page_start(page_width, page_height);
    kest::ICanvas& c = doc.page().canvas();
    page_title(doc, c, 790, "The year in two charts");
    kest::IFont* head = font(doc, "Helvetica-Bold", 11);
    kest::IFont* small = font(doc, "Helvetica", 7.5);

    // Bar chart.
    const double bx = 85, by = 500, bw = 460, bh = 220;
    c.text_font(head);
    c.color_space("f", kest::cs_rgb);
    c.color("f", 0, 0, 0);
    c.text(40, 750, "Sales per region, thousand euros");
    // Must be at least the largest yearly sum, because nothing clips a taller bar. Region 7 comes
    // closest: 507.4 + 632.0 + 731.7 + 623.8 = 2494.9, a bar about 219.6 high in a frame of 220.
    const double bar_max = 2500;
    value_axis(doc, c, bx, by, bw, bh, bar_max, 250);
    const double slot = bw / region_count;
    for (int r = 0; r < region_count; ++r) {
        double year = 0;
        for (int q = 0; q < 4; ++q)
            year += sales(r, q);
        const double bar_h = bh * year / bar_max;
        // The bar takes 0.64 of its slot with 0.18 free on each side, so x0 + slot * 0.32 is the
        // middle used for the value above it.
        const double x0 = bx + r * slot + slot * 0.18;
        // Each bar a vertical gradient, lighter at the top.
        c.state_save();
        c.rectangle(x0, by, slot * 0.64, bar_h);
        c.path_paint("w");
        const int fn = doc.function_2_load("c0=0.05,0.25,0.55; c1=0.35,0.65,0.9");
        // The axis spans this bar's own height, so each bar runs through the full range of colors
        // whatever its value. That is why the shading is loaded inside the loop.
        const std::string coords =
            "axial; coords=0," + std::to_string(by) + ",0," + std::to_string(by + bar_h);
        c.shading_apply(doc.shading_pattern_load(coords.c_str(), kest::cs_rgb, fn));
        // Ends the clip. Without it the next bar would be clipped to its overlap with this one,
        // which is empty.
        c.state_restore();
        c.color_space("f", kest::cs_rgb);
        c.color("f", 0.1, 0.1, 0.1);
        const std::string value = figure(year).substr(0, figure(year).size() - 2);
        text_centered(c, small, x0 + slot * 0.32, by + bar_h + 4, value.c_str());
        // The region's name, turned to run up along the bar's foot.
        c.state_save();
        // Moving the origin first makes the rotation turn about the bar's foot. The name is then
        // right-aligned at 0, so it ends there and its beginning hangs down to the left.
        c.translate(x0 + slot * 0.40, by - 6);
        c.rotate(pi / 4);
        text_right(c, small, 0, 0, regions[r]);
        c.state_restore();
    }
    caption(doc, c, 40, 420,
            "Bars clipped from vertical axial shadings; labels measured to centre and "
            "right-align them, the region names rotated.");

    // Line chart with a gradient area.
    const double lx = 85, ly = 130, lw = 460, lh = 220;
    c.text_font(head);
    c.color_space("f", kest::cs_rgb);
    c.color("f", 0, 0, 0);
    c.text(40, 390, "Monthly sales, all regions, thousand euros");
    const double max = 1800;
    value_axis(doc, c, lx, ly, lw, lh, max, 300);
    double month[12];
    for (int m = 0; m < 12; ++m) {
        // Integer division maps months 0 to 2 to quarter 0, 3 to 5 to quarter 1 and so on; the
        // sine and the small monthly growth below then set the three months of a quarter apart.
        // For January the three calls add up to 645.0, and 645.0 * 1.15 * 0.9 is about 667.6.
        const double q = sales(0, m / 3) + sales(3, m / 3) + sales(6, m / 3);
        month[m] = q * 1.15 * (0.9 + 0.2 * std::sin(m * 0.9)) * (1 + 0.01 * m);
    }
    // Keeps 18 free at both ends of the frame: January falls on 103 and December on 527.
    auto px = [&](int m) { return lx + 18 + m * (lw - 36) / 11; };
    // The scale that value_axis() uses for its grid lines, so points and grid agree: 667.6 lands
    // at about 211.6.
    auto py = [&](double v) { return ly + lh * v / max; };
    // The area under the line, filled with a shading that fades downwards.
    c.state_save();
    // Starts on the axis below January and comes back down to it below December, so that closing
    // the path runs along the axis.
    c.move_to(px(0), ly);
    for (int m = 0; m < 12; ++m)
        c.line_to(px(m), py(month[m]));
    c.line_to(px(11), ly);
    c.path_close();
    c.path_paint("w");
    const int fade = doc.function_2_load("c0=0.0,0.55,0.6; c1=0.9,0.97,0.97");
    // The axis covers the whole frame rather than the highest point, so a shade belongs to a
    // height in the chart and does not change with the data.
    const std::string coords =
        "axial; coords=0," + std::to_string(ly + lh) + ",0," + std::to_string(ly);
    c.shading_apply(doc.shading_pattern_load(coords.c_str(), kest::cs_rgb, fade));
    c.state_restore();
    // The line and its points.
    c.color_space("fs", kest::cs_rgb);
    c.color("s", 0.0, 0.35, 0.4);
    c.line_width(2);
    c.line_join(1);
    // Repeats the upper edge of the area as an open path. It is stroked after the clip is gone, as
    // the clip would cut away the outer half of the line.
    c.move_to(px(0), py(month[0]));
    for (int m = 1; m < 12; ++m)
        c.line_to(px(m), py(month[m]));
    c.path_paint("s");
    const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; ++m) {
        // Set again for each point because the month's label below changes the fill. The white
        // disc, drawn after the line, hides the stretch of line inside the circle.
        c.color("f", 1, 1, 1);
        c.line_width(1.5);
        c.circle(px(m), py(month[m]), 3.2);
        c.path_paint("fs");
        c.color("f", 0.2, 0.2, 0.2);
        text_centered(c, small, px(m), ly - 12, months[m]);
    }
    caption(doc, c, 40, 90,
            "A line over an area clipped from an axial shading that fades to the axis; round "
            "joins, points stroked and filled.");
    page_footer(doc, c, footer);
    doc.page_end();
}

// The third page: the review's closing notes in four scripts, each a
// paragraph wrapped to the column by measuring its words (characters, for
// Chinese).
void notes_page(kest::IDocument& doc)
{
    doc.page_start(page_width, page_height);
    kest::ICanvas& c = doc.page().canvas();
    page_title(doc, c, 790, "Notes in four scripts");
    kest::IFont* head = font(doc, "Helvetica-Bold", 11);
    kest::IFont* serif = font_file(doc, dejavu_serif, 11);
    kest::IFont* cjk = font_file(doc, cjk_font, 11);
    // Pairs each text with the one font that draws it: paragraph() takes a single font and has no
    // fallback, so a new script needs a font that covers it.
    const struct {
        const char* script;
        kest::IFont* font;
        const char* text;
    } notes[] = {
        {"Latin: English, with names from the regions", serif,
         "Thanks go to the teams in Zürich, Kraków, Esbjerg, Logroño and Cluj-Napoca, who "
         "closed the year’s books a week early. Frau Müller’s workshop in Straßburg "
         "delivered the first batch of the new torque wrenches in March; the Øresund depot "
         "took over the Scandinavian orders in June."},
        {"Greek", serif,
         "Η Folvane γράφει έγγραφα PDF από τις εντολές σχεδίασης ενός προγράμματος. Οι "
         "γραμματοσειρές ενσωματώνονται ως υποσύνολα των χαρακτήρων που χρησιμοποιούνται, "
         "ώστε τα αρχεία να μένουν μικρά και το κείμενο να αναζητείται και να αντιγράφεται "
         "σε κάθε πρόγραμμα ανάγνωσης."},
        {"Cyrillic: Russian", serif,
         "Folvane создаёт документы PDF по командам рисования программы. Шрифты "
         "встраиваются в виде подмножеств использованных знаков, поэтому файлы остаются "
         "небольшими, а текст можно искать и копировать в любой программе просмотра."},
        {"Chinese: simplified", cjk,
         "这个程序库根据程序的绘图调用生成便携式文档。字体以所用字符的子集形式嵌入，因此文件"
         "小巧，文本在任何阅读器中都可以搜索和复制。报告、发票、报表、图表和书籍都可以用它"
         "来制作。"},
    };
    double y = 750;
    for (const auto& note : notes) {
        c.color_space("f", kest::cs_rgb);
        c.color("f", 0.10, 0.20, 0.40);
        // paragraph() leaves the body font set, so the heading's font is chosen anew for each
        // note.
        c.text_font(head);
        c.text(40, y, note.script);
        c.color("f", 0, 0, 0);
        // The next heading goes 22 below the baseline that paragraph() returns, so the notes can
        // have different lengths.
        y = paragraph(c, note.font, 40, y - 20, page_width - 80, 17, note.text) - 22;
    }
    caption(doc, c, 40, y,
            "DejaVu Serif and Droid Sans Fallback, embedded as subsets with ToUnicode maps:");
    caption(doc, c, 40, y - 11,
            "each paragraph extracts and copies as the text it was drawn from.");
    page_footer(doc, c, footer);
    doc.page_end();
}

}  // namespace

// The order matters to the reader: the text beside the table refers to the charts on the next
// page. No page may be open when this is called, since each function starts its own.
void report_pages(kest::IDocument& doc)
{
    table_page(doc);
    charts_page(doc);
    notes_page(doc);
}

}  // namespace showcase
