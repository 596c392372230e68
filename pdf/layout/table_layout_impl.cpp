#include "pdf/layout/table_layout_impl.h"

#include "foundation/messages.h"
#include "pdf/document/doc_writer_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kest {
namespace pdf {

namespace {

const double k_epsilon = 1e-6;
// Room for a cell's lines: a cell is never cut by the height of its box.
const double k_unbounded = 1e7;
const char k_soft_hyphen[] = "\xc2\xad";

void check_length(double v)
{
    if (!std::isfinite(v) || v < 0)
        throw exception_invalid_value(msg_invalid_argument());
}

void check_fill(double v)
{
    if (!std::isfinite(v) || v > 1)
        throw exception_invalid_value(msg_invalid_argument());
}

void check_rows(const TableRow* rows, unsigned count)
{
    if (count && !rows)
        throw exception_invalid_value(msg_null_pointer());
    for (unsigned i = 0; i < count; ++i) {
        if (rows[i].cell_count && !rows[i].cells)
            throw exception_invalid_value(msg_null_pointer());
        for (unsigned c = 0; c < rows[i].cell_count; ++c) {
            if (!rows[i].cells[c].begin != !rows[i].cells[c].end ||
                rows[i].cells[c].end < rows[i].cells[c].begin)
                throw exception_invalid_value(msg_null_pointer());
            // Checked here, not by the canvas: a gray above 1 would be
            // written as it is, and NaN would pass for "none".
            check_fill(rows[i].cells[c].fill);
        }
    }
}

const TableCell* cell_of(const TableRow& row, unsigned column)
{
    return column < row.cell_count && row.cells[column].begin ? &row.cells[column] : nullptr;
}

// Where a figure's decimal separator is, or its end when it has none.
const char* separator_of(const TableCell& c, char separator)
{
    const void* at = std::memchr(c.begin, separator, static_cast<std::size_t>(c.end - c.begin));
    return at ? static_cast<const char*>(at) : c.end;
}

}  // namespace

TableLayoutImpl::TableLayoutImpl(DocWriterImpl& doc, const TableStyle& style)
    : doc_(doc), style_(style), topdown_(doc.topdown()), tagged_(doc.struct_tree() != nullptr)
{
    if (!style.columns || style.column_count == 0)
        throw exception_invalid_value(msg_null_pointer());
    columns_.assign(style.columns, style.columns + style.column_count);
    for (const TableColumn& c : columns_) {
        check_length(c.width);
        if (c.kind < column_fixed || c.kind > column_content || c.align < align_left ||
            c.align > align_end || (c.kind != column_content && c.width == 0))
            throw exception_invalid_value(msg_invalid_argument());
    }
    for (double v : {style.padding_top, style.padding_right, style.padding_bottom,
                     style.padding_left, style.row_rule, style.column_rule, style.frame,
                     style.header_rule})
        check_length(v);
    check_fill(style.header_fill);
    check_fill(style.stripe_fill);
    for (int h = 0; h < 2; ++h) {
        ParagraphStyle text = h && style.header_text ? *style.header_text : style.text;
        text.paragraph_spacing = 0;
        text.first_line_indent = 0;
        text.padding_top = text.padding_right = text.padding_bottom = text.padding_left = 0;
        for (int a = 0; a <= align_end; ++a) {
            text.align = static_cast<paragraph_align>(a);
            layouts_[h][a] = create_paragraph_layout(doc, text);
        }
        ascender_[h] = text.fonts[0]->ascender();
        descender_[h] = text.fonts[0]->descender();
    }
    style_.columns = nullptr;
    style_.header_text = nullptr;
    cells_.resize(columns_.size());
}

TableLayoutImpl::~TableLayoutImpl() = default;

IParagraphLayout& TableLayoutImpl::text_layout(bool is_header, paragraph_align align)
{
    return *layouts_[is_header ? 1 : 0][align];
}

void TableLayoutImpl::measure_columns(double width, const TableRow* header, unsigned header_count,
                                      const TableRow* rows, unsigned row_count)
{
    if (width == widths_for_)
        return;
    const std::size_t n = columns_.size();
    const double padding = style_.padding_left + style_.padding_right;
    std::vector<double> widths(n, 0), fraction(n, 0);
    double fixed = 0, shares = 0;
    for (std::size_t c = 0; c < n; ++c) {
        const TableColumn& col = columns_[c];
        if (col.kind == column_relative) {
            shares += col.width;
            continue;
        }
        if (col.kind == column_fixed)
            widths[c] = col.width;
    }
    // Content widths and the decimal columns' widest fractions, over the
    // header and the rows given.
    for (int h = 0; h < 2; ++h) {
        const TableRow* list = h ? header : rows;
        const unsigned count = h ? header_count : row_count;
        for (unsigned r = 0; r < count; ++r)
            for (std::size_t c = 0; c < n; ++c) {
                const TableCell* cell = cell_of(list[r], static_cast<unsigned>(c));
                const TableColumn& col = columns_[c];
                if (!cell || (col.kind != column_content && !col.decimal))
                    continue;
                IParagraphLayout& l = text_layout(h != 0, col.align);
                const double w = l.width(cell->begin, cell->end) + padding;
                if (col.kind == column_content)
                    widths[c] = std::max(widths[c], std::max(w, col.width));
                if (col.decimal && !h) {
                    const char* s = separator_of(*cell, col.decimal_separator);
                    fraction[c] = std::max(fraction[c], l.width(s, cell->end));
                }
            }
    }
    for (std::size_t c = 0; c < n; ++c)
        if (columns_[c].kind != column_relative)
            fixed += widths[c];
    const double left = width - fixed;
    for (std::size_t c = 0; c < n; ++c)
        if (columns_[c].kind == column_relative)
            widths[c] = left * columns_[c].width / shares;
    for (std::size_t c = 0; c < n; ++c)
        if (!(widths[c] - padding > k_epsilon))
            throw exception_invalid_value(msg_invalid_argument());
    widths_ = widths;
    fraction_ = fraction;
    widths_for_ = width;
}

void TableLayoutImpl::column_widths(double width, const TableRow* header, unsigned header_count,
                                    const TableRow* rows, unsigned row_count, double* out)
{
    if (!out)
        throw exception_invalid_value(msg_null_pointer());
    if (!std::isfinite(width) || width <= 0)
        throw exception_invalid_value(msg_invalid_argument());
    check_rows(header, header_count);
    check_rows(rows, row_count);
    measure_columns(width, header, header_count, rows, row_count);
    std::copy(widths_.begin(), widths_.end(), out);
}

double TableLayoutImpl::lay_out_row(const TableRow& row, bool is_header)
{
    const int h = is_header ? 1 : 0;
    double tallest = ascender_[h] - descender_[h];  // an empty row is one line high
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        cell& out = cells_[c];
        out.pieces.clear();
        out.height = 0;
        const TableCell* in = cell_of(row, static_cast<unsigned>(c));
        out.text = in ? in->begin : nullptr;
        if (!in || in->begin == in->end)
            continue;
        const TableColumn& col = columns_[c];
        const double inner = widths_[c] - style_.padding_left - style_.padding_right;
        out.single = -1;
        if (col.decimal && !is_header) {
            out.height = ascender_[h] - descender_[h];
        } else if (col.align != align_justified && col.align != align_start &&
                   col.align != align_end &&
                   !std::memchr(in->begin, '\n', static_cast<std::size_t>(in->end - in->begin)) &&
                   (out.single = text_layout(is_header, col.align).width(in->begin, in->end)) <=
                       inner + k_epsilon) {
            // Text that fits on one line is shown as one, without breaking
            // (not where its side depends on its direction: the paragraph
            // layout resolves that).
            out.height = ascender_[h] - descender_[h];
        } else {
            out.single = -1;
            const ParagraphFit fit = text_layout(is_header, col.align)
                                         .place(0, 0, inner, k_unbounded, in->begin, in->end,
                                                out.pieces);
            out.height = fit.height;
        }
        tallest = std::max(tallest, out.height);
    }
    return style_.padding_top + tallest + style_.padding_bottom;
}

