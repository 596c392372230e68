package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.FolvaneException;
import com.folvane.Font;
import com.folvane.Page;
import com.folvane.Profile;
import com.folvane.folvane;
import com.folvane.folvaneJNI;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The module functions, failures as Java exceptions, and handles. */
class ModuleTest {
  @TempDir Path dir;

  @Test
  void versionAndErrorCodes() {
    assertEquals(66560, folvane.version());
    int[] codes = {
      folvaneJNI.err_no_error_get(), folvaneJNI.err_invalid_operation_get(),
      folvaneJNI.err_io_error_get(), folvaneJNI.err_internal_error_get(),
      folvaneJNI.err_invalid_input_get(), folvaneJNI.err_invalid_value_get(),
      folvaneJNI.err_operation_failed_get()
    };
    for (int i = 0; i < codes.length; ++i)
      assertEquals(i, codes[i]);
    assertEquals(5, folvane.err_invalid_value);
    assertEquals(6, folvane.err_operation_failed);
  }

  static Stream<Arguments> libraryFailures() {
    Consumer<Document> noPage = doc -> doc.page_end();
    Consumer<Document> badPaint =
        doc -> {
          doc.page_start(100, 100);
          doc.page().canvas().path_paint("x");
        };
    Consumer<Document> noTypeface = doc -> doc.font_load("standard;name=NoSuch;size=12");
    Consumer<Document> badColorSpace = doc -> doc.color_space_load("no-such-space");
    return Stream.of(
        Arguments.of(noPage, 1, 0x30006, "01-30006 No page has been started. Cannot close.\n"),
        Arguments.of(badPaint, 5, 0x3000a, "05-3000a Invalid paint command.\n"),
        Arguments.of(noTypeface, 6, 0x20022, "06-20022 Cannot find typeface 'NoSuch'.\n"),
        Arguments.of(badColorSpace, 5, -1, "05-"));
  }

  @ParameterizedTest
  @MethodSource
  void libraryFailures(Consumer<Document> call, int code, int id, String text) {
    try (Document doc = folvane.create_file(dir.resolve("f.pdf").toString())) {
      FolvaneException e = assertThrows(FolvaneException.class, () -> call.accept(doc));
      assertTrue(e.getMessage().startsWith(text), e.getMessage());
      assertEquals(code, e.getErrorCode());
      if (id >= 0)
        assertEquals(id, e.getMessageId());
    }
  }

  @Test
  void ioFailureNamesTheFileAndTheSystemError() {
    FolvaneException e =
        assertThrows(FolvaneException.class, () -> folvane.create_file("/no/such/dir/x.pdf"));
    assertEquals(
        "02-101f5 Cannot open file.\nio obj: /no/such/dir/x.pdf\n"
            + "syserr: No such file or directory\n",
        e.getMessage());
    assertEquals(2, e.getErrorCode());
    assertEquals(0x101f5, e.getMessageId());
  }

  @Test
  void profiles() throws Exception {
    FolvaneException syntax =
        assertThrows(FolvaneException.class, () -> folvane.create_profile_from_string("nonsense"));
    assertEquals("05-50007 Profile syntax error.\n", syntax.getMessage());
    Path saved = dir.resolve("p.txt");
    try (Profile p = folvane.create_profile_from_string("info.title = From text\n")) {
      FolvaneException unknown = assertThrows(FolvaneException.class, () -> p.set("no.such", "1"));
      assertTrue(unknown.getMessage().contains("Unknown profile option 'no.such'."));
      p.set("info.author", "Java");
      p.save_to_file(saved.toString());
    }
    String text = Files.readString(saved);
    assertTrue(text.contains("info.title=From text\n") && text.contains("info.author=Java\n"));
    try (Profile p = folvane.create_profile_from_file(saved.toString())) {
      assertNotEquals(0, p.__deref__());
    }
  }

  @Test
  void nullProfileHolderIsNullPointerExceptionAndNoFile() {
    Path file = dir.resolve("none.pdf");
    String expected = "Attempt to dereference null boost::intrusive_ptr<kest::IProfile >";
    NullPointerException direct =
        assertThrows(
            NullPointerException.class,
            () -> folvaneJNI.create_file__SWIG_0(file.toString(), 0, null));
    assertEquals(expected, direct.getMessage());
    NullPointerException proxy =
        assertThrows(NullPointerException.class, () -> folvane.create_file(file.toString(), null));
    assertEquals(expected, proxy.getMessage());
    assertFalse(Files.exists(file));
    Support.Recorder out = new Support.Recorder();
    NullPointerException stream =
        assertThrows(NullPointerException.class, () -> folvane.create_stream(out, null));
    assertEquals(expected, stream.getMessage());
    out.delete();
  }

