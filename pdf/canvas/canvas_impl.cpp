/*
 * Turns drawing calls into PDF content operators on the canvas's own stream and keeps the graphics
 * state, the open path and the resource list in step with what is written. Parameters such as line
 * width, dash, font and alpha are only stored in the state stack at first; commit writes them
 * before the next path, text or q. Matrices and path segments go out at once. move_to or rectangle
 * opens a path and path_paint ends it. With a structure tree set, content_start and content_end
 * mark the drawn content. Text, color and image calls pass to helper functions that work on the
 * same stream and state.
 */
#include "pdf/canvas/canvas_impl.h"

#include "foundation/messages.h"
#include "foundation/warnings.h"
#include "pdf/canvas/arc_points.h"
#include "pdf/canvas/canvas_color.h"
#include "pdf/canvas/canvas_image.h"
#include "pdf/canvas/canvas_text.h"
#include "pdf/canvas/document_fonts.h"
#include "pdf/objects/pdfa_conformance.h"
#include "resources/color/color_space.h"

#include <cmath>
#include <cstring>
#include <string>

namespace kest {
namespace pdf {

namespace {

// Non-finite numbers have no PDF syntax: the number writer would write
// nothing and leave the operator short of an operand.
template <class... D>
void require_finite(D... v)
{
    // The fold covers the whole argument list, so a caller passes all operands of an operator
    // together and a bad one is found before the first is written.
    if (!(std::isfinite(v) && ...))
        throw exception_invalid_value(msg_invalid_argument());
}

// The literal, not the exact 4 (sqrt 2 - 1) / 3.
const double k_circle_kappa = 0.5522847498;

// Paint command letters as bits.
enum paint_bits : unsigned {
    // The four low bits index k_paint_ops directly, so their values and the table's order belong
    // together. The clip bits lie above them and are masked off before the lookup.
    paint_fill = 1,
    paint_fill_even_odd = 2,
    paint_stroke = 4,
    paint_close = 8,
    paint_clip = 16,
    paint_clip_even_odd = 32,
};

// The painting operator for each combination of the bits above. Fill
// closes open subpaths by itself (PDF Reference 4.4.2), so close-and-fill
// is plain fill. Both fill rules at once name no operator: the path ends
// unpainted.
const ContentOp k_paint_ops[16] = {
    op_n,       // none
    op_f,       // f
    op_f_star,  // F
    op_n,       // f F
    op_S,       // s
    op_B,       // f s
    op_B_star,  // F s
    op_n,       // f F s
    op_n,       // c
    op_f,       // c f
    op_f_star,  // c F
    op_n,       // c f F
    op_s,       // c s
    op_b,       // c f s
    op_b_star,  // c F s
    op_n,       // c f F s
};

}  // namespace

namespace {

// "Invalid argument.", with the selector named in its cause.
[[noreturn]] void bad_selector(const char* selector)
{
    // At most a few characters of the caller's text go into the message.
    std::string shown = selector ? std::string(selector, ::strnlen(selector, 16)) : "(null)";
    const exception_invalid_value cause(msg_bad_side_selector(shown));
    throw exception_invalid_value(msg_invalid_argument(), &cause);
}

}  // namespace

// Letters add up as bits: "sF" gives 3, "ss" gives 1, and "sfx" gives 3 because the third
// character is not looked at.
unsigned parse_stroke_fill(const char* selector)
{
    unsigned bits = 0;
    if (selector) {
        // Testing the terminator as well as the count keeps a one-letter selector from being read
        // past its end.
        for (int i = 0; i < 2 && selector[i]; ++i) {
            switch (selector[i]) {
                case 's':
                case 'S':
                    bits |= select_stroke;
                    break;
                case 'f':
                case 'F':
                    bits |= select_fill;
                    break;
                default:
                    bad_selector(selector);
            }
        }
    }
    // Reached with no bits for a null or an empty selector, since an unknown letter has already
    // thrown.
    if (!bits)
        bad_selector(selector);
    return bits;
}

// Members are initialized in the order the class declares them, not in the order written here.
// gstates_ and fmt_ both use the stream's formatter, so stream_ must stay declared before them.
CanvasImpl::CanvasImpl(IDocServices& doc)
    : doc_(doc),
      stream_(doc.create_content_stream()),
      gstates_(doc, stream_->stream_formatter()),
      fmt_(&stream_->stream_formatter())
{
    // The number and string limits are taken from the document here, at construction, before any
    // operator is written.
    fmt_->set_decimals(doc.decimals());
    fmt_->set_pdfa1_limits(doc.pdfa().part() == 1);
    fmt_->set_max_string(doc.pdfa().max_string());
    set_target(stream_.get());
}

CanvasImpl::~CanvasImpl() = default;

// A call creates the list even if nothing is then added. Code that only wants to know whether
// resources were recorded uses resource_list(), which stays null until then.
ResourceList& CanvasImpl::resources()
{
    if (!resources_)
        resources_ = std::make_shared<ResourceList>();
    return *resources_;
}

// Reached through commit() when something is pending. The state stack writes its plain parameters
// itself and returns the id of an ExtGState to select, or 0 when none is needed.
void CanvasImpl::commit_pending()
{
    int id = gstates_.commit();
    if (id) {
        resources().add_ext_gstate(id);
        // The operator is checked before its name operand, so that a refusal leaves no stray
        // operand in the stream.
        fmt_->check_operator(op_gs);
        fmt_->resource_name("gs", static_cast<std::uint32_t>(id));
        fmt_->write_operator(op_gs);
    }
}

void CanvasImpl::state_save()
{
    // Checked before anything happens: a refused "q " must leave neither
    // pending state written nor an extra state on the stack, or a later
    // restore would write a "Q " that matches nothing.
    fmt_->check_operator(op_q);
    check_q_depth("a state_save");
    // Pending parameters go out before q. A line width set before the save then belongs to the
    // outer state and still holds after the matching Q; written after q, it would be undone by
    // that Q.
    commit();
    gstates_.save();
    fmt_->write_operator(op_q);
}

void CanvasImpl::check_q_depth(const char* what) const
{
    // depth() counts the page's own state too. A limit of every PDF/A
    // level (ISO 19005-1, 6.1.12; 19005-2, 6.1.13).
    const PdfaConformance& pdfa = doc_.pdfa();
    // Depth is 1 with nothing saved, hence "greater than" and not "at least". With the limit of
    // 28, the 28th save is made at depth 28 and passes; the 29th is tried at depth 29 and is
    // refused.
    if (pdfa.on() && gstates_.depth() > k_pdfa1_max_q_depth)
        throw exception_invalid_operation(msg_pdfa_forbids(
            pdfa.part(),
            std::string("graphics states nested deeper than 28 (") + what + " at depth 28)"));
}

// Does nothing unless the formatter has the PDF/A-1 limits. A value exactly at the limit passes,
// and so would a NaN, which compares false; callers therefore run require_finite first.
void CanvasImpl::check_numbers(const double* v, int n, const char* what) const
{
    if (!fmt_->pdfa1_limits())
        return;
    for (int i = 0; i < n; ++i)
        if (std::fabs(v[i]) > k_pdfa1_max_real)
            pdfa1_number_refused(what, v[i]);
}

void CanvasImpl::state_restore()
{
    // Depth 1 is the canvas's own first state, which no q opened, so there is nothing for a Q to
    // match.
    if (gstates_.depth() == 1)
        throw exception_invalid_operation(msg_no_state_to_restore());
    // Checked before the stack is popped, so a refused Q leaves the stack and the stream agreeing.
    // Pending parameters are not committed here: Q would undo them at once.
    fmt_->check_operator(op_Q);
    gstates_.restore();
    fmt_->write_operator(op_Q);
}

// Written immediately and not held as pending state. The six numbers map x to a*x + c*y + e and y
// to b*x + d*y + f. The other matrix methods come through here, so this check also catches a sine
// or tangent that is not finite.
void CanvasImpl::transform(double a, double b, double c, double d, double e, double f)
{
    require_finite(a, b, c, d, e, f);
    const double m[6] = {a, b, c, d, e, f};
    fmt_->write_operation(op_cm, m, 6);
}

void CanvasImpl::translate(double tx, double ty)
{
    transform(1, 0, 0, 1, tx, ty);
}

void CanvasImpl::scale(double sx, double sy)
{
    transform(sx, 0, 0, sy, 0, 0);
}

// The angle is in radians. A quarter turn gives c near 0 and s = 1, so the point (1, 0) goes to
// (0, 1).
void CanvasImpl::rotate(double angle)
{
    double c = std::cos(angle);
    double s = std::sin(angle);
    transform(c, s, -s, c, 0, 0);
}

// alpha tilts the x axis and beta the y axis, both in radians. With alpha at pi/4 and beta 0, the
// point (1, 0) goes to (1, 1).
void CanvasImpl::skew(double alpha, double beta)
{
    transform(1, std::tan(alpha), std::tan(beta), 1, 0, 0);
}

// Only stored here; the operator follows at the next commit. Checking now makes the error appear
// at the call that caused it, not at some later drawing call.
void CanvasImpl::line_width(double width)
{
    require_finite(width);
    check_numbers(&width, 1, "a line width");
    gstates_.current().set_line_width(width);
}

void CanvasImpl::line_dash(const unsigned* array, unsigned count, unsigned phase)
{
    // A null array is accepted with count 0: that is the empty dash array, which in PDF means a
    // solid line.
    if (!array && count)
        throw exception_invalid_value(msg_null_pointer());
    // Refused here rather than when the pending dash is written.
    if (fmt_->pdfa1_limits()) {
        if (count > k_pdfa1_max_array)
            throw exception_invalid_operation(msg_pdfa_forbids(
                1, "arrays of more than 8191 elements (a dash array of " + std::to_string(count) + ")"));
        for (unsigned i = 0; i < count; ++i)
            if (array[i] > k_pdfa1_max_real)
                pdfa1_number_refused("a dash length", array[i]);
        if (phase > k_pdfa1_max_real)
            pdfa1_number_refused("a dash phase", phase);
    }
    gstates_.current().set_dash(array, count, phase);
}

void CanvasImpl::line_miter_limit(double limit)
{
    require_finite(limit);
    check_numbers(&limit, 1, "a miter limit");
    gstates_.current().set_miter_limit(limit);
}

void CanvasImpl::line_cap(int style)
{
    gstates_.current().set_line_cap(style);
}

void CanvasImpl::line_join(int style)
{
    gstates_.current().set_line_join(style);
}

// The first call opens the path; further calls before path_paint only start another subpath.
// content_start comes first, so that if it throws, the path is not marked open and no state has
// been written.
void CanvasImpl::move_to(double x, double y)
{
    require_finite(x, y);
    if (!path_open_) {
        content_start(content_vector);
        path_open_ = true;
        // This must come before the m operator, because PDF allows no graphics state operators
        // between the start of a path and its painting.
        commit();
    }
    const double v[2] = {x, y};
    fmt_->write_operation(op_m, v, 2);
    // Both points are kept here because the stream cannot be asked for them: path_close returns to
    // the start point, and arc_to begins at the current point.
    path_start_[0] = current_point_[0] = x;
    path_start_[1] = current_point_[1] = y;
}

void CanvasImpl::line_to(double x, double y)
{
    require_finite(x, y);
    const double v[2] = {x, y};
    fmt_->write_operation(op_l, v, 2);
    current_point_[0] = x;
    current_point_[1] = y;
}

void CanvasImpl::rectangle(double x, double y, double width, double height)
{
    require_finite(x, y, width, height);
    if (!path_open_) {
        content_start(content_vector);
        path_open_ = true;
        commit();
    }
    const double v[4] = {x, y, width, height};
    fmt_->write_operation(op_re, v, 4);
    // The re operator closes its own subpath, which leaves the current point at the corner x, y.
    path_start_[0] = current_point_[0] = x;
    path_start_[1] = current_point_[1] = y;
}

// Draws four quarter curves from the leftmost point by way of y + r, x + r and y - r back to the
// start. With the center at 0, 0 and r = 100, k is about 55.23, so the first curve has control
// points (-100, 55.23) and (-55.23, 100) and ends at (0, 100). No h is written; close the path in
// path_paint if it needs a join there.
void CanvasImpl::circle(double x, double y, double r)
{
    require_finite(x, y, r);
    // Every point checked before the first is written.
    const double extremes[4] = {x - r, x + r, y - r, y + r};
    // The factor for k is below 1, so the control points lie within the same box and these four
    // values stand for all coordinates of the circle.
    check_numbers(extremes, 4);
    double k = k_circle_kappa * r;
    move_to(x - r, y);
    bezier_to(x - r, y + k, x - k, y + r, x, y + r);
    bezier_to(x + k, y + r, x + r, y + k, x + r, y);
    bezier_to(x + r, y - k, x + k, y - r, x, y - r);
    bezier_to(x - k, y - r, x - r, y - k, x - r, y);
}

void CanvasImpl::bezier_to(double x1, double y1, double x2, double y2, double x3, double y3)
{
    require_finite(x1, y1, x2, y2, x3, y3);
    const double v[6] = {x1, y1, x2, y2, x3, y3};
    fmt_->write_operation(op_c, v, 6);
    current_point_[0] = x3;
    current_point_[1] = y3;
}

// The v operator takes the current point as the first control point, so only the second one and
// the end point are written.
void CanvasImpl::bezier_to_2nd_ctrlpt(double x2, double y2, double x3, double y3)
{
    require_finite(x2, y2, x3, y3);
    const double v[4] = {x2, y2, x3, y3};
    fmt_->write_operation(op_v, v, 4);
    current_point_[0] = x3;
    current_point_[1] = y3;
}

// The y operator uses the end point as the second control point as well.
void CanvasImpl::bezier_to_1st_ctrlpt(double x1, double y1, double x3, double y3)
{
    require_finite(x1, y1, x3, y3);
    const double v[4] = {x1, y1, x3, y3};
    fmt_->write_operation(op_y, v, 4);
    current_point_[0] = x3;
    current_point_[1] = y3;
}

// Every coordinate is checked before the first curve is written, so that a
// computation that overflowed leaves no half-drawn arc.
void CanvasImpl::emit_curves(const double* c, int count)
{
    for (int i = 0; i < count; ++i)
        require_finite(c[i]);
    check_numbers(c, count);
    // The first pair is the start point, which the caller must already have reached. Each curve
    // then takes six numbers: a count of 14 gives curves at i = 2 and i = 8.
    for (int i = 2; i + 6 <= count; i += 6)
        bezier_to(c[i], c[i + 1], c[i + 2], c[i + 3], c[i + 4], c[i + 5]);
}

// Starts a new subpath at the arc's first point, unlike arc_to, which continues from the current
// point.
void CanvasImpl::arc(double cx, double cy, double rx, double ry, double start_angle,
                     double sweep_angle)
{
    require_finite(cx, cy, rx, ry, start_angle, sweep_angle);
    ArcPoints a = split_arc(cx, cy, rx, ry, start_angle, sweep_angle);
    // Even a straight line needs a start and an end point, which is four numbers.
    if (a.count <= 3)
        throw exception_internal_error();
    // emit_curves checks again, but by then move_to would have opened the path and written a
    // point.
    for (int i = 0; i < a.count; ++i)
        require_finite(a.c[i]);
    check_numbers(a.c, a.count);
    move_to(a.c[0], a.c[1]);
    if (a.kind == ArcPoints::line)
        line_to(a.c[2], a.c[3]);
    else
        emit_curves(a.c, a.count);
}

void CanvasImpl::arc_to(double x, double y, double rx, double ry, double angle, bool large_arc_flag,
                        bool sweep_flag)
{
    require_finite(x, y, rx, ry, angle);
    double x1 = current_point_[0];
    double y1 = current_point_[1];
    // SVG 1.1, F.6.2: equal end points omit the arc; a zero radius makes it
    // a straight line. Both would otherwise divide by zero.
    if (x1 == x && y1 == y)
        return;
    if (rx == 0 || ry == 0) {
        line_to(x, y);
        return;
    }
    ArcPoints a = endpoint_arc(x1, y1, x, y, rx, ry, angle, large_arc_flag, sweep_flag);
    if (a.kind == ArcPoints::line) {
        // End points so close, next to the radii, that the arc between them
        // is flatter than a line can tell.
        line_to(x, y);
        return;
    }
    // A start point plus whole curves gives counts of 8, 14, 20 and so on; another count would
    // drop numbers at the end.
    if (a.count <= 3 || (a.count - 2) % 6 != 0)
        throw exception_internal_error();
    emit_curves(a.c, a.count);
}

void CanvasImpl::path_close()
{
    fmt_->write_operator(op_h);
    // The h operator puts the current point back at the start of the subpath, and a following
    // arc_to must begin there.
    current_point_[0] = path_start_[0];
    current_point_[1] = path_start_[1];
}

// Collects the letters as bits, in any order, and writes one painting operator. "cfs" gives 8 + 1
// + 4 = 13, which selects b. "w" alone writes W and then n, which clips without painting. A null
// or empty command ends the path with n.
void CanvasImpl::path_paint(const char* command)
{
    if (!path_open_)
        kstd::report_warning(kstd::warn_paint_without_path);
    // Parameters changed after the path was begun were not written before it and so do not affect
    // it; they stay pending for the next commit. This only warns, and painting goes on.
    if (gstates_.has_pending_changes())
        kstd::report_warning(kstd::warn_gstate_change_in_path);
    path_open_ = false;
    unsigned bits = 0;
    for (const char* p = command ? command : ""; *p; ++p) {
        switch (*p) {
            case 'f':
                bits |= paint_fill;
                break;
            case 'F':
                bits |= paint_fill_even_odd;
                break;
            case 's':
                bits |= paint_stroke;
                break;
            case 'c':
                bits |= paint_close;
                break;
            case 'w':
                // PDF wants the clipping operator between the last segment and the painting
                // operator, so it is written while the letters are still being read. The bit keeps
                // a repeated letter from writing it twice.
                if (!(bits & paint_clip))
                    fmt_->write_operator(op_W);
                bits |= paint_clip;
                break;
            case 'W':
                if (!(bits & paint_clip_even_odd))
                    fmt_->write_operator(op_W_star);
                bits |= paint_clip_even_odd;
                break;
            default:
                throw exception_invalid_value(msg_invalid_paint_command());
        }
    }
    fmt_->write_operator(k_paint_ops[bits & 15]);
    content_end();
}

void CanvasImpl::alpha(const char* selector, double value)
{
    // Parsed before anything else, so a bad selector changes nothing. Later, "sf" sets both alphas
    // to the same value.
    unsigned bits = parse_stroke_fill(selector);
    require_finite(value);
    // Both checks before either value is set.
    if (bits & select_stroke)
        doc_.version_check(4, "current stroking alpha");
    if (bits & select_fill)
        doc_.version_check(4, "current filling alpha");
    // PDF/A-1 has no transparency (ISO 19005-1, 6.4): opaque is all it
    // takes.
    if (value != 1)
        doc_.pdfa().forbid_in_part_1("transparency (alpha other than 1)");
    if (bits & select_stroke)
        gstates_.current().set_stroke_alpha(value);
    if (bits & select_fill)
        gstates_.current().set_fill_alpha(value);
}

void CanvasImpl::alpha_is_shape(bool flag)
{
    doc_.version_check(4, "alpha is shape");
    gstates_.current().set_alpha_is_shape(flag);
}

// Stores the font in the current state for a later commit and refuses a font this document does
// not own. Until one is set, text calls fall back on the document's default font.
void CanvasImpl::text_font(IFont* font)
{
    canvas_text_font(*this, doc_.fonts(), font);
}
// This and the spacing, scaling and rise calls below write their operator at once and do not pass
// through the state stack's pending parameters.
void CanvasImpl::text_character_spacing(double spacing)
{
    canvas_text_character_spacing(*this, spacing);
}
void CanvasImpl::text_word_spacing(double spacing)
{
    canvas_text_word_spacing(*this, spacing);
}
void CanvasImpl::text_horizontal_scaling(double scaling)
{
    canvas_text_horizontal_scaling(*this, scaling);
}
void CanvasImpl::text_rise(double rise)
{
    canvas_text_rise(*this, rise);
}
// Writes nothing; the value is used when text is shaped. show_shaped casts it to
// resources::text_direction, so these numbers must match that enum. Names are matched exactly, in
// lower case, and a refused one leaves the old direction in place. It is kept outside the state
// stack, so a save and restore do not affect it.
void CanvasImpl::text_direction(const char* direction)
{
    if (!direction)
        throw exception_invalid_value(msg_invalid_argument());
    const std::string d = direction;
    if (d == "auto")
        text_direction_ = 0;
    else if (d == "ltr")
        text_direction_ = 1;
    else if (d == "rtl")
        text_direction_ = 2;
    else
        throw exception_invalid_value(msg_invalid_argument());
}
// Letters count in any order and case: "f" gives mode 0, "fs" 2, "i" 3 and "c" 7. An empty mode,
// or "i" together with another letter, is refused.
void CanvasImpl::text_rendering_mode(const char* mode)
{
    canvas_text_rendering_mode(*this, mode);
}
void CanvasImpl::text_start(double x, double y)
{
    if (tree_) {
        // These checks come before content_start so that a refused call does not begin marked
        // content. Without a tree, canvas_text_start alone makes the checks.
        fmt_->check_operator(op_BT);
        require_finite(x, y);
        content_start(content_text);
    }
    canvas_text_start(*this, doc_, x, y);
}
void CanvasImpl::text_end()
{
    canvas_text_end(*this);
}
// Moves relative to the start of the current line. In a top-down document the text matrix is
// flipped, so the helper negates ty, and a positive ty still moves toward larger y on the page.
void CanvasImpl::text_translate_line(double tx, double ty)
{
    canvas_text_translate_line(*this, doc_, tx, ty);
}

namespace {

const char* text_end_of(const char* text)
{
    // strlen must not see a null pointer. Null is passed on as both ends of the range, which
    // canvas_text takes as nothing to show.
    return text ? text + std::strlen(text) : text;
}

// Only gathers the caller's pointers, so the arrays must live until the text call returns. Counts
// and positions are checked later, against the text that is shown.
TextOffsets offsets_of(const double* offsets, unsigned offset_count, const int* positions,
                       unsigned position_count)
{
    TextOffsets o;
    o.values = offsets;
    o.value_count = offset_count;
    o.positions = positions;
    o.position_count = position_count;
    return o;
}

}  // namespace

// The text overloads all end in canvas_text. The range is half open, and without a position the
// caller must already be between text_start and text_end.
void CanvasImpl::text(const char* text)
{
    canvas_text(*this, doc_, doc_.fonts(), text, text_end_of(text), nullptr, nullptr);
}

void CanvasImpl::text(const char* begin, const char* end)
{
    canvas_text(*this, doc_, doc_.fonts(), begin, end, nullptr, nullptr);
}

// A position counts shown characters from 0 up to and including the end, and positions must not
// decrease. Values are TJ numbers in thousandths of the font size, where a negative one widens the
// gap: -250 at position 1 of "AB" moves B a quarter of the font size away. In unshaped text a
// value replaces the kerning at its position; in shaped text it is added.
void CanvasImpl::text(const char* text, const double* offsets, unsigned offset_count,
                      const int* positions, unsigned position_count)
{
    const TextOffsets o = offsets_of(offsets, offset_count, positions, position_count);
    canvas_text(*this, doc_, doc_.fonts(), text, text_end_of(text), &o, nullptr);
}

void CanvasImpl::text(const char* begin, const char* end, const double* offsets,
                      unsigned offset_count, const int* positions, unsigned position_count)
{
    const TextOffsets o = offsets_of(offsets, offset_count, positions, position_count);
    canvas_text(*this, doc_, doc_.fonts(), begin, end, &o, nullptr);
}

// With a position, canvas_text begins and ends a text object of its own, so this form is for use
// outside text_start and text_end. The position must be finite even if the text is empty.
void CanvasImpl::text(double x, double y, const char* text)
{
    const double at[2] = {x, y};
    canvas_text(*this, doc_, doc_.fonts(), text, text_end_of(text), nullptr, at);
}

void CanvasImpl::text(double x, double y, const char* begin, const char* end)
{
    const double at[2] = {x, y};
    canvas_text(*this, doc_, doc_.fonts(), begin, end, nullptr, at);
}

void CanvasImpl::text(double x, double y, const char* text, const double* offsets,
                      unsigned offset_count, const int* positions, unsigned position_count)
{
    const double at[2] = {x, y};
    const TextOffsets o = offsets_of(offsets, offset_count, positions, position_count);
    canvas_text(*this, doc_, doc_.fonts(), text, text_end_of(text), &o, at);
}

void CanvasImpl::text(double x, double y, const char* begin, const char* end, const double* offsets,
                      unsigned offset_count, const int* positions, unsigned position_count)
{
    const double at[2] = {x, y};
    const TextOffsets o = offsets_of(offsets, offset_count, positions, position_count);
    canvas_text(*this, doc_, doc_.fonts(), begin, end, &o, at);
}

// Takes glyph indices, so the current font must be a composite one with identity encoding. An
// index beyond the face's glyphs is refused before anything is written, and a count of 0 does
// nothing.
void CanvasImpl::text_glyphs(double x, double y, const std::uint16_t* glyphs, unsigned count)
{
    canvas_text_glyphs(*this, doc_, doc_.fonts(), x, y, glyphs, count, nullptr);
}

void CanvasImpl::text_glyphs(double x, double y, const std::uint16_t* glyphs, unsigned count,
                             const double* offsets, unsigned offset_count, const int* positions,
                             unsigned position_count)
{
    const TextOffsets o = offsets_of(offsets, offset_count, positions, position_count);
    canvas_text_glyphs(*this, doc_, doc_.fonts(), x, y, glyphs, count, &o);
}

void CanvasImpl::color_space(const char* selector, int handle)
{
    canvas_color_space(*this, doc_, selector, handle);
}

void CanvasImpl::color_space_pattern(const char* selector)
{
    // Selects the pattern color space by its fixed kind in place of a handle.
    canvas_color_space(*this, doc_, selector, resources::csk_pattern);
}

void CanvasImpl::color_space_pattern_uncolored(const char* selector, int underlying)
{
    canvas_color_space_pattern_uncolored(*this, doc_, selector, underlying);
}

void CanvasImpl::color(const char* selector, double c1)
{
    const double c[] = {c1};
    // The count passed along tells the helper which overload was called, as the array itself
    // carries no length.
    canvas_color(*this, doc_, selector, c, 1);
}

void CanvasImpl::color(const char* selector, double c1, double c2, double c3)
{
    const double c[] = {c1, c2, c3};
    canvas_color(*this, doc_, selector, c, 3);
}

void CanvasImpl::color(const char* selector, double c1, double c2, double c3, double c4)
{
    const double c[] = {c1, c2, c3, c4};
    canvas_color(*this, doc_, selector, c, 4);
}

void CanvasImpl::pattern(const char* selector, int pattern)
{
    // No components are given here. In PDF a pattern with its own colors takes none, while an
    // uncolored tiling pattern needs the color to paint with, which the overloads below supply.
    canvas_pattern(*this, doc_, selector, pattern, nullptr, 0);
}

void CanvasImpl::pattern(const char* selector, int pattern, double c1)
{
    const double c[] = {c1};
    canvas_pattern(*this, doc_, selector, pattern, c, 1);
}

void CanvasImpl::pattern(const char* selector, int pattern, double c1, double c2, double c3)
{
    const double c[] = {c1, c2, c3};
    canvas_pattern(*this, doc_, selector, pattern, c, 3);
}

void CanvasImpl::pattern(const char* selector, int pattern, double c1, double c2, double c3,
                         double c4)
{
    const double c[] = {c1, c2, c3, c4};
    canvas_pattern(*this, doc_, selector, pattern, c, 4);
}

void CanvasImpl::shading_apply(int pattern)
{
    // Checked before content_start, so that a refused sh does not begin marked content that
    // nothing fills.
    fmt_->check_operator(op_sh);
    content_start(content_vector);
    canvas_shading_apply(*this, doc_, pattern);
    content_end();
}

void CanvasImpl::image(IImage* image, double x, double y)
{
    scaled_image(image, x, y, 1, 1);
}

void CanvasImpl::scaled_image(IImage* image, double x, double y, double sx, double sy)
{
    if (tree_) {
        // Refused where the image would be, before its marked content.
        fmt_->check_operator(op_q);
        // With a tree, null has to be refused before content_start marks content for the image.
        if (!image)
            throw exception_invalid_value(msg_null_pointer());
        content_start(content_image);
    }
    canvas_scaled_image(*this, doc_, image, x, y, sx, sy);
}

// With a tree the call is forwarded. Without one it is ignored on a page canvas and in a document
// that has no structure tree, so the same drawing code runs tagged or untagged. A canvas that is
// not a page's, in a document with a tree, refuses it. The other structure calls below follow the
// same rule.
void CanvasImpl::tag_open(const char* role, const char* options)
{
    if (tree_)
        tree_->tag_open(*this, role, options);
    else if (!page_canvas_ && doc_.struct_tree())
        throw exception_invalid_operation(msg_invalid_operation());
}

void CanvasImpl::tag_set(const char* key, const char* value)
{
    if (tree_)
        tree_->tag_set(key, value);
    else if (!page_canvas_ && doc_.struct_tree())
        throw exception_invalid_operation(msg_invalid_operation());
}

void CanvasImpl::tag_close()
{
    if (tree_)
        tree_->tag_close(*this);
    else if (!page_canvas_ && doc_.struct_tree())
        throw exception_invalid_operation(msg_invalid_operation());
}

void CanvasImpl::artifact_open(const char* options)
{
    if (tree_)
        tree_->artifact_open(*this, options);
    else if (!page_canvas_ && doc_.struct_tree())
        throw exception_invalid_operation(msg_invalid_operation());
}

void CanvasImpl::artifact_close()
{
    if (tree_)
        tree_->artifact_close(*this);
    else if (!page_canvas_ && doc_.struct_tree())
        throw exception_invalid_operation(msg_invalid_operation());
}

}  // namespace pdf
}  // namespace kest
