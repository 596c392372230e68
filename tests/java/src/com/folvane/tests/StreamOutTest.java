package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.FolvaneException;
import com.folvane.OutputStreamOut;
import com.folvane.Profile;
import com.folvane.StreamOut;
import com.folvane.folvane;
import java.io.IOException;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.lang.ref.WeakReference;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** Documents written into Java streams: blocks, failures and lifetime. */
class StreamOutTest {
  @TempDir Path dir;

  // Pages of scattered numbers, which compress poorly: each page's content
  // passes 4096 bytes.
  static void pages(Document doc, int count) {
    long seed = 12345;
    for (int i = 0; i < count; ++i) {
      doc.page_start(595, 842);
      Canvas c = doc.page().canvas();
      c.text_font(doc.font_load("standard;name=Courier;size=9"));
      for (int line = 0; line < 60; ++line) {
        StringBuilder text = new StringBuilder();
        for (int k = 0; k < 8; ++k) {
          seed = (seed * 6364136223846793005L + 1442695040888963407L);
          text.append(Long.toHexString(seed >>> 40)).append(' ');
        }
        c.text(40, 800 - line * 12, text.toString());
      }
      doc.page_end();
    }
  }

  // Written with doc.threads as given, in reproducible mode.
  static Support.Recorder threaded(String threads) {
    Support.Recorder out = new Support.Recorder();
    try (Profile profile = folvane.create_profile()) {
      profile.set("doc.static_file_id", "1");
      profile.set("info.creation_date", "0");
      profile.set("doc.threads", threads);
      try (Document doc = folvane.create_stream(out, profile)) {
        pages(doc, 30);
        doc.finalize_doc();
      }
    }
    return out;
  }

  @Test
  void eightThreadsWriteTheBytesAndBlocksOfOne() {
    // The Java stream is called from this thread alone, with the same
    // blocks as one thread writes.
    Support.Recorder one = threaded("1");
    Support.Recorder eight = threaded("8");
    assertTrue(eight.closed);
    assertEquals(one.sizes, eight.sizes);
    assertTrue(java.util.Arrays.equals(one.bytes.toByteArray(), eight.bytes.toByteArray()));
  }

  @Test
  void blocksOf4096BeforeClose() throws Exception {
    Support.Recorder out = new Support.Recorder();
    try (Document doc = folvane.create_stream(out)) {
      pages(doc, 20);
      doc.finalize_doc();
    }
    assertTrue(out.closed);
    int n = out.sizes.size();
    assertTrue(n > 3, "blocks: " + out.sizes);
    // Every block but the last is full; no single write here passes 4096.
    for (int i = 0; i < n - 1; ++i)
      assertEquals(4096, out.sizes.get(i), "block " + i + " of " + out.sizes);
    assertTrue(out.sizes.get(n - 1) <= 4096);
    Support.qpdfCheck(Support.write(dir, "blocks.pdf", out.bytes.toByteArray()));
    out.delete();
  }

  @Test
  void smallWritesArriveAsOneBlockAndTheRestAtFinalize() {
    // The header and the first page's content are written in small pieces
    // as they are ready; the stream sees none of them until 4096 bytes are
    // collected, and the rest at finalize, before close.
    Support.Recorder out = new Support.Recorder();
    try (Document doc = folvane.create_stream(out)) {
      doc.page_start(100, 100);
      doc.page_end();
      assertEquals(0, out.sizes.size());
      pages(doc, 3);
      assertTrue(out.sizes.size() >= 1);
      assertEquals(4096, out.sizes.get(0));
      int before = out.sizes.size();
      doc.finalize_doc();
      assertTrue(out.sizes.size() > before);
    }
    assertTrue(out.closed);
    assertTrue(out.bytes.toString(StandardCharsets.ISO_8859_1).startsWith("%PDF-1.5"));
    out.delete();
  }

  @Test
  void writeOnlyStreamFailsAtFinalizeNamingClose() {
    Support.Recorder bytes = new Support.Recorder();
    StreamOut writeOnly =
        new StreamOut() {
          @Override
          public void write(byte[] data) {
            bytes.write(data);
          }
        };
    try (Document doc = folvane.create_stream(writeOnly)) {
      doc.page_start(100, 100);
      doc.page_end();
      FolvaneException e = assertThrows(FolvaneException.class, doc::finalize_doc);
      assertEquals(
          "06-1000a Virtual function StreamOut::close() not implemented.\n", e.getMessage());
      assertEquals(0x1000a, e.getMessageId());
      assertEquals(6, e.getErrorCode());
    }
    assertTrue(bytes.bytes.toString(StandardCharsets.ISO_8859_1).contains("%%EOF"));
    writeOnly.delete();
  }

