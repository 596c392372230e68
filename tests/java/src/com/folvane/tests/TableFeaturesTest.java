package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.folvane.Document;
import com.folvane.FolvaneException;
import com.folvane.Font;
import com.folvane.Image;
import com.folvane.TableBorder;
import com.folvane.TableCell;
import com.folvane.TableColor;
import com.folvane.TableColumn;
import com.folvane.TableFit;
import com.folvane.TableLayout;
import com.folvane.TableStyle;
import com.folvane.folvane;
import com.folvane.tests.LayoutPlacementTest.Word;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Consumer;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * Spanning cells, image cells, colour fills and borders, and rows split
 * over boxes through the binding, read back by poppler.
 */
class TableFeaturesTest {
  @TempDir Path dir;

  static final double PAGE = LayoutPlacementTest.PAGE;

  static TableStyle threeColumns(Document doc) {
    return new TableStyle(new Font[] {doc.font_load(LayoutPlacementTest.HELVETICA)},
        new TableColumn(folvane.column_fixed, 100), new TableColumn(folvane.column_fixed, 100),
        new TableColumn(folvane.column_fixed, 100));
  }

  static Word word(List<Word> words, String text) {
    for (Word w : words)
      if (w.text.equals(text))
        return w;
    throw new AssertionError(text + " not among " + words);
  }

  /** Page 1 rendered by pdftoppm in colour at 72 dpi: a P6 PPM file's bytes. */
  static byte[] rgbPage(Path pdf, Path dir) throws Exception {
    Support.run("pdftoppm", "-r", "72", "-singlefile", "-f", "1", "-l", "1", pdf.toString(),
                dir.resolve("rgb").toString());
    return Files.readAllBytes(dir.resolve("rgb.ppm"));
  }

  /** The red, green and blue of the pixel at (x, y) (PDF coordinates) of a page from rgbPage. */
  static int[] rgb(byte[] ppm, int x, int y) {
    int at = LayoutPlacementTest.sampleAt(ppm, x, y, 3);
    return new int[] {ppm[at] & 0xff, ppm[at + 1] & 0xff, ppm[at + 2] & 0xff};
  }

