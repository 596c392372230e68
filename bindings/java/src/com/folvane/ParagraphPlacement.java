package com.folvane;

import java.util.List;

/**
 * What {@link ParagraphLayout#place} gives: what the box took of the text, as
 * {@link ParagraphLayout#draw} would report it, and the pieces draw would
 * show, in drawing order.
 */
public final class ParagraphPlacement {
  /** What the box took of the text. */
  public final ParagraphFit fit;
  /** The pieces of the lines set, in drawing order; an unmodifiable list. */
  public final List<ParagraphPiece> pieces;

  ParagraphPlacement(ParagraphFit fit, List<ParagraphPiece> pieces) {
    this.fit = fit;
    this.pieces = pieces;
  }

  @Override
  public String toString() {
    return "ParagraphPlacement(" + fit + ", " + pieces.size() + " pieces)";
  }
}
