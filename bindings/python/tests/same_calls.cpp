// The C++ half of the Python suite's byte-for-byte comparison: a document
// made of the calls that same_calls.py makes through the binding, in
// reproducible mode. Any difference between the two files is a fault of
// the binding (an argument converted differently, a call dropped or added).
//
//   same_calls OUTPUT.pdf IMAGE.png FONT.ttf
#include <folvane/folvane.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Writes a two-page PDF to argv[1] from fixed input and the image and font files named on the
// command line. Fonts, function, shading and images are loaded before the first page and then used
// by the canvas calls on it; the second page passes structs and arrays to a paragraph layout and a
// table layout. The sequence of calls is itself the test data, so one added, removed or moved here
// needs the same change in same_calls.py. A wrong argument count returns 2, a library exception 1.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: same_calls OUTPUT.pdf IMAGE.png FONT.ttf\n", stderr);
        return 2;
    }
    try {
        kest::profile_ptr profile = kest::create_profile();
        // The file identifier and the creation date would otherwise differ from run to run, so
        // both are pinned to fixed values.
        profile->set("doc.static_file_id", "1");
        profile->set("info.creation_date", "0");
        profile->set("info.title", "Same calls");
        profile->set("doc.version", "5");
        profile->set("text.encoding", "utf-8");  // what the binding passes
        kest::document_ptr doc = kest::create_file(argv[1], profile.get());
        kest::IFont* helvetica = doc->font_load("standard;name=Helvetica;size=14;enc=utf-8");
        std::string font_spec = std::string("file=") + argv[3] + ";size=11;enc=utf-8";
        kest::IFont* dejavu = doc->font_load(font_spec.c_str());
        int fn = doc->function_2_load("c0=0.85,0.1,0.1; c1=0.1,0.3,0.85");
        // The axis runs from x = 72 to 522, just the span of the rectangle filled with it below
        // (72 + 450).
        int shading = doc->shading_pattern_load("axial; coords=72,0,522,0", kest::cs_rgb, fn);
        kest::IImage* png = doc->image_load_file(argv[2]);
        kest::IImageDef* def = doc->image_definition();
        // Nine samples of one byte each: 3 × 3 pixels, one gray component, 8 bits. The dimensions
        // and depth set below must agree with this length.
        const unsigned char raw[] = {0, 64, 128, 255, 128, 64, 0, 32, 96};
        def->data(raw, sizeof raw);
        def->dimensions(3, 3);
        def->color_space(kest::cs_gray);
        def->bits_per_component(8);
        def->format(kest::image_format_raw);
        kest::IImage* gray = doc->image_load(def);

        doc->page_start(595.3, 841.9);
        kest::ICanvas& c = doc->page().canvas();
        c.text_font(helvetica);
        c.text(72, 760, "Grüße € — naïve café");
        c.text_start(72, 730);
        c.text("First line");
        c.text_translate_line(0, -16);
        // Offsets and positions pair up by index, -200 with 1 and 150 with 3, and each array is
        // passed with its own count.
        const double offsets[] = {-200, 150};
        const int positions[] = {1, 3};
        c.text("Kerned by hand", offsets, 2, positions, 2);
        c.text_end();
        c.text_font(dejavu);
        c.text(72, 680, "DejaVu: Ελληνικά, Кириллица, ǅ");
        c.color_space("fs", kest::cs_rgb);
        c.color("f", 0.2, 0.4, 0.8);
        c.color("s", 0.9, 0.1, 0.1);
        c.line_width(2.5);
        const unsigned dash[] = {6, 3};
        c.line_dash(dash, 2, 1);
        c.rectangle(72, 500, 200, 100);
        c.path_paint("fs");
        // A null array with count 0 goes back to solid lines; without it the curve below would be
        // dashed too.
        c.line_dash(nullptr, 0, 0);
        c.move_to(300, 500);
        c.bezier_to(350, 600, 450, 400, 520, 560);
        c.path_paint("s");
        // Keeps the 0.5 fill alpha to the arc; the pattern fill and the images that follow are
        // drawn with the restored state.
        c.state_save();
        c.alpha("f", 0.5);
        c.arc(400, 400, 80, 40, 0.3, 4.0);
        c.path_paint("f");
        c.state_restore();
        // The fill colour space has to be the pattern space before a pattern can be chosen as the
        // fill.
        c.color_space_pattern("f");
        c.pattern("f", shading);
        c.rectangle(72, 300, 450, 60);
        c.path_paint("f");
        c.image(png, 72, 120);
        c.scaled_image(gray, 300, 120, 30, 30);
        doc->page().annotation_uri(72, 755, 200, 20, "https://example.com/grüße");
        doc->outline().item("First page");
        doc->page_end();

        doc->page_start(595.3, 841.9);
        // The canvas is fetched again because the first page's canvas ended with its page.
        kest::ICanvas& c2 = doc->page().canvas();
        kest::IFont* fonts[] = {dejavu};
        kest::ParagraphStyle style;
        // The style holds a pointer to the local array, which must outlive both layouts: the
        // table's text style copies this pointer.
        style.fonts = fonts;
        style.font_count = 1;
        style.line_height = 15;
        style.align = kest::align_justified;
        auto layout = kest::create_paragraph_layout(*doc, style);
        std::string text;
        for (int i = 0; i < 12; ++i)
            text += "Paragraphs break where Unicode allows, and a justified line ends at the "
                    "right edge exactly. ";
        kest::ParagraphFit fit =
            layout->draw(c2, 72, 760, 300, 200, text.data(), text.data() + text.size());
        // Printed so that the layout's return value can be compared as well as the file.
        std::printf("%zu\n", fit.consumed);
        // A table: a header, a cell with a fill, an empty cell, decimal figures.
        kest::TableColumn columns[3];
        columns[0].kind = kest::column_relative;
        columns[0].width = 2;
        columns[1].kind = kest::column_fixed;
        columns[1].width = 80;
        columns[1].align = kest::align_right;
        // The figures below have two, one and three decimals, so aligning on the point differs
        // from plain right alignment.
        columns[1].decimal = true;
        columns[2].kind = kest::column_content;
        columns[2].width = 30;
        columns[2].align = kest::align_center;
        kest::TableStyle table_style;
        table_style.columns = columns;
        table_style.column_count = 3;
        table_style.text = style;
        // Changes the table's copy of the style; the paragraph style stays justified.
        table_style.text.align = kest::align_left;
        table_style.stripe_fill = 0.95;
        auto table = kest::create_table_layout(*doc, table_style);
        // A null text gives an empty cell with both pointers null, and strlen is not called on it.
        // The cells point into string literals, so nothing has to be kept alive for them.
        auto cell = [](const char* t, double fill = -1) {
            kest::TableCell c;
            c.begin = t;
            c.end = t ? t + std::strlen(t) : nullptr;
            c.fill = fill;
            return c;
        };
        kest::TableCell header_cells[] = {cell("Item"), cell("Amount"), cell("Note")};
        kest::TableCell row1[] = {cell("Tea, green", 0.9), cell("12.50"), cell(nullptr)};
        kest::TableCell row2[] = {cell("Coffee beans, roasted, from a long way"), cell("7.5"),
                                  cell("ok")};
        // Two cells for three columns, so a row shorter than the table is covered too.
        kest::TableCell row3[] = {cell("Grüße"), cell("1024.125")};
        kest::TableRow header_rows[] = {{header_cells, 3}};
        kest::TableRow body_rows[] = {{row1, 3}, {row2, 3}, {row3, 2}};
        kest::TableFit table_fit =
            table->draw(c2, 72, 500, 450, 300, header_rows, 1, body_rows, 3);
        std::printf("%u\n", table_fit.rows);
        doc->outline().item("Second page", "mode=XYZ; top=700");
        doc->page_end();
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fputs(kest::describe_exception(e).c_str(), stderr);
        return 1;
    }
    return 0;
}
