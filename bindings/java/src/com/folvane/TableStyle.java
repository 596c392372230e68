package com.folvane;

/**
 * How a {@link TableLayout} sets tables: columns, text, padding, rules and
 * their colours, gray or colour fills (0 black to 1 white; negative:
 * none), and whether rows may split across boxes. Copied when the layout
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
  /**
   * The colour of the rules between rows; null: the canvas's stroking
   * colour, black unless the caller set another. So are the three below.
   */
  public TableColor rowRuleColor;
  /** The colour of the rules between columns. */
  public TableColor columnRuleColor;
  /** The colour of the frame around each box's part of the table. */
  public TableColor frameColor;
  /** The colour of the rule below the header rows. */
  public TableColor headerRuleColor;
  /** A colour fill of the header rows, winning over {@link #headerFill}; null: none. */
  public TableColor headerFillColor;
  /** A colour fill of the stripes, winning over {@link #stripeFill}; null: none. */
  public TableColor stripeFillColor;
  /**
   * Whether a body row may split across boxes: a row that does not fit in
   * what is left of a box sets the lines of its cells that fit there, and
   * the rest of each cell's text goes on in the next box, after the header
   * rows ({@link TableLayout#drawFrom}, {@link TableFit#resume}). Images
   * are set whole in the box that begins their row; rows joined by a row
   * span never split. false: a row never splits.
   */
  public boolean splitRows = false;
  /**
   * With {@link #splitRows}, a marker (null or empty: none) set in the body
   * text at the bottom of the part of a row that a box splits, its end at
   * the table's right padding, on a line of its own ("(continued)"). In a
   * tagged document it is an artifact.
   */
  public String continued;

  public TableStyle() {}

  /** A style with these columns, the text in these fonts, and the defaults. */
  public TableStyle(Font[] fonts, TableColumn... columns) {
    this.text = new ParagraphStyle(fonts);
    this.columns = columns;
  }
}
