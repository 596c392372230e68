// TableLayoutImpl: column widths worked out once per table width; a box
// laid out whole before anything is drawn: the cells of its rows given
// their columns (spans skip the columns that cells above cover), each
// cell's text measured and broken once (a line's font runs, or the
// paragraph layout's pieces) and kept until the box is drawn, then the
// fills, the text and images, the rules and the cells' borders. Nothing of
// the rows is kept between calls but the column widths, and what a box
// keeps is bounded by the rows it sets.
#ifndef FOLVANE_PDF_LAYOUT_TABLE_LAYOUT_IMPL_H
#define FOLVANE_PDF_LAYOUT_TABLE_LAYOUT_IMPL_H

#include <folvane/paragraph.h>
#include <folvane/table.h>

#include <memory>
#include <string>
#include <vector>

namespace kest {
namespace pdf {

class DocWriterImpl;
class ParagraphLayoutImpl;

class TableLayoutImpl : public ITableLayout {
public:
    TableLayoutImpl(DocWriterImpl& doc, const TableStyle& style);
    ~TableLayoutImpl() override;

    TableFit draw(ICanvas& canvas, double x, double top, double width, double height,
                  const TableRow* header, unsigned header_count, const TableRow* rows,
                  unsigned row_count) override;
    TableFit fit(double width, double height, const TableRow* header, unsigned header_count,
                 const TableRow* rows, unsigned row_count) override;
    TableFit draw_from(ICanvas& canvas, double x, double top, double width, double height,
                       const TableRow* header, unsigned header_count, const TableRow* rows,
                       unsigned row_count, const std::size_t* resume,
                       unsigned resume_count) override;
    TableFit fit_from(double width, double height, const TableRow* header,
                      unsigned header_count, const TableRow* rows, unsigned row_count,
                      const std::size_t* resume, unsigned resume_count) override;
    void column_widths(double width, const TableRow* header, unsigned header_count,
                       const TableRow* rows, unsigned row_count, double* out) override;

private:
    // How a cell's text is shown.
    enum shown_as {
        shown_none,     // no text (empty, an image, or all set before)
        shown_line,     // one line: pieces are its font runs from x 0
        shown_decimal,  // one line on the column's decimal separator
        shown_visual,   // one line in visual order, by the layout's line()
        shown_placed,   // pieces as the paragraph layout placed them
    };
    // One cell of the box being set, or a place of its grid where no cell
    // starts (an empty cell).
    struct slot {
        const TableCell* in = nullptr;
        unsigned index = 0;  // in its row's cells
        unsigned column = 0, columns = 1, rows = 1;
        double width = 0;        // of its columns
        double content = 0;      // of its text or image
        double span_height = 0;  // of the rows it covers
        shown_as shown = shown_none;
        double line_width = 0;  // shown_line, shown_decimal: the line's
        double integer_width = 0;  // shown_decimal: before the separator
        const char* text = nullptr;  // where the pieces' offsets start
        std::vector<ParagraphPiece> pieces;
        std::size_t from = 0, to = 0;  // bytes of the text this box sets
        bool image = false;            // the image is drawn in this box
        double image_height = 0;
    };
    // A row (or the part of a split row) of the box being set.
    struct part {
        const TableRow* row;
        unsigned index;  // in the call's rows or header rows
        bool header;
        bool split;  // goes on in the next box
        std::size_t first, last;  // its slots
        double height;
        double down;  // from the top of the box
    };
    // A stretch of rule: from (x0, y0) to (x1, y1).
    struct segment {
        double x0, y0, x1, y1;
    };

    TableFit layout(ICanvas* canvas, double x, double top, double width, double height,
                    const TableRow* header, unsigned header_count, const TableRow* rows,
                    unsigned row_count, const std::size_t* resume, unsigned resume_count);
    void measure_columns(double width, const TableRow* header, unsigned header_count,
                         const TableRow* rows, unsigned row_count);
    // Gives the cells of row (index in a list of count rows) their
    // columns, with covered the rows still covered in each column by the
    // spans of rows above (updated for the next row); calls each(cell,
    // column) for every cell that starts in a column, and throws the span
    // and image errors.
    template <class F>
    void assign_columns(const TableRow& row, unsigned index, unsigned count, bool is_header,
                        std::vector<unsigned>& covered, F each);
    // Appends the part of row and its slots, their content laid out in at
    // most room points (unbounded: whole), the text from resume (null:
    // from the start); returns the end of the group the row's spans make.
    unsigned add_row(const TableRow& row, unsigned index, unsigned count, bool is_header,
                     const std::size_t* resume, double room);
    // Lays out the content of a slot from byte from in room points; in a
    // resumed row (going on from the box before) images are not set again.
    void lay_out_slot(slot& s, bool is_header, std::size_t from, double room, bool resumed);
    // The height of part p from its cells that span no rows.
    double base_height(std::size_t p) const;
    // The heights of parts [p0, p1), one group or more, and their slots'
    // span heights.
    void set_heights(std::size_t p0, std::size_t p1);
    void truncate(std::size_t parts, std::size_t slots);
    void draw_part(ICanvas& canvas, std::size_t index, bool tag, double top);
    void draw_rules(ICanvas& canvas, double x, double top, double width, double used,
                    std::size_t header_end);
    void stroke(ICanvas& canvas, double width, const TableColor& color,
                const std::vector<segment>& segments);
    // Sets the filling colour: gray g or color when set.
    void fill_with(ICanvas& canvas, double g, const TableColor& color);
    IParagraphLayout& text_layout(bool is_header, paragraph_align align);
    ParagraphLayoutImpl& text_impl(bool is_header, paragraph_align align);
    slot& new_slot();

    DocWriterImpl& doc_;
    std::vector<TableColumn> columns_;
    TableStyle style_;
    std::string continued_;
    double continued_width_ = 0;
    double continued_height_ = 0;  // the marker's line, 0: none
    bool topdown_;
    // A tagged document: the table is a Table element, open from the box
    // that sets its header until the box that sets its last row; the
    // header repeated in later boxes is an artifact.
    bool tagged_;
    bool pdfua_;
    bool table_open_ = false;
    // By header (1) or body (0), and by alignment.
    std::unique_ptr<IParagraphLayout> layouts_[2][6];  // by paragraph_align
    double ascender_[2];
    double descender_[2];
    // Of the table width widths_for_: the columns' widths, and for decimal
    // columns the widest part after the separator.
    double widths_for_ = -1;
    std::vector<double> widths_;
    std::vector<double> fraction_;
    // The box being set: its parts and slots (a pool whose first
    // slot_count_ are in use; their pieces keep their room), the slot of
    // each part and column (grid_, parts by columns), and the rows each
    // column stays covered for and by which slot.
    std::vector<part> parts_;
    std::vector<slot> slots_;
    std::size_t slot_count_ = 0;
    std::vector<std::size_t> grid_;
    std::vector<unsigned> covered_;
    std::vector<std::size_t> cover_slot_;
    std::vector<double> colx_;  // the columns' left edges, and the right
    double table_right_ = 0;    // of the box being drawn
    bool fill_rgb_ = false;     // the filling colour space is DeviceRGB
    std::vector<std::size_t> resume_;  // of the split row, for TableFit
    std::vector<segment> segments_;
};

}  // namespace pdf
}  // namespace kest

#endif
