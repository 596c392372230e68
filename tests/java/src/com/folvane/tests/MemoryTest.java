package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertTrue;

import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.ImageDef;
import com.folvane.ImageMask;
import com.folvane.OutputStreamOut;
import com.folvane.Profile;
import com.folvane.folvane;
import java.io.OutputStream;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** Documents created and closed in a loop leave nothing behind. */
class MemoryTest {
  @TempDir Path dir;

  // One small document: on a file or on a stream, with a profile, a font,
  // a line of text, an outline entry and a tiny raw image with a
  // registered mask (a counted holder of its own).
  void oneDocument(int i, String file) {
    OutputStreamOut out = (i % 2 == 0) ? new OutputStreamOut(OutputStream.nullOutputStream()) : null;
    try (Profile profile = folvane.create_profile();
        Document doc =
            out != null ? folvane.create_stream(out, profile) : folvane.create_file(file, profile)) {
      profile.set("info.title", "Document " + i);
      doc.page_start(200, 200);
      Canvas c = doc.page().canvas();
      c.text_font(doc.font_load("standard;name=Helvetica;size=10"));
      c.text(10, 100, "Document " + i);
      doc.outline().item("Document " + i);
      try (ImageMask mask = doc.define_image_mask()) {
        mask.dimensions(1, 1);
        mask.bit_depth(8);
        mask.data(new byte[] {(byte) 0x80}, 1);
        ImageDef def = doc.image_definition();
        def.format(1);
        def.dimensions(1, 1);
        def.color_space(4);
        def.bits_per_component(8);
        def.data(new byte[] {(byte) i}, 1);
        def.image_mask(doc.register_image_mask(mask));
        c.scaled_image(doc.image_load(def), 10, 10, 20, 20);
      }
      doc.page_end();
      doc.finalize_doc();
    } finally {
      if (out != null)
        out.delete();
    }
  }

  static long settledResidentKb() throws Exception {
    for (int i = 0; i < 3; ++i) {
      System.gc();
      Thread.sleep(20);
    }
    return Support.residentKb();
  }

  @Test
  void tenThousandDocumentsKeepResidentSizeFlat() throws Exception {
    String file = dir.resolve("loop.pdf").toString();
    // The warm-up lets the JIT settle: after 4000 documents the compiler's
    // own memory still grew by 10 to 17 MB over the next 10,000, leak or
    // none, as the number of compiled call paths grew.
    for (int i = 0; i < 10000; ++i)
      oneDocument(i, file);
    long before = settledResidentKb();
    for (int i = 0; i < 10000; ++i)
      oneDocument(i, file);
    long after = settledResidentKb();
    System.out.printf("10,000 documents: resident %d kB before, %d kB after%n", before, after);
    // The suite's JVM has a fixed heap touched at start (-Xms = -Xmx,
    // AlwaysPreTouch), and compiled code settles during the warm-up; a
    // document, a holder or a stream left behind per iteration would add
    // tens of MB over 10,000 documents.
    assertTrue(after - before < 6 * 1024, "resident size grew from " + before + " kB to " + after + " kB");
  }
}
