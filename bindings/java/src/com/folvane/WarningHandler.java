package com.folvane;

/**
 * Receives the library's warnings: what it wrote other than what was asked
 * for (a character the font cannot show, a fallback font, a document
 * released unfinished). Install one with {@link Warnings#setHandler}.
 */
@FunctionalInterface
public interface WarningHandler {
  /**
   * One warning. Called on the thread whose call caused it, possibly on
   * several threads at once; whatever it throws is dropped.
   *
   * @param id the warning's number (10221 "Character %s cannot be shown.", ...)
   * @param text the formatted message
   */
  void warning(int id, String text);
}