  @Test
  void plainStreamFailsAtTheFirstBlockNamingWrite() {
    StreamOut plain = new StreamOut();
    try (Document doc = folvane.create_stream(plain)) {
      // The first 4096 bytes are passed on while a page is written.
      FolvaneException e = assertThrows(FolvaneException.class, () -> pages(doc, 5));
      assertEquals(
          "06-1000a Virtual function StreamOut::write() not implemented.\n", e.getMessage());
    }
    StreamOut small = new StreamOut();
    try (Document doc = folvane.create_stream(small)) {
      doc.page_start(100, 100);
      doc.page_end();
      FolvaneException e = assertThrows(FolvaneException.class, doc::finalize_doc);
      assertTrue(e.getMessage().contains("StreamOut::write()"));
    }
    plain.delete();
    small.delete();
  }

  @Test
  void javaExceptionOfTheStreamIsTheCause() {
    RuntimeException full = new IllegalStateException("disk full");
    StreamOut failing =
        new StreamOut() {
          @Override
          public void write(byte[] data) {
            throw full;
          }

          @Override
          public void close() {}
        };
    try (Document doc = folvane.create_stream(failing)) {
      doc.page_start(100, 100);
      doc.page_end();
      FolvaneException e = assertThrows(FolvaneException.class, doc::finalize_doc);
      assertEquals("02-10240 Call to StreamOut failed.\n", e.getMessage());
      assertSame(full, e.getCause());
      assertEquals(folvane.err_io_error, e.getErrorCode());
      assertEquals(0x10240, e.getMessageId());
    }
    failing.delete();
  }

  @Test
  void outputStreamAdapter() throws Exception {
    java.io.ByteArrayOutputStream sink = new java.io.ByteArrayOutputStream();
    OutputStreamOut out = new OutputStreamOut(sink);
    try (Document doc = folvane.create_stream(out)) {
      pages(doc, 2);
      doc.finalize_doc();
    }
    Support.qpdfCheck(Support.write(dir, "adapter.pdf", sink.toByteArray()));
    out.delete();

    IOException broken = new IOException("broken pipe");
    OutputStreamOut failing =
        new OutputStreamOut(
            new OutputStream() {
              @Override
              public void write(int b) throws IOException {
                throw broken;
              }

              @Override
              public void write(byte[] b, int off, int len) throws IOException {
                throw broken;
              }
            });
    try (Document doc = folvane.create_stream(failing)) {
      FolvaneException e = assertThrows(FolvaneException.class, () -> pages(doc, 5));
      assertEquals("02-10240 Call to StreamOut failed.\n", e.getMessage());
      assertEquals(folvane.err_io_error, e.getErrorCode());
      assertTrue(e.getCause() instanceof UncheckedIOException);
      assertSame(broken, e.getCause().getCause());
    }
    failing.delete();
    assertThrows(NullPointerException.class, () -> new OutputStreamOut(null));
  }

  // Collects garbage until the reference is cleared or tries run out.
  static boolean collected(WeakReference<?> ref, int tries) throws InterruptedException {
    for (int i = 0; i < tries && ref.get() != null; ++i) {
      System.gc();
      Thread.sleep(10);
    }
    return ref.get() == null;
  }

  static Document documentOnAnonymousStream(WeakReference<?>[] ref) {
    Support.Recorder out = new Support.Recorder();
    ref[0] = new WeakReference<>(out);
    return folvane.create_stream(out);
  }

  @Test
  void streamLivesWhileItsDocumentDoes() throws Exception {
    WeakReference<?>[] ref = new WeakReference<?>[1];
    Document doc = documentOnAnonymousStream(ref);
    assertTrue(!collected(ref[0], 20), "collected while its document lives");
    Support.Recorder out = (Support.Recorder) ref[0].get();
    assertNotNull(out);
    out = null;
    doc.page_start(100, 100);
    doc.page_end();
    doc.finalize_doc();
    Support.Recorder again = (Support.Recorder) ref[0].get();
    assertTrue(again.closed);
    again = null;
    doc.close();
    assertTrue(collected(ref[0], 200), "not collectable after its document");
    assertNull(ref[0].get());
  }
}
