// A table of five columns over pages: the table layout setting and drawing
// it (column widths, cell layout, page breaks, header repeated) against
// drawing the same text calls (one per cell, same fonts, same positions,
// which this program computes from the layout's column widths before the
// clock starts), both in the same run. Rules and fills are off, so that
// both sides draw the same operators. Peak memory growth is given for 1000
// and for 10 times as many rows: it must stay flat.
//
//   bench_table [rows=1000] [repetitions=5]
#include "bench_support.h"

#include <folvane/folvane.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace benchsupport;

// Draws one set of rows in two ways, through the table layout and as ready-placed text calls, and
// prints the best time of each and their ratio. make_rows() fills the data, place_calls() works
// out page and position for each cell from a scratch document, and laid_out() and precomputed() do
// the timed drawing. Both timed paths go through open(), so the cost of creating document, font
// and layout falls on each alike. The layout is then run again on two row counts to measure memory
// growth.
const double k_width = 595.3, k_height = 841.9, k_left = 60, k_top = 780, k_box = 700;
// The table spans x 60 to 535, and its box reaches from y 780 down to 80.
const double k_table = 475;

// A chain of pointers: rows point into cells, cells into texts, and header into head_cells of this
// same object. Once filled, it must not be copied or moved, nor its vectors resized.
struct table_data {
    std::vector<std::string> texts;
    std::vector<kest::TableCell> cells;
    std::vector<kest::TableRow> rows;
    kest::TableCell head_cells[5];
    kest::TableRow header;
};

void make_rows(table_data& t, int rows)
{
    t.texts.clear();
    for (int i = 0; i < rows; ++i) {
        char a[16], b[16], c[16];
        // Row 150, for example, becomes "A00150", "Stenbjerg landing", "50.50", "973", "ok".
        std::snprintf(a, sizeof a, "A%05d", i);
        std::snprintf(b, sizeof b, "%d.%02d", i * 7 % 1000, i % 100);
        std::snprintf(c, sizeof c, "%d", i * 13 % 977);
        t.texts.insert(t.texts.end(), {a, "Stenbjerg landing", b, c, "ok"});
    }
    // Cells are set up after texts is complete, because growing that vector would move the strings
    // and leave begin and end dangling.
    t.cells.assign(t.texts.size(), kest::TableCell());
    for (std::size_t i = 0; i < t.texts.size(); ++i) {
        t.cells[i].begin = t.texts[i].data();
        t.cells[i].end = t.texts[i].data() + t.texts[i].size();
    }
    t.rows.clear();
    for (std::size_t i = 0; i < t.cells.size(); i += 5)
        t.rows.push_back(kest::TableRow{&t.cells[i], 5});
    static const char* const head[] = {"Code", "Place", "Value", "Count", "State"};
    for (int i = 0; i < 5; ++i) {
        t.head_cells[i].begin = head[i];
        t.head_cells[i].end = head[i] + std::string(head[i]).size();
    }
    t.header = kest::TableRow{t.head_cells, 5};
}

// Members are destroyed in reverse order, so the layout goes before the document it was created
// on.
struct document {
    kest::document_ptr doc;
    kest::IFont* font;
    std::unique_ptr<kest::ITableLayout> table;
};

document open(const char* path)
{
    kest::profile_ptr profile = kest::create_profile_from_string(
        "doc.static_file_id = 1\ninfo.creation_date = 0\ntext.encoding = utf-8\n");
    document d;
    d.doc = kest::create_file(path, profile.get());
    d.font = d.doc->font_load("standard;name=Helvetica;size=9;enc=utf-8");
    kest::TableColumn columns[5];
    kest::TableStyle style;
    style.columns = columns;
    style.column_count = 5;
    style.text.fonts = &d.font;
    style.text.font_count = 1;
    style.row_rule = style.column_rule = style.frame = style.header_rule = 0;
    style.header_fill = -1;
    d.table = kest::create_table_layout(*d.doc, style);
    return d;
}

double laid_out(const table_data& t, const char* path)
{
    remove_output(path);
    const auto start = std::chrono::steady_clock::now();
    document d = open(path);
    std::size_t at = 0;
    // Progress comes from fit.rows alone, so the box must have room for the header and at least
    // one row.
    while (at < t.rows.size()) {
        d.doc->page_start(k_width, k_height);
        const kest::TableFit fit =
            d.table->draw(d.doc->page().canvas(), k_left, k_top, k_table, k_box, &t.header, 1,
                          t.rows.data() + at, static_cast<unsigned>(t.rows.size() - at));
        at += fit.rows;
        d.doc->page_end();
    }
    d.doc->finalize_doc();
    // The time is taken before d is destroyed, so releasing the document is not counted;
    // precomputed() does the same.
    return seconds_since(start);
}

// The text calls: (page, x, y, text index; -1 - i for header cell i).
struct call {
    int page;
    double x, y;
    int text;
};

