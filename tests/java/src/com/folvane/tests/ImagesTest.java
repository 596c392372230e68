package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.FolvaneException;
import com.folvane.Image;
import com.folvane.ImageDef;
import com.folvane.ImageMask;
import com.folvane.folvane;
import java.nio.file.Path;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Images, image definitions and image masks through the binding. */
class ImagesTest {
  @TempDir Path dir;

  static String data(String relative) {
    String root = System.getProperty("folvane.test_data");
    assertTrue(root != null, "the system property folvane.test_data names tests/data");
    return Path.of(root, relative).toString();
  }

  static final String PNG = "images/png/pngsuite/basn2c08.png";
  static final String JPEG = "images/jpeg/generated/jfif-150dpi-inch.jpg";

  /** The rows of pdfimages -list, which must not complain about the file. */
  static String[] imageList(Path file) throws Exception {
    String out = Support.run("pdfimages", "-list", file.toString());
    assertTrue(!out.contains("Error"), out);
    String[] lines = out.split("\n");
    return java.util.Arrays.copyOfRange(lines, 2, lines.length);
  }

  static String[] columns(String row) {
    return row.trim().split("\\s+");
  }

  @Test
  void pngAndJpegFilesLoadAndDraw() throws Exception {
    Path file = dir.resolve("files.pdf");
    try (Document doc = folvane.create_file(file.toString())) {
      Image png = doc.image_load_file(data(PNG));
      Image jpeg = doc.image_load_file(data(JPEG), 3);
      assertEquals(32, png.width());
      assertEquals(32, png.height());
      assertEquals(8, png.bits_per_component());
      assertEquals(320, jpeg.width());
      assertEquals(480, jpeg.height());
      assertEquals(150.0, jpeg.dpi_x());
      assertEquals(150.0, jpeg.dpi_y());
      doc.page_start(595, 842);
      Canvas c = doc.page().canvas();
      c.image(jpeg, 50, 50);
      c.scaled_image(png, 300, 500, 4, 4);
      c.scaled_image(png, 450, 500, 2, 2);
      doc.page_end();
      doc.finalize_doc();
    }
    Support.qpdfCheck(file);
    String[] rows = imageList(file);
    assertEquals(3, rows.length, String.join("\n", rows));
    String[] jpeg = columns(rows[0]);
    assertEquals("320", jpeg[3]);
    assertEquals("480", jpeg[4]);
    assertEquals("rgb", jpeg[5]);
    assertEquals("jpeg", jpeg[8]);
    // Drawn at its resolution: 320 samples over 320 x 72 / 150 points.
    assertEquals("150", jpeg[12]);
    String[] png = columns(rows[1]);
    assertEquals("32", png[3]);
    assertEquals("32", png[4]);
    assertEquals("rgb", png[5]);
    assertEquals("18", png[12]);
    // The PNG is written once however often it is shown: one object number.
    assertEquals(png[10], columns(rows[2])[10]);
    assertEquals("36", columns(rows[2])[12]);
  }

  @Test
  void rawDefinitionWithMaskAndArrays() throws Exception {
    Path file = dir.resolve("raw.pdf");
    long[] key = {0, 10, 4, 4294967296L + 6, 0, 10};
    try (Document doc = folvane.create_file(file.toString())) {
      long maskId;
      try (ImageMask mask = doc.define_image_mask()) {
        mask.dimensions(2, 2);
        mask.bit_depth(8);
        mask.data(new byte[] {0, (byte) 0x55, (byte) 0xaa, (byte) 0xff}, 4);
        maskId = doc.register_image_mask(mask);
      }
      assertEquals(1, maskId);

      ImageDef def = doc.image_definition();
      def.format(1);
      def.dimensions(2, 2);
      def.color_space(1);
      def.bits_per_component(8);
      byte[] samples = {(byte) 255, 0, 0, 0, (byte) 255, 0, 0, 0, (byte) 255, 1, 2, 3};
      // Appended in two parts, the second a prefix of its array.
      def.data(samples, 6);
      def.data(new byte[] {0, 0, (byte) 255, 1, 2, 3, 99, 99}, 6);
      def.decode(new double[] {1, 0, 1, 0, 1, 0}, 6);
      def.image_mask(maskId);
      def.dpi(144, 144);
      Image masked = doc.image_load(def);
      assertEquals(144.0, masked.dpi_x());
      IllegalStateException used = assertThrows(IllegalStateException.class, () -> def.gamma(2));
      assertEquals("The image definition has been loaded.", used.getMessage());

      ImageDef keyed = doc.image_definition();
      keyed.format(1);
      keyed.dimensions(1, 1);
      keyed.color_space(1);
      keyed.bits_per_component(8);
      keyed.data(new byte[] {5, 5, 5}, 3);
      keyed.color_key_mask(key, 6);
      Image keyedImage = doc.image_load(keyed);

      doc.page_start(200, 200);
      Canvas c = doc.page().canvas();
      c.scaled_image(masked, 10, 10, 40, 40);
      c.image(keyedImage, 150, 150);
      doc.page_end();
      doc.finalize_doc();
    }
    // The color key values are reduced to 32 bits and written back.
    assertArrayEquals(new long[] {0, 10, 4, 6, 0, 10}, key);
    Support.qpdfCheck(file);
    String[] rows = imageList(file);
    assertEquals(3, rows.length, String.join("\n", rows));
    assertEquals("image", columns(rows[0])[2]);
    assertEquals("smask", columns(rows[1])[2]);
    assertEquals("gray", columns(rows[1])[5]);
    String dump = Support.run("qpdf", "--qdf", "--object-streams=disable", file.toString(), "-");
    assertTrue(dump.contains("/Mask [\n    0\n    10\n    4\n    6\n"), dump);
    assertTrue(dump.contains("/Decode ["), dump);
  }

