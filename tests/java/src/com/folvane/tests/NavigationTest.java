package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.folvane.Document;
import com.folvane.DocumentOutline;
import com.folvane.FolvaneException;
import com.folvane.Page;
import com.folvane.folvane;
import java.nio.file.Path;
import java.util.function.Consumer;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The outline, destinations and links through the binding. */
class NavigationTest {
  @TempDir Path dir;

  @Test
  void nestedOutlineAndLinks() throws Exception {
    Path file = dir.resolve("nav.pdf");
    try (Document doc = folvane.create_file(file.toString())) {
      DocumentOutline outline = doc.outline();
      long later = doc.destination_reserve();
      doc.page_start(300, 300);
      long top = doc.destination_define("mode=XYZ; left=0; top=300");
      outline.item("Chapter 1");
      outline.level_down();
      outline.color(1, 0, 0);
      outline.style(2);
      outline.item("Section 1.1", "mode=FitH; top=150");
      outline.state_save();
      outline.style(1);
      outline.item("Section 1.2 — Überblick", top);
      outline.state_restore();
      outline.level_up();
      outline.item("Chapter 2", later);
      Page page = doc.page();
      page.annotation_uri(10, 10, 100, 20, "https://example.com/ä b");
      page.annotation_goto(10, 40, 100, 20, later, null);
      page.annotation_goto(10, 70, 100, 20, "page=1; mode=Fit");
      page.annotation_goto(10, 100, 100, 20, top);
      doc.page_end();
      doc.page_start(300, 300);
      doc.destination_define_reserved(later, "mode=Fit");
      doc.page_end();
      doc.finalize_doc();
    }
    Support.qpdfCheck(file);
    // mutool lists the tree one entry a line, indented by level.
    String[] tree = Support.run("mutool", "show", file.toString(), "outline").split("\n");
    assertEquals(4, tree.length, String.join("\n", tree));
    assertTrue(tree[0].startsWith("+\t\"Chapter 1\"\t#page=1&"), tree[0]);
    assertEquals("|\t\t\"Section 1.1\"\t#page=1&view=FitH,150", tree[1]);
    assertTrue(tree[2].startsWith("|\t\t\"Section 1.2 — Überblick\"\t#page=1&"), tree[2]);
    assertEquals("|\t\"Chapter 2\"\t#page=2&view=Fit", tree[3]);

    String links = Support.run("qpdf", "--qdf", "--object-streams=disable", file.toString(), "-");
    assertTrue(links.contains("/URI (https://example.com/%C3%A4 b)"), links);
    assertEquals(4, links.split("/Subtype /Link").length - 1, links);
    // Color and style hold for the entries that follow; state_restore
    // brings back bold after the italic section.
    assertEquals(3, links.split("/C \\[\\s*1\\s+0\\s+0\\s*\\]").length - 1, links);
    assertEquals(2, links.split("/F 2\n").length - 1, links);
    assertEquals(1, links.split("/F 1\n").length - 1, links);
  }

  // Failures of destinations, links and the outline, with the library's text.
  static Stream<Arguments> failures() {
    Consumer<Document> unknownKey = doc -> doc.destination_define("mode=Fit; bogus=1");
    Consumer<Document> badMode = doc -> doc.destination_define("mode=Sideways");
    Consumer<Document> badNumber = doc -> doc.destination_define("mode=XYZ; left=abc");
    Consumer<Document> fitRIncomplete = doc -> doc.destination_define("mode=FitR; left=1");
    Consumer<Document> neverReserved = doc -> doc.destination_define_reserved(7, "mode=Fit");
    Consumer<Document> itemOutsidePage = doc -> doc.outline().item("Nowhere");
    Consumer<Document> levelDownFirst = doc -> doc.outline().level_down();
    Consumer<Document> linkWithoutPage =
        doc -> {
          doc.page_start(100, 100);
          doc.page().annotation_goto(0, 0, 10, 10, "mode=Fit");
        };
    Consumer<Document> nullUri =
        doc -> {
          doc.page_start(100, 100);
          doc.page().annotation_uri(0, 0, 10, 10, null);
        };
    Consumer<Document> unknownId =
        doc -> {
          doc.page_start(100, 100);
          doc.page().annotation_goto(0, 0, 10, 10, 42);
        };
    Consumer<Document> undefinedAtFinalize =
        doc -> {
          doc.destination_reserve();
          doc.page_start(100, 100);
          doc.page_end();
          doc.finalize_doc();
        };
    return Stream.of(
        Arguments.of("unknown key", unknownKey, 5, "Unrecognized token 'bogus'."),
        Arguments.of("bad mode", badMode, 5, "Value of option mode is invalid."),
        Arguments.of("bad number", badNumber, 5, "Unrecognized value 'abc'."),
        Arguments.of("FitR incomplete", fitRIncomplete, 5, "Required option "),
        Arguments.of("never reserved", neverReserved, 5, "Invalid argument."),
        Arguments.of(
            "item outside a page",
            itemOutsidePage,
            1,
            "Cannot create an outline entry outside a page definition."),
        Arguments.of("level_down first", levelDownFirst, 1, "Invalid operation."),
        Arguments.of("link without page", linkWithoutPage, 5, "Required option page not present."),
        Arguments.of("null uri", nullUri, 5, "Null pointer."),
        Arguments.of("unknown id", unknownId, 5, "Invalid argument."),
        Arguments.of("undefined at finalize", undefinedAtFinalize, 5, "The destination 0 not defined."));
  }

  @ParameterizedTest(name = "{0}")
  @MethodSource("failures")
  void failuresGiveTheLibraryText(String name, Consumer<Document> call, int code, String text) {
    try (Document doc = folvane.create_file(dir.resolve("fail.pdf").toString())) {
      FolvaneException e = assertThrows(FolvaneException.class, () -> call.accept(doc));
      assertTrue(e.getMessage().contains(text), e.getMessage());
      assertEquals(code, e.getErrorCode(), e.getMessage());
    }
  }

  @Test
  void outlineColorNeedsPdf14() {
    try (com.folvane.Profile p = folvane.create_profile()) {
      p.set("doc.version", "3");
      try (Document doc = folvane.create_file(dir.resolve("v13.pdf").toString(), p)) {
        FolvaneException e = assertThrows(FolvaneException.class, () -> doc.outline().color(1, 0, 0));
        assertTrue(e.getMessage().contains("'outline item color' not supported in PDF version 1.3"),
            e.getMessage());
      }
    }
  }

  @Test
  void outlineRefusesCallsAfterTheDocumentCloses() {
    Document doc = folvane.create_file(dir.resolve("closed.pdf").toString());
    DocumentOutline outline = doc.outline();
    doc.close();
    IllegalStateException e = assertThrows(IllegalStateException.class, () -> outline.item("x"));
    assertEquals("The document that owns this outline has been closed.", e.getMessage());
    assertThrows(IllegalStateException.class, () -> doc.destination_define("mode=Fit"));
  }
}
