// The canvas: the drawing surface of a page (IPage::canvas) or of a free
// canvas (IDocument::canvas_create). Every call appends PDF content
// operators to the page's content, which is compressed as it is written
// when the document compresses its streams.
//
// Coordinates and lengths are in user-space units (1/72 inch unless
// transformed), angles in radians. In a top-down document (doc.topdown) a
// page canvas starts with its origin at the top-left corner and y growing
// downwards.
//
// Graphics state parameters (line width, dash, alpha, ...) are not written
// when they are set: they are written before the next path, image or text,
// or at state_save, and only when they differ from what the content already
// set. A parameter changed while a path is being built therefore affects
// the next path, not the one being built.
//
// Numbers must be finite: an infinite or NaN argument throws
// err_invalid_value "Invalid argument." and writes nothing.
//
// A canvas is owned by its page or document. Failures throw kest::exception;
// after a failure nothing of the failing operator was written and the canvas
// stays usable.
#ifndef FOLVANE_CANVAS_H
#define FOLVANE_CANVAS_H

#include <folvane/api.h>
#include <folvane/font.h>
#include <folvane/image.h>
#include <folvane/refcounted.h>

#include <cstdint>

namespace kest {

// The device color spaces, handles that every document knows without
// loading them (ICanvas::color_space, IDocument::color_space_load "rgb",
// "cmyk", "gray").
constexpr int cs_rgb = 1;
constexpr int cs_cmyk = 2;
constexpr int cs_gray = 4;

// Line caps (ICanvas::line_cap) and joins (ICanvas::line_join).
constexpr int line_cap_butt = 0;
constexpr int line_cap_round = 1;
constexpr int line_cap_square = 2;
constexpr int line_join_miter = 0;
constexpr int line_join_round = 1;
constexpr int line_join_bevel = 2;

// A page's or a free canvas's drawing surface (see the top of this header).
class FOLVANE_API ICanvas : public INotRefCounted {
public:
    // Saves the graphics state (PDF "q"), writing pending parameters first.
    // Throws err_invalid_operation "Invalid operation." inside a path or a
    // text object.
    virtual void state_save() = 0;
    // Restores the state of the matching state_save (PDF "Q"). Throws
    // err_invalid_operation "There is no graphics state to restore." without
    // one, and "Invalid operation." inside a path or a text object.
    virtual void state_restore() = 0;

    // Concatenates the matrix [a b c d e f] to the current transformation
    // (PDF "cm"). Refused inside a path or a text object.
    virtual void transform(double a, double b, double c, double d, double e, double f) = 0;
    // Moves the origin to (tx, ty), scales by sx and sy; as transform.
    virtual void translate(double tx, double ty) = 0;
    virtual void scale(double sx, double sy) = 0;
    // Rotates counterclockwise by angle.
    virtual void rotate(double angle) = 0;
    // Skews the x axis by alpha and the y axis by beta.
    virtual void skew(double alpha, double beta) = 0;

    // The line width of stroked paths (PDF "w").
    virtual void line_width(double width) = 0;
    // Dash pattern of count lengths (array may be null when count is 0)
    // starting phase units into it; an empty array draws solid lines.
    // Throws err_invalid_value "Null pointer." for a null array with a
    // nonzero count.
    virtual void line_dash(const unsigned* array, unsigned count, unsigned phase) = 0;
    // The miter limit of line joins (PDF "M").
    virtual void line_miter_limit(double limit) = 0;
    // 0 butt, 1 round, 2 projecting square (not range-checked).
    virtual void line_cap(int style) = 0;
    // 0 miter, 1 round, 2 bevel (not range-checked).
    virtual void line_join(int style) = 0;

