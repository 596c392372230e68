/*
 * Lays out a table of text and image cells in a box of given width and height and, when it has a
 * canvas, draws what fits. The calls that fit and those that draw share one routine: it fixes the
 * column widths, lays out the header rows, then adds body rows while they fit, and draws after
 * that is settled. Rows become parts and cells become slots, and a grid of slot indices, one per
 * part and column, tells fills, text and rules which cell takes a place. With row splitting on,
 * the first row that does not fit may be cut, and the byte offsets reached in its cells are handed
 * back so that a later call can go on from them. Column widths and the open structure tags persist
 * between calls, so the boxes of one table are to be drawn in order with the same object.
 */
#include "pdf/layout/table_layout_impl.h"

#include "foundation/messages.h"
#include "pdf/canvas/struct_tree.h"
#include "pdf/document/doc_writer_impl.h"
#include "pdf/layout/paragraph_layout_impl.h"

#include <folvane/image_box.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kest {
namespace pdf {

namespace {

// Slack for comparing sums of doubles: a row that fills the box exactly must not be refused
// because of rounding in the heights added up.
const double k_epsilon = 1e-6;
// Room for a cell's lines: a cell is never cut by the height of its box.
const double k_unbounded = 1e7;
const char k_soft_hyphen[] = "\xc2\xad";
// Marks a grid place that no cell has taken yet; add_row replaces each of these by an empty slot
// before it returns, so later code can index slots_ without a test.
const std::size_t k_none = static_cast<std::size_t>(-1);

void check_length(double v)
{
    // The test for finite numbers is needed beside the sign test, as NaN compares false with 0 and
    // would pass it. Zero is accepted and means no rule or no padding.
    if (!std::isfinite(v) || v < 0)
        throw exception_invalid_value(msg_invalid_argument());
}

void check_fill(double v)
{
    // A finite negative value passes on purpose: it stands for "no fill", and draw_part tests for
    // it with g < 0.
    if (!std::isfinite(v) || v > 1)
        throw exception_invalid_value(msg_invalid_argument());
}

// A colour is unset (red negative) or three components in [0, 1].
void check_color(const TableColor& c)
{
    if (std::isnan(c.red))
        throw exception_invalid_value(msg_invalid_argument());
    if (c.red < 0)
        return;
    // Written as a negated range so that a NaN in green or blue is refused too. With a negative
    // red this is not reached, so green and blue may then hold anything.
    for (double v : {c.red, c.green, c.blue})
        if (!(v >= 0 && v <= 1))
            throw exception_invalid_value(msg_invalid_argument());
}

void check_border(const TableBorder& b)
{
    // The sign carries meaning in draw_rules. A negative width leaves the table's rule in place, 0
    // removes the rule on that edge without drawing anything, and a positive width draws the
    // border instead of the rule.
    if (!std::isfinite(b.width))
        throw exception_invalid_value(msg_invalid_argument());
    check_color(b.color);
}

void check_rows(const TableRow* rows, unsigned count)
{
    if (count && !rows)
        throw exception_invalid_value(msg_null_pointer());
    for (unsigned i = 0; i < count; ++i) {
        if (rows[i].cell_count && !rows[i].cells)
            throw exception_invalid_value(msg_null_pointer());
        for (unsigned c = 0; c < rows[i].cell_count; ++c) {
            const TableCell& cell = rows[i].cells[c];
            // Both pointers null is a cell without text; one null alone, or an end before the
            // begin, is refused. Equal non-null pointers are an empty text.
            if (!cell.begin != !cell.end || cell.end < cell.begin)
                throw exception_invalid_value(msg_null_pointer());
            // NaN would pass for "none", a gray above 1 be written as it is.
            check_fill(cell.fill);
        }
    }
}

// Names a row in error messages; index counts from 0 within its own list, header or body.
std::string row_name(bool is_header, unsigned index)
{
    return (is_header ? "header row " : "row ") + std::to_string(index);
}

// Where a figure's decimal separator is, or its end when it has none.
const char* separator_of(const TableCell& c, char separator)
{
    // The first separator counts. For "12.50" and '.' the result points at ".50", so the fraction
    // measured from here includes the separator; for "7" it is the end and the fraction is empty.
    // The cell must have text, as c.begin goes to memchr.
    const void* at = std::memchr(c.begin, separator, static_cast<std::size_t>(c.end - c.begin));
    return at ? static_cast<const char*>(at) : c.end;
}

// Calls emit(from, to) for each run [from, to) of the indices below count
// where drawn holds: the stretches of one rule.
template <class D, class E>
void for_each_run(std::size_t count, D drawn, E emit)
{
    // With count 4 and drawn true for 0, 1 and 3 this emits (0, 2) and (3, 4): neighbouring
    // stretches become one segment instead of several that meet.
    for (std::size_t i = 0; i < count;) {
        if (!drawn(i)) {
            ++i;
            continue;
        }
        const std::size_t from = i;
        while (i < count && drawn(i))
            ++i;
        emit(from, i);
    }
}

// The bytes of text in the cell, 0 when it has none. Resume offsets are compared with this, so a
// cell without text counts as finished from the start.
std::size_t length_of(const TableCell& c)
{
    return c.begin ? static_cast<std::size_t>(c.end - c.begin) : 0;
}

}  // namespace

TableLayoutImpl::TableLayoutImpl(DocWriterImpl& doc, const TableStyle& style)
    : doc_(doc),
      style_(style),
      topdown_(doc.topdown()),
      tagged_(doc.struct_tree() != nullptr),
      pdfua_(doc.struct_tree() && doc.struct_tree()->pdfua())
{
    if (!style.columns || style.column_count == 0)
        throw exception_invalid_value(msg_null_pointer());
    columns_.assign(style.columns, style.columns + style.column_count);
    for (const TableColumn& c : columns_) {
        check_length(c.width);
        // Alignments index layouts_, so one out of range must not get further. A width of 0 is
        // left to content columns, where it is a minimum for the measured width; for relative
        // columns the width is a share, and shares adding up to 0 would be a division by zero in
        // measure_columns.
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
    for (const TableColor& c : {style.row_rule_color, style.column_rule_color, style.frame_color,
                                style.header_rule_color, style.header_fill_color,
                                style.stripe_fill_color})
        check_color(c);
    // One paragraph layout per alignment, for body text (h 0) and header text (h 1), made once and
    // shared by the cells. The loop over a relies on the alignments being numbered from 0 to
    // align_end. Without a header style the header uses the body's.
    for (int h = 0; h < 2; ++h) {
        ParagraphStyle text = h && style.header_text ? *style.header_text : style.text;
        // Spacing, indent and padding of the paragraph style are cleared because the cell's
        // padding is applied by this class: lay_out_slot takes it off the width, and draw_part
        // adds it to the position. Left in, it would count twice.
        text.paragraph_spacing = 0;
        text.first_line_indent = 0;
        text.padding_top = text.padding_right = text.padding_bottom = text.padding_left = 0;
        for (int a = 0; a <= align_end; ++a) {
            text.align = static_cast<paragraph_align>(a);
            layouts_[h][a] = create_paragraph_layout(doc, text);
        }
        // The first font sets the line height and baseline for the whole of its text kind. The
        // descender is negative below the baseline, so ascender minus descender is the height of a
        // line: 9 and -3 give 12.
        ascender_[h] = text.fonts[0]->ascender();
        descender_[h] = text.fonts[0]->descender();
    }
    // The note under a split row is measured once, here, in the body's text style. Its height is
    // taken off the room of a row to be split and added to the split part later.
    if (style.split_rows && style.continued && *style.continued) {
        continued_ = style.continued;
        continued_width_ = text_layout(false, align_left)
                               .width(continued_.data(), continued_.data() + continued_.size());
        continued_height_ = ascender_[0] - descender_[0];
    }
    // The columns and the note have been copied and the header style used, so these pointers of
    // the copy are cleared: nothing later can read the caller's memory through them.
    style_.columns = nullptr;
    style_.header_text = nullptr;
    style_.continued = nullptr;
    // covered_ holds, per column, how many rows from the next one on are still taken by a cell
    // from above; cover_slot_ holds that cell's slot and has meaning only where covered_ is not 0.
    covered_.resize(columns_.size());
    cover_slot_.resize(columns_.size());
}

TableLayoutImpl::~TableLayoutImpl() = default;

IParagraphLayout& TableLayoutImpl::text_layout(bool is_header, paragraph_align align)
{
    return *layouts_[is_header ? 1 : 0][align];
}

// Gives access to line_pieces, which the interface lacks. The cast is unchecked, so layouts_ must
// not hold another implementation.
ParagraphLayoutImpl& TableLayoutImpl::text_impl(bool is_header, paragraph_align align)
{
    // Made by create_paragraph_layout of this library.
    return static_cast<ParagraphLayoutImpl&>(text_layout(is_header, align));
}

// Puts the cells of one row into columns, left to right past the places held by row spans from
// above, checks them, and calls each(cell, first column). The rows of a list must be passed in
// order with the same covered, which starts as zeros. With three columns and a first cell of row
// span 2, covered is {2, 1, 1} after row 0's cells and {1, 0, 0} at its end, so row 1's first cell
// goes to column 1.
template <class F>
void TableLayoutImpl::assign_columns(const TableRow& row, unsigned index, unsigned count,
                                     bool is_header, std::vector<unsigned>& covered, F each)
{
    const unsigned n = static_cast<unsigned>(columns_.size());
    unsigned column = 0;
    for (unsigned i = 0; i < row.cell_count; ++i) {
        const TableCell& c = row.cells[i];
        while (column < n && covered[column])
            ++column;
        if (column >= n)
            break;  // cells beyond the last column are ignored
        if (c.column_span == 0 || c.row_span == 0)
            throw exception_invalid_value(msg_table_span_zero(row_name(is_header, index), i));
        if (c.image && c.begin)
            throw exception_invalid_value(
                msg_table_image_and_text(row_name(is_header, index), i));
        // Compared with the columns left, not as column + span > n, since a huge span would wrap
        // around in the sum.
        if (c.column_span > n - column)
            throw exception_invalid_value(msg_table_span_columns(row_name(is_header, index), i));
        // The first column is free, but a row span from above may hold one further right; a cell
        // cannot lie over it.
        for (unsigned k = column; k < column + c.column_span; ++k)
            if (covered[k])
                throw exception_invalid_value(
                    msg_table_span_columns(row_name(is_header, index), i));
        // A row span must end within its own list: a header cell cannot reach into the body, and a
        // body cell cannot reach past the rows passed in this call.
        if (c.row_span > count - index)
            throw exception_invalid_value(msg_table_span_rows(row_name(is_header, index), i));
        check_color(c.fill_color);
        for (const TableBorder* b : {&c.border_top, &c.border_right, &c.border_bottom,
                                     &c.border_left})
            check_border(*b);
        // 0 stands for no limit to the image's height; see the scale in lay_out_slot.
        check_length(c.image_height);
        // Counted from this row: the loop's end takes this row off.
        for (unsigned k = column; k < column + c.column_span; ++k)
            covered[k] = c.row_span;
        each(i, column);
        column += c.column_span;
    }
    // Takes this row off for spans from above as well as for the cells just placed, so a cell of
    // row span 1 leaves its columns free for the next row.
    for (unsigned& k : covered)
        if (k)
            --k;
}

// Finds the width of each column: fixed ones as given, content ones from the texts, relative ones
// from what is left. It also finds the widest fraction of each decimal column.
void TableLayoutImpl::measure_columns(double width, const TableRow* header, unsigned header_count,
                                      const TableRow* rows, unsigned row_count)
{
    // The widths are kept for the last width asked for. A later box of the same width keeps its
    // columns even though it gets other rows, so a table continued over several boxes stays
    // aligned; the rows passed then have no influence.
    if (width == widths_for_)
        return;
    const std::size_t n = columns_.size();
    const double padding = style_.padding_left + style_.padding_right;
    std::vector<double> widths(n, 0), fraction(n, 0);
    double fixed = 0, shares = 0;
    bool measured = false;
    for (std::size_t c = 0; c < n; ++c) {
        const TableColumn& col = columns_[c];
        // The texts are walked only when a content or decimal column needs them; otherwise the
        // style alone gives the widths and no text is measured here.
        measured = measured || col.kind == column_content || col.decimal;
        if (col.kind == column_relative) {
            shares += col.width;
            continue;
        }
        if (col.kind == column_fixed)
            widths[c] = col.width;
    }
    // Content widths and the decimal columns' widest fractions, over the
    // header and the rows given; then what cells spanning columns need
    // beyond their columns, shared by the content columns among them.
    bool spanning = false;
    std::vector<unsigned> covered(n);
    // Pass 0 measures cells of one column and notes whether there are spanning ones. The condition
    // is evaluated again after it, so pass 1 runs only if there are. It has to come second,
    // because it compares a spanning cell with the finished widths of its columns.
    for (int pass = 0; measured && pass < (spanning ? 2 : 1); ++pass) {
        for (int h = 0; h < 2; ++h) {
            const TableRow* list = h ? header : rows;
            const unsigned count = h ? header_count : row_count;
            std::fill(covered.begin(), covered.end(), 0);
            for (unsigned r = 0; r < count; ++r)
                assign_columns(list[r], r, count, h != 0, covered, [&](unsigned i, unsigned c) {
                    const TableCell& cell = list[r].cells[i];
                    const TableColumn& col = columns_[c];
                    if (!cell.begin || cell.image)
                        return;
                    if (cell.column_span > 1) {
                        spanning = true;
                        if (pass == 0)
                            return;
                        double have = 0;
                        unsigned content = 0;
                        // A relative column counts as 0 here, as its width is not known before the
                        // loops end.
                        for (unsigned k = c; k < c + cell.column_span; ++k) {
                            have += widths[k];
                            content += columns_[k].kind == column_content;
                        }
                        // Without a content column among those spanned there is nothing that may
                        // grow, and the text has to wrap.
                        if (!content)
                            return;
                        const double need =
                            text_layout(h != 0, col.align).width(cell.begin, cell.end) + padding;
                        // Example: a cell that needs 150 spans a fixed column of 50 and content
                        // columns of 30 and 40. It has 120, so the 30 missing make the content
                        // columns 45 and 55. Widths change at once, so a later spanning cell adds
                        // just what is still lacking.
                        if (need > have)
                            for (unsigned k = c; k < c + cell.column_span; ++k)
                                if (columns_[k].kind == column_content)
                                    widths[k] += (need - have) / content;
                        return;
                    }
                    // Pass 1 is for spanning cells; cells of one column were measured in pass 0.
                    if (pass == 1 || (col.kind != column_content && !col.decimal))
                        return;
                    IParagraphLayout& l = text_layout(h != 0, col.align);
                    const double w = l.width(cell.begin, cell.end) + padding;
                    if (col.kind == column_content)
                        widths[c] = std::max(widths[c], std::max(w, col.width));
                    // Header cells are left out because lay_out_slot does not align them at the
                    // separator. The widest fraction reserves the space to the right of the
                    // separators.
                    if (col.decimal && !h) {
                        const char* s = separator_of(cell, col.decimal_separator);
                        fraction[c] = std::max(fraction[c], l.width(s, cell.end));
                    }
                });
        }
    }
    for (std::size_t c = 0; c < n; ++c)
        if (columns_[c].kind != column_relative)
            fixed += widths[c];
    // What fixed and content columns leave is divided by shares: with a width of 500, 200 of it
    // used, and shares of 1 and 2, the relative columns get 100 and 200. When more is used than
    // there is, left is negative and the check below refuses it.
    const double left = width - fixed;
    for (std::size_t c = 0; c < n; ++c)
        if (columns_[c].kind == column_relative)
            widths[c] = left * columns_[c].width / shares;
    // A column must have space beside its padding, or its text would have no width to be set in.
    // The negated comparison refuses NaN as well.
    for (std::size_t c = 0; c < n; ++c)
        if (!(widths[c] - padding > k_epsilon))
            throw exception_invalid_value(msg_invalid_argument());
    // Stored after the checks, so a call that throws there leaves the earlier widths and the width
    // they belong to as they were.
    widths_ = widths;
    fraction_ = fraction;
    widths_for_ = width;
}

// Gives the widths a draw call of the same width will use, and fixes them for it, since
// measure_columns keeps them. out must have room for one value per column.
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

// Hands out the next slot, reusing those of earlier layouts so that their piece lists keep their
// memory. A reused slot still holds old values, hence the reset. line_width and integer_width are
// not reset: they are read for the kinds of text that set them first.
TableLayoutImpl::slot& TableLayoutImpl::new_slot()
{
    if (slot_count_ == slots_.size())
        slots_.emplace_back();
    slot& s = slots_[slot_count_++];
    s.in = nullptr;
    s.index = s.column = 0;
    s.columns = s.rows = 1;
    s.width = s.content = s.span_height = 0;
    s.shown = shown_none;
    s.text = nullptr;
    s.pieces.clear();
    s.from = s.to = 0;
    s.image = false;
    s.image_height = 0;
    return s;
}

// Goes back to a state with this many parts and slots, to undo rows that did not fit. The slots
// stay allocated; lowering the count is enough.
void TableLayoutImpl::truncate(std::size_t parts, std::size_t slots)
{
    parts_.resize(parts);
    grid_.resize(parts * columns_.size());
    slot_count_ = slots;
    // Clearing is correct because layout goes back to the start of a group of rows, where no row
    // span is open.
    std::fill(covered_.begin(), covered_.end(), 0);
}

// Sets what fits of a cell's content from byte offset from, in a height of room without the
// padding. It chooses between an image, a decimal figure, a single line and a broken paragraph,
// and stores positions for draw_part to use. s.to tells how far the text got; when nothing fits it
// stays at from and shown stays at none.
void TableLayoutImpl::lay_out_slot(slot& s, bool is_header, std::size_t from, double room,
                                   bool resumed)
{
    s.from = s.to = from;
    const TableCell* in = s.in;
    if (!in)
        return;
    const int h = is_header ? 1 : 0;
    const double inner = s.width - style_.padding_left - style_.padding_right;
    const double line = ascender_[h] - descender_[h];
    if (in->image) {
        if (resumed)
            return;  // drawn in the box that began the row
        IImage& image = *in->image;
        // Each of these is a divisor below, directly or through the natural size.
        if (image.width() == 0 || image.height() == 0 || !(image.dpi_x() > 0) ||
            !(image.dpi_y() > 0))
            throw exception_invalid_value(msg_invalid_argument());
        if (pdfua_ && (!in->image_alt || !*in->image_alt))
            throw exception_invalid_operation(msg_ua_figure_alt());
        // The size in points, 1/72 inch: 300 by 200 pixels at 150 dpi are 144 by 96. The image is
        // scaled to the inner width, up or down, unless its height limit is lower: with a width of
        // 100 it becomes 66.7 high, and with a limit of 48 the scale is 0.5 and it is 72 wide.
        const double natural_w = image.width() * 72.0 / image.dpi_x();
        const double natural_h = image.height() * 72.0 / image.dpi_y();
        double scale = inner / natural_w;
        if (in->image_height > 0)
            scale = std::min(scale, in->image_height / natural_h);
        s.image_height = natural_h * scale;
        s.content = s.image_height;
        // False when the image is taller than the room; layout then does not split the row, as an
        // image cannot be cut.
        s.image = s.image_height <= room + k_epsilon;
        return;
    }
    const std::size_t length = length_of(*in);
    // Covers a cell without text and, in a resumed row, a cell whose text was finished in an
    // earlier box.
    if (from >= length)
        return;
    const TableColumn& col = columns_[s.column];
    const char* begin = in->begin + from;
    s.text = begin;
    // A figure is set as one line whatever its width, so its integer part can end where the
    // column's fractions begin. Headers and spanning cells are set as ordinary text.
    if (col.decimal && !is_header && s.columns == 1 && from == 0) {
        if (line > room + k_epsilon)
            return;
        ParagraphLayoutImpl& l = text_impl(is_header, col.align);
        // Leaves the pieces empty for text in visual order; draw_part then draws the text with
        // line() instead.
        s.line_width = l.line_pieces(begin, in->end, s.pieces);
        s.integer_width = l.width(begin, separator_of(*in, col.decimal_separator));
        s.shown = shown_decimal;
        s.content = line;
        s.to = length;
        return;
    }
    // A line feed also rules out the short way, since it makes the text more than one line.
    if (col.align != align_justified && col.align != align_start && col.align != align_end &&
        !std::memchr(begin, '\n', static_cast<std::size_t>(in->end - begin))) {
        // Text that fits on one line is shown as one, without breaking
        // (not where its side depends on its direction: the paragraph
        // layout resolves that); its runs are measured once, here.
        ParagraphLayoutImpl& l = text_impl(is_header, col.align);
        double w = l.line_pieces(begin, in->end, s.pieces);
        // line_pieces gives -1 for text in visual order. Its width is then measured separately,
        // and the kind shown_visual makes draw_part use line(), which puts the runs in order.
        const bool visual = w < 0;
        if (visual)
            w = l.width(begin, in->end);
        if (w <= inner + k_epsilon) {
            if (line > room + k_epsilon) {
                s.pieces.clear();
                return;
            }
            s.shown = visual ? shown_visual : shown_line;
            s.line_width = w;
            s.content = line;
            s.to = length;
            return;
        }
    }
    if (!(room > 0))
        return;
    // Placed from the origin, so the positions are relative to the cell's content corner and
    // draw_part adds the real one. The height is capped because a split may pass the room of a
    // very tall box.
    const ParagraphFit fit = text_layout(is_header, col.align)
                                 .place(0, 0, inner, std::min(room, k_unbounded), begin, in->end,
                                        s.pieces);
    s.shown = shown_placed;
    s.content = fit.height;
    // consumed counts from begin, but resume offsets count from the start of the cell's text.
    s.to = from + fit.consumed;
}

// Appends one row as a part: its line of the grid and a slot for each cell that starts in it.
// resume holds an offset per cell of the row, or is null. Returns the row after the last one its
// cells reach, which layout uses to find the rows that must stay together.
unsigned TableLayoutImpl::add_row(const TableRow& row, unsigned index, unsigned count,
                                  bool is_header, const std::size_t* resume, double room)
{
    const std::size_t n = columns_.size();
    const std::size_t p = parts_.size();
    parts_.push_back(part{&row, index, is_header, false, slot_count_, slot_count_, 0, 0});
    grid_.resize((p + 1) * n, k_none);
    // Columns under a row span point to the slot of the cell above. This must come before
    // assign_columns, which counts covered_ down and overwrites it for the new cells.
    for (std::size_t c = 0; c < n; ++c)
        if (covered_[c])
            grid_[p * n + c] = cover_slot_[c];
    unsigned group_end = index + 1;
    assign_columns(row, index, count, is_header, covered_, [&](unsigned i, unsigned column) {
        const TableCell& in = row.cells[i];
        const std::size_t at = slot_count_;
        slot& s = new_slot();
        s.in = &in;
        s.index = i;
        s.column = column;
        s.columns = in.column_span;
        s.rows = in.row_span;
        // A spanning cell is as wide as its columns together, and its slot index goes into each
        // place it takes. Equal indices in neighbouring places are how draw_rules knows that no
        // rule runs between them.
        for (unsigned k = column; k < column + in.column_span; ++k) {
            s.width += widths_[k];
            grid_[p * n + k] = at;
            cover_slot_[k] = at;
        }
        group_end = std::max(group_end, index + in.row_span);
        lay_out_slot(s, is_header, resume ? resume[i] : 0, room, resume != nullptr);
    });
    // The places no cell takes are empty cells.
    for (std::size_t c = 0; c < n; ++c)
        if (grid_[p * n + c] == k_none) {
            grid_[p * n + c] = slot_count_;
            slot& s = new_slot();
            s.column = static_cast<unsigned>(c);
            s.width = widths_[c];
        }
    // Set after the empty cells were added, so that [first, last) holds them too and they get the
    // row's fill and a tag.
    parts_[p].last = slot_count_;
    return group_end;
}

// The height of a row by its own cells, with padding. Cells spanning rows are left out, as
// set_heights accounts for them, so this is a lower bound while the rows of a group are still
// being collected.
double TableLayoutImpl::base_height(std::size_t p) const
{
    const int h = parts_[p].header ? 1 : 0;
    double tallest = ascender_[h] - descender_[h];  // an empty row is one line high
    for (std::size_t s = parts_[p].first; s < parts_[p].last; ++s)
        if (slots_[s].rows == 1)
            tallest = std::max(tallest, slots_[s].content);
    return style_.padding_top + tallest + style_.padding_bottom;
}

// Gives the parts [p0, p1) their heights and their slots the height they span. The range must hold
// whole groups, since the loops read the parts a spanning cell reaches without checking that they
// exist.
void TableLayoutImpl::set_heights(std::size_t p0, std::size_t p1)
{
    for (std::size_t p = p0; p < p1; ++p)
        parts_[p].height = base_height(p);
    // A cell spanning rows taller than they are makes the last of them
    // grow.
    for (std::size_t p = p0; p < p1; ++p)
        for (std::size_t s = parts_[p].first; s < parts_[p].last; ++s) {
            slot& sl = slots_[s];
            if (sl.rows == 1)
                continue;
            const double need = style_.padding_top + sl.content + style_.padding_bottom;
            double have = 0;
            for (std::size_t q = p; q < p + sl.rows; ++q)
                have += parts_[q].height;
            // Two rows of 20 under a cell that needs 55: the second becomes 35. Parts are taken in
            // order, so later cells see this growth and add only what is still missing.
            if (need > have)
                parts_[p + sl.rows - 1].height += need - have;
        }
    // A loop of its own, because a spanning cell may make a row grow that an earlier slot also
    // covers; the sums are right only once the heights are final.
    for (std::size_t p = p0; p < p1; ++p)
        for (std::size_t s = parts_[p].first; s < parts_[p].last; ++s) {
            slot& sl = slots_[s];
            sl.span_height = 0;
            for (std::size_t q = p; q < p + sl.rows; ++q)
                sl.span_height += parts_[q].height;
        }
}

// The one path behind draw, fit, draw_from and fit_from. It checks the input, fixes the columns,
// fills parts_ with what goes into the box, and then, given a canvas, draws it. A null canvas
// returns before the drawing, so fitting and drawing decide alike.
TableFit TableLayoutImpl::layout(ICanvas* canvas, double x, double top, double width,
                                 double height, const TableRow* header, unsigned header_count,
                                 const TableRow* rows, unsigned row_count,
                                 const std::size_t* resume, unsigned resume_count)
{
    for (double v : {x, top, width, height})
        if (!std::isfinite(v))
            throw exception_invalid_value(msg_invalid_argument());
    if (width <= 0 || height <= 0)
        throw exception_invalid_value(msg_invalid_argument());
    check_rows(header, header_count);
    check_rows(rows, row_count);
    if (resume_count) {
        if (!resume || row_count == 0 || resume_count != rows[0].cell_count)
            throw exception_invalid_value(msg_table_resume_mismatch());
        for (unsigned i = 0; i < resume_count; ++i) {
            const TableCell& c = rows[0].cells[i];
            const std::size_t at = resume[i];
            // An offset must lie within the text and not on a continuation byte (10xxxxxx), which
            // would start the text inside a UTF-8 character. An image has no offset but 0, and a
            // row with row spans cannot have been split.
            if (at > length_of(c) || (at && c.image) || c.row_span > 1 ||
                (at < length_of(c) && (static_cast<unsigned char>(c.begin[at]) & 0xc0) == 0x80))
                throw exception_invalid_value(msg_table_resume_mismatch());
        }
    } else {
        // From here on a non-null resume alone means that the first row is continued.
        resume = nullptr;
    }
    measure_columns(width, header, header_count, rows, row_count);
    const std::size_t n = columns_.size();
    colx_.resize(n + 1);
    colx_[0] = x;
    table_right_ = x + width;
    for (std::size_t c = 0; c < n; ++c)
        colx_[c + 1] = colx_[c] + widths_[c];
    truncate(0, 0);
    resume_.clear();
    TableFit fit;

    // The whole box is laid out before anything is drawn: the header rows,
    // then groups of rows (a row, or the rows row spans join) while they
    // fit; with split_rows the row that does not fit sets what fits of it.
    for (unsigned r = 0; r < header_count; ++r)
        add_row(header[r], r, header_count, true, nullptr, k_unbounded);
    set_heights(0, parts_.size());
    double used = 0;
    // down is the distance from the table's top to the part's top, independent of the direction of
    // y; draw_part and draw_rules turn it into a coordinate.
    for (part& p : parts_) {
        p.down = used;
        used += p.height;
    }
    const std::size_t header_end = parts_.size();
    unsigned r = 0;
    while (r < row_count) {
        // Where this group starts, for truncate to go back to if the group does not fit.
        const std::size_t p0 = parts_.size(), s0 = slot_count_;
        unsigned group_end = r + 1;
        // The rows of a group are laid out while they fit (rows grow, they
        // never shrink): the look-ahead ends at the bottom of the box.
        double total = 0;
        // group_end moves on as add_row finds row spans: if row r spans 2 rows and the next one
        // has a cell spanning 3, four rows form the group. The offsets apply to the first row of
        // the call alone.
        for (unsigned q = r; q < group_end && used + total <= height + k_epsilon; ++q) {
            group_end = std::max(group_end, add_row(rows[q], q, row_count, false,
                                                    q == 0 ? resume : nullptr, k_unbounded));
            total += base_height(parts_.size() - 1);
        }
        // If this holds, the loop above ran to the end of the group, as set_heights requires. The
        // sum is then taken again, because spanning cells may have made rows grow past the box.
        if (used + total <= height + k_epsilon) {
            set_heights(p0, parts_.size());
            total = 0;
            for (std::size_t p = p0; p < parts_.size(); ++p)
                total += parts_[p].height;
        }
        if (used + total <= height + k_epsilon) {
            for (std::size_t p = p0; p < parts_.size(); ++p) {
                parts_[p].down = used;
                used += parts_[p].height;
            }
            r = group_end;
            continue;
        }
        truncate(p0, s0);
        // Rows joined by row spans are not split. Further down they are left for the next box; at
        // the start of a call they throw, since coming back with no rows set could make the caller
        // repeat the same call.
        if (group_end - r > 1) {
            if (r == 0)
                throw exception_invalid_value(msg_table_group_too_tall(row_name(false, r)));
            break;
        }
        // What the row's content may take: the height left, less the padding and the line of the
        // note. Below one line of body text a split would set nothing.
        const double line = ascender_[0] - descender_[0];
        const double room = height - used - style_.padding_top - style_.padding_bottom -
                            continued_height_;
        if (!style_.split_rows || room < line - k_epsilon)
            break;
        // Laid out a second time, now limited to the room; the full layout was dropped by
        // truncate.
        add_row(rows[r], r, row_count, false, r == 0 ? resume : nullptr, room);
        // A split sets something of the row (every image of it among that)
        // and leaves some text for the next box.
        bool progress = false, rest = false, images = true;
        for (std::size_t s = parts_[p0].first; s < parts_[p0].last; ++s) {
            const slot& sl = slots_[s];
            if (!sl.in)
                continue;
            // Images of a resumed row were drawn in the box where the row began, so they do not
            // count against a further split.
            if (sl.in->image && !(r == 0 && resume))
                images = images && sl.image;
            progress = progress || sl.to > sl.from || sl.image;
            rest = rest || sl.to < length_of(*sl.in);
        }
        // Without progress the next box would face the same text, without a rest there is nothing
        // to resume, and an image left out would be lost, as resumed rows skip images.
        if (!progress || !rest || !images) {
            truncate(p0, s0);
            break;
        }
        set_heights(p0, p0 + 1);
        part& p = parts_[p0];
        p.split = true;
        // Added after set_heights, so the slots' span heights do not contain the note's line: cell
        // fills end above it, while rules and frame enclose it.
        p.height += continued_height_;
        p.down = used;
        used += p.height;
        fit.split = true;
        // One offset per cell as passed in, also for those beyond the last column, since a resumed
        // call compares the counts. Finished texts get their length: cells with 40 of 40 bytes
        // set, 512 of 900, and an image give {40, 512, 0}.
        resume_.assign(rows[r].cell_count, 0);
        for (std::size_t s = p.first; s < p.last; ++s)
            if (slots_[s].in && !slots_[s].in->image)
                resume_[slots_[s].index] = slots_[s].to;
        // Points into a member that the next layout call clears, a mere fit included.
        fit.resume = resume_.data();
        fit.resume_count = static_cast<unsigned>(resume_.size());
        break;
    }
    // The split row is not counted, so a caller goes on with rows + fit.rows, whose first row is
    // the one the offsets belong to.
    fit.rows = r;
    fit.complete = r == row_count;
    const bool set = row_count == 0 || r > 0 || fit.split;
    if (set && row_count)
        fit.height = used;
    if (!canvas)
        return fit;
    canvas->state_save();
    canvas->color_space("f", cs_gray);
    // fill_rgb_ mirrors the canvas's fill colour space for fill_with and must agree with the line
    // above.
    fill_rgb_ = false;
    struct restore {
        ICanvas* c;
        ~restore() noexcept(false)
        {
            // Restores the state on each normal return below. While an exception passes through,
            // it does nothing, because a second one thrown from here would end the program; the
            // destructor is noexcept(false) for the same reason.
            if (c && !std::uncaught_exceptions())
                c->state_restore();
        }
    } restore_state{canvas};
    const bool tag = tagged_;
    // A call without rows ends a table: if an earlier box left its TBody and Table open, they are
    // closed here.
    if (row_count == 0) {
        if (tag && table_open_) {
            canvas->tag_close();  // TBody
            canvas->tag_close();  // Table
            table_open_ = false;
        }
        return fit;
    }
    if (!set)
        return fit;
    // Tagged: the first box's header rows are the THead; a later box
    // repeats them for the eye only.
    const bool header_tagged = tag && !table_open_;
    // header_tagged was read before table_open_ changes here; it also tells below that this is the
    // first box, where TBody is opened.
    if (tag && !table_open_) {
        canvas->tag_open("Table");
        table_open_ = true;
        if (header_count)
            canvas->tag_open("THead");
    } else if (tag && header_count) {
        canvas->artifact_open("type=Pagination");
    }
    for (std::size_t p = 0; p < header_end; ++p)
        draw_part(*canvas, p, header_tagged, top);
    if (tag && header_count) {
        if (header_tagged)
            canvas->tag_close();
        else
            canvas->artifact_close();
    }
    if (header_tagged)
        canvas->tag_open("TBody");
    for (std::size_t p = header_end; p < parts_.size(); ++p)
        draw_part(*canvas, p, tag, top);
    // An incomplete table keeps TBody and Table open, so the rows of the next box go into the same
    // structure elements.
    if (tag && fit.complete) {
        canvas->tag_close();  // TBody
        canvas->tag_close();  // Table
        table_open_ = false;
    }
    // The rules are layout, not content.
    if (tag)
        canvas->artifact_open("type=Layout");
    // Works like the guard above. Declared later, it is destroyed first, so the artifact is closed
    // before the canvas state is restored.
    struct close_artifact {
        ICanvas* c;
        ~close_artifact() noexcept(false)
        {
            if (c && !std::uncaught_exceptions())
                c->artifact_close();
        }
    } rules_artifact{tag ? canvas : nullptr};
    draw_rules(*canvas, x, top, width, used, header_end);
    return fit;
}

// Sets the fill to color if it has one, else to the gray g, and switches the colour space only
// when the kind changes. Fill colours set elsewhere between these calls would have to keep
// fill_rgb_ in step.
void TableLayoutImpl::fill_with(ICanvas& canvas, double g, const TableColor& color)
{
    if (color.red >= 0) {
        if (!fill_rgb_)
            canvas.color_space("f", cs_rgb);
        fill_rgb_ = true;
        canvas.color("f", color.red, color.green, color.blue);
        return;
    }
    if (fill_rgb_)
        canvas.color_space("f", cs_gray);
    fill_rgb_ = false;
    canvas.color("f", g);
}

// Draws one part: fills first, then each cell's content inside its tag, then the note of a split
// row. With tag false, as for a repeated header, no tags are opened here, as the caller's artifact
// encloses the whole part.
void TableLayoutImpl::draw_part(ICanvas& canvas, std::size_t index, bool tag, double top)
{
    const part& p = parts_[index];
    const std::size_t n = columns_.size();
    const double sign = topdown_ ? -1 : 1;
    const int h = p.header ? 1 : 0;
    // With y upwards, top 700 and down 30 give 670; with topdown, top 100 and down 30 give 130.
    const double row_top = top - sign * p.down;
    double row_gray = -1;
    TableColor row_color;
    if (p.header) {
        row_gray = style_.header_fill;
        row_color = style_.header_fill_color;
    } else if (p.index % 2 == 1) {
        row_gray = style_.stripe_fill;
        row_color = style_.stripe_fill_color;
    }
    // The slots that start in this part, left to right.
    auto starts = [&](std::size_t c) {
        const std::size_t s = grid_[index * n + c];
        // Null for a place held by a cell from above or by one that began further left, so a
        // spanning cell is filled, tagged and drawn once.
        return s >= p.first && s < p.last && slots_[s].column == c ? &slots_[s] : nullptr;
    };
    // Fills first, the row's then its cells', under the text; a cell's
    // covers all it spans.
    bool decoration = false;
    for (std::size_t c = 0; c < n; ++c) {
        const slot* s = starts(c);
        if (!s)
            continue;
        double g = row_gray;
        TableColor color = row_color;
        // The order is the cell's colour, the cell's gray, the row's colour, the row's gray. A
        // cell's gray has to clear the row's colour, because fill_with prefers a colour to a gray.
        if (s->in && s->in->fill_color.red >= 0) {
            color = s->in->fill_color;
        } else if (s->in && s->in->fill >= 0) {
            g = s->in->fill;
            color = TableColor();
        }
        if (g < 0 && color.red < 0)
            continue;
        // Opened with the first fill, so that a part without fills gets no empty artifact.
        if (tag && !decoration) {
            canvas.artifact_open("type=Layout");
            decoration = true;
        }
        fill_with(canvas, g, color);
        // The rectangle is given by its lower edge when y goes up and by its upper edge with
        // topdown; either way it covers the cell from row_top down.
        canvas.rectangle(colx_[c], topdown_ ? row_top : row_top - s->span_height, s->width,
                         s->span_height);
        canvas.path_paint("f");
    }
    if (decoration)
        canvas.artifact_close();
    if (tag)
        canvas.tag_open("TR");
    // The fills leave their own colour behind, so the text colour is set once, before the first
    // cell with text.
    bool black = false;
    std::string options;
    for (std::size_t c = 0; c < n; ++c) {
        const slot* s = starts(c);
        if (!s)
            continue;
        const double left = colx_[c];
        if (tag) {
            if (s->columns == 1 && s->rows == 1) {
                canvas.tag_open(p.header ? "TH" : "TD", p.header ? "scope=Column" : nullptr);
            } else {
                // Options are joined by semicolons: a header cell over two columns gets
                // "scope=Column;colspan=2".
                options = p.header ? "scope=Column" : "";
                if (s->columns > 1)
                    options += (options.empty() ? "colspan=" : ";colspan=") +
                               std::to_string(s->columns);
                if (s->rows > 1)
                    options += (options.empty() ? "rowspan=" : ";rowspan=") +
                               std::to_string(s->rows);
                canvas.tag_open(p.header ? "TH" : "TD", options.c_str());
            }
        }
        const TableColumn& col = columns_[c];
        const double text_top = row_top - sign * style_.padding_top;
        const double inner = s->width - style_.padding_left - style_.padding_right;
        if (s->image) {
            const double align_x = col.align == align_right || col.align == align_end ? 1
                                   : col.align == align_center                     ? 0.5
                                                                                   : 0;
            if (tag) {
                canvas.tag_open("Figure");
                if (s->in->image_alt && *s->in->image_alt)
                    canvas.tag_set("alt", s->in->image_alt);
            }
            // The box has the full inner width but the height already scaled, so an image narrowed
            // by its height limit is moved sideways by align_x.
            draw_image_in_box(canvas, s->in->image, left + style_.padding_left,
                              topdown_ ? text_top : text_top - s->image_height, inner,
                              s->image_height, image_box_fit, align_x, 0);
            if (tag)
                canvas.tag_close();
        }
        if (s->shown != shown_none && !black) {
            fill_with(canvas, 0, TableColor());
            black = true;
        }
        IParagraphLayout& l = text_layout(p.header, col.align);
        const double baseline = text_top - sign * ascender_[h];
        auto show_pieces = [&](double base) {
            for (const ParagraphPiece& piece : s->pieces) {
                canvas.text_font(piece.font);
                canvas.text(base + piece.x, baseline, s->text + piece.begin,
                            s->text + piece.end);
            }
        };
        switch (s->shown) {
        case shown_none:
            break;
        case shown_decimal: {
            // Where the separators of the column stand. A cell at 100 that is 80 wide, with right
            // padding of 4 and a widest fraction of 15, gives 161; a figure with an integer part
            // of 22 starts at 139.
            const double right = left + s->width - style_.padding_right - fraction_[c];
            if (s->pieces.empty())
                l.line(canvas, right - s->integer_width, baseline, s->text, s->in->end);
            else
                show_pieces(right - s->integer_width);
            break;
        }
        case shown_line:
        case shown_visual: {
            // Justified, start and end alignment do not occur here, since lay_out_slot leaves them
            // to the paragraph layout; what remains is left, with no shift.
            const double shift = col.align == align_right    ? inner - s->line_width
                                 : col.align == align_center ? (inner - s->line_width) / 2
                                                             : 0;
            const double base = left + style_.padding_left + shift;
            if (s->shown == shown_visual)
                l.line(canvas, base, baseline, s->text, s->in->end);
            else
                show_pieces(base);
            break;
        }
        case shown_placed:
            for (const ParagraphPiece& piece : s->pieces) {
                canvas.text_font(piece.font);
                const double px = left + style_.padding_left + piece.x;
                // y is added without sign, unlike down above: the paragraph layout gave its
                // positions in the document's own direction.
                canvas.text(px, text_top + piece.y, s->text + piece.begin, s->text + piece.end);
                if (piece.hyphen) {
                    // The placed piece carries its hyphen as a flag, not as text. A line made of a
                    // soft hyphen alone is drawn at the piece's end, so that the paragraph layout
                    // shows it as a hyphen in a suitable font.
                    const double w = l.width(s->text + piece.begin, s->text + piece.end);
                    l.line(canvas, px + w, text_top + piece.y, k_soft_hyphen, k_soft_hyphen + 2);
                }
            }
            break;
        }
        if (tag)
            canvas.tag_close();
    }
    if (tag)
        canvas.tag_close();
    if (p.split && !continued_.empty()) {
        // On its own line at the bottom of the part, ending at the right
        // padding.
        if (tag)
            canvas.artifact_open("type=Pagination");
        fill_with(canvas, 0, TableColor());
        // The baseline lies above the bottom padding by the depth of the descender: a part at 100
        // that is 60 high, with padding of 3 and a descender of -4, gives 153.
        const double down = p.down + p.height - style_.padding_bottom + descender_[0];
        text_layout(false, align_left)
            .line(canvas, table_right_ - style_.padding_right - continued_width_,
                  top - sign * down, continued_.data(), continued_.data() + continued_.size());
        if (tag)
            canvas.artifact_close();
    }
}

// Strokes the segments as one path with one width and colour.
void TableLayoutImpl::stroke(ICanvas& canvas, double width, const TableColor& color,
                             const std::vector<segment>& segments)
{
    if (segments.empty())
        return;
    // A colour of its own is set inside a saved state, so that the rules
    // without one keep the canvas's stroking colour.
    const bool colored = color.red >= 0;
    if (colored) {
        canvas.state_save();
        canvas.color_space("s", cs_rgb);
        canvas.color("s", color.red, color.green, color.blue);
    }
    canvas.line_width(width);
    for (const segment& s : segments) {
        canvas.move_to(s.x0, s.y0);
        canvas.line_to(s.x1, s.y1);
    }
    canvas.path_paint("s");
    if (colored)
        canvas.state_restore();
}

// Draws the row and header rules, the column rules, the frame and last the cells' own borders,
// which therefore lie on top. It changes the canvas's line cap and width and leaves them so; the
// state saved by layout brings back the old ones.
void TableLayoutImpl::draw_rules(ICanvas& canvas, double x, double top, double width,
                                 double used, std::size_t header_end)
{
    const std::size_t n = columns_.size();
    const std::size_t count = parts_.size();
    const double sign = topdown_ ? -1 : 1;
    auto y_at = [&](double down) { return top - sign * down; };
    // The table's outer edges are the box's: its left and its width.
    auto x_at = [&](std::size_t c) { return c == 0 ? x : c == n ? x + width : colx_[c]; };
    auto at = [&](std::size_t p, std::size_t c) -> const TableCell* {
        return slots_[grid_[p * n + c]].in;
    };
    auto bottom = [&](std::size_t p) { return parts_[p].down + parts_[p].height; };
    // The rules: between rows (heavier below the header), between columns,
    // and the frame; projecting caps make the ends meet the frame's
    // corners. None runs through a spanning cell or where a cell's border
    // takes its place.
    canvas.line_cap(2);
    // Pass 0 draws the row rules and pass 1 the header rule, as these differ in width and colour.
    for (int pass = 0; pass < 2; ++pass) {
        const double w = pass ? style_.header_rule : style_.row_rule;
        if (w <= 0 || (pass && header_end == 0))
            continue;
        segments_.clear();
        for (std::size_t i = 0; i + 1 < count; ++i) {
            const bool below_header =
                i + 1 == header_end && style_.header_rule > 0 && header_end > 0;
            // Each boundary belongs to one pass. Without a header rule the one below the header is
            // an ordinary row rule.
            if (below_header != (pass == 1))
                continue;
            auto drawn = [&](std::size_t c) {
                const TableCell* above = at(i, c);
                const TableCell* below = at(i + 1, c);
                // The same slot above and below means a cell spans this boundary. A border of
                // width 0 passes the test with >= 0 and so removes the rule, though nothing is
                // drawn in its place.
                return grid_[i * n + c] != grid_[(i + 1) * n + c] &&
                       !(above && above->border_bottom.width >= 0) &&
                       !(below && below->border_top.width >= 0);
            };
            const double y = y_at(bottom(i));
            for_each_run(n, drawn, [&](std::size_t from, std::size_t to) {
                segments_.push_back(segment{x_at(from), y, x_at(to), y});
            });
        }
        stroke(canvas, w, pass ? style_.header_rule_color : style_.row_rule_color, segments_);
    }
    if (style_.column_rule > 0 && n > 1) {
        segments_.clear();
        for (std::size_t c = 0; c + 1 < n; ++c) {
            auto drawn = [&](std::size_t p) {
                const TableCell* left = at(p, c);
                const TableCell* right = at(p, c + 1);
                // The same test sideways: a cell spanning columns has one slot in both places.
                return grid_[p * n + c] != grid_[p * n + c + 1] &&
                       !(left && left->border_right.width >= 0) &&
                       !(right && right->border_left.width >= 0);
            };
            for_each_run(count, drawn, [&](std::size_t from, std::size_t to) {
                segments_.push_back(segment{colx_[c + 1], y_at(from ? parts_[from].down : 0),
                                            colx_[c + 1], y_at(bottom(to - 1))});
            });
        }
        stroke(canvas, style_.column_rule, style_.column_rule_color, segments_);
    }
    if (style_.frame > 0) {
        const bool colored = style_.frame_color.red >= 0;
        if (colored) {
            canvas.state_save();
            canvas.color_space("s", cs_rgb);
            canvas.color("s", style_.frame_color.red, style_.frame_color.green,
                         style_.frame_color.blue);
        }
        canvas.line_width(style_.frame);
        canvas.rectangle(x, topdown_ ? top : top - used, width, used);
        canvas.path_paint("s");
        if (colored)
            canvas.state_restore();
    }
    // The cells' borders, over the rules. Of two borders on one edge the
    // wider is drawn, the right or lower cell's on a tie.
    for (std::size_t p = 0; p < count; ++p)
        for (std::size_t i = parts_[p].first; i < parts_[p].last; ++i) {
            const slot& s = slots_[i];
            if (!s.in)
                continue;
            // The cell's last part and the column after it, so that a spanning cell's borders run
            // around its whole area.
            const std::size_t last = p + s.rows - 1;
            const std::size_t end = s.column + s.columns;
            const double y0 = y_at(parts_[p].down), y1 = y_at(bottom(last));
            const double x0 = x_at(s.column), x1 = x_at(end);
            const TableBorder& t = s.in->border_top;
            const TableBorder& r = s.in->border_right;
            const TableBorder& b = s.in->border_bottom;
            const TableBorder& l = s.in->border_left;
            const TableCell* above = p > 0 ? at(p - 1, s.column) : nullptr;
            const TableCell* below = last + 1 < count ? at(last + 1, s.column) : nullptr;
            const TableCell* before = s.column > 0 ? at(p, s.column - 1) : nullptr;
            const TableCell* after = end < n ? at(p, end) : nullptr;
            // An end on the table's outer edge stops at the frame's outer
            // edge instead of projecting past it.
            auto inset = [&](double w, bool outer) {
                // A projecting cap reaches half the line's width past its end, and the frame
                // reaches half its own width outwards. For a border of 3 and a frame of 1 the end
                // is drawn in by 1, and the cap then stops at 0.5, where the frame does. A border
                // thinner than the frame needs no inset.
                return outer && style_.frame > 0 ? std::max(0.0, (w - style_.frame) / 2) : 0;
            };
            auto across = [&](const TableBorder& border, bool beaten, double y) {
                if (border.width <= 0 || beaten)
                    return;
                segments_.assign(1, segment{x0 + inset(border.width, s.column == 0), y,
                                            x1 - inset(border.width, end == n), y});
                stroke(canvas, border.width, border.color, segments_);
            };
            auto down = [&](const TableBorder& border, bool beaten, double x) {
                if (border.width <= 0 || beaten)
                    return;
                segments_.assign(1, segment{x, y0 - sign * inset(border.width, p == 0), x,
                                            y1 + sign * inset(border.width, last + 1 == count)});
                stroke(canvas, border.width, border.color, segments_);
            };
            // Both cells at an edge make this comparison, each from its own side. Strict for top
            // and left, not strict for right and bottom, it lets just one of two equal borders
            // through: with 1 on both sides the right cell's left border is drawn.
            across(t, above && above->border_bottom.width > t.width, y0);
            down(r, after && after->border_left.width >= r.width, x1);
            across(b, below && below->border_top.width >= b.width, y1);
            down(l, before && before->border_right.width > l.width, x0);
        }
}

TableFit TableLayoutImpl::draw(ICanvas& canvas, double x, double top, double width,
                               double height, const TableRow* header, unsigned header_count,
                               const TableRow* rows, unsigned row_count)
{
    return layout(&canvas, x, top, width, height, header, header_count, rows, row_count, nullptr,
                  0);
}

TableFit TableLayoutImpl::fit(double width, double height, const TableRow* header,
                              unsigned header_count, const TableRow* rows, unsigned row_count)
{
    // Uses the same state as draw, so it replaces the parts and the resume offsets of the last
    // layout, but it does not touch the tags.
    return layout(nullptr, 0, 0, width, height, header, header_count, rows, row_count, nullptr,
                  0);
}

// Continues a split row: rows must begin with that row, and resume holds one byte offset for each
// of its cells, as an earlier fit reported them.
TableFit TableLayoutImpl::draw_from(ICanvas& canvas, double x, double top, double width,
                                    double height, const TableRow* header,
                                    unsigned header_count, const TableRow* rows,
                                    unsigned row_count, const std::size_t* resume,
                                    unsigned resume_count)
{
    return layout(&canvas, x, top, width, height, header, header_count, rows, row_count, resume,
                  resume_count);
}

TableFit TableLayoutImpl::fit_from(double width, double height, const TableRow* header,
                                   unsigned header_count, const TableRow* rows,
                                   unsigned row_count, const std::size_t* resume,
                                   unsigned resume_count)
{
    return layout(nullptr, 0, 0, width, height, header, header_count, rows, row_count, resume,
                  resume_count);
}

}  // namespace pdf

// Accepts only documents of this library's own implementation; another IDocument is refused as an
// invalid argument. The paragraph layouts inside keep a reference to the document, so it must
// outlive the table layout.
std::unique_ptr<ITableLayout> create_table_layout(IDocument& doc, const TableStyle& style)
{
    auto* impl = dynamic_cast<pdf::DocWriterImpl*>(&doc);
    if (!impl)
        throw exception_invalid_value(msg_invalid_argument());
    return std::unique_ptr<ITableLayout>(new pdf::TableLayoutImpl(*impl, style));
}

}  // namespace kest
