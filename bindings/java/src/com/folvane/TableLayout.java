package com.folvane;

/**
 * Lays out tables in one style ({@link #create(Document, TableStyle)}): rows
 * of cells from String[][] (a null row or cell is empty), or from
 * {@link TableCell}[][] to give cells spans, images, fills and borders of
 * their own, the header rows repeated at the top of every box; a row never
 * splits unless {@link TableStyle#splitRows} lets it, and a box that cannot
 * hold the rest reports how many rows it set, so that the table goes on in
 * the next box or on the next page. Valid while its document is open:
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
   *     negative or not finite (a fill may be negative, not above 1), a colour
   *     component outside [0, 1], a fixed column of width 0 or a relative one
   *     of share 0, a kind or alignment out of range, and what
   *     {@link ParagraphLayout#create} throws for the styles and the continued
   *     marker's text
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
    double[] numbers = new double[10 + 4 * 6];
    double[] lengths = {style.paddingTop, style.paddingRight, style.paddingBottom,
                        style.paddingLeft, style.rowRule, style.columnRule, style.frame,
                        style.headerRule, style.headerFill, style.stripeFill};
    System.arraycopy(lengths, 0, numbers, 0, lengths.length);
    TableColor[] colors = {style.rowRuleColor, style.columnRuleColor, style.frameColor,
                           style.headerRuleColor, style.headerFillColor, style.stripeFillColor};
    for (int i = 0; i < colors.length; ++i)
      color(numbers, 10 + 4 * i, colors[i]);
    ParagraphStyle h = style.headerText;
    long[] headerFonts = h == null ? null : ParagraphLayout.fontPointers(h);
    long[] fonts = ParagraphLayout.fontPointers(style.text);
    doc.swigEnterCall("The document has been closed.");
    try {
      long ptr = folvaneJNI.table_layout_create(
          Document.getCPtr(doc), kinds, widths, aligns, separators, numbers, style.splitRows,
          style.continued, fonts,
          ParagraphLayout.numbers(style.text), ParagraphLayout.ints(style.text),
          style.text.hyphenationLanguage, style.text.role, headerFonts,
          h == null ? null : ParagraphLayout.numbers(h), h == null ? null : ParagraphLayout.ints(h),
          h == null ? null : h.hyphenationLanguage, h == null ? null : h.role);
      return new TableLayout(doc, ptr);
    } finally {
      doc.swigLeaveCall();
    }
  }

  // What the wire gives per cell of TableCell rows (CELL values each):
  // fill, column span, row span, image height, then the fill colour (set,
  // red, green, blue) and each border (width, colour set, red, green, blue)
  // top, right, bottom, left. Must match java_layout.cpp.
  private static final int CELL = 28;

  // Rows on the wire: the texts, the cells' numbers (null when the rows
  // are strings), and the images' addresses and alternative texts (null
  // when no cell has an image); foreign when an image is of another
  // document.
  private static final class Rows {
    final String[][] texts;
    final double[][] cells;
    long[][] images;
    String[][] alts;
    boolean foreign;

    Rows(String[][] texts) {
      this.texts = texts;
      this.cells = null;
    }

    Rows(TableCell[][] rows, Document owner) {
      if (rows == null) {
        texts = null;
        cells = null;
        return;
      }
      texts = new String[rows.length][];
      cells = new double[rows.length][];
      for (int r = 0; r < rows.length; ++r) {
        TableCell[] row = rows[r];
        if (row == null)
          continue;
        texts[r] = new String[row.length];
        cells[r] = new double[CELL * row.length];
        for (int c = 0; c < row.length; ++c) {
          TableCell cell = row[c] == null ? EMPTY : row[c];
          texts[r][c] = cell.text;
          put(cells[r], CELL * c, cell);
          if (cell.image != null)
            image(r, c, row.length, cell, owner);
        }
      }
    }

    private void image(int r, int c, int n, TableCell cell, Document owner) {
      if (images == null) {
        images = new long[texts.length][];
        alts = new String[texts.length][];
      }
      if (images[r] == null) {
        images[r] = new long[n];
        alts[r] = new String[n];
      }
      // Refused while its document is closed (IllegalStateException).
      images[r][c] = Image.swigCheckedCPtr(cell.image);
      alts[r][c] = cell.imageAlt;
      foreign = foreign || cell.image.swigDocument() != owner;
    }

    private static final TableCell EMPTY = new TableCell();

    private static void put(double[] to, int at, TableCell cell) {
      to[at] = cell.fill;
      to[at + 1] = cell.columnSpan;
      to[at + 2] = cell.rowSpan;
      to[at + 3] = cell.imageHeight;
      color(to, at + 4, cell.fillColor);
      border(to, at + 8, cell.borderTop);
      border(to, at + 13, cell.borderRight);
      border(to, at + 18, cell.borderBottom);
      border(to, at + 23, cell.borderLeft);
    }

    // A border on the wire: width (negative: none), then its colour.
    private static void border(double[] to, int at, TableBorder b) {
      to[at] = b == null ? -1 : b.width;
      color(to, at + 1, b == null ? null : b.color);
    }
  }

  // A colour on the wire: set (0 or 1), red, green, blue.
  static void color(double[] to, int at, TableColor c) {
    if (c == null)
      return;
    to[at] = 1;
    to[at + 1] = c.red;
    to[at + 2] = c.green;
    to[at + 3] = c.blue;
  }

  private TableFit run(Canvas canvas, double x, double top, double width, double height,
                       Rows header, Rows rows, int[] resume) {
    long c = 0;
    boolean foreign = header.foreign || rows.foreign;
    if (canvas != null) {
      c = Canvas.swigCheckedCPtr(canvas);
      foreign = foreign || canvas.swigDocument() != handle.owner();
    }
    long ptr = handle.enter();
    double[] out = new double[3];
    int[] next;
    try {
      next = folvaneJNI.table_layout_draw(ptr, c, foreign, x, top, width, height, header.texts,
                                          header.cells, header.images, header.alts, rows.texts,
                                          rows.cells, rows.images, rows.alts, resume, out);
    } finally {
      handle.leave();
    }
    return new TableFit((int) out[0], out[1], out[2] != 0, next);
  }

  private double[] widths(double width, Rows header, Rows rows) {
    long ptr = handle.enter();
    try {
      return folvaneJNI.table_layout_column_widths(ptr, width, header.foreign || rows.foreign,
                                                   header.texts, header.cells, header.images,
                                                   header.alts, rows.texts, rows.cells,
                                                   rows.images, rows.alts);
    } finally {
      handle.leave();
    }
  }

  private Rows cells(TableCell[][] rows) { return new Rows(rows, handle.owner()); }

  /**
   * Sets the header rows, then as many of rows as fit, in the box whose top
   * left corner is (x, top), width wide and height high, and draws them on
   * canvas. A box that cannot hold the header and the next row sets none;
   * a row never splits unless {@link TableStyle#splitRows} lets it.
   * Continue with the rows after {@link TableFit#rows} (with
   * {@link #drawFrom} when {@link TableFit#split}). Null header or rows:
   * none.
   * @throws FolvaneException "Invalid argument." for a width or height that
   *     is not positive and finite, columns that leave no room for text, or a
   *     canvas of another document, and what the canvas throws
   */
  public TableFit draw(Canvas canvas, double x, double top, double width, double height,
                       String[][] header, String[][] rows) {
    return drawFrom(canvas, x, top, width, height, header, rows, null);
  }

  /**
   * {@link #draw(Canvas, double, double, double, double, String[][], String[][])}
   * with cells that may span columns and rows, show an image, and have
   * fills and borders of their own: a cell's fill covers all it spans (an
   * empty cell's too), over the row's header or stripe fill; a null row or
   * cell is empty.
   * @throws FolvaneException also "Invalid argument." for a cell's fill that
   *     is NaN, infinite or above 1, a colour component outside [0, 1], a
   *     border width or image height that is not finite (an image height
   *     that is negative), a negative span, or an image of another
   *     document; the span and image errors of {@link TableCell}; and
   *     "Table rows joined by a row span, from row N, are taller than the
   *     box." for rows that a row span joins and that no box of this height
   *     holds
   */
  public TableFit draw(Canvas canvas, double x, double top, double width, double height,
                       TableCell[][] header, TableCell[][] rows) {
    return drawFrom(canvas, x, top, width, height, header, rows, null);
  }

  /**
   * {@link #draw(Canvas, double, double, double, double, String[][], String[][])}
   * going on with a row that the last box split: rows[0] is that row and
   * resume what {@link TableFit#resume} gave for it; its cells show the
   * rest of their text (images not again), as a row of its own. A null or
   * empty resume starts rows[0] anew, as draw does.
   * @throws FolvaneException "The offsets to resume a table row do not
   *     match its cells." for a resume of another length than rows[0] has
   *     cells, an offset that is negative, past its cell's text or between
   *     the two chars of a surrogate pair, an image cell's offset that is not
   *     0, a row with a cell spanning rows (such rows never split), and what
   *     draw throws
   */
  public TableFit drawFrom(Canvas canvas, double x, double top, double width, double height,
                           String[][] header, String[][] rows, int[] resume) {
    if (canvas == null)
      throw new NullPointerException("Null canvas");
    return run(canvas, x, top, width, height, new Rows(header), new Rows(rows), resume);
  }

  /**
   * {@link #drawFrom(Canvas, double, double, double, double, String[][], String[][], int[])}
   * of cells as {@link #draw(Canvas, double, double, double, double, TableCell[][], TableCell[][])}
   * takes them.
   */
  public TableFit drawFrom(Canvas canvas, double x, double top, double width, double height,
                           TableCell[][] header, TableCell[][] rows, int[] resume) {
    if (canvas == null)
      throw new NullPointerException("Null canvas");
    return run(canvas, x, top, width, height, cells(header), cells(rows), resume);
  }

  /** The same layout as {@link #draw} without drawing. */
  public TableFit fit(double width, double height, String[][] header, String[][] rows) {
    return fitFrom(width, height, header, rows, null);
  }

  /** The same layout as {@link #draw} without drawing. */
  public TableFit fit(double width, double height, TableCell[][] header, TableCell[][] rows) {
    return fitFrom(width, height, header, rows, null);
  }

  /** The same layout as {@link #drawFrom} without drawing. */
  public TableFit fitFrom(double width, double height, String[][] header, String[][] rows,
                          int[] resume) {
    return run(null, 0, 0, width, height, new Rows(header), new Rows(rows), resume);
  }

  /** The same layout as {@link #drawFrom} without drawing. */
  public TableFit fitFrom(double width, double height, TableCell[][] header,
                          TableCell[][] rows, int[] resume) {
    return run(null, 0, 0, width, height, cells(header), cells(rows), resume);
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

  /** {@link #columnWidths(double, String[][], String[][])} of cells as draw takes them. */
  public double[] columnWidths(double width, TableCell[][] header, TableCell[][] rows) {
    return widths(width, cells(header), cells(rows));
  }

  /** Releases the native layout; later calls raise {@link IllegalStateException}. */
  @Override
  public void close() { handle.close(); }
}
