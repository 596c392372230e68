package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.Font;
import com.folvane.FolvaneException;
import com.folvane.Image;
import com.folvane.ParagraphFit;
import com.folvane.ParagraphLayout;
import com.folvane.ParagraphStyle;
import com.folvane.TableColumn;
import com.folvane.TableFit;
import com.folvane.TableLayout;
import com.folvane.TableStyle;
import com.folvane.folvane;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The paragraph and table layouts and images in boxes through the binding. */
class LayoutTest {
  @TempDir Path dir;

  static String squeezed(String s) {
    return s.replaceAll("\\s+", " ").trim();
  }

  @Test
  void paragraphFlowsOverPagesAndContinuesExactly() throws Exception {
    // Accented Latin, Greek, Cyrillic (two UTF-8 bytes, one char) and
    // mathematical letters outside the BMP (four bytes, two chars).
    StringBuilder b = new StringBuilder();
    for (int i = 0; i < 60; ++i)
      b.append("Größe ").append(i).append(" café Ωμέγα привет 𝐀𝐁𝐂 déjà vu. ");
    String text = b.toString().trim();
    Path file = dir.resolve("flow.pdf");
    List<Integer> cuts = new ArrayList<>();
    int pages = 0;
    try (Document doc = folvane.create_file(file.toString())) {
      ParagraphStyle style = new ParagraphStyle(doc.font_load(SameCalls.DEJAVU));
      style.align = folvane.align_justified;
      style.lineBreaking = folvane.line_breaking_total_fit;
      ParagraphLayout layout = folvane.create_paragraph_layout(doc, style);
      String rest = text;
      int offset = 0;
      while (true) {
        doc.page_start(300, 300);
        ParagraphFit fit = layout.draw(doc.page().canvas(), 20, 280, 260, 260, rest);
        doc.page_end();
        ++pages;
        assertTrue(fit.lines > 0, fit.toString());
        if (fit.complete) {
          assertEquals(rest.length(), fit.consumed);
          break;
        }
        // The next box starts at a word, never inside a surrogate pair.
        assertTrue(fit.consumed > 0 && fit.consumed < rest.length(), fit.toString());
        assertFalse(Character.isLowSurrogate(rest.charAt(fit.consumed)), fit.toString());
        assertFalse(Character.isWhitespace(rest.charAt(fit.consumed)), fit.toString());
        assertTrue(Character.isWhitespace(rest.charAt(fit.consumed - 1)), fit.toString());
        offset += fit.consumed;
        cuts.add(offset);
        rest = rest.substring(fit.consumed);
        assertTrue(pages < 50, "the flow does not end");
      }
      layout.close();
      doc.finalize_doc();
    }
    assertTrue(pages >= 3, "pages: " + pages);
    assertEquals(pages - 1, cuts.size());
    Support.qpdfCheck(file);
    String extracted = Support.run("pdftotext", "-enc", "UTF-8", file.toString(), "-");
    assertEquals(squeezed(text), squeezed(extracted));
  }

  @Test
  void fitMeasuresWithoutDrawing() {
    try (Document doc = folvane.create_file(dir.resolve("fit.pdf").toString())) {
      Font font = doc.font_load(SameCalls.DEJAVU);
      ParagraphLayout layout = ParagraphLayout.create(doc, new ParagraphStyle(font));
      ParagraphFit all = layout.fit(200, 1000, "𝐀 word\nsecond paragraph");
      assertTrue(all.complete);
      assertEquals("𝐀 word\nsecond paragraph".length(), all.consumed);
      assertEquals(2, all.lines);
      assertTrue(layout.width("𝐀𝐀") > layout.width("𝐀"));
      ParagraphFit one = layout.fit(200, font.height(), "first\nsecond");
      assertFalse(one.complete);
      assertEquals("first\n".length(), one.consumed);
    }
  }