void TableLayoutImpl::draw_row(ICanvas& canvas, const TableRow& row, bool is_header, bool tag,
                               double x, double row_top, double row_height, double fill)
{
    const double sign = topdown_ ? -1 : 1;
    const int h = is_header ? 1 : 0;
    // Fills first, the row's then its cells', under the text.
    double left = x;
    bool decoration = false;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        // An empty cell (no text) has its fill too.
        const TableCell* in = c < row.cell_count ? &row.cells[c] : nullptr;
        const double f = in && in->fill >= 0 ? in->fill : fill;
        if (f >= 0) {
            if (tag && !decoration) {
                canvas.artifact_open("type=Layout");
                decoration = true;
            }
            canvas.color("f", f);
            canvas.rectangle(left, topdown_ ? row_top : row_top - row_height, widths_[c],
                             row_height);
            canvas.path_paint("f");
        }
        left += widths_[c];
    }
    if (decoration)
        canvas.artifact_close();
    if (tag)
        canvas.tag_open("TR");
    bool black = false;
    left = x;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const cell& laid = cells_[c];
        const TableCell* in = cell_of(row, static_cast<unsigned>(c));
        if (tag)
            canvas.tag_open(is_header ? "TH" : "TD", is_header ? "scope=Column" : nullptr);
        if (in && in->begin != in->end) {
            if (!black) {
                canvas.color("f", 0);
                black = true;
            }
            const double text_top = row_top - sign * style_.padding_top;
            IParagraphLayout& l = text_layout(is_header, columns_[c].align);
            if (columns_[c].decimal && !is_header) {
                const char* s = separator_of(*in, columns_[c].decimal_separator);
                const double right = left + widths_[c] - style_.padding_right - fraction_[c];
                l.line(canvas, right - l.width(in->begin, s), text_top - sign * ascender_[h],
                       in->begin, in->end);
            } else if (laid.single >= 0) {
                const double inner = widths_[c] - style_.padding_left - style_.padding_right;
                const paragraph_align a = columns_[c].align;
                const double shift = a == align_right    ? inner - laid.single
                                     : a == align_center ? (inner - laid.single) / 2
                                                         : 0;
                l.line(canvas, left + style_.padding_left + shift, text_top - sign * ascender_[h],
                       in->begin, in->end);
            } else {
                for (const ParagraphPiece& p : laid.pieces) {
                    canvas.text_font(p.font);
                    const double px = left + style_.padding_left + p.x;
                    canvas.text(px, text_top + p.y, laid.text + p.begin, laid.text + p.end);
                    if (p.hyphen) {
                        const double w = l.width(laid.text + p.begin, laid.text + p.end);
                        l.line(canvas, px + w, text_top + p.y, k_soft_hyphen, k_soft_hyphen + 2);
                    }
                }
            }
        }
        if (tag)
            canvas.tag_close();
        left += widths_[c];
    }
    if (tag)
        canvas.tag_close();
}

