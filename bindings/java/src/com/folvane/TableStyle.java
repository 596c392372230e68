package com.folvane;

/**
 * How a {@link TableLayout} sets tables: columns, text, padding, rules and
 * gray fills (0 black to 1 white; negative: none). Copied when the layout
 * is created.
 */
public class TableStyle {
  /** The columns, left to right (one at least). */
  public TableColumn[] columns = new TableColumn[0];
  /**
   * The body cells' text: fonts, line height, fallback, hyphenation; its
   * alignment and paddings are replaced by the column's and the table's.
   */
  public ParagraphStyle text = new ParagraphStyle();
  /** The header rows' text; null takes {@link #text}. */
  public ParagraphStyle headerText = null;
  /** Between a cell's edges and its text. */
  public double paddingTop = 2;
  public double paddingRight = 4;
  public double paddingBottom = 3;
  public double paddingLeft = 4;
  /** Rules in points (0: none): between rows, between columns, the frame, below the header. */
  public double rowRule = 0.5;
  public double columnRule = 0.5;
  public double frame = 0.5;
  public double headerRule = 1;
  /** Gray fills of the header rows and of every second body row. */
  public double headerFill = 0.85;
  public double stripeFill = -1;

  public TableStyle() {}

  /** A style with these columns, the text in these fonts, and the defaults. */
  public TableStyle(Font[] fonts, TableColumn... columns) {
    this.text = new ParagraphStyle(fonts);
    this.columns = columns;
  }
}
