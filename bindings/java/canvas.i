// Canvas: the drawing surface of a page or of a pattern cell, owned by its
// page or document.
FOLVANE_OWNED_CLASS(kest::ICanvas, Canvas, canvas)
// A page's canvas lives as long as its page, a free canvas as long as the
// document.
FOLVANE_OWNED_RESULT(kest::ICanvas, Canvas, swigPageGeneration())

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
 * {@link IllegalStateException} once its page has ended or the document
 * is closed.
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

// Javadoc from the contracts of folvane/canvas.h.
%javamethodmodifiers kest::ICanvas::image "
  /**
   * Draws an image of this document at its natural size, width x 72 / dpi_x by
   * height x 72 / dpi_y units, its corner at (x, y).
   * @throws FolvaneException \"Invalid operation.\" inside a path or a text object
   */
  public";
%javamethodmodifiers kest::ICanvas::scaled_image "
  /**
   * Draws an image scaled by sx and sy, keeping the corner at (x, y) fixed
   * (lower-left; upper-left in a top-down document).
   * @throws FolvaneException \"Invalid operation.\" inside a path or a text object
   */
  public";
%javamethodmodifiers kest::ICanvas::line_dash "
  /**
   * Dash pattern of count lengths starting phase units into it; an empty array
   * (count 0) draws solid lines. The lengths are reduced to 32 bits and written back.
   */
  public";
%javamethodmodifiers kest::ICanvas::path_paint "
  /**
   * Paints and ends the path: \"f\" fill (nonzero), \"F\" fill (even-odd), \"s\" stroke,
   * \"c\" close first, \"w\" / \"W\" clip; null or \"\" ends it unpainted.
   * @throws FolvaneException \"Invalid paint command.\" for another letter
   */
  public";
%javamethodmodifiers kest::ICanvas::alpha "
  /**
   * Constant alpha of stroking (\"s\"), filling (\"f\") or both (\"fs\"); PDF 1.4 and later.
   */
  public";
%javamethodmodifiers kest::ICanvas::color_space "
  /**
   * The color space of the selected sides (\"s\", \"f\", \"fs\"): a handle of
   * {@link Document#color_space_load} or 1 DeviceRGB, 2 DeviceCMYK, 4 DeviceGray.
   */
  public";
%javamethodmodifiers kest::ICanvas::color "
  /**
   * The color of the selected sides, with as many components as their color space
   * has (missing ones are 0, extra ones dropped).
   */
  public";
%javamethodmodifiers kest::ICanvas::pattern "
  /**
   * Paints the selected sides with a pattern; the forms with components take an
   * uncolored tiling pattern and its color in the underlying space.
   */
  public";
%javamethodmodifiers kest::ICanvas::text_font "
  /**
   * Selects a font of this document for the text that follows; part of the
   * graphics state.
   */
  public";
%javamethodmodifiers kest::ICanvas::text "
  /**
   * Shows text (UTF-8 from the Java string) at the current position, or as a text
   * object of its own at (x, y). With offsets: values in thousandths of the font size moved
   * back before the character at the matching position.
   * @throws FolvaneException \"Invalid argument.\" when the counts differ or the positions
   *     decrease or pass the text's length
   */
  public";
%javamethodmodifiers kest::ICanvas::text_glyphs "
  /**
   * Glyph indices of a font loaded from a font file, in a text object of their
   * own at (x, y). The indices are reduced to 16 bits and written back.
   * @throws FolvaneException \"Invalid operation.\" for other fonts
   */
  public";
%javamethodmodifiers kest::ICanvas::state_save "
  /**
   * Saves the graphics state (PDF \"q\").
   */
  public";
%javamethodmodifiers kest::ICanvas::state_restore "
  /**
   * Restores the state of the matching state_save (PDF \"Q\").
   * @throws FolvaneException \"There is no graphics state to restore.\" without one
   */
  public";
%javamethodmodifiers kest::ICanvas::arc_to "
  /**
   * An elliptical arc from the current point to (x, y), as the SVG path command \"A\";
   * the flags (ints, 0 off) choose among the four possible arcs.
   */
  public";

%javamethodmodifiers kest::ICanvas::tag_open "
  /**
   * Opens a structure element of a tagged document (doc.tagged, doc.pdfua): a
   * standard role (\"P\", \"H1\", \"Table\", \"TH\", \"Figure\", \"Link\", ...) or
   * one of the caller's mapped by \"rolemap=ROLE\"; options \"alt=..\",
   * \"actualtext=..\", \"expansion=..\", \"lang=..\", \"title=..\", \"id=..\",
   * \"scope=Row|Column|Both\", \"colspan=N\", \"rowspan=N\" (null: none). What is
   * drawn until the matching tag_close belongs to it, across pages too. In a
   * document that is not tagged it does nothing.
   * @throws FolvaneException \"The structure element %1% cannot be placed in %2%.\"
   * where the role needs another parent, \"Unknown structure role '%1%'.\"
   */
  public";
%javamethodmodifiers kest::ICanvas::tag_set "
  /**
   * Sets one attribute of the innermost open element (the keys of tag_open's
   * options), the value as it stands.
   * @throws FolvaneException \"No structure element is open.\" without one
   */
  public";
%javamethodmodifiers kest::ICanvas::tag_close "
  /**
   * Closes the innermost open structure element and writes it.
   * @throws FolvaneException \"No structure element is open.\" without one; with
   * doc.pdfua a Figure without alt text or a TH without scope
   */
  public";
%javamethodmodifiers kest::ICanvas::artifact_open "
  /**
   * Opens an artifact (a page number, a rule, a background): options
   * \"type=Pagination|Layout|Page|Background\", \"subtype=Header|Footer|Watermark\"
   * (null: none). Artifacts do not nest and end on their page.
   * @throws FolvaneException \"An artifact is open.\" inside one
   */
  public";
%javamethodmodifiers kest::ICanvas::artifact_close "
  /**
   * Closes the open artifact.
   * @throws FolvaneException \"No artifact is open.\" without one
   */
  public";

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
    void image(kest::IImage* image, double x, double y);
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
    void text_word_spacing(double spacing);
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
    void scaled_image(kest::IImage* image, double x, double y, double sx, double sy);
    void alpha_is_shape(int flag);
    void tag_open(const char* role, const char* options = nullptr);
    void tag_set(const char* key, const char* value);
    void tag_close();
    void artifact_open(const char* options = nullptr);
    void artifact_close();
    void text_direction(const char* direction);
};
}  // namespace kest

// Every canvas is owned by its page or document: destroying it from Java
// (a proxy's delete or finalizer) would free it under its owner.
%extend kest::ICanvas {
    ~ICanvas() { (void)$self; }
}
