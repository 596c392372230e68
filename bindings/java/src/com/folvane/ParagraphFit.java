package com.folvane;

/** What a box took of a text: the rest of the String starts at {@link #consumed}. */
public final class ParagraphFit {
  /**
   * Chars (UTF-16 units) of the String laid out; {@code text.substring(consumed)}
   * is what the next box continues with.
   */
  public final int consumed;
  /** Lines set. */
  public final int lines;
  /** From the top of the box to the lowest descender of the lines set. */
  public final double height;
  /** Whether the whole text was laid out. */
  public final boolean complete;

  ParagraphFit(int consumed, int lines, double height, boolean complete) {
    this.consumed = consumed;
    this.lines = lines;
    this.height = height;
    this.complete = complete;
  }

  @Override
  public String toString() {
    return "ParagraphFit(consumed=" + consumed + ", lines=" + lines + ", height=" + height
        + ", complete=" + complete + ")";
  }
}
