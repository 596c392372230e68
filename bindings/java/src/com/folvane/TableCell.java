package com.folvane;

/**
 * One cell of a table's rows given as {@code TableCell[][]}: its text (null:
 * an empty cell) or an image, a gray or colour fill under it, how many
 * columns and rows it spans, and borders of its own. The layout reads the
 * cells at each call and keeps none.
 *
 * <p>A row lists only the cells that start in it, left to right: a column
 * that a cell of a row above covers is skipped when the row's cells are
 * given their columns. A cell spanning past the last column or over a
 * covered column, a span of 0, a row span past the last row of the call
 * (of the header rows, for a header cell) and a cell with both an image
 * and text are refused by the call that lays the row out
 * ({@link FolvaneException}, err_invalid_value, "The cell 1 of row 0 has a
 * span of 0." and the like); a negative span, "Invalid argument.". The
 * rows that row spans join are set in one box and never split.
 */
public class TableCell {
  /** The cell's text; null for an empty cell (or an image cell). */
  public String text;
  /** Gray fill under the cell, an empty one too; negative: the row's, or none. */
  public double fill = -1;
  /** How many columns the cell covers, from its own (1 at least). */
  public int columnSpan = 1;
  /** How many rows the cell covers, from its own (1 at least). */
  public int rowSpan = 1;
  /**
   * An image of the layout's document drawn in the cell instead of text;
   * null: none. It is fitted into the cell's width inside the padding and
   * {@link #imageHeight} points, placed across by the column's alignment at
   * the top of the padded box. An image of another document is refused
   * ("Invalid argument."), one of a closed document raises
   * {@link IllegalStateException}.
   */
  public Image image;
  /** The image's height in points; 0: as high as the width and its aspect ratio make it. */
  public double imageHeight = 0;
  /**
   * The image's alternative text in a tagged document, where it is a
   * Figure inside the TD (with doc.pdfua a missing one is refused).
   */
  public String imageAlt;
  /** A colour fill under the cell, winning over {@link #fill}; null: none. */
  public TableColor fillColor;
  /**
   * Borders replacing the table's rule on each side of the cell; null:
   * the table's rule. Where two cells share an edge and both set it, the
   * wider wins (the right or lower cell's on a tie).
   */
  public TableBorder borderTop;
  /** The border on the cell's right; see {@link #borderTop}. */
  public TableBorder borderRight;
  /** The border below the cell; see {@link #borderTop}. */
  public TableBorder borderBottom;
  /** The border on the cell's left; see {@link #borderTop}. */
  public TableBorder borderLeft;

  /** An empty cell. */
  public TableCell() {}

  /** A cell with this text and no fill of its own. */
  public TableCell(String text) { this.text = text; }

  /** A cell with this text and this gray fill. */
  public TableCell(String text, double fill) {
    this.text = text;
    this.fill = fill;
  }

  /** A cell showing this image of the document, with this alternative text (null: none). */
  public TableCell(Image image, String imageAlt) {
    this.image = image;
    this.imageAlt = imageAlt;
  }

  /** Sets how many columns and rows the cell covers; returns this cell. */
  public TableCell span(int columnSpan, int rowSpan) {
    this.columnSpan = columnSpan;
    this.rowSpan = rowSpan;
    return this;
  }

  /** Sets the same border on all four sides (null: the table's rules); returns this cell. */
  public TableCell borders(TableBorder border) {
    borderTop = borderRight = borderBottom = borderLeft = border;
    return this;
  }

  @Override
  public String toString() {
    StringBuilder b = new StringBuilder("TableCell(");
    b.append(text == null ? "null" : '"' + text + '"').append(", fill=").append(fill);
    if (columnSpan != 1 || rowSpan != 1)
      b.append(", span=").append(columnSpan).append('x').append(rowSpan);
    if (image != null)
      b.append(", image");
    if (fillColor != null)
      b.append(", fillColor=").append(fillColor);
    return b.append(")").toString();
  }
}
