package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.FolvaneException;
import com.folvane.Font;
import com.folvane.ParagraphFit;
import com.folvane.ParagraphLayout;
import com.folvane.ParagraphPiece;
import com.folvane.ParagraphPlacement;
import com.folvane.ParagraphStyle;
import com.folvane.Profile;
import com.folvane.TableCell;
import com.folvane.TableColumn;
import com.folvane.TableFit;
import com.folvane.TableLayout;
import com.folvane.TableStyle;
import com.folvane.folvane;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.function.Consumer;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * What the layouts place without drawing (a paragraph's pieces and lines, a
 * table's column widths) against what draw puts on the page, read back by
 * poppler; cells with fills of their own; and bad or hostile arguments.
 */
class LayoutPlacementTest {
  @TempDir Path dir;

  static final String HELVETICA = "standard;name=Helvetica;size=12;enc=utf-8";
  static final double PAGE = 600;

  /** A word poppler finds: its box, y growing downwards from the page's top. */
  static final class Word {
    final double xMin, yMin, xMax, yMax;
    final String text;

    Word(double xMin, double yMin, double xMax, double yMax, String text) {
      this.xMin = xMin;
      this.yMin = yMin;
      this.xMax = xMax;
      this.yMax = yMax;
      this.text = text;
    }

    @Override
    public String toString() {
      return text + " [" + xMin + ", " + yMin + ", " + xMax + ", " + yMax + "]";
    }
  }

  static List<Word> words(Path pdf) throws Exception {
    String xml = Support.run("pdftotext", "-bbox", "-enc", "UTF-8", pdf.toString(), "-");
    Matcher m = Pattern.compile("<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\""
                                + " yMax=\"([-0-9.]+)\">([^<]*)</word>").matcher(xml);
    List<Word> out = new ArrayList<>();
    while (m.find())
      out.add(new Word(Double.parseDouble(m.group(1)), Double.parseDouble(m.group(2)),
                       Double.parseDouble(m.group(3)), Double.parseDouble(m.group(4)),
                       m.group(5).replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">")
                           .replace("&quot;", "\"").replace("&apos;", "'")));
    return out;
  }

  /**
   * The word that starts at x on the line whose baseline is y (PDF
   * coordinates) and begins with first. Poppler takes the text of a span
   * with ActualText (the Devanagari run, its space included) and the word
   * after it as one word: such a word may hold first after its space.
   */
  static Word wordAt(List<Word> words, double x, double y, String first) {
    double down = PAGE - y;
    for (Word w : words) {
      if (!(down > w.yMin && down < w.yMax + 0.5))
        continue;
      if (Math.abs(w.xMin - x) < 0.5 && w.text.startsWith(first))
        return w;
      int space = w.text.indexOf(' ');
      if (space > 0 && w.xMin < x && x < w.xMax && w.text.startsWith(first, space + 1))
        return w;
    }
    return null;
  }

  static List<Word> lineAt(List<Word> words, double y) {
    List<Word> out = new ArrayList<>();
    for (Word w : words)
      if (PAGE - y > w.yMin && PAGE - y < w.yMax + 0.5)
        out.add(w);
    return out;
  }

  /** A reproducible document writing into file, with more options as key, value pairs. */
  static Document document(Path file, String... options) {
    try (Profile profile = folvane.create_profile()) {
      profile.set("doc.static_file_id", "1");
      profile.set("info.creation_date", "0");
      profile.set("text.encoding", "utf-8");
      for (int i = 0; i + 1 < options.length; i += 2)
        profile.set(options[i], options[i + 1]);
      return folvane.create_file(file.toString(), profile);
    }
  }

  /** No offset falls between the two chars of a surrogate pair. */
  static void assertWholeChars(String text, int offset) {
    assertTrue(offset >= 0 && offset <= text.length(), "offset " + offset);
    if (offset > 0 && offset < text.length())
      assertFalse(Character.isHighSurrogate(text.charAt(offset - 1))
                      && Character.isLowSurrogate(text.charAt(offset)),
                  "offset " + offset + " cuts a surrogate pair");
  }

  @Test
  void piecesAreWhereDrawShowsTheirText() throws Exception {
    // Latin in Helvetica, Greek in DejaVu, mathematical letters outside
    // the BMP (two chars each) and Devanagari in fonts fontconfig finds.
    StringBuilder b = new StringBuilder();
    for (int i = 0; i < 30; ++i)
      b.append("Größe ").append(i).append(" Ωμέγα 𝐀𝐁𝐂 long-term नमस्ते déjà vu. ");
    String text = b.toString().trim() + "\nA second paragraph, set justified too.";
    Path file = dir.resolve("pieces.pdf");
    for (int align : new int[] {folvane.align_justified, folvane.align_left}) {
      ParagraphPlacement placed;
      ParagraphFit drawn;
      java.util.Map<Font, String> others = new java.util.HashMap<>();
      Font helvetica, dejavu;
      try (Document doc = document(file)) {
        helvetica = doc.font_load(HELVETICA);
        dejavu = doc.font_load(SameCalls.DEJAVU);
        ParagraphStyle style = new ParagraphStyle(helvetica, dejavu);
        style.align = align;
        style.firstLineIndent = 15;
        ParagraphLayout layout = ParagraphLayout.create(doc, style);
        // A box too low for the whole text: place stops where draw does.
        placed = layout.place(40, 560, 300, 300, text);
        for (ParagraphPiece p : placed.pieces)
          if (p.font != helvetica && p.font != dejavu)
            others.put(p.font, p.font.family_name());
        doc.page_start(PAGE, PAGE);
        drawn = layout.draw(doc.page().canvas(), 40, 560, 300, 300, text);
        doc.page_end();
        doc.finalize_doc();
      }
      assertEquals(drawn.toString(), placed.fit.toString());
      assertFalse(placed.fit.complete);
      List<Word> words = words(file);
      Set<Double> baselines = new HashSet<>();
      int last = 0;
      StringBuilder shown = new StringBuilder();
      for (ParagraphPiece p : placed.pieces) {
        assertWholeChars(text, p.begin);
        assertWholeChars(text, p.end);
        assertTrue(p.begin >= last && p.begin < p.end && p.end <= placed.fit.consumed,
                   p.toString());
        last = p.end;
        String piece = text.substring(p.begin, p.end);
        shown.append(piece).append(' ');
        baselines.add(p.y);
        // Each piece starts a word that draw put at the piece's place.
        String first = piece.strip().split("\\s+")[0];
        if (first.isEmpty() || !Character.isLetterOrDigit(first.codePointAt(0))
            || !piece.equals(piece.stripLeading()))
          continue;
        assertNotNull(wordAt(words, p.x, p.y, first),
                      () -> p + " \"" + piece + "\" not found on the line " + lineAt(words, p.y));
      }
      assertEquals(placed.fit.lines, baselines.size());
      // Nothing of what the box took is left out of its pieces.
      assertEquals(text.substring(0, placed.fit.consumed).replaceAll("\\s+", ""),
                   shown.toString().replaceAll("\\s+", ""));
      // Each font found installed (for the bold mathematical letters and
      // for Devanagari) is one Font for all its pieces, of the document.
      List<String> found = new ArrayList<>(others.values());
      java.util.Collections.sort(found);
      assertEquals(2, found.size(), found.toString());
      assertTrue(found.get(0).contains("Math") && found.get(1).contains("Devanagari"),
                 found.toString());
      // A justified line is a piece per word; a left one a piece per font run.
      if (align == folvane.align_justified)
        assertTrue(placed.pieces.size() > 3 * placed.fit.lines, placed.toString());
    }
  }

  @Test
  void lineIsAsWideAsWidthMeasuresAndWhereItWasShown() throws Exception {
    Path file = dir.resolve("line.pdf");
    String text = "Ωμέγα 𝐀𝐁𝐂 well-known";
    double width, measured;
    try (Document doc = document(file)) {
      ParagraphLayout layout =
          ParagraphLayout.create(doc, new ParagraphStyle(doc.font_load(SameCalls.DEJAVU)));
      doc.page_start(PAGE, PAGE);
      width = layout.line(doc.page().canvas(), 50, 300, text);
      measured = layout.width(text);
      doc.page_end();
      doc.finalize_doc();
    }
    assertEquals(measured, width, 1e-9);
    List<Word> words = words(file);
    assertEquals(3, words.size(), words.toString());
    assertEquals(50, words.get(0).xMin, 0.5);
    assertEquals(50 + width, words.get(2).xMax, 0.5);
    assertEquals(text, words.get(0).text + " " + words.get(1).text + " " + words.get(2).text);
  }

  static TableStyle tableStyle(Font font) {
    TableStyle style = new TableStyle(new Font[] {font},
        new TableColumn(folvane.column_content, 0),
        new TableColumn(folvane.column_fixed, 90, folvane.align_right),
        new TableColumn(folvane.column_relative, 2),
        new TableColumn(folvane.column_relative, 1));
    style.headerFill = -1;
    return style;
  }

  @Test
  void columnWidthsAreWhereDrawSetsTheCells() throws Exception {
    TableCell[][] header = {{new TableCell("Code"), new TableCell("Price"),
                             new TableCell("Name"), new TableCell("Note")}};
    TableCell[][] rows = new TableCell[6][];
    for (int i = 0; i < rows.length; ++i)
      rows[i] = new TableCell[] {new TableCell("R-" + "7".repeat(i + 1)),
                                 new TableCell(i + ".50"), new TableCell("Écrou"),
                                 new TableCell("n" + i)};
    Path file = dir.resolve("widths.pdf");
    double[] widths, again;
    TableFit fit;
    double x = 30, tableWidth = 500;
    TableStyle style;
    try (Document doc = document(file)) {
      style = tableStyle(doc.font_load(HELVETICA));
      TableLayout table = TableLayout.create(doc, style);
      widths = table.columnWidths(tableWidth, header, rows);
      doc.page_start(PAGE, PAGE);
      fit = table.draw(doc.page().canvas(), x, 580, tableWidth, 560, header, rows);
      doc.page_end();
      doc.finalize_doc();
      again = table.columnWidths(tableWidth, (String[][]) null, null);
    }
    assertTrue(fit.complete, fit.toString());
    assertEquals(4, widths.length);
    // Measured once per table width: later calls get the same widths.
    assertEquals(java.util.Arrays.toString(widths), java.util.Arrays.toString(again));
    assertEquals(tableWidth, widths[0] + widths[1] + widths[2] + widths[3], 1e-9);
    assertEquals(90, widths[1], 1e-9);
    assertEquals(2 * widths[3], widths[2], 1e-9);
    List<Word> words = words(file);
    double left = x;
    double[] edges = new double[5];
    for (int c = 0; c < 4; ++c) {
      edges[c] = left;
      left += widths[c];
    }
    edges[4] = left;
    // The widest code fills its content column up to the padding.
    Word widest = words.stream().filter(w -> w.text.equals("R-777777")).findFirst().get();
    assertEquals(edges[1] - style.paddingRight, widest.xMax, 0.5);
    for (Word w : words) {
      int column = 0;
      while (column < 3 && w.xMin >= edges[column + 1])
        ++column;
      if (column == 1)  // right-aligned figures end at the padding
        assertEquals(edges[2] - style.paddingRight, w.xMax, 0.5, w.toString());
      else
        assertEquals(edges[column] + style.paddingLeft, w.xMin, 0.5, w.toString());
    }
  }

  /** Page 1 rendered by pdftoppm in gray at 72 dpi: a P5 PGM file's bytes. */
  static byte[] grayPage(Path pdf, Path dir) throws Exception {
    Path out = dir.resolve("gray");
    Support.run("pdftoppm", "-r", "72", "-gray", "-singlefile", "-f", "1", "-l", "1",
                pdf.toString(), out.toString());
    return Files.readAllBytes(dir.resolve("gray.pgm"));
  }

  /**
   * Where the sample of the pixel at (x, y) (PDF coordinates) is in a page
   * that pdftoppm wrote at 72 dpi as PGM or PPM bytes, with channels
   * samples a pixel.
   */
  static int sampleAt(byte[] netpbm, int x, int y, int channels) {
    // "P5\n<width> <height>\n255\n" (P6 for PPM) then the samples.
    String head = new String(netpbm, 0, 40, java.nio.charset.StandardCharsets.ISO_8859_1);
    int width = Integer.parseInt(head.split("\\s+")[1]);
    int offset = 0;
    for (int lines = 0; lines < 3; ++offset)
      if (netpbm[offset] == '\n')
        ++lines;
    return offset + channels * ((int) (PAGE - y) * width + x);
  }

  /** The gray of the pixel at (x, y) (PDF coordinates) of a page from grayPage. */
  static int gray(byte[] pgm, int x, int y) {
    return pgm[sampleAt(pgm, x, y, 1)] & 0xff;
  }

  @Test
  void cellFillsCoverTheirCellsOverTheRowFill() throws Exception {
    Path file = dir.resolve("fills.pdf");
    try (Document doc = document(file)) {
      TableStyle style = new TableStyle(new Font[] {doc.font_load(HELVETICA)},
          new TableColumn(folvane.column_fixed, 100), new TableColumn(folvane.column_fixed, 100),
          new TableColumn(folvane.column_fixed, 100));
      style.headerFill = 0.8;
      style.rowRule = style.columnRule = style.frame = 0;
      TableLayout table = TableLayout.create(doc, style);
      // A header cell darker than its row, a body cell with no text but a
      // fill, a null cell and a cell left to the row's (no) fill.
      TableCell[][] header = {{new TableCell("H", 0.2), new TableCell("H"), null}};
      TableCell[][] rows = {{new TableCell(null, 0.5), new TableCell("plain"),
                             new TableCell("", 0)}};
      doc.page_start(PAGE, PAGE);
      table.draw(doc.page().canvas(), 0, 600, 300, 600, header, rows);
      // The String[][] form still fills nothing of its own.
      table.draw(doc.page().canvas(), 0, 300, 300, 300, (String[][]) null,
                 new String[][] {{"a", null, "c"}});
      doc.page_end();
      doc.finalize_doc();
    }
    // The header row is about 17 points high, the body row below it.
    int[][] expected = {{50, 595, 51}, {150, 595, 204}, {250, 595, 204},
                        {50, 575, 128}, {150, 575, 255}, {250, 575, 0},
                        {50, 295, 255}, {150, 295, 255}};
    byte[] page = grayPage(file, dir);
    for (int[] e : expected)
      assertEquals(e[2], gray(page, e[0], e[1]), 3.0, "at " + e[0] + "," + e[1]);
  }

  static Stream<Arguments> badCalls() {
    Consumer<Document> nanWidth = doc -> paragraph(doc).place(0, 100, Double.NaN, 100, "text");
    Consumer<Document> negativeHeight = doc -> paragraph(doc).place(0, 100, 100, -1, "text");
    Consumer<Document> infiniteCorner = doc ->
        paragraph(doc).place(Double.POSITIVE_INFINITY, 100, 100, 100, "text");
    Consumer<Document> loneSurrogatePlaced =
        doc -> paragraph(doc).place(0, 100, 100, 100, "a\udc00");
    Consumer<Document> foreignLine = doc -> {
      try (Document other = document(scratchFile())) {
        other.page_start(100, 100);
        paragraph(doc).line(other.page().canvas(), 0, 50, "text");
      }
    };
    Consumer<Document> loneSurrogateLine = doc -> {
      doc.page_start(100, 100);
      paragraph(doc).line(doc.page().canvas(), 0, 50, "\ud83d line");
    };
    Consumer<Document> nanLine = doc -> {
      doc.page_start(100, 100);
      paragraph(doc).line(doc.page().canvas(), Double.NaN, 50, "text");
    };
    Consumer<Document> lineInText = doc -> {
      ParagraphLayout l = paragraph(doc);
      doc.page_start(100, 100);
      Canvas c = doc.page().canvas();
      c.text_start(0, 0);
      l.line(c, 0, 50, "text");
    };
    Consumer<Document> zeroTableWidth =
        doc -> table(doc).columnWidths(0, null, new String[][] {{"a"}});
    Consumer<Document> nanTableWidth = doc ->
        table(doc).columnWidths(Double.NaN, (TableCell[][]) null, null);
    Consumer<Document> narrowTable =
        doc -> table(doc).columnWidths(100, null, new String[][] {{"a"}});
    Consumer<Document> nanFill = doc ->
        table(doc).fit(500, 500, null, new TableCell[][] {{new TableCell("a", Double.NaN)}});
    Consumer<Document> fillAboveWhite = doc -> {
      TableLayout t = table(doc);
      doc.page_start(600, 600);
      t.draw(doc.page().canvas(), 0, 600, 500, 500, new TableCell[][] {{new TableCell("a", 1.5)}},
             null);
    };
    Consumer<Document> infiniteFill = doc -> table(doc).columnWidths(
        500, null, new TableCell[][] {{null, new TableCell(null, Double.POSITIVE_INFINITY)}});
    Consumer<Document> loneSurrogateCell = doc -> table(doc).fit(
        500, 500, null, new TableCell[][] {{new TableCell("x"), new TableCell("\udfff", 0.5)}});
    int value = folvane.err_invalid_value, input = folvane.err_invalid_input;
    return Stream.of(
        Arguments.of("place in a box of NaN width", nanWidth, value, "Invalid argument."),
        Arguments.of("place in a box of negative height", negativeHeight, value,
                     "Invalid argument."),
        Arguments.of("place at an infinite corner", infiniteCorner, value, "Invalid argument."),
        Arguments.of("place a lone low surrogate", loneSurrogatePlaced, input, "ICU failed"),
        Arguments.of("line on a canvas of another document", foreignLine, value,
                     "Invalid argument."),
        Arguments.of("line of a lone high surrogate", loneSurrogateLine, input, "ICU failed"),
        Arguments.of("line at a NaN x", nanLine, value, "Invalid argument."),
        Arguments.of("line inside a text object", lineInText, folvane.err_invalid_operation, ""),
        Arguments.of("column widths at width 0", zeroTableWidth, value, "Invalid argument."),
        Arguments.of("column widths at NaN", nanTableWidth, value, "Invalid argument."),
        Arguments.of("columns with no room", narrowTable, value, "Invalid argument."),
        Arguments.of("cell fill NaN", nanFill, value, "Invalid argument."),
        Arguments.of("header cell fill above white", fillAboveWhite, value, "Invalid argument."),
        Arguments.of("cell of a lone surrogate", loneSurrogateCell, input, "ICU failed"),
        Arguments.of("empty cell of infinite fill", infiniteFill, value, "Invalid argument."));
  }

  static Path scratchFile() {
    try {
      Path file = Files.createTempFile("folvane-other", ".pdf");
      file.toFile().deleteOnExit();
      return file;
    } catch (java.io.IOException e) {
      throw new java.io.UncheckedIOException(e);
    }
  }

  static ParagraphLayout paragraph(Document doc) {
    return ParagraphLayout.create(doc, new ParagraphStyle(doc.font_load(SameCalls.DEJAVU)));
  }

  static TableLayout table(Document doc) {
    return TableLayout.create(doc, tableStyle(doc.font_load(HELVETICA)));
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("badCalls")
  void badArgumentsRaiseLibraryExceptions(String name, Consumer<Document> call, int code,
                                          String text) {
    try (Document doc = document(dir.resolve("bad.pdf"))) {
      FolvaneException e = assertThrows(FolvaneException.class, () -> call.accept(doc));
      assertEquals(code, e.getErrorCode(), e.getMessage());
      assertTrue(e.getMessage().contains(text), e.getMessage());
      // The document is still usable after the refused call.
      ParagraphLayout after = paragraph(doc);
      assertEquals(4, after.fit(100, 100, "text").consumed);
    }
  }

  @Test
  void nullsClosedLayoutsAndClosedDocumentsRaiseJavaExceptions() {
    Document doc = document(dir.resolve("closed.pdf"));
    ParagraphLayout layout = paragraph(doc);
    TableLayout table = table(doc);
    doc.page_start(100, 100);
    Canvas canvas = doc.page().canvas();
    assertThrows(NullPointerException.class, () -> layout.place(0, 100, 100, 100, null));
    assertThrows(NullPointerException.class, () -> layout.line(null, 0, 50, "text"));
    assertThrows(NullPointerException.class, () -> layout.line(canvas, 0, 50, null));
    assertThrows(IllegalArgumentException.class, () -> layout.place(0, 100, 100, 100, "a\u0000b"));
    assertThrows(IllegalArgumentException.class, () -> layout.line(canvas, 0, 50, "a\u0000b"));
    assertThrows(IllegalArgumentException.class, () -> table.columnWidths(
        500, null, new TableCell[][] {{new TableCell("a\u0000")}}));
    assertThrows(IllegalArgumentException.class, () -> table.fit(
        500, 500, new TableCell[][] {{new TableCell("\u0000", 0.5)}}, null));
    doc.page_end();
    ParagraphLayout closed = paragraph(doc);
    closed.close();
    assertThrows(IllegalStateException.class, () -> closed.place(0, 100, 100, 100, "text"));
    doc.close();
    assertThrows(IllegalStateException.class, () -> layout.place(0, 100, 100, 100, "text"));
    assertThrows(IllegalStateException.class, () -> layout.line(canvas, 0, 50, "text"));
    assertThrows(IllegalStateException.class,
                 () -> table.columnWidths(500, (String[][]) null, null));
    assertThrows(IllegalStateException.class, () -> table.fit(
        500, 500, null, new TableCell[][] {{new TableCell("a", 0.5)}}));
  }

  @Test
  void longTextOutsideTheBmpIsPlacedInWholeChars() {
    // A word of 3000 mathematical letters (two chars each) is broken
    // between characters, never inside a pair; a long text is placed box
    // by box to its end.
    String word = "𝐀".repeat(3000);
    StringBuilder b = new StringBuilder();
    for (int i = 0; i < 4000; ++i)
      b.append(i % 50 == 0 ? "\n" : "").append("mot𝐁 ").append(i).append(' ');
    try (Document doc = document(dir.resolve("long.pdf"))) {
      ParagraphLayout layout = paragraph(doc);
      ParagraphPlacement none = layout.place(0, 500, 200, 500, "");
      assertTrue(none.pieces.isEmpty() && none.fit.complete && none.fit.consumed == 0,
                 none.toString());
      for (String text : new String[] {word, b.toString()}) {
        String rest = text;
        int boxes = 0;
        while (!rest.isEmpty()) {
          ParagraphPlacement p = layout.place(0, 500, 200, 500, rest);
          assertWholeChars(rest, p.fit.consumed);
          assertTrue(p.fit.consumed > 0, p.toString());
          for (ParagraphPiece piece : p.pieces) {
            assertWholeChars(rest, piece.begin);
            assertWholeChars(rest, piece.end);
          }
          assertEquals(layout.fit(200, 500, rest).toString(), p.fit.toString());
          rest = rest.substring(p.fit.consumed);
          assertTrue(++boxes < 1000, "the text does not end");
        }
        assertTrue(boxes > 3, "boxes: " + boxes);
      }
    }
  }

  @Test
  void softHyphensAndHyphenationEndLinesWithAHyphenPiece() {
    String text = "Donau\u00addampf\u00adschiff\u00adfahrts\u00adgesellschaft "
                  + "Donau\u00addampf\u00adschiff\u00adfahrts\u00adgesellschaft";
    try (Document doc = document(dir.resolve("shy.pdf"))) {
      ParagraphLayout layout = paragraph(doc);
      ParagraphPlacement p = layout.place(0, 500, 120, 500, text);
      assertTrue(p.fit.complete);
      int hyphens = 0;
      for (ParagraphPiece piece : p.pieces)
        if (piece.hyphen) {
          ++hyphens;
          // The line breaks at a soft hyphen, which the piece leaves out.
          assertEquals('\u00ad', text.charAt(piece.end), piece.toString());
        }
      assertTrue(hyphens >= 2, p.pieces.toString());
    }
  }
}
