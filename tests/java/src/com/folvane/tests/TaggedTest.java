package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.Font;
import com.folvane.FolvaneException;
import com.folvane.Profile;
import com.folvane.folvane;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** Structure elements and artifacts through the binding, read back by poppler. */
class TaggedTest {
  @TempDir Path dir;

  @Test
  void structureCallsWriteTheTree() throws Exception {
    Path file = dir.resolve("tagged.pdf");
    try (Profile profile = folvane.create_profile()) {
      profile.set("doc.pdfua", "1");
      profile.set("doc.lang", "de-DE");
      profile.set("info.title", "Rechnung");
      try (Document doc = folvane.create_file(file.toString(), profile)) {
        Font font =
            doc.font_load("file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=12;enc=utf-8");
        doc.page_start(300, 300);
        Canvas canvas = doc.page().canvas();
        canvas.tag_open("Document");
        canvas.tag_open("Rechnung", "rolemap=Sect; lang=de");
        canvas.tag_open("H1");
        canvas.text_font(font);
        canvas.text(20, 260, "Rechnung Nr. 7");
        canvas.tag_close();
        canvas.tag_open("Figure");
        canvas.rectangle(20, 200, 30, 30);
        canvas.path_paint("f");
        // A Figure needs its alternative text; the refused close leaves it
        // open to be mended.
        FolvaneException e = assertThrows(FolvaneException.class, canvas::tag_close);
        assertEquals(0x30147, e.getMessageId());
        assertEquals("01-30147 PDF/UA: a Figure needs alternative text.", e.getMessage().trim());
        canvas.tag_set("alt", "Logo; ein Quadrat");
        canvas.tag_close();
        canvas.tag_close();
        canvas.artifact_open("type=Pagination; subtype=Footer");
        canvas.text(140, 20, "1");
        canvas.artifact_close();
        assertThrows(FolvaneException.class, canvas::artifact_close);
        canvas.tag_close();
        assertThrows(FolvaneException.class, canvas::tag_close);
        assertThrows(FolvaneException.class, () -> canvas.tag_open(null));
        doc.page_end();
        doc.finalize_doc();
      }
    }
    Support.qpdfCheck(file);
    // Poppler names the caller's role by the standard one the RoleMap gives.
    assertEquals(
        "Document\n"
            + "  Sect\n"
            + "    H1 (block)\n"
            + "      \"Rechnung Nr. 7\"\n"
            + "    Figure\n"
            + "      \"\"\n",
        Support.run("pdfinfo", "-struct-text", file.toString()));
  }
}
