package com.folvane;

/**
 * Lays out tables in one style ({@link #create(Document, TableStyle)}): rows
 * of cells from String[][] (a null row or cell is empty), the header rows
 * repeated at the top of every box; a row never splits, and a box that
 * cannot hold the rest reports how many rows it set, so that the table goes
 * on in the next box or on the next page. Valid while its document is open:
 * afterwards every method raises {@link IllegalStateException}.
 * {@link #close()} releases it at once; otherwise the collector does.
 */
public final class TableLayout implements AutoCloseable {
  private final LayoutHandle handle;

  private TableLayout(Document owner, long ptr) {
    this.handle = new LayoutHandle(this, owner, ptr, folvaneJNI::table_layout_delete,
                                   "table layout");
  }

  /**
   * A table layout for pages of doc.
   * @throws FolvaneException "Null pointer." for no columns or no fonts,
   *     "Invalid argument." for a column width, padding, rule or fill that is
   *     negative or not finite (a fill may be negative, not above 1), a fixed
   *     column of width 0 or a relative one of share 0, a kind or alignment out
   *     of range, and what {@link ParagraphLayout#create} throws for the styles
   */
  public static TableLayout create(Document doc, TableStyle style) {
    if (doc == null || style == null || style.text == null)
      throw new NullPointerException("Null document or style");
    TableColumn[] columns = style.columns == null ? new TableColumn[0] : style.columns;
    int[] kinds = new int[columns.length];
    double[] widths = new double[columns.length];
    int[] aligns = new int[columns.length];
    int[] separators = new int[columns.length];
    for (int i = 0; i < columns.length; ++i) {
      if (columns[i] == null)
        throw new NullPointerException("Null column");
      kinds[i] = columns[i].kind;
      widths[i] = columns[i].width;
      aligns[i] = columns[i].align;
      separators[i] = columns[i].decimal ? columns[i].decimalSeparator : 0;
    }
    double[] numbers = {style.paddingTop, style.paddingRight, style.paddingBottom,
                        style.paddingLeft, style.rowRule, style.columnRule, style.frame,
                        style.headerRule, style.headerFill, style.stripeFill};
    ParagraphStyle h = style.headerText;
    long[] headerFonts = h == null ? null : ParagraphLayout.fontPointers(h);
    long[] fonts = ParagraphLayout.fontPointers(style.text);
    doc.swigEnterCall("The document has been closed.");
    try {
      long ptr = folvaneJNI.table_layout_create(
          Document.getCPtr(doc), kinds, widths, aligns, separators, numbers, fonts,
          ParagraphLayout.numbers(style.text), ParagraphLayout.ints(style.text),
          style.text.hyphenationLanguage, style.text.role, headerFonts,
          h == null ? null : ParagraphLayout.numbers(h), h == null ? null : ParagraphLayout.ints(h),
          h == null ? null : h.hyphenationLanguage, h == null ? null : h.role);
      return new TableLayout(doc, ptr);
    } finally {
      doc.swigLeaveCall();
    }
  }

  private TableFit run(Canvas canvas, double x, double top, double width, double height,
                       String[][] header, String[][] rows) {
    long c = 0;
    boolean foreign = false;
    if (canvas != null) {
      c = Canvas.swigCheckedCPtr(canvas);
      foreign = canvas.swigDocument() != handle.owner();
    }
    long ptr = handle.enter();
    double[] out = new double[3];
    try {
      folvaneJNI.table_layout_draw(ptr, c, foreign, x, top, width, height, header, rows, out);
    } finally {
      handle.leave();
    }
    return new TableFit((int) out[0], out[1], out[2] != 0);
  }

  /**
   * Sets the header rows, then as many of rows as fit, in the box whose top
   * left corner is (x, top), width wide and height high, and draws them on
   * canvas. A box that cannot hold the header and the next row sets none.
   * Continue with the rows after {@link TableFit#rows}.
   * @throws FolvaneException "Invalid argument." for a width or height that
   *     is not positive and finite, columns that leave no room for text, or a
   *     canvas of another document, and what the canvas throws
   */
  public TableFit draw(Canvas canvas, double x, double top, double width, double height,
                       String[][] header, String[][] rows) {
    if (canvas == null)
      throw new NullPointerException("Null canvas");
    return run(canvas, x, top, width, height, header, rows);
  }

  /** The same layout as {@link #draw} without drawing. */
  public TableFit fit(double width, double height, String[][] header, String[][] rows) {
    return run(null, 0, 0, width, height, header, rows);
  }

  /** Releases the native layout; later calls raise {@link IllegalStateException}. */
  @Override
  public void close() { handle.close(); }
}
