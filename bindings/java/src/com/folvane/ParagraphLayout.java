package com.folvane;

import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Sets text in boxes, in the fonts and style it was made with
 * ({@link #create(Document, ParagraphStyle)}): lines broken where Unicode line
 * breaking allows, aligned in a column, and a box that cannot hold the whole
 * text reports where it stopped so that the rest continues in the next box or
 * on the next page. Valid while its document is open: afterwards every method
 * raises {@link IllegalStateException}. {@link #close()} releases it at once;
 * otherwise the collector does.
 */
public final class ParagraphLayout implements AutoCloseable {
  private final LayoutHandle handle;
  // The Font of each native font a piece may name: the style's fonts, and
  // those the layout found installed, wrapped once each.
  private final Map<Long, Font> fonts = new HashMap<>();

  private ParagraphLayout(Document owner, long ptr, Font[] styleFonts, long[] ptrs) {
    this.handle = new LayoutHandle(this, owner, ptr, folvaneJNI::paragraph_layout_delete,
                                   "paragraph layout");
    for (int i = ptrs.length - 1; i >= 0; --i)
      fonts.put(ptrs[i], styleFonts[i]);
  }

  /**
   * A layout for text in style's fonts on pages of doc.
   * @throws FolvaneException "Null pointer." for no fonts or a null one,
   *     "Invalid argument." for a font of another document or not loaded with
   *     enc=utf-8, a negative line height, spacing, indent or padding, or an
   *     alignment, direction or line breaking out of range, "No hyphenation
   *     dictionary for language ..." for a language without one
   */
  public static ParagraphLayout create(Document doc, ParagraphStyle style) {
    if (doc == null || style == null)
      throw new NullPointerException("Null document or style");
    Font[] styleFonts = style.fonts == null ? new Font[0] : style.fonts.clone();
    long[] ptrs = fontPointers(styleFonts);
    double[] numbers = numbers(style);
    int[] ints = ints(style);
    doc.swigEnterCall("The document has been closed.");
    try {
      long ptr = folvaneJNI.paragraph_layout_create(Document.getCPtr(doc), ptrs, numbers, ints,
                                                    style.hyphenationLanguage, style.role);
      return new ParagraphLayout(doc, ptr, styleFonts, ptrs);
    } finally {
      doc.swigLeaveCall();
    }
  }

  static long[] fontPointers(ParagraphStyle style) {
    return fontPointers(style.fonts == null ? new Font[0] : style.fonts);
  }

  static long[] fontPointers(Font[] fonts) {
    long[] ptrs = new long[fonts.length];
    for (int i = 0; i < fonts.length; ++i)
      ptrs[i] = Font.swigCheckedCPtr(fonts[i]);
    return ptrs;
  }

  static double[] numbers(ParagraphStyle style) {
    return new double[] {style.lineHeight, style.paragraphSpacing, style.firstLineIndent,
                         style.paddingTop, style.paddingRight, style.paddingBottom,
                         style.paddingLeft};
  }

  static int[] ints(ParagraphStyle style) {
    return new int[] {style.align, style.direction, style.lineBreaking,
                      style.findInstalledFonts ? 1 : 0};
  }

  private ParagraphFit run(Canvas canvas, double x, double top, double width, double height,
                           String text) {
    if (text == null)
      throw new NullPointerException("Null text");
    long c = 0;
    boolean foreign = false;
    if (canvas != null) {
      c = Canvas.swigCheckedCPtr(canvas);
      foreign = canvas.swigDocument() != handle.owner();
    }
    long ptr = handle.enter();
    double[] out = new double[4];
    try {
      folvaneJNI.paragraph_layout_draw(ptr, c, foreign, x, top, width, height, text, out);
    } finally {
      handle.leave();
    }
    return new ParagraphFit((int) out[0], (int) out[1], out[2], out[3] != 0);
  }

  /**
   * Lays out text in the box whose top left corner is (x, top), width wide
   * and height high, and draws the lines that fit on canvas. Line feeds end
   * paragraphs. The fit's consumed count is in chars of text.
   * @throws FolvaneException "Invalid argument." for a width or height that is
   *     not positive and finite or leaves no room inside the padding, or a
   *     canvas of another document, and what the canvas throws
   */
  public ParagraphFit draw(Canvas canvas, double x, double top, double width, double height,
                           String text) {
    if (canvas == null)
      throw new NullPointerException("Null canvas");
    return run(canvas, x, top, width, height, text);
  }

  /** The same layout as {@link #draw} without drawing. */
  public ParagraphFit fit(double width, double height, String text) {
    return run(null, 0, 0, width, height, text);
  }

  /**
   * The same layout as {@link #draw}, giving the pieces of text that draw
   * would show and where, instead of drawing. Offsets, the fit's consumed
   * count among them, are chars of text.
   * @throws FolvaneException "Invalid argument." for a width or height that
   *     is not positive and finite or leaves no room inside the padding, or a
   *     corner that is not finite; err_invalid_input for text holding a lone
   *     surrogate
   */
  public ParagraphPlacement place(double x, double top, double width, double height,
                                  String text) {
    if (text == null)
      throw new NullPointerException("Null text");
    long ptr = handle.enter();
    double[] out = new double[4];
    Object[] result;
    try {
      result = folvaneJNI.paragraph_layout_place(ptr, x, top, width, height, text, out);
    } finally {
      handle.leave();
    }
    double[] numbers = (double[]) result[0];
    long[] pieceFonts = (long[]) result[1];
    List<ParagraphPiece> pieces = new ArrayList<>(pieceFonts.length);
    for (int i = 0; i < pieceFonts.length; ++i) {
      Font font = fonts.computeIfAbsent(pieceFonts[i],
          p -> new Font(p, false).swigOwnedBy(handle.owner(), -1));
      pieces.add(new ParagraphPiece(font, numbers[5 * i], numbers[5 * i + 1],
                                    (int) numbers[5 * i + 2], (int) numbers[5 * i + 3],
                                    numbers[5 * i + 4] != 0));
    }
    return new ParagraphPlacement(
        new ParagraphFit((int) out[0], (int) out[1], out[2], out[3] != 0),
        Collections.unmodifiableList(pieces));
  }

  /**
   * Shows text as one line with its baseline starting at (x, y), in the
   * layout's fonts (no breaking; line feeds are shown as they are), and
   * returns its width. The canvas must be outside a text object.
   * @throws FolvaneException "Invalid argument." for a canvas of another
   *     document, err_invalid_input for text holding a lone surrogate, and
   *     what the canvas throws
   */
  public double line(Canvas canvas, double x, double y, String text) {
    if (canvas == null || text == null)
      throw new NullPointerException("Null canvas or text");
    long c = Canvas.swigCheckedCPtr(canvas);
    boolean foreign = canvas.swigDocument() != handle.owner();
    long ptr = handle.enter();
    try {
      return folvaneJNI.paragraph_layout_line(ptr, c, foreign, x, y, text);
    } finally {
      handle.leave();
    }
  }

  /** The width of text as one line. */
  public double width(String text) {
    if (text == null)
      throw new NullPointerException("Null text");
    long ptr = handle.enter();
    try {
      return folvaneJNI.paragraph_layout_width(ptr, text);
    } finally {
      handle.leave();
    }
  }

  /** Releases the native layout; later calls raise {@link IllegalStateException}. */
  @Override
  public void close() { handle.close(); }

  static void drawImageInBox(Canvas canvas, Image image, double x, double y, double width,
                             double height, int mode, double alignX, double alignY) {
    if (canvas == null)
      throw new NullPointerException("Null canvas");
    long c = Canvas.swigCheckedCPtr(canvas);
    long i = Image.swigCheckedCPtr(image);
    Document doc = canvas.swigDocument();
    doc.swigEnterCall("The document that owns this canvas has been closed.");
    try {
      folvaneJNI.draw_image_in_box(c, i, x, y, width, height, mode, alignX, alignY);
    } finally {
      doc.swigLeaveCall();
    }
  }
}
