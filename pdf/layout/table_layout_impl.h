// TableLayoutImpl: column widths worked out once per table width; each row
// laid out cell by cell with the paragraph layout (place, then the pieces
// drawn at the cell's place), the rows that fit drawn after the header
// rows, then the fills' and the rules' paths. Nothing of the rows is kept
// between calls but the column widths.
#ifndef FOLVANE_PDF_LAYOUT_TABLE_LAYOUT_IMPL_H
#define FOLVANE_PDF_LAYOUT_TABLE_LAYOUT_IMPL_H

#include <folvane/paragraph.h>
#include <folvane/table.h>

#include <memory>
#include <vector>

namespace kest {
namespace pdf {

class DocWriterImpl;

class TableLayoutImpl : public ITableLayout {
public:
    TableLayoutImpl(DocWriterImpl& doc, const TableStyle& style);
    ~TableLayoutImpl() override;

    TableFit draw(ICanvas& canvas, double x, double top, double width, double height,
                  const TableRow* header, unsigned header_count, const TableRow* rows,
                  unsigned row_count) override;
    TableFit fit(double width, double height, const TableRow* header, unsigned header_count,
                 const TableRow* rows, unsigned row_count) override;
    void column_widths(double width, const TableRow* header, unsigned header_count,
                       const TableRow* rows, unsigned row_count, double* out) override;

private:
    // The laid-out text of one cell: its pieces (placed at x 0 and top 0)
    // and its height.
    struct cell {
        std::vector<ParagraphPiece> pieces;
        const char* text = nullptr;
        double height = 0;
        // The width of text shown on one line without breaking, else -1.
        double single = -1;
    };
    TableFit layout(ICanvas* canvas, double x, double top, double width, double height,
                    const TableRow* header, unsigned header_count, const TableRow* rows,
                    unsigned row_count);
    void measure_columns(double width, const TableRow* header, unsigned header_count,
                         const TableRow* rows, unsigned row_count);
    // Lays out the cells of a row into cells_; returns the row's height.
    double lay_out_row(const TableRow& row, bool is_header);
    // Draws the row laid out in cells_ with its top at row_top.
    void draw_row(ICanvas& canvas, const TableRow& row, bool is_header, double x, double row_top,
                  double row_height, double fill);
    IParagraphLayout& text_layout(bool is_header, paragraph_align align);

    DocWriterImpl& doc_;
    std::vector<TableColumn> columns_;
    TableStyle style_;
    bool topdown_;
    // By header (1) or body (0), and by alignment.
    std::unique_ptr<IParagraphLayout> layouts_[2][6];  // by paragraph_align
    double ascender_[2];
    double descender_[2];
    // Of the table width widths_for_: the columns' widths, and for decimal
    // columns the widest part after the separator.
    double widths_for_ = -1;
    std::vector<double> widths_;
    std::vector<double> fraction_;
    std::vector<cell> cells_;
    std::vector<double> boundaries_;  // row bottoms of the box being drawn
};

}  // namespace pdf
}  // namespace kest

#endif