    // Starts a new subpath at (x, y); begins the path when none is open.
    virtual void move_to(double x, double y) = 0;
    // The following need an open path (err_invalid_operation otherwise).
    virtual void line_to(double x, double y) = 0;
    // A closed rectangular subpath; begins the path when none is open.
    virtual void rectangle(double x, double y, double width, double height) = 0;
    // A full circle as a new subpath of four Bezier curves, starting and
    // ending at its leftmost point.
    virtual void circle(double x, double y, double radius) = 0;
    // A cubic Bezier curve from the current point to (x3, y3) with the
    // control points (x1, y1) and (x2, y2).
    virtual void bezier_to(double x1, double y1, double x2, double y2, double x3, double y3) = 0;
    // A curve whose first control point is the current point.
    virtual void bezier_to_2nd_ctrlpt(double x2, double y2, double x3, double y3) = 0;
    // A curve whose second control point is its end point.
    virtual void bezier_to_1st_ctrlpt(double x1, double y1, double x3, double y3) = 0;
    // An arc of the ellipse centred at (cx, cy) with radii rx, ry, from
    // start_angle sweeping sweep_angle (positive: counterclockwise), as a new
    // subpath of at most four Bezier curves. A sweep of almost zero draws a
    // line.
    virtual void arc(double cx, double cy, double rx, double ry, double start_angle,
                     double sweep_angle) = 0;
    // An elliptical arc from the current point to (x, y) with radii rx, ry
    // whose x axis is rotated by angle, as the SVG path command "A": the
    // flags choose among the four possible arcs, and radii too small are
    // scaled up. An end point equal to the current point draws nothing; a
    // zero radius draws a straight line.
    virtual void arc_to(double x, double y, double rx, double ry, double angle, bool large_arc_flag,
                        bool sweep_flag) = 0;
    // Closes the current subpath.
    virtual void path_close() = 0;
    // Paints and ends the path. command letters: "f" fill (nonzero winding),
    // "F" fill (even-odd), "s" stroke, "c" close before painting, "w" clip
    // (nonzero winding), "W" clip (even-odd); null or "" ends the path
    // unpainted. Throws err_invalid_value "Invalid paint command." for any
    // other letter, and err_invalid_operation "Invalid operation." without
    // an open path.
    virtual void path_paint(const char* command) = 0;

    // Sets the constant alpha of stroking ("s"), filling ("f") or both
    // ("fs"); PDF 1.4 and later. Throws err_invalid_value "Invalid argument."
    // for another selector, err_invalid_operation naming the feature in an
    // older document.
    virtual void alpha(const char* selector, double value) = 0;

    // Showing text: it is shown between text_start and text_end (a text object),
    // or as a text object of its own by the forms that take a position.
    // Text arguments are bytes in the text encoding in effect (text.encoding;
    // UTF-8 in the Java binding; empty: each font's own encoding; always
    // UTF-8 for standard fonts loaded with enc=utf-8), nul-terminated or
    // the range [begin, end). Kerning is applied when text.kerning is on.
    // Operators out of place (text outside a text object, text_start inside
    // one) throw err_invalid_operation "Invalid operation.".

    // Selects a font of this document (IDocument::font_load) for the text
    // that follows; it is part of the graphics state, saved and restored
    // with it. Text shown before any selection uses fonts.default. Throws
    // err_invalid_value "Null pointer." for null and "Invalid argument." for
    // a font of no document.
    virtual void text_font(IFont* font) = 0;
    // Text state (PDF "Tc", "Tz", "Ts"), written at once: extra space after
    // each character, horizontal scaling in per cent, rise of the baseline.
    // Shaped text whose marks HarfBuzz sets higher or lower raises them
    // with the rise itself and leaves it at 0.
    virtual void text_character_spacing(double spacing) = 0;
    // Text state (PDF "Tw"), written at once: extra space after each space
    // character shown in a simple font (the single byte 32; composite fonts
    // ignore it, as the PDF Reference says).
    virtual void text_word_spacing(double spacing) = 0;
    virtual void text_horizontal_scaling(double scaling) = 0;
    virtual void text_rise(double rise) = 0;
    // The letters f (fill), s (stroke), c (clip) and i (invisible), any
    // case, in the combinations f, s, fs, i, fc, sc, fsc, c (PDF "Tr").
    // Throws err_invalid_value "Invalid argument." for anything else.
    virtual void text_rendering_mode(const char* mode) = 0;
    // Begins a text object with its first line at (x, y); ends it.
    virtual void text_start(double x, double y) = 0;
    virtual void text_end() = 0;
    // Shows text at the current position. An empty text writes nothing.
    // With offsets: count values in thousandths of the font size moved
    // back (a positive value moves the next character left) before the
    // character at the matching position (0: before the first). Throws
    // err_invalid_value "Invalid argument." when the counts differ or the
    // positions decrease or pass the text's length, err_invalid_input "ICU
    // failed with code %1%: %2%." when the text cannot be converted.
    // Text that a TrueType or OpenType font shapes (text.shaping) is shown
    // as HarfBuzz shapes it, in visual order (see text_direction); an
    // offset then goes before the leftmost glyph of the character at its
    // position, added to the shaping's own adjustments. err_operation_failed
    // "HarfBuzz could not shape the text." when HarfBuzz runs out of memory.
    virtual void text(const char* text) = 0;
    virtual void text(const char* begin, const char* end) = 0;
    virtual void text(const char* text, const double* offsets, unsigned offset_count,
                      const int* positions, unsigned position_count) = 0;
    virtual void text(const char* begin, const char* end, const double* offsets,
                      unsigned offset_count, const int* positions, unsigned position_count) = 0;
    // The same as a text object of its own at (x, y).
    virtual void text(double x, double y, const char* text) = 0;
    virtual void text(double x, double y, const char* begin, const char* end) = 0;
    virtual void text(double x, double y, const char* text, const double* offsets,
                      unsigned offset_count, const int* positions, unsigned position_count) = 0;
    virtual void text(double x, double y, const char* begin, const char* end, const double* offsets,
                      unsigned offset_count, const int* positions, unsigned position_count) = 0;
    // Glyph indices of a font loaded from a font file (a composite font), in
    // a text object of their own at (x, y). Throws err_invalid_operation
    // "Invalid operation." for other fonts.
    virtual void text_glyphs(double x, double y, const std::uint16_t* glyphs, unsigned count) = 0;
    virtual void text_glyphs(double x, double y, const std::uint16_t* glyphs, unsigned count,
                             const double* offsets, unsigned offset_count, const int* positions,
                             unsigned position_count) = 0;
    // Moves to the start of the next line, (tx, ty) from the start of the
    // current one; ty grows downwards in a top-down document.
    virtual void text_translate_line(double tx, double ty) = 0;