  @Test
  void spansImagesColourFillsAndBordersAreWhereTheyBelong() throws Exception {
    Path file = dir.resolve("rich.pdf");
    TableFit drawn, fitted;
    try (Document doc = LayoutPlacementTest.document(file, "doc.tagged", "1")) {
      Image png = doc.image_load_file(ImagesTest.data(ImagesTest.PNG));
      TableStyle style = threeColumns(doc);
      style.headerFillColor = new TableColor(1, 1, 0);
      style.stripeFillColor = new TableColor(0, 1, 1);
      style.frameColor = new TableColor(0, 0, 1);
      TableLayout table = TableLayout.create(doc, style);
      // The header spans the three columns; "Tall" the first column of both
      // rows, so that "b" and "c" take the second and third.
      TableCell[][] header = {{new TableCell("Spanning all three columns of the table").span(3, 1)}};
      TableCell tall = new TableCell("Tall").span(1, 2);
      tall.fillColor = new TableColor(1, 0, 0);
      TableCell picture = new TableCell(png, "A picture");
      picture.imageHeight = 20;
      TableCell bordered = new TableCell("x");
      bordered.borderLeft = new TableBorder(3, new TableColor(0, 0.5, 0));
      TableCell[][] rows = {{tall, picture, bordered},
                            {new TableCell("b"), new TableCell("c")}};
      fitted = table.fit(300, 200, header, rows);
      doc.page_start(PAGE, PAGE);
      drawn = table.draw(doc.page().canvas(), 50, 500, 300, 200, header, rows);
      doc.page_end();
      doc.finalize_doc();
    }
    assertEquals(fitted.toString(), drawn.toString());
    assertTrue(drawn.complete && !drawn.split && drawn.resume.length == 0, drawn.toString());
    Support.qpdfCheck(file);
    // The spans and the image's alternative text reach the structure tree.
    String objects = Support.run("qpdf", "--json=2", "--json-key=qpdf", file.toString());
    for (String entry : new String[] {"\"/ColSpan\": 3", "\"/RowSpan\": 2",
                                      "\"/Alt\": \"u:A picture\""})
      assertTrue(objects.contains(entry), entry + " not in\n" + objects);
    String[] images = ImagesTest.imageList(file);
    assertEquals(1, images.length, String.join("\n", images));
    assertEquals("image", ImagesTest.columns(images[0])[2]);
    List<Word> words = LayoutPlacementTest.words(file);
    // The header's words run on one line past the first two columns, inside
    // the three.
    Word first = word(words, "Spanning"), last = word(words, "table");
    assertEquals(54, first.xMin, 0.5);
    assertTrue(last.xMax > 250 && last.xMax <= 346, last.toString());
    assertEquals(first.yMin, last.yMin, 0.5);
    Word b = word(words, "b"), c = word(words, "c"), x = word(words, "x");
    assertEquals(154, b.xMin, 0.5);
    assertEquals(254, c.xMin, 0.5);
    assertEquals(254, x.xMin, 0.5);
    int rowTwo = (int) (PAGE - (b.yMin + b.yMax) / 2);
    int rowOne = (int) (PAGE - (x.yMin + x.yMax) / 2);
    int headerMiddle = (int) (PAGE - (first.yMin + first.yMax) / 2);
    int[][] expected = {
        // The spanning cell's red covers both its rows, over the stripe.
        {140, rowOne, 255, 0, 0}, {140, rowTwo, 255, 0, 0},
        // The second body row is a stripe; the first is not.
        {240, rowTwo, 0, 255, 255}, {340, rowOne, 255, 255, 255},
        {340, headerMiddle, 255, 255, 0},
        // The cell's own left border, 3 points wide, replaces the rule.
        {250, rowOne, 0, 128, 0}};
    byte[] page = rgbPage(file, dir);
    for (int[] e : expected)
      assertArrayEquals(new int[] {e[2], e[3], e[4]}, rgb(page, e[0], e[1]),
                        "at " + e[0] + "," + e[1]);
  }

  @Test
  void splitRowGoesOnWholeAndInOrderOverBoxes() throws Exception {
    // Accented letters (two UTF-8 bytes, one char) and mathematical letters
    // outside the BMP (four bytes, two chars): resume offsets in bytes
    // would land elsewhere in the String.
    List<String> expected = new ArrayList<>();
    StringBuilder b = new StringBuilder();
    for (int i = 0; i < 160; ++i) {
      String w = "mot" + i + "é𝐀";
      expected.add(w);
      b.append(w).append(i % 9 == 8 ? "\n" : " ");
    }
    String text = b.toString().trim();
    String[][] header = {{"Clé", "Texte 𝐁"}};
    String[][] rows = {{"A", text}, {"B", "court"}};
    Path file = dir.resolve("split.pdf");
    List<Integer> offsets = new ArrayList<>();
    int pages = 0;
    try (Document doc = LayoutPlacementTest.document(file)) {
      TableStyle style = new TableStyle(new Font[] {doc.font_load(SameCalls.DEJAVU)},
          new TableColumn(folvane.column_fixed, 50), new TableColumn());
      style.splitRows = true;
      style.continued = "(suite 𝐂)";
      TableLayout table = TableLayout.create(doc, style);
      int at = 0;
      int[] resume = null;
      while (at < rows.length) {
        String[][] rest = Arrays.copyOfRange(rows, at, rows.length);
        TableFit fitted = table.fitFrom(300, 200, header, rest, resume);
        doc.page_start(PAGE, PAGE);
        TableFit fit = table.drawFrom(doc.page().canvas(), 50, 500, 300, 200, header, rest,
                                      resume);
        doc.page_end();
        ++pages;
        assertEquals(fitted.toString(), fit.toString());
        if (fit.split) {
          assertEquals(2, fit.resume.length, fit.toString());
          assertEquals(0, at + fit.rows, fit.toString());  // the split row is "A"
          assertEquals(1, fit.resume[0], fit.toString());  // "A" whole in the first box
          LayoutPlacementTest.assertWholeChars(text, fit.resume[1]);
          offsets.add(fit.resume[1]);
        }
        at += fit.rows;
        resume = fit.split ? fit.resume : null;
        assertTrue(pages < 30, "the table does not end");
      }
      doc.finalize_doc();
    }
    assertTrue(offsets.size() >= 2, offsets.toString());
    Support.qpdfCheck(file);
    for (int i = 0; i < offsets.size(); ++i) {
      assertTrue(i == 0 || offsets.get(i) > offsets.get(i - 1), offsets.toString());
      // The next box starts where the offset says, in chars of the String.
      String page = Support.run("pdftotext", "-enc", "UTF-8", "-f", "" + (i + 2), "-l",
                                "" + (i + 2), file.toString(), "-");
      String next = text.substring(offsets.get(i)).strip().split("\\s+")[0];
      String shown = Arrays.stream(page.split("\\s+")).filter(w -> w.startsWith("mot"))
                         .findFirst().orElse("");
      assertEquals(next, shown, page);
    }
    String all = Support.run("pdftotext", "-enc", "UTF-8", file.toString(), "-");
    List<String> got = Arrays.stream(all.split("\\s+")).filter(w -> w.startsWith("mot"))
                           .collect(Collectors.toList());
    assertEquals(expected, got);
    assertEquals(offsets.size(), all.split("\\(suite 𝐂\\)", -1).length - 1, all);
    assertEquals(pages, all.split("Texte 𝐁", -1).length - 1, all);
    assertTrue(all.contains("court"), all);
  }