  @Test
  void imageFitsIntoBox() throws Exception {
    Path file = dir.resolve("box.pdf");
    try (Document doc = folvane.create_file(file.toString())) {
      Image png = doc.image_load_file(ImagesTest.data(ImagesTest.PNG));
      doc.page_start(400, 400);
      Canvas c = doc.page().canvas();
      // 32 by 32 samples into 200 by 100: 100 points square, 23 ppi.
      folvane.draw_image_in_box(c, png, 10, 10, 200, 100);
      // Covering 50 by 150: 150 points square, clipped, 15 ppi.
      folvane.draw_image_in_box(c, png, 250, 10, 50, 150, folvane.image_box_fill, 0, 1);
      doc.page_end();
      doc.finalize_doc();
    }
    String[] rows = ImagesTest.imageList(file);
    assertEquals(2, rows.length);
    assertEquals("23", ImagesTest.columns(rows[0])[12]);
    assertEquals("15", ImagesTest.columns(rows[1])[12]);
    String bbox = Support.run("pdftotext", "-bbox", file.toString(), "-");
    assertTrue(bbox.contains("page"), bbox);
  }

  @Test
  void tableRunsOverTwoPagesWithItsHeaderRepeated() throws Exception {
    String[][] header = {{"Nº", "Article", "Prix €"}};
    String[][] rows = new String[40][];
    for (int i = 0; i < rows.length; ++i)
      rows[i] = new String[] {String.valueOf(i + 1), "Écrou Ø" + i, (i * 3) + ".50"};
    rows[7] = new String[] {"8", null};  // a missing cell and a null one are empty
    Path file = dir.resolve("table.pdf");
    List<TableFit> fits = new ArrayList<>();
    try (Document doc = folvane.create_file(file.toString())) {
      Font font = doc.font_load(SameCalls.DEJAVU);
      TableColumn figures = new TableColumn(folvane.column_fixed, 80, folvane.align_right);
      figures.decimal = true;
      TableStyle style = new TableStyle(new Font[] {font},
          new TableColumn(folvane.column_content, 0),
          new TableColumn(folvane.column_relative, 1), figures);
      style.stripeFill = 0.95;
      TableLayout table = folvane.create_table_layout(doc, style);
      int done = 0;
      while (done < rows.length) {
        doc.page_start(400, 600);
        String[][] rest = java.util.Arrays.copyOfRange(rows, done, rows.length);
        TableFit fit = table.draw(doc.page().canvas(), 20, 580, 360, 560, header, rest);
        doc.page_end();
        fits.add(fit);
        assertTrue(fit.rows > 0, fit.toString());
        done += fit.rows;
      }
      doc.finalize_doc();
    }
    assertEquals(2, fits.size(), fits.toString());
    assertFalse(fits.get(0).complete);
    assertTrue(fits.get(1).complete);
    assertEquals(rows.length, fits.get(0).rows + fits.get(1).rows);
    Support.qpdfCheck(file);
    for (int page = 1; page <= 2; ++page) {
      String text = Support.run("pdftotext", "-enc", "UTF-8", "-layout", "-f", "" + page, "-l",
                                "" + page, file.toString(), "-");
      String first = text.strip().split("\n")[0];
      assertTrue(first.matches("\\s*Nº\\s+Article\\s+Prix €\\s*"), first);
    }
    String second = Support.run("pdftotext", "-enc", "UTF-8", "-f", "2", "-l", "2",
                                file.toString(), "-");
    int next = fits.get(0).rows;
    assertTrue(second.contains("Écrou Ø" + next), second);
    assertFalse(second.contains("Écrou Ø" + (next - 1) + "\n"), second);
    assertTrue(second.contains("Écrou Ø39"), second);
  }

