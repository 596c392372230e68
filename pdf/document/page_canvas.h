// PageCanvas: the canvas a page hands out. It forwards every call to the
// page's CanvasImpl while the page is open; once the page has ended the
// CanvasImpl is gone and every call raises err_invalid_operation "Invalid
// operation.", so that a reference kept past page_end fails instead of
// reaching freed memory. The document keeps each page's PageCanvas (16
// bytes) for its whole life: a stale reference stays a valid object.
#ifndef FOLVANE_PDF_DOCUMENT_PAGE_CANVAS_H
#define FOLVANE_PDF_DOCUMENT_PAGE_CANVAS_H

#include <folvane/canvas.h>

#include "foundation/messages.h"
#include "pdf/canvas/canvas_impl.h"

namespace kest {
namespace pdf {

// Holds one raw pointer and no drawing state. PageObject owns the CanvasImpl, sets the pointer in
// canvas() and clears it in end_page or its destructor before the CanvasImpl is freed. Each
// override goes through target(), which keeps the test for an ended page in one place; an override
// that used target_ directly would dereference null after the page has ended. A method added to
// ICanvas needs the same form here.
class PageCanvas final : public ICanvas {
public:
    // Detached until attach.
    PageCanvas() = default;
    // A copy would have its own target_, which detach on the original would not clear, and so
    // could point to a freed CanvasImpl.
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;

    // Takes no ownership: the caller must detach before it frees the target.
    void attach(CanvasImpl* target) { target_ = target; }
    // May be called more than once, as happens when end_page and later the page's destructor both
    // do so.
    void detach() { target_ = nullptr; }
    // The canvas drawn on; raises "Invalid operation." once detached.
    CanvasImpl& target() const
    {
        // Null before the first attach as well as after detach, so both cases raise the same
        // error. The test is made on each call because the page can end between two calls through
        // the same reference.
        if (!target_)
            throw exception_invalid_operation(msg_invalid_operation());
        return *target_;
    }