// Repeats the layout's arithmetic by hand. The paddings used here (4 left, 2 above, 3 below) must
// match those the layout applies, which open() leaves at their defaults, or the two sides stop
// drawing at the same positions.
std::vector<call> place_calls(const table_data& t)
{
    remove_output("/tmp/folvane-bench-table-place.pdf");
    document d = open("/tmp/folvane-bench-table-place.pdf");
    double widths[5];
    d.table->column_widths(k_table, &t.header, 1, t.rows.data(),
                           static_cast<unsigned>(t.rows.size()), widths);
    const double row = 2 + d.font->ascender() - d.font->descender() + 3;
    // The small tolerance keeps rounding from losing a row that fits exactly; one row is taken off
    // for the header. With a row height of 14, 700 / 14 gives 50, so 49 data rows per page.
    const int per_page = static_cast<int>((k_box + 1e-6) / row) - 1;
    std::vector<call> out;
    // Rounds up: 1000 rows at 49 per page need 21 pages, the last holding 20.
    const int pages = (static_cast<int>(t.rows.size()) + per_page - 1) / per_page;
    // r 0 is the repeated header and r 1 to per_page are data rows; the second condition ends the
    // last page early.
    for (int p = 0; p < pages; ++p)
        for (int r = 0; r <= per_page && p * per_page + r - 1 < static_cast<int>(t.rows.size());
             ++r) {
            double x = k_left;
            const double y = k_top - r * row - 2 - d.font->ascender();
            for (int c = 0; c < 5; ++c) {
                // Header cells get -1 to -5 so that they can't collide with data indices, which
                // start at 0. With 49 rows per page, page 1, r 3, column 2 is cell (49 + 2) * 5 +
                // 2 = 257.
                out.push_back(call{p, x + 4, y, r == 0 ? -1 - c : (p * per_page + r - 1) * 5 + c});
                x += widths[c];
            }
        }
    // The scratch document was needed for its font metrics and column widths; it is finished with
    // one blank page.
    d.doc->page_start(10, 10);
    d.doc->page_end();
    d.doc->finalize_doc();
    return out;
}

double precomputed(const table_data& t, const std::vector<call>& calls, const char* path)
{
    remove_output(path);
    const auto start = std::chrono::steady_clock::now();
    document d = open(path);
    int page = -1;
    kest::ICanvas* canvas = nullptr;
    for (const call& c : calls) {
        // Calls must be grouped by page, as place_calls() emits them. A change of page closes the
        // old one, fetches the new canvas and sets the font again.
        if (c.page != page) {
            if (page >= 0)
                d.doc->page_end();
            d.doc->page_start(k_width, k_height);
            canvas = &d.doc->page().canvas();
            canvas->text_font(d.font);
            page = c.page;
        }
        const kest::TableCell& cell = c.text < 0 ? t.head_cells[-1 - c.text] : t.cells[c.text];
        canvas->text(c.x, c.y, cell.begin, cell.end);
    }
    // With no calls no page was opened, so there is none to end.
    if (page >= 0)
        d.doc->page_end();
    d.doc->finalize_doc();
    return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
    try {
        table_data t;
        make_rows(t, rows);
        const std::vector<call> calls = place_calls(t);
        double best_layout = 1e9, best_drawing = 1e9;
        for (int r = 0; r < repetitions; ++r) {
            best_layout = std::min(best_layout, laid_out(t, "/tmp/folvane-bench-table.pdf"));
            best_drawing = std::min(best_drawing,
                                    precomputed(t, calls, "/tmp/folvane-bench-table-pre.pdf"));
        }
        std::printf("%d rows: layout and drawing %.4f s, the same text calls precomputed %.4f s, "
                    "ratio %.2f (target 2); %lld and %lld bytes\n",
                    rows, best_layout, best_drawing, best_layout / best_drawing,
                    file_bytes("/tmp/folvane-bench-table.pdf"),
                    file_bytes("/tmp/folvane-bench-table-pre.pdf"));
        for (int n : {rows, rows * 10}) {
            table_data big;
            make_rows(big, n);
            // The peak is reset after the rows are built, so the growth reflects drawing and not
            // the test data.
            reset_peak_rss();
            const long before = peak_rss_kb();
            laid_out(big, "/tmp/folvane-bench-table.pdf");
            std::printf("%d rows: peak memory growth %ld kB (the rows themselves: %zu kB)\n", n,
                        peak_rss_kb() - before,
                        (big.texts.size() * sizeof(std::string) +
                         big.cells.size() * sizeof(kest::TableCell)) / 1024);
        }
        remove_output("/tmp/folvane-bench-table.pdf");
        remove_output("/tmp/folvane-bench-table-pre.pdf");
        remove_output("/tmp/folvane-bench-table-place.pdf");
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "bench_table: %s", kest::describe_exception(e).c_str());
        return 1;
    }
    return 0;
}
