package com.folvane;

/**
 * A colour of a table's rules, fills or cell borders in DeviceRGB, each
 * component from 0 to 1. Where a field of {@link TableStyle} or
 * {@link TableCell} takes one, null means none is set (its comment says
 * what is used then). A component outside [0, 1] or NaN is refused by the
 * call that gets the colour ({@link FolvaneException} "Invalid argument.").
 */
public final class TableColor {
  /** The red component, 0 to 1. */
  public final double red;
  /** The green component, 0 to 1. */
  public final double green;
  /** The blue component, 0 to 1. */
  public final double blue;

  /** The colour of these components, each from 0 to 1. */
  public TableColor(double red, double green, double blue) {
    this.red = red;
    this.green = green;
    this.blue = blue;
  }

  @Override
  public String toString() {
    return "TableColor(" + red + ", " + green + ", " + blue + ")";
  }
}
