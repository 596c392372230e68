// The paragraph and table layouts and images in boxes: native methods written by hand
// in java_layout.cpp, used by the Java classes ParagraphStyle,
// ParagraphLayout, ParagraphFit, ParagraphPiece, ParagraphPlacement,
// TableColumn, TableCell, TableColor, TableBorder, TableStyle, TableLayout and TableFit
// of src/, and the module functions create_paragraph_layout,
// create_table_layout and draw_image_in_box.
%{
static_assert(kest::align_left == 0 && kest::align_end == 5, "paragraph alignments");
static_assert(kest::paragraph_auto == 0 && kest::paragraph_rtl == 2, "paragraph directions");
static_assert(kest::line_breaking_greedy == 0 && kest::line_breaking_total_fit == 1, "line breaking");
static_assert(kest::column_fixed == 0 && kest::column_content == 2, "column kinds");
static_assert(kest::image_box_fit == 0 && kest::image_box_fill == 1, "image box modes");
%}
%javaconst(1);
%constant int align_left = 0;
%constant int align_right = 1;
%constant int align_center = 2;
%constant int align_justified = 3;
%constant int align_start = 4;
%constant int align_end = 5;
%constant int paragraph_auto = 0;
%constant int paragraph_ltr = 1;
%constant int paragraph_rtl = 2;
%constant int line_breaking_greedy = 0;
%constant int line_breaking_total_fit = 1;
%constant int column_fixed = 0;
%constant int column_relative = 1;
%constant int column_content = 2;
%constant int image_box_fit = 0;
%constant int image_box_fill = 1;
%javaconst(0);

%pragma(java) jniclasscode=%{
  static final native long paragraph_layout_create(long document, long[] fonts, double[] numbers,
                                                   int[] ints, String language, String role);
  static final native void paragraph_layout_delete(long layout);
  static final native void paragraph_layout_draw(long layout, long canvas, boolean foreign, double x, double top,
                                                 double width, double height, String text,
                                                 double[] out);
  static final native double paragraph_layout_width(long layout, String text);
  static final native Object[] paragraph_layout_place(long layout, double x, double top,
                                                      double width, double height, String text,
                                                      double[] fitOut);
  static final native double paragraph_layout_line(long layout, long canvas, boolean foreign,
                                                   double x, double y, String text);
  static final native long table_layout_create(long document, int[] kinds, double[] widths,
                                               int[] aligns, int[] separators, double[] numbers,
                                               boolean splitRows, String continued,
                                               long[] fonts, double[] styleNumbers,
                                               int[] styleInts, String language, String role,
                                               long[] headerFonts, double[] headerNumbers,
                                               int[] headerInts, String headerLanguage,
                                               String headerRole);
  static final native void table_layout_delete(long layout);
  static final native int[] table_layout_draw(long layout, long canvas, boolean foreign, double x,
                                              double top, double width, double height,
                                              String[][] header, double[][] headerCells,
                                              long[][] headerImages, String[][] headerAlts,
                                              String[][] rows, double[][] rowCells,
                                              long[][] rowImages, String[][] rowAlts,
                                              int[] resume, double[] out);
  static final native double[] table_layout_column_widths(long layout, double width,
                                                          boolean foreign, String[][] header,
                                                          double[][] headerCells,
                                                          long[][] headerImages,
                                                          String[][] headerAlts, String[][] rows,
                                                          double[][] rowCells, long[][] rowImages,
                                                          String[][] rowAlts);
  static final native void draw_image_in_box(long canvas, long image, double x, double y,
                                             double width, double height, int mode,
                                             double alignX, double alignY);
%}

%pragma(java) modulecode=%{
  /**
   * A layout for text in the style's fonts on pages of doc; see
   * {@link ParagraphLayout#create(Document, ParagraphStyle)}.
   */
  public static ParagraphLayout create_paragraph_layout(Document doc, ParagraphStyle style) {
    return ParagraphLayout.create(doc, style);
  }

  /**
   * A table layout for pages of doc; see
   * {@link TableLayout#create(Document, TableStyle)}.
   */
  public static TableLayout create_table_layout(Document doc, TableStyle style) {
    return TableLayout.create(doc, style);
  }

  /**
   * Draws image into the box whose corner is (x, y), width wide and height
   * high, keeping its aspect ratio: {@link #image_box_fit} shows the whole
   * image as large as the box holds, {@link #image_box_fill} covers the box
   * and clips what lies outside. alignX places the image across the box (0
   * left, 0.5 centred, 1 right), alignY down it (0 top, 1 bottom).
   * @throws FolvaneException "Null pointer." for a null image, "Invalid
   *     argument." for a box that is not finite and positive, an alignment
   *     outside [0, 1], an unknown mode or an image of another document
   */
  public static void draw_image_in_box(Canvas canvas, Image image, double x, double y,
                                       double width, double height, int mode, double alignX,
                                       double alignY) {
    ParagraphLayout.drawImageInBox(canvas, image, x, y, width, height, mode, alignX, alignY);
  }

  /** {@link #draw_image_in_box(Canvas, Image, double, double, double, double, int, double, double)}, fitted and centred. */
  public static void draw_image_in_box(Canvas canvas, Image image, double x, double y,
                                       double width, double height) {
    draw_image_in_box(canvas, image, x, y, width, height, image_box_fit, 0.5, 0.5);
  }
%}