    virtual ~ICanvas() = default;

    // Draws an image scaled by sx and sy, keeping the corner at (x, y)
    // fixed (lower-left; upper-left in a top-down document). An image with
    // gamma gets a transfer function in PDF 1.3 and later. Throws
    // err_invalid_value "Null pointer." for null, "Invalid argument." for
    // an image of another document, err_invalid_operation "Invalid
    // operation." inside a path or a text object. The image and its mask
    // are written by finalize_doc, before the first page that shows them;
    // what only writing finds (an alternate before PDF 1.3) is raised
    // there.
    virtual void scaled_image(IImage* image, double x, double y, double sx, double sy) = 0;

    // Whether alpha is taken as shape rather than opacity; PDF 1.4 and later.
    virtual void alpha_is_shape(bool flag) = 0;

    // Color spaces and colors. A color space is a handle from
    // IDocument::color_space_load, or a device space: 1 DeviceRGB (cs_rgb), 2
    // DeviceCMYK (cs_cmyk), 4 DeviceGray (cs_gray). The selector picks the stroking ("s"), the
    // filling ("f") or both ("fs") sides; another selector throws
    // err_invalid_value "Invalid argument.". The color space and color are
    // written before the next path, image or text.

    // Sets the color space of the selected sides. Throws "Invalid
    // argument." for handle 0, err_invalid_value "Invalid object handle."
    // for a handle that names no color space of the document.
    virtual void color_space(const char* selector, int handle) = 0;
    // The Pattern color space, for shading and colored tiling patterns.
    virtual void color_space_pattern(const char* selector) = 0;
    // A pattern color space over the underlying space, for uncolored tiling
    // patterns, whose color is given in the underlying space. Throws
    // "Invalid argument." for underlying 0 or a pattern space, "Invalid
    // object handle." for one that names no color space.
    virtual void color_space_pattern_uncolored(const char* selector, int underlying) = 0;
    // Sets the color of the selected sides. It is written with as many
    // components as the current color space has: missing ones are 0, extra
    // ones are dropped; an Indexed space takes the whole part of c1 as the
    // index. Throws "Invalid argument." when a selected side's color space
    // is a pattern space (use pattern) or a component is not finite.
    virtual void color(const char* selector, double c1) = 0;
    virtual void color(const char* selector, double c1, double c2, double c3) = 0;
    virtual void color(const char* selector, double c1, double c2, double c3, double c4) = 0;

    // Draws an image of this document (IDocument::image_load) with its
    // lower-left corner at (x, y) (upper-left in a top-down document), at
    // width x 72 / dpi_x by height x 72 / dpi_y units: scaled_image(image,
    // x, y, 1, 1).
    virtual void image(IImage* image, double x, double y) = 0;

    // Paints the selected sides with a pattern from
    // IDocument::shading_pattern_load or tiling_pattern_load. The form
    // without components takes a shading or colored tiling pattern (else
    // err_invalid_value "A shading or colored tiling pattern expected."),
    // the forms with components an uncolored tiling pattern, with its color
    // in the underlying space (else "An uncolored tiling pattern
    // expected."). The selected sides' color space must be a pattern space
    // (color_space_pattern, color_space_pattern_uncolored), else "Invalid
    // argument."; an unknown pattern throws "Invalid object handle.".
    virtual void pattern(const char* selector, int pattern) = 0;
    virtual void pattern(const char* selector, int pattern, double c1) = 0;
    virtual void pattern(const char* selector, int pattern, double c1, double c2, double c3) = 0;
    virtual void pattern(const char* selector, int pattern, double c1, double c2, double c3,
                         double c4) = 0;
    // Paints the shading of a shading pattern over the current clipping
    // area (PDF "sh"); pending graphics state changes are not written
    // first. Throws err_invalid_value "Invalid argument." for a handle that
    // is not a shading pattern's, err_invalid_operation "Invalid
    // operation." inside a path or a text object.
    virtual void shading_apply(int pattern) = 0;

