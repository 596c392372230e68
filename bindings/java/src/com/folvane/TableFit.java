package com.folvane;

/** What a box took of a table's rows. */
public final class TableFit {
  /** Body rows set; the next box goes on with the row after them. */
  public final int rows;
  /** From the top of the box to the bottom of the last row set. */
  public final double height;
  /** Whether every row given was set. */
  public final boolean complete;

  TableFit(int rows, double height, boolean complete) {
    this.rows = rows;
    this.height = height;
    this.complete = complete;
  }

  @Override
  public String toString() {
    return "TableFit(rows=" + rows + ", height=" + height + ", complete=" + complete + ")";
  }
}
