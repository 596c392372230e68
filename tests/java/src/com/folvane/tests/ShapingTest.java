package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.folvane.Canvas;
import com.folvane.FolvaneException;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** Shaped and right-to-left text from Java: Strings in logical order, read back so. */
class ShapingTest {
  @TempDir Path dir;

  @Test
  void arabicAndHebrewComeBackInLogicalOrder() throws Exception {
    String arabic = "سلام عليكم";
    String hebrew = "שלום עולם";
    byte[] pdf =
        Support.uncompressed(
            doc -> {
              doc.page_start(400, 200);
              Canvas c = doc.page().canvas();
              c.text_font(doc.font_load(SameCalls.DEJAVU));
              c.text(20, 150, arabic);
              c.text_direction("rtl");
              c.text(20, 50, hebrew);
              doc.page_end();
            });
    Path file = Support.write(dir, "shaped.pdf", pdf);
    String text =
        Support.run("pdftotext", "-enc", "UTF-8", file.toString(), "-")
            .replaceAll("[\u202a-\u202e]", "");
    assertTrue(text.contains(arabic), text);
    assertTrue(text.contains(hebrew), text);
  }

  @Test
  void aDirectionOtherThanAutoLtrOrRtlIsRefused() {
    Support.uncompressed(
        doc -> {
          doc.page_start(100, 100);
          Canvas c = doc.page().canvas();
          for (String bad : new String[] {"up", "", "RTL"}) {
            FolvaneException e = assertThrows(FolvaneException.class, () -> c.text_direction(bad));
            assertTrue(e.getMessage().contains("Invalid argument."), bad + ": " + e.getMessage());
          }
          assertThrows(FolvaneException.class, () -> c.text_direction(null));
          doc.page_end();
        });
  }
}
