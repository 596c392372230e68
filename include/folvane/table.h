// Tables: rows of cells set in columns, each cell's text laid out as a
// paragraph (folvane/paragraph.h: its fonts, fallback fonts and line
// breaking), with padding, rules between the cells, a frame, background
// fills and right-, centre- or decimal-aligned figures. Header rows are
// repeated at the top of every box; a row never splits, and a box that
// cannot hold the rest reports how many rows it set, so that the table
// goes on in the next box or on the next page. The rows stay the caller's:
// the layout keeps none of them, and its memory does not grow with their
// number. An addition of this library to the drawing interfaces.
#ifndef FOLVANE_TABLE_H
#define FOLVANE_TABLE_H

#include <folvane/api.h>
#include <folvane/canvas.h>
#include <folvane/document.h>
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
    // table out at that width.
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
    // after the separators ending at the cell's right padding.
    bool decimal = false;
    char decimal_separator = '.';
};

// One cell: UTF-8 text [begin, end), or none (null), with an optional
// background fill in gray (0 black to 1 white; negative: none).
struct TableCell {
    // The cell's text, UTF-8; both null for an empty cell.
    const char* begin = nullptr;
    // The end of the text.
    const char* end = nullptr;
    // Gray fill under the cell, an empty one too; negative: the row's, or
    // none. A fill that is NaN, infinite or above 1 fails the call that
    // gets the row ("Invalid argument.").
    double fill = -1;
};

// One row: one cell per column (cells beyond the column count are
// ignored; missing ones are empty).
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
    // Rules in points (0: none), stroked in black: between rows, between
    // columns, and the frame around each box's part of the table; below the
    // header rows a rule of header_rule points (0: the row rule's).
    double row_rule = 0.5;
    double column_rule = 0.5;
    double frame = 0.5;
    double header_rule = 1;
    // Gray fills (negative: none) of the header rows and of every second
    // body row (the second, fourth, ... of each box).
    double header_fill = 0.85;
    double stripe_fill = -1;
};

// What a box took of the rows.
struct TableFit {
    // Body rows set; the next box goes on with the row after them.
    unsigned rows = 0;
    // From the top of the box to the bottom of the last row set.
    double height = 0;
    // Whether every row given was set.
    bool complete = false;
};

// Lays out tables in one style (create_table_layout). Owned by the caller;
// used by one thread at a time, like its document.
class FOLVANE_API ITableLayout {
public:
    // Sets the header rows, then as many of rows [0, row_count) as fit,
    // in the box whose top left corner is (x, top) (y grows upwards, or
    // downwards in a top-down document), width wide and height high, and
    // draws them on canvas. A row never splits: a box that cannot hold the
    // header and the next row sets none (fit.rows == 0). Leaves the
    // canvas's graphics state as it was (its font as the last one used);
    // the canvas must be outside a path and a text object. Throws
    // err_invalid_value "Null pointer." for null rows with a count,
    // "Invalid argument." for a width or height that is not positive and
    // finite or columns that leave no room for text, what the paragraph
    // layout throws for a cell's text, and what the canvas throws. In a
    // tagged document the table is a Table element: the first box's header
    // rows its THead (TH cells, scope Column), the body rows of every box
    // one TBody of TR and TD, closed by the box that sets the last row; the
    // header of later boxes, the fills and the rules are artifacts.
    virtual TableFit draw(ICanvas& canvas, double x, double top, double width, double height,
                          const TableRow* header, unsigned header_count, const TableRow* rows,
                          unsigned row_count) = 0;
    // The same layout without drawing.
    virtual TableFit fit(double width, double height, const TableRow* header,
                         unsigned header_count, const TableRow* rows, unsigned row_count) = 0;
    // The columns' widths at this table width (column_count values).
    virtual void column_widths(double width, const TableRow* header, unsigned header_count,
                               const TableRow* rows, unsigned row_count, double* out) = 0;

    virtual ~ITableLayout() = default;
};

// A table layout for pages of doc, which must outlive it. Owned by the
// caller. Throws err_invalid_value "Null pointer." for no columns and
// what create_paragraph_layout throws for the styles, "Invalid argument."
// for a column width, padding, rule or fill that is negative or not
// finite (a fill may be negative: none, but not above 1), a fixed column
// of width 0 or a relative one of share 0, or an alignment out of range.
FOLVANE_API std::unique_ptr<ITableLayout> create_table_layout(IDocument& doc,
                                                              const TableStyle& style);

}  // namespace kest

#endif