  @Test
  void deletedStreamIsNullPointerException() {
    assertThrows(NullPointerException.class, () -> folvaneJNI.create_stream__SWIG_1(0, null));
    Support.Recorder out = new Support.Recorder();
    out.delete();
    assertThrows(NullPointerException.class, () -> folvane.create_stream(out));
  }

  @Test
  void holders() {
    folvaneJNI.delete_Document(0);
    folvaneJNI.delete_Profile(0);
    try (Document doc = folvane.create_file(dir.resolve("h.pdf").toString())) {
      long address = doc.__deref__();
      assertNotEquals(0, address);
      assertEquals(address, doc.__deref__());
      // A reference taken and given back through the object's own address.
      folvane.intrusive_ptr_add_ref(address);
      folvane.intrusive_ptr_release(address);
      doc.page_start(10, 10);
      doc.page_end();
      doc.finalize_doc();
    }
    folvane.intrusive_ptr_add_ref(0);
  }

  @Test
  void handlesOfAClosedDocumentRaise() {
    Document doc = folvane.create_file(dir.resolve("c.pdf").toString());
    Font font = doc.font_load("standard;name=Helvetica;size=10");
    doc.page_start(100, 100);
    Page page = doc.page();
    Canvas canvas = page.canvas();
    Canvas cell = doc.canvas_create();
    doc.close();
    assertTrue(doc.isClosed());
    doc.close();
    Runnable[] calls = {
      () -> doc.page_end(),
      () -> doc.page_number(),
      () -> page.canvas(),
      () -> canvas.move_to(1, 1),
      () -> cell.rectangle(0, 0, 1, 1),
      () -> font.size(),
      () -> font.family_name(),
    };
    for (Runnable call : calls)
      assertThrows(IllegalStateException.class, call::run);
    Profile profile = folvane.create_profile();
    profile.close();
    assertThrows(IllegalStateException.class, () -> profile.set("info.title", "x"));
  }

  @Test
  void aPageAndItsCanvasEndWithThePage() throws Exception {
    Path file = dir.resolve("pages.pdf");
    try (Document doc = folvane.create_file(file.toString())) {
      Canvas cell = doc.canvas_create();
      doc.page_start(100, 100);
      Page first = doc.page();
      Canvas canvas = first.canvas();
      canvas.rectangle(10, 10, 20, 20);
      canvas.path_paint("f");
      doc.page_end();
      IllegalStateException ended =
          assertThrows(IllegalStateException.class, () -> canvas.move_to(1, 1));
      assertEquals("The page of this canvas has ended.", ended.getMessage());
      assertThrows(IllegalStateException.class, first::canvas);
      // A failed page_end ends nothing; the free canvas lives on.
      assertThrows(FolvaneException.class, doc::page_end);
      doc.page_start(100, 100);
      Canvas second = doc.page().canvas();
      second.circle(50, 50, 20);
      second.path_paint("s");
      cell.rectangle(0, 0, 5, 5);
      cell.path_paint("f");
      doc.page_end();
      doc.finalize_doc();
    }
    Support.qpdfCheck(file);
  }

  @Test
  void deletingACanvasLeavesItToItsOwner() throws Exception {
    Path file = dir.resolve("canvas.pdf");
    try (Document doc = folvane.create_file(file.toString())) {
      doc.page_start(100, 100);
      Canvas canvas = doc.page().canvas();
      long address = Canvas_address(canvas);
      canvas.delete();
      folvaneJNI.delete_Canvas(address);
      Canvas again = doc.page().canvas();
      again.rectangle(10, 10, 50, 50);
      again.path_paint("f");
      doc.page_end();
      doc.finalize_doc();
    }
    Support.qpdfCheck(file);
  }

  // The address a canvas proxy holds, as the binding's own tests see it.
  private static long Canvas_address(Canvas canvas) throws Exception {
    java.lang.reflect.Method m = Canvas.class.getDeclaredMethod("getCPtr", Canvas.class);
    m.setAccessible(true);
    return (long) m.invoke(null, canvas);
  }

  @Test
  void textIsUtf8WhateverTheProfileSays() throws Exception {
    Path file = dir.resolve("encoding.pdf");
    try (Profile profile = folvane.create_profile()) {
      profile.set("text.encoding", "windows-1251");
      try (Document doc = folvane.create_file(file.toString(), profile)) {
        doc.page_start(300, 100);
        Canvas c = doc.page().canvas();
        c.text_font(doc.font_load(SameCalls.DEJAVU));
        c.text(10, 50, "Straße Съешь 𝄞");
        doc.page_end();
        doc.finalize_doc();
      }
    }
    String text = Support.run("pdftotext", "-enc", "UTF-8", file.toString(), "-");
    assertTrue(text.contains("Straße Съешь"), text);
  }

