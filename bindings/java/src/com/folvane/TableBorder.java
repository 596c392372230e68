package com.folvane;

/**
 * One side of a {@link TableCell}'s border: a width in points (negative:
 * the table's rule or frame on that edge, as if no border were set; 0:
 * none there) and a colour (null: the canvas's stroking colour, black
 * unless the caller set another). A width that is NaN or infinite is
 * refused by the call that gets the cell ({@link FolvaneException}
 * "Invalid argument.").
 */
public final class TableBorder {
  /** Points; negative: the table's rule; 0: no line on that side. */
  public final double width;
  /** The colour; null: the canvas's stroking colour. */
  public final TableColor color;

  /** A border of this width in the canvas's stroking colour. */
  public TableBorder(double width) { this(width, null); }

  /** A border of this width and colour (null: the canvas's stroking colour). */
  public TableBorder(double width, TableColor color) {
    this.width = width;
    this.color = color;
  }

  @Override
  public String toString() { return "TableBorder(" + width + ", " + color + ")"; }
}
