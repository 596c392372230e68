package com.folvane;

/**
 * One cell of a table's rows given as {@code TableCell[][]}: its text (null:
 * an empty cell) and a gray fill under it (0 black to 1 white; negative: the
 * row's, or none). The layout reads the cells at each call and keeps none.
 */
public class TableCell {
  /** The cell's text; null for an empty cell. */
  public String text;
  /** Gray fill under the cell, an empty one too; negative: the row's, or none. */
  public double fill = -1;

  public TableCell() {}

  /** A cell with this text and no fill of its own. */
  public TableCell(String text) { this.text = text; }

  /** A cell with this text and this gray fill. */
  public TableCell(String text, double fill) {
    this.text = text;
    this.fill = fill;
  }

  @Override
  public String toString() {
    return "TableCell(" + (text == null ? "null" : '"' + text + '"') + ", fill=" + fill + ")";
  }
}
