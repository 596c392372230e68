package com.folvane;

/**
 * Lays out tables in one style ({@link #create(Document, TableStyle)}): rows
 * of cells from String[][] (a null row or cell is empty), or from
 * {@link TableCell}[][] to give cells fills of their own, the header rows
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

  // Rows on the wire: the texts, and the fills (null when every cell of
  // them has none).
  private static final class Rows {
    final String[][] texts;
    final double[][] fills;

    Rows(String[][] texts) {
      this.texts = texts;
      this.fills = null;
    }

    Rows(TableCell[][] cells) {
      if (cells == null) {
        texts = null;
        fills = null;
        return;
      }
      texts = new String[cells.length][];
      fills = new double[cells.length][];
      for (int r = 0; r < cells.length; ++r) {
        TableCell[] row = cells[r];
        if (row == null)
          continue;
        texts[r] = new String[row.length];
        fills[r] = new double[row.length];
        for (int c = 0; c < row.length; ++c) {
          TableCell cell = row[c];
          texts[r][c] = cell == null ? null : cell.text;
          fills[r][c] = cell == null ? -1 : cell.fill;
        }
      }
    }
  }

  private TableFit run(Canvas canvas, double x, double top, double width, double height,
                       Rows header, Rows rows) {
    long c = 0;
    boolean foreign = false;
    if (canvas != null) {
      c = Canvas.swigCheckedCPtr(canvas);
      foreign = canvas.swigDocument() != handle.owner();
    }
    long ptr = handle.enter();
    double[] out = new double[3];
    try {
      folvaneJNI.table_layout_draw(ptr, c, foreign, x, top, width, height, header.texts,
                                   header.fills, rows.texts, rows.fills, out);
    } finally {
      handle.leave();
    }
    return new TableFit((int) out[0], out[1], out[2] != 0);
  }

  private double[] widths(double width, Rows header, Rows rows) {
    long ptr = handle.enter();
    try {
      return folvaneJNI.table_layout_column_widths(ptr, width, header.texts, header.fills,
                                                   rows.texts, rows.fills);
    } finally {
      handle.leave();
    }
  }

  /**
   * Sets the header rows, then as many of rows as fit, in the box whose top
   * left corner is (x, top), width wide and height high, and draws them on
   * canvas. A box that cannot hold the header and the next row sets none.
   * Continue with the rows after {@link TableFit#rows}. Null header or rows:
   * none.
   * @throws FolvaneException "Invalid argument." for a width or height that
   *     is not positive and finite, columns that leave no room for text, or a
   *     canvas of another document, and what the canvas throws
   */
  public TableFit draw(Canvas canvas, double x, double top, double width, double height,
                       String[][] header, String[][] rows) {
    if (canvas == null)
      throw new NullPointerException("Null canvas");
    return run(canvas, x, top, width, height, new Rows(header), new Rows(rows));
  }

  /**
   * {@link #draw(Canvas, double, double, double, double, String[][], String[][])}
   * with cells that may have fills of their own: a cell's fill covers its
   * part of the row (an empty cell's too), over the row's header or stripe
   * fill; a null row or cell is empty.
   * @throws FolvaneException also "Invalid argument." for a cell's fill that
   *     is NaN, infinite or above 1
   */
  public TableFit draw(Canvas canvas, double x, double top, double width, double height,
                       TableCell[][] header, TableCell[][] rows) {
    if (canvas == null)
      throw new NullPointerException("Null canvas");
    return run(canvas, x, top, width, height, new Rows(header), new Rows(rows));
  }

  /** The same layout as {@link #draw} without drawing. */
  public TableFit fit(double width, double height, String[][] header, String[][] rows) {
    return run(null, 0, 0, width, height, new Rows(header), new Rows(rows));
  }

  /** The same layout as {@link #draw} without drawing. */
  public TableFit fit(double width, double height, TableCell[][] header, TableCell[][] rows) {
    return run(null, 0, 0, width, height, new Rows(header), new Rows(rows));
  }

  /**
   * The columns' widths, left to right, at this table width, as
   * {@link #draw} sets them: content columns measured over the header and
   * rows given (the widths of one table width are measured once, by the
   * first call at that width, and kept).
   * @throws FolvaneException "Invalid argument." for a width that is not
   *     positive and finite or columns that leave no room for text
   */
  public double[] columnWidths(double width, String[][] header, String[][] rows) {
    return widths(width, new Rows(header), new Rows(rows));
  }

  /** {@link #columnWidths(double, String[][], String[][])} of cells with fills. */
  public double[] columnWidths(double width, TableCell[][] header, TableCell[][] rows) {
    return widths(width, new Rows(header), new Rows(rows));
  }

  /** Releases the native layout; later calls raise {@link IllegalStateException}. */
  @Override
  public void close() { handle.close(); }
}
