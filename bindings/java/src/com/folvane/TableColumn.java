package com.folvane;

/** A column of a {@link TableStyle}: how its width is given, and how its cells are aligned. */
public class TableColumn {
  /** folvane.column_fixed (points), column_relative (a share) or column_content. */
  public int kind = folvane.column_relative;
  /** Points (fixed), a share (relative), or the least width (content). */
  public double width = 1;
  /** Where the cells' lines sit: one of the folvane.align_ constants. */
  public int align = folvane.align_left;
  /** Figures aligned on their decimal separator, one line per cell. */
  public boolean decimal = false;
  /** The decimal separator, an ASCII character. */
  public char decimalSeparator = '.';

  public TableColumn() {}

  /** A column of this kind and width, aligned left. */
  public TableColumn(int kind, double width) {
    this.kind = kind;
    this.width = width;
  }

  /** A column of this kind, width and alignment. */
  public TableColumn(int kind, double width, int align) {
    this(kind, width);
    this.align = align;
  }
}