    // Nesting of saves and restores is not tracked here; both simply reach the CanvasImpl attached
    // at the time.
    void state_save() override { target().state_save(); }
    void state_restore() override { target().state_restore(); }
    // Six doubles in a row: the compiler would not notice two of them swapped, so the order has to
    // be kept by hand here and in the other coordinate methods.
    void transform(double a, double b, double c, double d, double e, double f) override { target().transform(a, b, c, d, e, f); }
    void translate(double tx, double ty) override { target().translate(tx, ty); }
    void scale(double sx, double sy) override { target().scale(sx, sy); }
    void rotate(double angle) override { target().rotate(angle); }
    void skew(double alpha, double beta) override { target().skew(alpha, beta); }
    void line_width(double width) override { target().line_width(width); }
    // The array goes on as a bare pointer with its element count; this layer neither copies nor
    // checks it.
    void line_dash(const unsigned* array, unsigned count, unsigned phase) override { target().line_dash(array, count, phase); }
    void line_miter_limit(double limit) override { target().line_miter_limit(limit); }
    void line_cap(int style) override { target().line_cap(style); }
    void line_join(int style) override { target().line_join(style); }
    void move_to(double x, double y) override { target().move_to(x, y); }
    void line_to(double x, double y) override { target().line_to(x, y); }
    void rectangle(double x, double y, double width, double height) override { target().rectangle(x, y, width, height); }
    void circle(double x, double y, double radius) override { target().circle(x, y, radius); }
    void bezier_to(double x1, double y1, double x2, double y2, double x3, double y3) override { target().bezier_to(x1, y1, x2, y2, x3, y3); }
    // The name tells which control point is passed: here x2, y2, while the next method passes x1,
    // y1. Both have four doubles, so forwarding to the wrong one would still compile.
    void bezier_to_2nd_ctrlpt(double x2, double y2, double x3, double y3) override { target().bezier_to_2nd_ctrlpt(x2, y2, x3, y3); }
    void bezier_to_1st_ctrlpt(double x1, double y1, double x3, double y3) override { target().bezier_to_1st_ctrlpt(x1, y1, x3, y3); }
    void arc(double cx, double cy, double rx, double ry, double start_angle, double sweep_angle) override { target().arc(cx, cy, rx, ry, start_angle, sweep_angle); }
    // The two flags are both bool and stand side by side, so swapping them would compile
    // unnoticed.
    void arc_to(double x, double y, double rx, double ry, double angle, bool large_arc_flag, bool sweep_flag) override { target().arc_to(x, y, rx, ry, angle, large_arc_flag, sweep_flag); }
    void path_close() override { target().path_close(); }
    // The command is not looked at here. On an ended page the caller gets the error of target(),
    // whatever the string holds.
    void path_paint(const char* command) override { target().path_paint(command); }
    void alpha(const char* selector, double value) override { target().alpha(selector, value); }
    // Open tags and artifacts are not counted in this class. PageObject::end_page hands the
    // CanvasImpl that received these calls to the structure tree when the page ends.
    void tag_open(const char* role, const char* options) override { target().tag_open(role, options); }
    void tag_set(const char* key, const char* value) override { target().tag_set(key, value); }
    void tag_close() override { target().tag_close(); }
    void artifact_open(const char* options) override { target().artifact_open(options); }
    void artifact_close() override { target().artifact_close(); }
    void alpha_is_shape(bool flag) override { target().alpha_is_shape(flag); }
    // The handle is passed on unchecked, like the pattern numbers below.
    void color_space(const char* selector, int handle) override { target().color_space(selector, handle); }
    void color_space_pattern(const char* selector) override { target().color_space_pattern(selector); }
    void color_space_pattern_uncolored(const char* selector, int underlying) override { target().color_space_pattern_uncolored(selector, underlying); }
    // The overloads take 1, 3 or 4 components; there is none for 2. The arguments are doubles by
    // now, whatever the caller wrote, so the number of them alone selects the matching overload.
    void color(const char* selector, double c1) override { target().color(selector, c1); }
    void color(const char* selector, double c1, double c2, double c3) override { target().color(selector, c1, c2, c3); }
    void color(const char* selector, double c1, double c2, double c3, double c4) override { target().color(selector, c1, c2, c3, c4); }
    // This form has no color components; the next three add 1, 3 or 4 of them. The parameter hides
    // the method's name inside the body, which does not matter because the call is made through
    // target().
    void pattern(const char* selector, int pattern) override { target().pattern(selector, pattern); }
    void pattern(const char* selector, int pattern, double c1) override { target().pattern(selector, pattern, c1); }
    void pattern(const char* selector, int pattern, double c1, double c2, double c3) override { target().pattern(selector, pattern, c1, c2, c3); }
    void pattern(const char* selector, int pattern, double c1, double c2, double c3, double c4) override { target().pattern(selector, pattern, c1, c2, c3, c4); }
    void shading_apply(int pattern) override { target().shading_apply(pattern); }
    void text_word_spacing(double spacing) override { target().text_word_spacing(spacing); }
    void text_direction(const char* direction) override { target().text_direction(direction); }
    // The image pointer is neither kept nor released here, and the same goes for the font in
    // text_font.
    void image(IImage* image, double x, double y) override { target().image(image, x, y); }
    void scaled_image(IImage* image, double x, double y, double sx, double sy) override { target().scaled_image(image, x, y, sx, sy); }
    void text_font(IFont* font) override { target().text_font(font); }
    void text_character_spacing(double spacing) override { target().text_character_spacing(spacing); }
    void text_horizontal_scaling(double scaling) override { target().text_horizontal_scaling(scaling); }
    void text_rise(double rise) override { target().text_rise(rise); }
    void text_rendering_mode(const char* mode) override { target().text_rendering_mode(mode); }
    void text_start(double x, double y) override { target().text_start(x, y); }
    void text_end() override { target().text_end(); }
    // Eight overloads follow from three choices: with or without a start position, one string
    // pointer or a begin and end pair, with or without the two arrays. The argument types alone
    // select the overload, so each body must pass its parameters in the declared order.
    void text(const char* text) override { target().text(text); }
    void text(const char* begin, const char* end) override { target().text(begin, end); }
    // Each array is followed by its own count. The counts are separate, and nothing here requires
    // them to agree.
    void text(const char* text, const double* offsets, unsigned offset_count, const int* positions, unsigned position_count) override { target().text(text, offsets, offset_count, positions, position_count); }
    void text(const char* begin, const char* end, const double* offsets, unsigned offset_count, const int* positions, unsigned position_count) override { target().text(begin, end, offsets, offset_count, positions, position_count); }
    void text(double x, double y, const char* text) override { target().text(x, y, text); }
    void text(double x, double y, const char* begin, const char* end) override { target().text(x, y, begin, end); }
    void text(double x, double y, const char* text, const double* offsets, unsigned offset_count, const int* positions, unsigned position_count) override { target().text(x, y, text, offsets, offset_count, positions, position_count); }
    void text(double x, double y, const char* begin, const char* end, const double* offsets, unsigned offset_count, const int* positions, unsigned position_count) override { target().text(x, y, begin, end, offsets, offset_count, positions, position_count); }
    // The length is always given by count; there is no form that relies on a terminator.
    void text_glyphs(double x, double y, const std::uint16_t* glyphs, unsigned count) override { target().text_glyphs(x, y, glyphs, count); }
    void text_glyphs(double x, double y, const std::uint16_t* glyphs, unsigned count, const double* offsets, unsigned offset_count, const int* positions, unsigned position_count) override { target().text_glyphs(x, y, glyphs, count, offsets, offset_count, positions, position_count); }
    void text_translate_line(double tx, double ty) override { target().text_translate_line(tx, ty); }

private:
    // Null means detached. The pointer is not owned, so the class needs no destructor of its own.
    CanvasImpl* target_ = nullptr;
};

// The CanvasImpl behind a canvas the document handed out (a page's or a
// free one); raises "Invalid operation." for an ended page's.
CanvasImpl& canvas_impl(ICanvas& canvas);

}  // namespace pdf
}  // namespace kest

#endif
