package com.folvane;

/** What a box took of a table's rows. */
public final class TableFit {
  private static final int[] NONE = new int[0];

  /** Body rows set; the next box goes on with the row after them. */
  public final int rows;
  /** From the top of the box to the bottom of the last row set. */
  public final double height;
  /** Whether every row given was set. */
  public final boolean complete;
  /**
   * With {@link TableStyle#splitRows}: the body row after the rows set
   * (rows[{@link #rows}]) was begun in this box and goes on in the next:
   * give {@link TableLayout#drawFrom} (or fitFrom) the rows from that row on
   * and {@link #resume}.
   */
  public final boolean split;
  /**
   * Where the split row goes on: one value per cell the row lists, each
   * the chars (UTF-16 units) of the cell's text set so far, never inside a
   * surrogate pair (an image cell's and an empty cell's are 0). Empty when
   * the row was not split.
   */
  public final int[] resume;

  TableFit(int rows, double height, boolean complete, int[] resume) {
    this.rows = rows;
    this.height = height;
    this.complete = complete;
    this.split = resume != null;
    this.resume = resume == null ? NONE : resume;
  }

  @Override
  public String toString() {
    return "TableFit(rows=" + rows + ", height=" + height + ", complete=" + complete
        + (split ? ", split, resume=" + java.util.Arrays.toString(resume) : "") + ")";
  }
}
