package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.folvane.Document;
import com.folvane.FolvaneException;
import com.folvane.Profile;
import com.folvane.folvane;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** Attached files and a Factur-X invoice through the binding, read back by pdfdetach. */
class AttachmentsTest {
  @TempDir Path dir;

  @Test
  void filesAndInvoiceComeBackIdentical() throws Exception {
    Path file = dir.resolve("attached.pdf");
    Path source = dir.resolve("source.bin");
    byte[] bytes = new byte[70000];
    for (int i = 0; i < bytes.length; ++i) bytes[i] = (byte) (i * 31 + (i >> 8));
    Files.write(source, bytes);
    byte[] xml = "<?xml version=\"1.0\"?><rsm:CrossIndustryInvoice/>".getBytes(StandardCharsets.UTF_8);
    try (Profile profile = folvane.create_profile()) {
      profile.set("doc.pdfa", "3b");
      try (Document doc = folvane.create_file(file.toString(), profile)) {
        doc.page_start(200, 200);
        doc.page().canvas().text_font(doc.font_load("name=DejaVu Sans;size=12;enc=utf-8"));
        doc.page().canvas().text(10, 100, "x");
        doc.page_end();
        doc.attach_file("Grüße.txt", "hallo".getBytes(StandardCharsets.UTF_8), 5, "mime=text/plain");
        doc.attach_file("empty", new byte[0], 0, null);
        doc.attach_file_path("source.bin", source.toString(), "relationship=Source");
        doc.attach_facturx(xml, xml.length, "profile=BASIC");
        FolvaneException twice =
            assertThrows(FolvaneException.class, () -> doc.attach_file("empty", new byte[1], 1, null));
        assertTrue(twice.getMessage().contains("exists already"), twice.getMessage());
        assertThrows(FolvaneException.class, () -> doc.attach_file(null, new byte[1], 1, null));
        // A count past the array's end is the binding's own refusal.
        assertThrows(
            IllegalArgumentException.class, () -> doc.attach_file("a", new byte[1], 2, null));
        doc.finalize_doc();
      }
    }
    Support.qpdfCheck(file);
    Path out = dir.resolve("out");
    Files.createDirectories(out);
    Support.run("pdfdetach", "-saveall", "-o", out.toString(), file.toString());
    assertEquals("hallo", Files.readString(out.resolve("Grüße.txt")));
    assertEquals(0, Files.size(out.resolve("empty")));
    assertArrayEquals(bytes, Files.readAllBytes(out.resolve("source.bin")));
    assertArrayEquals(xml, Files.readAllBytes(out.resolve("factur-x.xml")));
  }

  @Test
  void pdfa2RefusesAttachedFiles() {
    try (Profile profile = folvane.create_profile()) {
      profile.set("doc.pdfa", "2b");
      try (Document doc = folvane.create_file(dir.resolve("refused.pdf").toString(), profile)) {
        FolvaneException e =
            assertThrows(FolvaneException.class, () -> doc.attach_file("a", new byte[1], 1, null));
        assertTrue(e.getMessage().contains("PDF/A-2 forbids attached files."), e.getMessage());
      }
    }
  }
}