TableFit TableLayoutImpl::layout(ICanvas* canvas, double x, double top, double width,
                                 double height, const TableRow* header, unsigned header_count,
                                 const TableRow* rows, unsigned row_count)
{
    for (double v : {x, top, width, height})
        if (!std::isfinite(v))
            throw exception_invalid_value(msg_invalid_argument());
    if (width <= 0 || height <= 0)
        throw exception_invalid_value(msg_invalid_argument());
    check_rows(header, header_count);
    check_rows(rows, row_count);
    measure_columns(width, header, header_count, rows, row_count);
    const double sign = topdown_ ? -1 : 1;
    TableFit fit;
    boundaries_.clear();
    // The header rows first: a box that cannot hold them and one row sets
    // nothing.
    double used = 0;
    std::size_t header_end = 0;  // boundaries_ index after the header rows
    if (canvas) {
        canvas->state_save();
        canvas->color_space("f", cs_gray);
    }
    struct restore {
        ICanvas* c;
        ~restore() noexcept(false)
        {
            if (c && !std::uncaught_exceptions())
                c->state_restore();
        }
    } restore_state{canvas};
    double header_height = 0;
    for (unsigned r = 0; r < header_count; ++r)
        header_height += lay_out_row(header[r], true);
    if (row_count == 0) {
        fit.complete = true;
        if (canvas && table_open_) {
            canvas->tag_close();  // TBody
            canvas->tag_close();  // Table
            table_open_ = false;
        }
        return fit;
    }
    const double first = lay_out_row(rows[0], false);
    if (header_height + first > height + k_epsilon)
        return fit;
    // Tagged: the first box's header rows are the THead; a later box
    // repeats them for the eye only.
    const bool tag = canvas && tagged_;
    const bool header_tagged = tag && !table_open_;
    if (tag && !table_open_) {
        canvas->tag_open("Table");
        table_open_ = true;
        if (header_count)
            canvas->tag_open("THead");
    } else if (tag && header_count) {
        canvas->artifact_open("type=Pagination");
    }
    for (unsigned r = 0; r < header_count; ++r) {
        const double h = lay_out_row(header[r], true);
        if (canvas)
            draw_row(*canvas, header[r], true, header_tagged, x, top - sign * used, h,
                     style_.header_fill);
        used += h;
        boundaries_.push_back(used);
    }
    if (tag && header_count) {
        if (header_tagged)
            canvas->tag_close();
        else
            canvas->artifact_close();
    }
    if (header_tagged)
        canvas->tag_open("TBody");
    header_end = boundaries_.size();
    for (unsigned r = 0; r < row_count; ++r) {
        const double h = lay_out_row(rows[r], false);
        if (used + h > height + k_epsilon)
            break;
        if (canvas)
            draw_row(*canvas, rows[r], false, tag, x, top - sign * used, h,
                     r % 2 == 1 ? style_.stripe_fill : -1);
        used += h;
        boundaries_.push_back(used);
        ++fit.rows;
    }
    fit.height = used;
    fit.complete = fit.rows == row_count;
    if (!canvas)
        return fit;
    if (tag && fit.complete) {
        canvas->tag_close();  // TBody
        canvas->tag_close();  // Table
        table_open_ = false;
    }
    // The rules are layout, not content.
    if (tag)
        canvas->artifact_open("type=Layout");
    struct close_artifact {
        ICanvas* c;
        ~close_artifact() noexcept(false)
        {
            if (c && !std::uncaught_exceptions())
                c->artifact_close();
        }
    } rules_artifact{tag ? canvas : nullptr};

    // The rules: between rows (heavier below the header), between columns,
    // and the frame; projecting caps make the ends meet the frame's
    // corners.
    canvas->line_cap(2);
    auto y_at = [&](double down) { return top - sign * down; };
    // The rules of one width share a path, its width set before it.
    for (int pass = 0; pass < 2; ++pass) {
        const double w = pass ? style_.header_rule : style_.row_rule;
        if (w <= 0 || (pass && header_end == 0))
            continue;
        bool any = false;
        for (std::size_t i = 0; i + 1 < boundaries_.size(); ++i) {
            const bool below_header =
                i + 1 == header_end && style_.header_rule > 0 && header_end > 0;
            if (below_header != (pass == 1))
                continue;
            if (!any)
                canvas->line_width(w);
            any = true;
            canvas->move_to(x, y_at(boundaries_[i]));
            canvas->line_to(x + width, y_at(boundaries_[i]));
        }
        if (any)
            canvas->path_paint("s");
    }
    if (style_.column_rule > 0 && columns_.size() > 1) {
        canvas->line_width(style_.column_rule);
        double left = x;
        for (std::size_t c = 0; c + 1 < columns_.size(); ++c) {
            left += widths_[c];
            canvas->move_to(left, y_at(0));
            canvas->line_to(left, y_at(used));
        }
        canvas->path_paint("s");
    }
    if (style_.frame > 0) {
        canvas->line_width(style_.frame);
        canvas->rectangle(x, topdown_ ? top : top - used, width, used);
        canvas->path_paint("s");
    }
    return fit;
}

TableFit TableLayoutImpl::draw(ICanvas& canvas, double x, double top, double width,
                               double height, const TableRow* header, unsigned header_count,
                               const TableRow* rows, unsigned row_count)
{
    return layout(&canvas, x, top, width, height, header, header_count, rows, row_count);
}

TableFit TableLayoutImpl::fit(double width, double height, const TableRow* header,
                              unsigned header_count, const TableRow* rows, unsigned row_count)
{
    return layout(nullptr, 0, 0, width, height, header, header_count, rows, row_count);
}

}  // namespace pdf

std::unique_ptr<ITableLayout> create_table_layout(IDocument& doc, const TableStyle& style)
{
    auto* impl = dynamic_cast<pdf::DocWriterImpl*>(&doc);
    if (!impl)
        throw exception_invalid_value(msg_invalid_argument());
    return std::unique_ptr<ITableLayout>(new pdf::TableLayoutImpl(*impl, style));
}

}  // namespace kest