  static Stream<Arguments> badCalls() {
    Consumer<Document> noFonts = doc -> ParagraphLayout.create(doc, new ParagraphStyle());
    Consumer<Document> nullFont = doc -> ParagraphLayout.create(doc, new ParagraphStyle((Font) null));
    Consumer<Document> notUtf8 = doc -> ParagraphLayout.create(
        doc, new ParagraphStyle(doc.font_load("standard;name=Helvetica;size=12")));
    Consumer<Document> negativeLine = doc -> {
      ParagraphStyle s = new ParagraphStyle(doc.font_load(SameCalls.DEJAVU));
      s.lineHeight = -1;
      ParagraphLayout.create(doc, s);
    };
    Consumer<Document> badAlign = doc -> {
      ParagraphStyle s = new ParagraphStyle(doc.font_load(SameCalls.DEJAVU));
      s.align = 6;
      ParagraphLayout.create(doc, s);
    };
    Consumer<Document> badDirection = doc -> {
      ParagraphStyle s = new ParagraphStyle(doc.font_load(SameCalls.DEJAVU));
      s.direction = -1;
      ParagraphLayout.create(doc, s);
    };
    Consumer<Document> noDictionary = doc -> {
      ParagraphStyle s = new ParagraphStyle(doc.font_load(SameCalls.DEJAVU));
      s.hyphenationLanguage = "xq-nowhere";
      ParagraphLayout.create(doc, s);
    };
    Consumer<Document> zeroWidth = doc -> {
      ParagraphLayout l = ParagraphLayout.create(doc, new ParagraphStyle(doc.font_load(SameCalls.DEJAVU)));
      doc.page_start(100, 100);
      l.draw(doc.page().canvas(), 0, 100, 0, 100, "text");
    };
    Consumer<Document> paddingEatsWidth = doc -> {
      ParagraphStyle s = new ParagraphStyle(doc.font_load(SameCalls.DEJAVU));
      s.paddingLeft = 60;
      s.paddingRight = 60;
      ParagraphLayout.create(doc, s).fit(100, 100, "text");
    };
    Consumer<Document> nullImage = doc -> {
      doc.page_start(100, 100);
      folvane.draw_image_in_box(doc.page().canvas(), null, 0, 0, 10, 10);
    };
    Consumer<Document> badMode = doc -> {
      Image png = doc.image_load_file(ImagesTest.data(ImagesTest.PNG));
      doc.page_start(100, 100);
      folvane.draw_image_in_box(doc.page().canvas(), png, 0, 0, 10, 10, 2, 0.5, 0.5);
    };
    Consumer<Document> badAlignment = doc -> {
      Image png = doc.image_load_file(ImagesTest.data(ImagesTest.PNG));
      doc.page_start(100, 100);
      folvane.draw_image_in_box(doc.page().canvas(), png, 0, 0, 10, 10, 0, 1.5, 0.5);
    };
    Consumer<Document> infiniteBox = doc -> {
      Image png = doc.image_load_file(ImagesTest.data(ImagesTest.PNG));
      doc.page_start(100, 100);
      folvane.draw_image_in_box(doc.page().canvas(), png, 0, 0, Double.POSITIVE_INFINITY, 10);
    };
    Consumer<Document> noColumns = doc ->
        TableLayout.create(doc, new TableStyle(new Font[] {doc.font_load(SameCalls.DEJAVU)}));
    Consumer<Document> badKind = doc -> TableLayout.create(doc, new TableStyle(
        new Font[] {doc.font_load(SameCalls.DEJAVU)}, new TableColumn(3, 10)));
    Consumer<Document> zeroShare = doc -> TableLayout.create(doc, new TableStyle(
        new Font[] {doc.font_load(SameCalls.DEJAVU)}, new TableColumn(folvane.column_relative, 0)));
    Consumer<Document> fillAboveWhite = doc -> {
      TableStyle s = new TableStyle(new Font[] {doc.font_load(SameCalls.DEJAVU)}, new TableColumn());
      s.headerFill = 1.5;
      TableLayout.create(doc, s);
    };
    Consumer<Document> tableNegativeHeight = doc -> {
      TableLayout t = TableLayout.create(doc, new TableStyle(
          new Font[] {doc.font_load(SameCalls.DEJAVU)}, new TableColumn()));
      t.fit(100, -5, null, new String[][] {{"a"}});
    };
    int value = folvane.err_invalid_value;
    return Stream.of(
        Arguments.of("no fonts", noFonts, value, "Null pointer."),
        Arguments.of("null font", nullFont, value, "Null pointer."),
        Arguments.of("font without enc=utf-8", notUtf8, value, "Invalid argument."),
        Arguments.of("negative line height", negativeLine, value, "Invalid argument."),
        Arguments.of("alignment out of range", badAlign, value, "Invalid argument."),
        Arguments.of("direction out of range", badDirection, value, "Invalid argument."),
        Arguments.of("no hyphenation dictionary", noDictionary, value, "xq-nowhere"),
        Arguments.of("box of width 0", zeroWidth, value, "Invalid argument."),
        Arguments.of("padding wider than the box", paddingEatsWidth, value, "Invalid argument."),
        Arguments.of("null image", nullImage, value, "Null pointer."),
        Arguments.of("unknown image box mode", badMode, value, "Invalid argument."),
        Arguments.of("alignment outside [0, 1]", badAlignment, value, "Invalid argument."),
        Arguments.of("infinite box", infiniteBox, value, "Invalid argument."),
        Arguments.of("table without columns", noColumns, value, "Null pointer."),
        Arguments.of("column kind out of range", badKind, value, "Invalid argument."),
        Arguments.of("relative column of share 0", zeroShare, value, "Invalid argument."),
        Arguments.of("fill above white", fillAboveWhite, value, "Invalid argument."),
        Arguments.of("table box of negative height", tableNegativeHeight, value,
                     "Invalid argument."));
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("badCalls")
  void badArgumentsRaiseLibraryExceptions(String name, Consumer<Document> call, int code,
                                          String text) {
    try (Document doc = folvane.create_file(dir.resolve("bad.pdf").toString())) {
      FolvaneException e = assertThrows(FolvaneException.class, () -> call.accept(doc));
      assertEquals(code, e.getErrorCode(), e.getMessage());
      assertTrue(e.getMessage().contains(text), e.getMessage());
    }
  }

  @Test
  void hostileTextIsRefusedOrLaidOut() {
    try (Document doc = folvane.create_file(dir.resolve("hostile.pdf").toString())) {
      Font font = doc.font_load(SameCalls.DEJAVU);
      ParagraphLayout layout = ParagraphLayout.create(doc, new ParagraphStyle(font));
      // A lone surrogate is no character: refused where the layout reads it.
      FolvaneException e = assertThrows(FolvaneException.class,
          () -> layout.fit(100, 100, "ab \ud800 cd"));
      assertEquals(folvane.err_invalid_input, e.getErrorCode(), e.getMessage());
      assertThrows(IllegalArgumentException.class, () -> layout.fit(100, 100, "a\u0000b"));
      assertThrows(NullPointerException.class, () -> layout.fit(100, 100, null));
      TableLayout table = TableLayout.create(doc, new TableStyle(new Font[] {font},
          new TableColumn(), new TableColumn()));
      // Null rows, null cells, rows longer than the columns: empty or ignored.
      TableFit fit = table.fit(200, 1000, new String[][] {null},
                               new String[][] {null, {null, null, "beyond"}, {}});
      assertEquals(3, fit.rows);
      assertTrue(fit.complete);
      assertThrows(IllegalArgumentException.class,
          () -> table.fit(200, 1000, null, new String[][] {{"a\u0000"}}));
    }
  }

  @Test
  void canvasOfAnotherDocumentIsRefused() {
    try (Document a = folvane.create_file(dir.resolve("a.pdf").toString());
         Document b = folvane.create_file(dir.resolve("b.pdf").toString())) {
      ParagraphLayout l = ParagraphLayout.create(a, new ParagraphStyle(a.font_load(SameCalls.DEJAVU)));
      b.page_start(100, 100);
      FolvaneException e = assertThrows(FolvaneException.class,
          () -> l.draw(b.page().canvas(), 0, 100, 100, 100, "text"));
      assertEquals(folvane.err_invalid_value, e.getErrorCode());
    }
  }

  @Test
  void layoutRefusesCallsAfterItsDocumentOrItselfCloses() {
    Document doc = folvane.create_file(dir.resolve("closed.pdf").toString());
    ParagraphLayout kept = ParagraphLayout.create(doc, new ParagraphStyle(doc.font_load(SameCalls.DEJAVU)));
    ParagraphLayout closed = ParagraphLayout.create(doc, new ParagraphStyle(doc.font_load(SameCalls.DEJAVU)));
    closed.close();
    closed.close();
    assertThrows(IllegalStateException.class, () -> closed.fit(100, 100, "text"));
    assertEquals(4, kept.fit(100, 100, "text").consumed);
    doc.close();
    assertThrows(IllegalStateException.class, () -> kept.fit(100, 100, "text"));
    assertThrows(IllegalStateException.class, () -> kept.width("text"));
    kept.close();
    Document other = folvane.create_file(dir.resolve("closed-table.pdf").toString());
    TableLayout table = TableLayout.create(other, new TableStyle(
        new Font[] {other.font_load(SameCalls.DEJAVU)}, new TableColumn()));
    assertEquals(1, table.fit(100, 100, null, new String[][] {{"a"}}).rows);
    other.close();
    assertThrows(IllegalStateException.class, () -> table.fit(100, 100, null, new String[][] {}));
    table.close();
  }
}