    // Structure (tagged PDF, doc.tagged or doc.pdfua). Elements of the
    // document's structure tree are opened and closed on the canvas of the
    // open page and nest as the calls nest; what is drawn inside an element
    // becomes marked content that belongs to it, in the order drawn. An
    // element left open when its page ends continues on the next page (a
    // paragraph split across pages stays one element). In a document that
    // is not tagged these calls do nothing, so that one program writes
    // both kinds.
    // Every call here throws err_invalid_operation "Invalid operation."
    // inside a path or a text object and on a canvas from canvas_create,
    // and leaves the document as it was when it throws.

    // Opens an element of a standard role: Document, Part, Art, Sect, Div,
    // BlockQuote, Caption, TOC, TOCI, Index, NonStruct, Private, H, H1 to
    // H6, P, L, LI, Lbl, LBody, Table, THead, TBody, TFoot, TR, TH, TD,
    // Span, Quote, Note, Reference, BibEntry, Code, Link, Annot, Ruby, Warichu,
    // Figure, Formula, Form; or a role of the caller's, mapped to one of
    // those by "rolemap=ROLE" (the first use fixes the mapping, written in
    // the RoleMap). options, an option string (null: none): "alt=TEXT",
    // "actualtext=TEXT", "expansion=TEXT", "lang=TAG", "title=TEXT",
    // "id=NAME" (unique in the document), "scope=Row|Column|Both" (TH),
    // "colspan=N", "rowspan=N" (TH, TD), "rolemap=ROLE"; a text value
    // runs to the next ";" (use tag_set for text holding one). Throws
    // err_invalid_value "Unknown structure role '%1%'." for a role that is
    // neither standard nor mapped, "Unrecognized token '%1%'." for an
    // unknown option, "Value of option %1% is invalid." for a bad value or
    // an id used before, err_invalid_operation "The structure element %1%
    // cannot be placed in %2%." where the role's parent must be another
    // (a TR outside Table, THead, TBody or TFoot; TH and TD outside TR; LI
    // outside L; Lbl and LBody outside LI; THead, TBody and TFoot outside
    // Table; TOCI outside TOC) and "An artifact is open." inside one.
    virtual void tag_open(const char* role, const char* options = nullptr) = 0;
    // Sets one attribute of the innermost open element, with the keys of
    // tag_open's options and the value as it stands (any UTF-8 text), for
    // what is known only after drawing (the alt text of a Figure). Throws
    // err_invalid_operation "No structure element is open." without one,
    // and err_invalid_value as tag_open for the key and value.
    virtual void tag_set(const char* key, const char* value) = 0;
    // Closes the innermost open element and writes it. Throws
    // err_invalid_operation "No structure element is open." without one,
    // "An artifact is open." inside one; with doc.pdfua, "PDF/UA: a Figure
    // needs alternative text." for a Figure without alt or actualtext and
    // "PDF/UA: a table header cell needs a scope." for a TH without scope
    // (the element stays open, to be mended with tag_set).
    virtual void tag_close() = 0;
    // Opens an artifact: content that is not part of the document's
    // content (pagination headers and footers, rules, backgrounds).
    // options: "type=Pagination|Layout|Page|Background", "subtype=Header|
    // Footer|Watermark" (null: none). Artifacts do not nest and end on
    // their page: page_end throws "An artifact is open." with one open.
    // Throws err_invalid_operation "An artifact is open." inside one,
    // err_invalid_value "Unrecognized token '%1%'." and "Value of option %1%
    // is invalid." for bad options.
    virtual void artifact_open(const char* options = nullptr) = 0;
    // Closes the open artifact. Throws err_invalid_operation "No artifact is
    // open." without one.
    virtual void artifact_close() = 0;
    // The base direction of the text shown after it (UAX #9): "auto" (the
    // default: from the first strong character of each text, left to
    // right without one), "ltr" or "rtl". Text is passed in logical order
    // and shown in visual order, right-to-left runs reversed, in the fonts
    // that shape (TrueType and OpenType fonts under text.shaping "auto" or
    // "all"). The setting is the canvas's, not saved with the graphics
    // state. Throws err_invalid_value "Invalid argument." for another
    // value or null.
    virtual void text_direction(const char* direction) = 0;
};

}  // namespace kest

#endif