  static Stream<Arguments> badCalls() {
    TableCell[] three = {new TableCell("a"), new TableCell("b"), new TableCell("c")};
    TableCell tall = new TableCell("a").span(1, 2);
    TableCell colour = new TableCell("a");
    colour.fillColor = new TableColor(-0.5, 0, 0);
    TableCell border = new TableCell("a");
    border.borderTop = new TableBorder(Double.NaN);
    String surrogates = "𝐀𝐀 mot";
    String tallText = "un mot ".repeat(200);
    return Stream.of(
        Arguments.of("span past the last column",
                     rows(new TableCell("a"), new TableCell("b").span(3, 1)),
                     null, "The cell 1 of row 0 spans past the last column or over a cell that"
                               + " a row span covers."),
        Arguments.of("column span of 0", rows(new TableCell("a").span(0, 1)), null,
                     "The cell 0 of row 0 has a span of 0."),
        Arguments.of("row span past the last row", new TableCell[][] {three, {tall}}, null,
                     "The cell 0 of row 1 spans past the last row."),
        Arguments.of("image and text", null, null,
                     "The cell 0 of row 0 holds both an image and text."),
        Arguments.of("negative span", rows(new TableCell("a").span(1, -1)), null,
                     "Invalid argument."),
        Arguments.of("set colour with a negative red", rows(colour), null, "Invalid argument."),
        Arguments.of("border of NaN width", rows(border), null, "Invalid argument."),
        Arguments.of("rows joined by a span taller than the box",
                     new TableCell[][] {{new TableCell(tallText).span(1, 2)}, {}}, null,
                     "Table rows joined by a row span, from row 0, are taller than the box."),
        Arguments.of("resume of another row shape", new TableCell[][] {three},
                     new int[] {1, 1}, "The offsets to resume a table row do not match"),
        Arguments.of("resume past the text", new TableCell[][] {three},
                     new int[] {1, 2, 0}, "The offsets to resume a table row do not match"),
        Arguments.of("resume inside a surrogate pair",
                     rows(new TableCell(surrogates)), new int[] {1},
                     "The offsets to resume a table row do not match"),
        Arguments.of("negative resume", rows(new TableCell(surrogates)), new int[] {-2},
                     "The offsets to resume a table row do not match"),
        Arguments.of("resume without rows", new TableCell[0][], new int[] {0},
                     "The offsets to resume a table row do not match"));
  }

