package com.folvane;

/**
 * A piece of text that {@link ParagraphLayout#place} places: chars
 * [{@link #begin}, {@link #end}) of the String laid out, shown in
 * {@link #font} with the baseline starting at ({@link #x}, {@link #y}). A
 * line is given as one piece per font run and, in a justified line, per run
 * between gaps, each at its place.
 */
public final class ParagraphPiece {
  /**
   * The font the chars are shown in: one of the style's fonts (the same
   * object), or a font the layout found installed for characters none of
   * them has.
   */
  public final Font font;
  /** The start of the baseline. */
  public final double x;
  /** The start of the baseline. */
  public final double y;
  /**
   * The chars shown, as UTF-16 offsets into the String laid out; never
   * inside a surrogate pair. Soft hyphens (U+00AD) among them are not shown.
   */
  public final int begin;
  /** The end of the chars shown. */
  public final int end;
  /** Whether the line ends here with a hyphen, shown after the chars. */
  public final boolean hyphen;

  ParagraphPiece(Font font, double x, double y, int begin, int end, boolean hyphen) {
    this.font = font;
    this.x = x;
    this.y = y;
    this.begin = begin;
    this.end = end;
    this.hyphen = hyphen;
  }

  @Override
  public String toString() {
    return "ParagraphPiece(x=" + x + ", y=" + y + ", begin=" + begin + ", end=" + end
        + (hyphen ? ", hyphen" : "") + ")";
  }
}
