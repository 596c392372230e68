package com.folvane;

/**
 * How a {@link ParagraphLayout} sets text: its fonts, line height, alignment,
 * direction, spacing, indent, padding, hyphenation and line breaking. The
 * layout copies the style when it is created; later changes do not reach it.
 */
public class ParagraphStyle {
  /**
   * Fonts of the document in order of preference, each loaded with
   * enc=utf-8; every character is shown in the first font that has a glyph
   * for it. The first font sets the vertical metrics.
   */
  public Font[] fonts = new Font[0];
  /** Baseline to baseline; 0 takes the first font's height. */
  public double lineHeight = 0;
  /** One of folvane.align_left, align_right, align_center, align_justified, align_start, align_end. */
  public int align = folvane.align_start;
  /** One of folvane.paragraph_auto, paragraph_ltr, paragraph_rtl. */
  public int direction = folvane.paragraph_auto;
  /** folvane.line_breaking_greedy or folvane.line_breaking_total_fit. */
  public int lineBreaking = folvane.line_breaking_greedy;
  /** Whether fontconfig is asked for a font with a glyph none of the fonts has. */
  public boolean findInstalledFonts = true;
  /** Extra space above every paragraph of a box but its first. */
  public double paragraphSpacing = 0;
  /** How much further right a paragraph's first line starts. */
  public double firstLineIndent = 0;
  /** Room between the edges of the box and its text. */
  public double paddingTop = 0;
  public double paddingRight = 0;
  public double paddingBottom = 0;
  public double paddingLeft = 0;
  /** A language tag ("en-US", "de", ...) switches on hyphenation; null or "" none. */
  public String hyphenationLanguage = null;
  /** The structure role of each paragraph in a tagged document ("P", "H1"...); null or "" none. */
  public String role = "P";

  public ParagraphStyle() {}

  /** A style with these fonts and the defaults. */
  public ParagraphStyle(Font... fonts) { this.fonts = fonts; }
}
