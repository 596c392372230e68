package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.folvane;
import java.util.function.BiConsumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Array parameters: reduction, copy-back, null arrays and counts. */
class ArraysTest {
  @Test
  void dashIsReducedTo32BitsAndCopiedBack() {
    long[] dash = {3, -1};
    String pdf =
        Support.latin1(
            Support.uncompressed(
                doc -> {
                  doc.page_start(100, 100);
                  Canvas c = doc.page().canvas();
                  c.line_dash(dash, 2, 0);
                  c.move_to(0, 0);
                  c.line_to(50, 50);
                  c.path_paint("s");
                  doc.page_end();
                }));
    assertArrayEquals(new long[] {3, 4294967295L}, dash);
    assertTrue(pdf.contains("[3 4294967295]0 d"), pdf);
  }

  @Test
  void glyphsAreReducedTo16BitsAndCopiedBack() {
    int[] glyphs = {65, 65601};
    String pdf =
        Support.latin1(
            Support.uncompressed(
                doc -> {
                  doc.page_start(100, 100);
                  Canvas c = doc.page().canvas();
                  c.text_font(doc.font_load(SameCalls.DEJAVU));
                  c.text_glyphs(10, 10, glyphs, 2);
                  doc.page_end();
                }));
    assertArrayEquals(new int[] {65, 65}, glyphs);
    assertTrue(pdf.contains("<00410041> Tj"), pdf);
  }

  @Test
  void functionIdsTravelAsLongs() {
    long[] parts = new long[2];
    String pdf =
        Support.latin1(
            Support.uncompressed(
                doc -> {
                  parts[0] = doc.function_2_load("c0=1,0,0; c1=0,1,0");
                  parts[1] = doc.function_2_load("c0=0,1,0; c1=0,0,1");
                  long stitched = doc.function_3_load("bounds=0.5; encode=0,1,0,1", parts, 2);
                  long axial = doc.shading_pattern_load("axial; coords=0,0,100,0", 1, parts, 1);
                  assertTrue(stitched > 0 && axial > 0);
                  doc.page_start(100, 100);
                  Canvas c = doc.page().canvas();
                  c.color_space_pattern("f");
                  c.pattern("f", axial);
                  c.rectangle(0, 0, 100, 100);
                  c.path_paint("f");
                  doc.page_end();
                }));
    assertTrue(pdf.contains("/ShadingType 2"), pdf);
  }

  // Calls that take an array, given a null array or a count past its end.
  static Stream<Arguments> arrayCalls() {
    BiConsumer<Canvas, Boolean> dash =
        (c, nul) -> c.line_dash(nul ? null : new long[] {1}, 2, 0);
    BiConsumer<Canvas, Boolean> glyphs =
        (c, nul) -> c.text_glyphs(0, 0, nul ? null : new int[] {36}, 2);
    BiConsumer<Canvas, Boolean> offsets =
        (c, nul) -> c.text(0, 0, "ab", nul ? null : new double[] {1}, 2, new int[] {0, 1}, 2);
    BiConsumer<Canvas, Boolean> positions =
        (c, nul) -> c.text("ab", new double[] {1, 2}, 2, nul ? null : new int[] {0}, 2);
    return Stream.of(
        Arguments.of("line_dash", dash),
        Arguments.of("text_glyphs", glyphs),
        Arguments.of("text offsets", offsets),
        Arguments.of("text positions", positions));
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("arrayCalls")
  void nullArrayAndCountPastTheEnd(String name, BiConsumer<Canvas, Boolean> call) {
    String pdf =
        Support.latin1(
            Support.uncompressed(
                doc -> {
                  doc.page_start(100, 100);
                  Canvas c = doc.page().canvas();
                  c.text_font(doc.font_load(SameCalls.DEJAVU));
                  NullPointerException npe =
                      assertThrows(NullPointerException.class, () -> call.accept(c, true));
                  assertEquals("null array", npe.getMessage());
                  IllegalArgumentException iae =
                      assertThrows(IllegalArgumentException.class, () -> call.accept(c, false));
                  assertTrue(iae.getMessage().startsWith("Count 2 exceeds the array length 1"));
                  doc.page_end();
                }));
    // Neither reached the core: the page shows no text and no dash.
    assertFalse(pdf.contains(" Tj") || pdf.contains(" TJ") || pdf.contains("]0 d"), pdf);
  }

  @Test
  void functionCountsAreChecked() {
    try (Document doc = folvane.create_file(System.getProperty("java.io.tmpdir") + "/fn.pdf")) {
      long f = doc.function_2_load("c0=0; c1=1");
      assertThrows(
          IllegalArgumentException.class, () -> doc.function_3_load("bounds=0.5", new long[] {f}, 2));
      assertThrows(NullPointerException.class, () -> doc.function_3_load("bounds=0.5", null, 0));
      assertThrows(
          IllegalArgumentException.class,
          () -> doc.shading_pattern_load("axial; coords=0,0,1,0", 1, new long[0], 1));
    }
  }

  @Test
  void emptyDashDrawsSolid() {
    String pdf =
        Support.latin1(
            Support.uncompressed(
                doc -> {
                  doc.page_start(100, 100);
                  Canvas c = doc.page().canvas();
                  c.line_dash(new long[] {4, 2}, 2, 1);
                  c.move_to(0, 0);
                  c.line_to(50, 50);
                  c.path_paint("s");
                  c.line_dash(new long[0], 0, 0);
                  c.move_to(0, 50);
                  c.line_to(50, 0);
                  c.path_paint("s");
                  doc.page_end();
                }));
    assertTrue(pdf.contains("[4 2]1 d") && pdf.contains("[]0 d"), pdf);
  }
}