  // Strings go to the library as UTF-8 and come back in its messages:
  // lengths around the eight-unit blocks and the buffer on the stack (256
  // units), characters of one to four bytes at block edges, a pair split
  // across the buffer's edge, lone surrogates (kept in their three-byte
  // form, so they come back) and U+0000, which ends the text.
  @Test
  void stringsReachTheLibraryAsUtf8() {
    String[][] cases = {
      {"", ""},
      {"abcdefg", "abcdefg"},
      {"abcdefgh", "abcdefgh"},
      {"abcdefghi", "abcdefghi"},
      {"abcdefg\u00e9xyz", "abcdefg\u00e9xyz"},
      {"abcdefgh\u20acxyz", "abcdefgh\u20acxyz"},
      {"\uD834\uDD1Eabcdefgh", "\uD834\uDD1Eabcdefgh"},
      {"x".repeat(255), "x".repeat(255)},
      {"x".repeat(256), "x".repeat(256)},
      {"x".repeat(257), "x".repeat(257)},
      {"x".repeat(255) + "\uD834\uDD1E" + "y", "x".repeat(255) + "\uD834\uDD1Ey"},
      {"\u00e5".repeat(1000) + "\uD834\uDD1E", "\u00e5".repeat(1000) + "\uD834\uDD1E"},
      {"lone \uD800 and \uDC00 and \uDBFF", "lone \uD800 and \uDC00 and \uDBFF"},
      {"pair reversed \uDD1E\uD834.", "pair reversed \uDD1E\uD834."},
    };
    try (Profile p = folvane.create_profile()) {
      for (String[] c : cases) {
        FolvaneException e =
            assertThrows(FolvaneException.class, () -> p.set("no." + c[0], "1"));
        assertEquals(
            "05-50006 Unknown profile option 'no." + c[1] + "'.\n",
            e.getMessage(),
            () -> "length " + c[0].length());
      }
    }
    // The library measures what it was given: the same characters through
    // a font give the same width whichever way the text was split.
    try (Document doc = folvane.create_file(dir.resolve("strings.pdf").toString())) {
      Font dejavu = doc.font_load(SameCalls.DEJAVU);
      String mixed = "Stra\u00dfe \u0421\u044a\u0435\u0448\u044c \uD834\uDD1E ok";
      double sum = 0;
      for (int i = 0; i < mixed.length(); i = mixed.offsetByCodePoints(i, 1))
        sum += dejavu.advance(mixed.substring(i, mixed.offsetByCodePoints(i, 1)));
      assertEquals(sum, dejavu.advance(mixed), 1e-9);
    }
  }

  @Test
  void fonts() {
    try (Document doc = folvane.create_file(dir.resolve("fonts.pdf").toString())) {
      Font helvetica = doc.font_load("standard;name=Helvetica-Bold;size=10");
      assertEquals("Helvetica", helvetica.family_name());
      assertEquals(1, helvetica.is_bold());
      assertEquals(0, helvetica.is_italic());
      assertEquals(10.0, helvetica.size());
      assertTrue(helvetica.advance("Hello") > 0);
      assertEquals(0.0, helvetica.advance(null));
      assertThrows(FolvaneException.class, () -> helvetica.glyph_width(36));
      Font dejavu = doc.font_load(SameCalls.DEJAVU);
      assertEquals("DejaVu Sans", dejavu.family_name());
      assertTrue(dejavu.glyph_width(36) > 0);
      assertTrue(dejavu.ascender() > 0 && dejavu.descender() < 0);
      assertTrue(dejavu.bbox_xmax() > dejavu.bbox_xmin());
      // A character outside the Basic Multilingual Plane reaches the library
      // as UTF-8, not as the JVM's surrogate bytes.
      assertEquals(
          dejavu.advance("x") + dejavu.advance("\uD834\uDD1E"),
          dejavu.advance("x\uD834\uDD1E"),
          1e-9);
      // Texts longer than the binding's buffer on the stack, with and
      // without such a character.
      String ring = "\u00e5".repeat(1000);
      assertEquals(1000 * dejavu.advance("\u00e5"), dejavu.advance(ring), 1e-6);
      assertEquals(
          dejavu.advance(ring) + dejavu.advance("\uD834\uDD1E"),
          dejavu.advance(ring + "\uD834\uDD1E"),
          1e-6);
    }
  }
}
