// Canvas: the drawing surface of a page or of a pattern cell, owned by its
// page or document.
FOLVANE_OWNED_CLASS(kest::ICanvas, Canvas, canvas)

%typemap(javaclassmodifiers) kest::ICanvas %{
/**
 * The drawing surface of a page ({@link Page#canvas()}) or of a tiling
 * pattern cell ({@link Document#canvas_create()}). Every call appends PDF
 * content operators; graphics state parameters are written before the next
 * path, image or text, and only when they changed. Coordinates are in
 * user-space units, angles in radians; flags are ints (0 is off). Color
 * space, pattern and shading handles are the longs the document's load
 * methods return; 1, 2 and 4 are DeviceRGB, DeviceCMYK and DeviceGray.
 *
 * <p>Arrays are copied for the call; a count larger than its array raises
 * {@link IllegalArgumentException}, a null array
 * {@link NullPointerException}. Glyph indices are reduced to 16 bits and
 * dash lengths to 32 bits, and the reduced values are written back into
 * the array. Failures raise {@link FolvaneException}; after a failure the
 * canvas stays usable.
 *
 * <p>The canvas is owned by its page (until {@code page_end}) or document:
 * {@code delete()} does nothing, and every method raises
 * {@link IllegalStateException} once the document is closed.
 */
public class%}

%apply (const unsigned* ARRAY, unsigned COUNT) { (const unsigned* array, unsigned count) };
%apply (const double* ARRAY, unsigned COUNT) { (const double* offsets, unsigned offset_count) };
%apply (const int* ARRAY, unsigned COUNT) { (const int* positions, unsigned position_count) };
%apply (const std::uint16_t* ARRAY, unsigned COUNT) { (const std::uint16_t* glyphs, unsigned count) };
%apply const unsigned* ARRAY { const unsigned* array };
%apply const double* ARRAY { const double* offsets };
%apply const int* ARRAY { const int* positions };
%apply const std::uint16_t* ARRAY { const std::uint16_t* glyphs };

namespace kest {
%rename(Canvas) ICanvas;
class ICanvas {
public:
    void state_save();
    void state_restore();
    void transform(double a, double b, double c, double d, double e, double f);
    void translate(double tx, double ty);
    void scale(double sx, double sy);
    void rotate(double angle);
    void skew(double alpha, double beta);
    void line_width(double width);
    void line_dash(const unsigned* array, unsigned count, unsigned phase);
    void line_miter_limit(double limit);
    void line_cap(int style);
    void line_join(int style);
    void move_to(double x, double y);
    void line_to(double x, double y);
    void rectangle(double x, double y, double width, double height);
    void circle(double x, double y, double radius);
    void bezier_to(double x1, double y1, double x2, double y2, double x3, double y3);
    void bezier_to_2nd_ctrlpt(double x2, double y2, double x3, double y3);
    void bezier_to_1st_ctrlpt(double x1, double y1, double x3, double y3);
    void arc(double cx, double cy, double rx, double ry, double start_angle, double sweep_angle);
    void arc_to(double x, double y, double rx, double ry, double angle, int large_arc_flag,
                int sweep_flag);
    void path_close();
    void path_paint(const char* command);
    void alpha(const char* selector, double value);
    void color_space(const char* selector, unsigned color_space);
    void color(const char* selector, double c1);
    void color(const char* selector, double c1, double c2, double c3);
    void color(const char* selector, double c1, double c2, double c3, double c4);
    void color_space_pattern(const char* selector);
    void color_space_pattern_uncolored(const char* selector, unsigned color_space);
    void pattern(const char* selector, unsigned pattern);
    void pattern(const char* selector, unsigned pattern, double c1);
    void pattern(const char* selector, unsigned pattern, double c1, double c2, double c3);
    void pattern(const char* selector, unsigned pattern, double c1, double c2, double c3,
                 double c4);
    void shading_apply(unsigned shading);
    void text_font(kest::IFont* font);
    void text_character_spacing(double spacing);
    void text_horizontal_scaling(double scaling);
    void text_rise(double rise);
    void text_rendering_mode(const char* mode);
    void text_start(double x, double y);
    void text_end();
    void text(const char* text);
    void text(const char* text, const double* offsets, unsigned offset_count,
              const int* positions, unsigned position_count);
    void text(double x, double y, const char* text);
    void text(double x, double y, const char* text, const double* offsets,
              unsigned offset_count, const int* positions, unsigned position_count);
    void text_glyphs(double x, double y, const std::uint16_t* glyphs, unsigned count);
    void text_glyphs(double x, double y, const std::uint16_t* glyphs, unsigned count,
                     const double* offsets, unsigned offset_count, const int* positions,
                     unsigned position_count);
    void text_translate_line(double tx, double ty);
    void alpha_is_shape(int flag);
};
}  // namespace kest

// Every canvas is owned by its page or document: destroying it from Java
// (a proxy's delete or finalizer) would free it under its owner.
%extend kest::ICanvas {
    ~ICanvas() { (void)$self; }
}