  static TableCell[][] rows(TableCell... cells) { return new TableCell[][] {cells}; }

  @ParameterizedTest(name = "{0}")
  @MethodSource("badCalls")
  void badCellsAndResumePointsRaiseTheCataloguedError(String name, TableCell[][] rows,
                                                      int[] resume, String message) {
    try (Document doc = LayoutPlacementTest.document(dir.resolve("bad.pdf"))) {
      TableLayout table = TableLayout.create(doc, threeColumns(doc));
      TableCell[][] given = rows;
      if (given == null) {  // the image is the document's
        TableCell both = new TableCell(doc.image_load_file(ImagesTest.data(ImagesTest.PNG)), null);
        both.text = "text";
        given = rows(both);
      }
      TableCell[][] cells = given;
      doc.page_start(PAGE, PAGE);
      List<Consumer<TableLayout>> calls = List.of(
          t -> t.fitFrom(300, 100, null, cells, resume),
          t -> t.drawFrom(doc.page().canvas(), 50, 500, 300, 100, null, cells, resume));
      for (Consumer<TableLayout> call : calls) {
        FolvaneException e = assertThrows(FolvaneException.class, () -> call.accept(table));
        assertEquals(folvane.err_invalid_value, e.getErrorCode(), e.getMessage());
        assertTrue(e.getMessage().contains(message), e.getMessage());
      }
      // The layout and the document are still usable.
      TableFit fit = table.draw(doc.page().canvas(), 50, 500, 300, 100, null,
                                new String[][] {{"a", "b", "c"}});
      assertTrue(fit.complete, fit.toString());
      doc.page_end();
      doc.finalize_doc();
    }
  }

  @Test
  void imagesOfOtherOrClosedDocumentsAndNullsAreRefused() {
    try (Document doc = LayoutPlacementTest.document(dir.resolve("images.pdf"))) {
      TableLayout table = TableLayout.create(doc, threeColumns(doc));
      Document other = LayoutPlacementTest.document(dir.resolve("other.pdf"));
      TableCell foreign = new TableCell(other.image_load_file(ImagesTest.data(ImagesTest.PNG)),
                                        "other");
      FolvaneException e = assertThrows(FolvaneException.class,
          () -> table.fit(300, 200, null, rows(foreign)));
      assertEquals(folvane.err_invalid_value, e.getErrorCode(), e.getMessage());
      assertTrue(e.getMessage().contains("Invalid argument."), e.getMessage());
      assertThrows(FolvaneException.class,
                   () -> table.columnWidths(300, rows(foreign), null));
      other.close();
      assertThrows(IllegalStateException.class, () -> table.fit(300, 200, null, rows(foreign)));
      assertThrows(NullPointerException.class,
                   () -> table.drawFrom(null, 0, 0, 300, 200, null, rows(), new int[0]));
      assertThrows(IllegalArgumentException.class, () -> {
        TableCell alt = new TableCell(doc.image_load_file(ImagesTest.data(ImagesTest.PNG)),
                                      "a\u0000b");
        table.fit(300, 200, null, rows(alt));
      });
      // A null or empty resume starts the row anew.
      TableFit fit = table.fitFrom(300, 200, (String[][]) null, new String[][] {{"a"}}, null);
      assertEquals(fit.toString(),
                   table.fitFrom(300, 200, null, rows(new TableCell("a")), new int[0]).toString());
      assertNotNull(fit.resume);
      assertFalse(fit.split);
    }
    Document closed = LayoutPlacementTest.document(dir.resolve("closed.pdf"));
    TableLayout table = TableLayout.create(closed, threeColumns(closed));
    closed.close();
    assertThrows(IllegalStateException.class,
                 () -> table.fitFrom(300, 200, null, rows(new TableCell("a")), new int[] {0}));
  }
}
