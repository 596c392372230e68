// Tables: rows of cells set in columns, each cell's text laid out as a
// paragraph (folvane/paragraph.h: its fonts, fallback fonts and line
// breaking), with padding, rules between the cells, a frame, background
// fills and right-, centre- or decimal-aligned figures, cells that span
// columns and rows, images in cells, and rules and borders in colour.
// Header rows are repeated at the top of every box; a row never splits
// unless the style lets it (TableStyle::split_rows), and a box that cannot
// hold the rest reports how many rows it set, so that the table goes on in
// the next box or on the next page. The rows stay the caller's:
// the layout keeps none of them, and its memory does not grow with their
// number. An addition of this library to the drawing interfaces.
#ifndef FOLVANE_TABLE_H
#define FOLVANE_TABLE_H

#include <folvane/api.h>
#include <folvane/canvas.h>
#include <folvane/document.h>
#include <folvane/image.h>
#include <folvane/paragraph.h>

#include <cstddef>
#include <memory>

namespace kest {

// How a column's width is given.
enum table_column_width {
    // width points.
    column_fixed = 0,
    // width shares of what the fixed and content columns leave.
    column_relative = 1,
    // As wide as its widest cell on one line (with the padding), measured
    // over the header rows and the rows of the first call that lays the
    // table out at that width. A cell spanning several columns counts
    // spread over them: what it needs beyond its columns' widths is shared
    // equally by the content columns among them (none: it is not measured).
    // Image cells count nothing: the image is fitted to the width.
    column_content = 2,
};

// A column: how its width is given, and how its cells are aligned.
struct TableColumn {
    // Fixed, relative or content (table_column_width).
    table_column_width kind = column_relative;
    // Points (fixed), a share (relative), or the least width (content).
    double width = 1;
    // Where the cells' lines sit: left, right, centred or justified, or at
    // the start or end of each cell's text (align_start: the right of
    // Arabic or Hebrew text, the left of the rest).
    paragraph_align align = align_left;
    // Figures aligned on their decimal separator (one line per cell; a
    // figure without one has it after its last digit), the widest part
    // after the separators ending at the cell's right padding. Header cells
    // and cells spanning columns are aligned as the column's align says.
    bool decimal = false;
    char decimal_separator = '.';
};

// A colour in DeviceRGB, each component from 0 to 1; a negative red means
// none is set (then what the field's comment says is used instead).
struct TableColor {
    // The components; red negative: unset.
    double red = -1;
    double green = 0;
    double blue = 0;
};

// One side of a cell's border: width in points (negative: the table's
// rule or frame on that edge, as if no border were set; 0: none there)
// and colour (unset: the canvas's stroking colour, black unless the
// caller set another).
struct TableBorder {
    // Points; negative: the table's rule.
    double width = -1;
    // Unset: the canvas's stroking colour.
    TableColor color;
};

// One cell: UTF-8 text [begin, end), an image, or none (null), with an
// optional background fill in gray (0 black to 1 white; negative: none)
// or in colour, spanning one or more columns and rows, with optional
// borders of its own.
//
// Spans: a cell covers column_span columns from its own and row_span rows
// from its own. A row lists only the cells that start in it, left to
// right: a column that a cell of a row above covers is skipped when the
// row's cells are given their columns, so the first cell listed takes the
// first column not covered, the next the first free one after that cell's
// columns, and so on. A cell whose span reaches past the last column or
// over a covered column, a span of 0, and a row span past the last row of
// the call (of the header rows, for a header cell) are refused at the
// call that lays the row out: err_invalid_value "The cell %2% of %1% has
// a span of 0.", "The cell %2% of %1% spans past the last column or over
// a cell that a row span covers.", "The cell %2% of %1% spans past the
// last row." (%1% "row N" or "header row N", counted from 0 in the call's
// rows; %2% the cell's index in its row). The rows that
// row spans join (a group: from a row to the last row a span starting in
// the group covers) are set in one box: they never split, and a group that
// cannot be set in a box even at its top (under the header rows) throws
// err_invalid_value "Table rows joined by a row span, from %1%, are taller
// than the box." instead of setting nothing (fit throws it too: a caller
// that starts a table in what is left of a page can try fit there and
// take a new page when it throws). Rules are not drawn through a
// spanning cell, its fill covers all it spans, its text and image are set
// in the width of its columns and the height of its rows; when its
// content is taller than its rows, the last of them grows.
struct TableCell {
    // The cell's text, UTF-8; both null for an empty cell.
    const char* begin = nullptr;
    // The end of the text.
    const char* end = nullptr;
    // Gray fill under the cell, an empty one too; negative: the row's, or
    // none. A fill that is NaN, infinite or above 1 fails the call that
    // gets the row ("Invalid argument.").
    double fill = -1;
    // How many columns and rows the cell covers (1 at least).
    unsigned column_span = 1;
    unsigned row_span = 1;
    // An image of the document drawn in the cell instead of text (a cell
    // with both is refused: err_invalid_value "The cell %2% of %1% holds
    // both an image and text."); null: none. It is fitted into the cell's
    // width inside the padding and image_height points (0: as high as the
    // width and its aspect ratio make it), placed across by the column's
    // alignment (left, centred or right; start and justified take the left,
    // end the right) at the top of the padded box; its height counts for
    // the row's. In a tagged document it is a Figure inside the TD with
    // image_alt as its alternative text (UTF-8, NUL-terminated; with
    // doc.pdfua a missing one throws err_invalid_operation "PDF/UA: a
    // Figure needs alternative text." before anything is drawn).
    IImage* image = nullptr;
    double image_height = 0;
    const char* image_alt = nullptr;
    // A colour fill under the cell; wins over fill when set.
    TableColor fill_color;
    // Borders, each replacing the table's rule on that side of the cell
    // where its width is not negative; where two cells share an edge and
    // both set it, the wider wins (the right or lower cell's on a tie). The
    // frame is drawn whole, and a border on the table's outer edge is drawn
    // over it. Borders are stroked with projecting caps, so that they join
    // at the corners, except where they end on the table's outer edge: there
    // they stop at the frame's outer edge.
    TableBorder border_top;
    TableBorder border_right;
    TableBorder border_bottom;
    TableBorder border_left;
};

// One row: the cells that start in it, left to right (see TableCell for
// the columns that cells of rows above cover). Cells beyond the last
// column are ignored, missing ones are empty.
struct TableRow {
    // The row's cells, in column order.
    const TableCell* cells = nullptr;
    // How many cells there are.
    unsigned cell_count = 0;
};

// How a table layout sets tables: columns, text, padding, rules, fills.
struct TableStyle {
    // The columns, left to right (copied by create_table_layout).
    const TableColumn* columns = nullptr;
    // How many columns there are (one at least).
    unsigned column_count = 0;
    // The body cells' text: fonts, line height, fallback, hyphenation; its
    // alignment and paddings are replaced by the column's and the table's.
    ParagraphStyle text;
    // The header rows' text; null takes text.
    const ParagraphStyle* header_text = nullptr;
    // Between a cell's edges and its text.
    double padding_top = 2;
    double padding_right = 4;
    double padding_bottom = 3;
    double padding_left = 4;
    // Rules in points (0: none), stroked in the colours below: between
    // rows, between columns, and the frame around each box's part of the
    // table; below the header rows a rule of header_rule points (0: the row
    // rule's).
    double row_rule = 0.5;
    double column_rule = 0.5;
    double frame = 0.5;
    double header_rule = 1;
    // Gray fills (negative: none) of the header rows and of every second
    // body row (the second, fourth, ... of each box).
    double header_fill = 0.85;
    double stripe_fill = -1;
    // The rules' colours (unset: the canvas's stroking colour, black unless
    // the caller set another): between rows, between columns, the frame,
    // below the header rows.
    TableColor row_rule_color;
    TableColor column_rule_color;
    TableColor frame_color;
    TableColor header_rule_color;
    // Colour fills of the header rows and of the stripes; each wins over
    // its gray fill when set.
    TableColor header_fill_color;
    TableColor stripe_fill_color;
    // Whether a body row may split across boxes: a row that does not fit
    // in what is left of a box sets the lines of its cells that fit there,
    // and the rest of each cell's text goes on in the next box, after the
    // header rows (draw_from, fit_from). Images are set whole in the box
    // that begins their row, which waits for the next box when one does not
    // fit; rows joined by a row span never split. false: a row never splits.
    bool split_rows = false;
    // With split_rows, a marker (UTF-8, NUL-terminated, copied; null or
    // empty: none) drawn in the body text at the bottom of the part of a
    // row that a box splits, its end at the table's right padding, on a
    // line of its own below the cells' lines ("(continued)"). In a tagged
    // document it is an artifact.
    const char* continued = nullptr;
};

// What a box took of the rows.
struct TableFit {
    // Body rows set whole; the next box goes on with the row after them.
    unsigned rows = 0;
    // From the top of the box to the bottom of the last row set.
    double height = 0;
    // Whether every row given was set.
    bool complete = false;
    // With TableStyle::split_rows: the body row after the rows set
    // (rows[rows]) was begun in this box and goes on in the next; pass
    // draw_from (or fit_from) the rows from that row on and resume.
    bool split = false;
    // Where the split row goes on: resume_count values, one per cell the
    // row lists (its cell_count), each the bytes of the cell's text set so
    // far (an image cell's and an empty cell's are 0). Owned by the layout
    // and valid until its next call: copy them. Null when not split.
    const std::size_t* resume = nullptr;
    unsigned resume_count = 0;
};

// Lays out tables in one style (create_table_layout). Owned by the caller;
// used by one thread at a time, like its document.
class FOLVANE_API ITableLayout {
public:
    // Sets the header rows, then as many of rows [0, row_count) as fit,
    // in the box whose top left corner is (x, top) (y grows upwards, or
    // downwards in a top-down document), width wide and height high, and
    // draws them on canvas. A row never splits (unless split_rows): a box
    // that cannot hold the header and the next row sets none (fit.rows ==
    // 0). Leaves the canvas's graphics state as it was (its font as the
    // last one used);
    // the canvas must be outside a path and a text object. Throws
    // err_invalid_value "Null pointer." for null rows with a count,
    // "Invalid argument." for a width or height that is not positive and
    // finite or columns that leave no room for text, what the paragraph
    // layout throws for a cell's text, the span and image errors of
    // TableCell, and what the canvas throws. In a tagged document the table
    // is a Table element: the first box's header
    // rows its THead (TH cells, scope Column), the body rows of every box
    // one TBody of TR and TD, closed by the box that sets the last row; a
    // spanning cell's TH or TD has ColSpan and RowSpan attributes; the
    // header of later boxes, the fills, the rules and the continued marker
    // are artifacts.
    virtual TableFit draw(ICanvas& canvas, double x, double top, double width, double height,
                          const TableRow* header, unsigned header_count, const TableRow* rows,
                          unsigned row_count) = 0;
    // The same layout without drawing.
    virtual TableFit fit(double width, double height, const TableRow* header,
                         unsigned header_count, const TableRow* rows, unsigned row_count) = 0;
    // draw and fit going on with a row that the last box split: rows[0] is
    // that row, and resume (resume_count values, rows[0].cell_count of them)
    // what TableFit::resume gave; its cells show the rest of their text
    // (images not again), as a row of its own (in a tagged document a TR
    // of its own). resume_count 0 (resume may be null) starts rows[0] anew,
    // as draw and fit do. Throws err_invalid_value "The offsets to resume a
    // table row do not match its cells." for another count, an offset past
    // its cell's text or inside a character, an image cell's offset that is
    // not 0, a row with a cell spanning rows (such rows never split), and
    // what draw throws.
    virtual TableFit draw_from(ICanvas& canvas, double x, double top, double width,
                               double height, const TableRow* header, unsigned header_count,
                               const TableRow* rows, unsigned row_count,
                               const std::size_t* resume, unsigned resume_count) = 0;
    virtual TableFit fit_from(double width, double height, const TableRow* header,
                              unsigned header_count, const TableRow* rows, unsigned row_count,
                              const std::size_t* resume, unsigned resume_count) = 0;
    // The columns' widths at this table width (column_count values).
    virtual void column_widths(double width, const TableRow* header, unsigned header_count,
                               const TableRow* rows, unsigned row_count, double* out) = 0;

    virtual ~ITableLayout() = default;
};

// A table layout for pages of doc, which must outlive it. Owned by the
// caller. Throws err_invalid_value "Null pointer." for no columns and
// what create_paragraph_layout throws for the styles, "Invalid argument."
// for a column width, padding, rule or fill that is negative or not
// finite (a fill may be negative: none, but not above 1), a colour
// component that is set and outside [0, 1] (a cell's colours, borders and
// image height are checked by the call that lays it out), a fixed column
// of width 0 or a relative one of share 0, or an alignment out of range,
// and what the paragraph layout throws for the continued marker's text.
FOLVANE_API std::unique_ptr<ITableLayout> create_table_layout(IDocument& doc,
                                                              const TableStyle& style);

}  // namespace kest

#endif