  @Test
  void maskAndDefinitionArgumentsAreChecked() {
    try (Document doc = folvane.create_file(dir.resolve("args.pdf").toString())) {
      ImageDef def = doc.image_definition();
      NullPointerException nul = assertThrows(NullPointerException.class, () -> def.data(null, 0));
      assertEquals("null array", nul.getMessage());
      assertThrows(IllegalArgumentException.class, () -> def.data(new byte[2], 3));
      assertThrows(IllegalArgumentException.class, () -> def.decode(new double[1], 2));
      assertThrows(IllegalArgumentException.class, () -> def.color_key_mask(new long[1], 2));
      NullPointerException noMask =
          assertThrows(NullPointerException.class, () -> doc.register_image_mask(null));
      assertEquals(
          "Attempt to dereference null boost::intrusive_ptr<kest::IImageMask >",
          noMask.getMessage());
      ImageMask mask = doc.define_image_mask();
      assertThrows(IllegalArgumentException.class, () -> mask.matte(new double[] {0.5}, 3));
      mask.close();
      assertThrows(IllegalStateException.class, () -> mask.dimensions(1, 1));
      assertThrows(IllegalStateException.class, () -> doc.register_image_mask(mask));
    }
  }

  // Failures of loading, each with the library's text and code.
  static Stream<Arguments> loadFailures() {
    Consumer<Document> missing = doc -> doc.image_load_file(data("images/no-such.png"));
    Consumer<Document> notPng = doc -> doc.image_load_file(data(JPEG), 2);
    Consumer<Document> damagedPng =
        doc -> doc.image_load_file(data("images/png/corrupt/x_unexpected_eof.png"));
    Consumer<Document> damagedJpeg =
        doc -> doc.image_load_file(data("images/jpeg/corrupt/baseline.truncated-in-sof.jpg"));
    Consumer<Document> noData = doc -> doc.image_load(doc.image_definition());
    Consumer<Document> noDimensions =
        doc -> {
          ImageDef def = doc.image_definition();
          def.format(1);
          def.data(new byte[3], 3);
          doc.image_load(def);
        };
    Consumer<Document> emptyMask =
        doc -> {
          try (ImageMask mask = doc.define_image_mask()) {
            doc.register_image_mask(mask);
          }
        };
    Consumer<Document> badGamma = doc -> doc.image_definition().gamma(0);
    return Stream.of(
        Arguments.of("missing file", missing, 2, "Cannot open file."),
        Arguments.of("not PNG", notPng, 4, "Supplied stream is not PNG format."),
        Arguments.of("damaged PNG", damagedPng, 6, "Failed to load PNG."),
        Arguments.of("damaged JPEG", damagedJpeg, 4, "Corrupted JPEG format."),
        Arguments.of("no data", noData, 5, "Image data not specified."),
        Arguments.of("no dimensions", noDimensions, 5, "Image dimensions not defined."),
        Arguments.of("empty mask", emptyMask, 5, "Image mask dimensions not defined."),
        Arguments.of("gamma", badGamma, 5, "Invalid argument."));
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("loadFailures")
  void loadFailuresGiveTheLibraryText(
      String name, Consumer<Document> call, int code, String text) {
    try (Document doc = folvane.create_file(dir.resolve("fail.pdf").toString())) {
      FolvaneException e = assertThrows(FolvaneException.class, () -> call.accept(doc));
      assertTrue(e.getMessage().contains(text), e.getMessage());
      assertEquals(code, e.getErrorCode(), e.getMessage());
      // The document is still usable.
      doc.page_start(100, 100);
      doc.page_end();
      doc.finalize_doc();
    }
  }

  @Test
  void imagesRefuseCallsAfterTheDocumentCloses() {
    Document doc = folvane.create_file(dir.resolve("closed.pdf").toString());
    Image png = doc.image_load_file(data(PNG));
    ImageDef def = doc.image_definition();
    ImageMask mask = doc.define_image_mask();
    doc.page_start(100, 100);
    Canvas c = doc.page().canvas();
    doc.close();
    assertThrows(IllegalStateException.class, png::width);
    assertThrows(IllegalStateException.class, () -> def.dimensions(1, 1));
    assertThrows(IllegalStateException.class, doc::define_image_mask);
    assertThrows(IllegalStateException.class, () -> c.image(png, 0, 0));
    // A mask is counted: it outlives the document that made it.
    mask.dimensions(1, 1);
    mask.close();
  }
}
