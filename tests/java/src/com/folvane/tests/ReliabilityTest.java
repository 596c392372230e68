package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.ImageDef;
import com.folvane.OutputStreamOut;
import com.folvane.Profile;
import com.folvane.folvane;
import java.io.OutputStream;
import java.nio.file.Path;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.ThreadLocalRandom;
import java.util.concurrent.atomic.AtomicReference;
import java.util.concurrent.locks.LockSupport;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.api.io.TempDir;

/** What a careless or hostile caller does from Java: never a crash, always Java's own exception. */
class ReliabilityTest {
  @TempDir Path dir;

  // A String with U+0000 would be cut there on the native side: a password
  // "a\0secret" would open with "a". Every text parameter refuses it.
  @Test
  void stringsHoldingNulAreRefused() throws Exception {
    try (Profile p = folvane.create_profile();
        Document doc = folvane.create_file(dir.resolve("nul.pdf").toString())) {
      doc.page_start(200, 200);
      Canvas c = doc.page().canvas();
      c.text_font(doc.font_load("standard;name=Helvetica;size=10"));
      Executable[] calls = {
        () -> p.set("stdsh.pwd_user", "a\u0000secret"),
        () -> p.set("stdsh.pwd_owner", "\u0000anything"),
        () -> p.set("info.title", "x".repeat(300) + "\u0000y"),
        () -> doc.outline().item("Title\u0000hidden"),
        () -> c.text(10, 10, "shown\u0000hidden"),
        () -> doc.page().annotation_uri(0, 0, 10, 10, "https://example.com/\u0000x"),
        () -> doc.font_load("standard;name=Helvetica\u0000;size=10"),
      };
      for (Executable call : calls) {
        IllegalArgumentException e = assertThrows(IllegalArgumentException.class, call);
        assertEquals("String argument holds the character U+0000.", e.getMessage());
      }
      doc.page_end();
      doc.finalize_doc();
    }
  }

  // Unsigned 32-bit parameters are Java longs: a value outside 0 to
  // 2^32 - 1 is refused, not cut to its low 32 bits (4294967297 would be a
  // one-pixel image, a color space 1 DeviceRGB).
  @Test
  void longsOutsideThirtyTwoBitsAreRefused() {
    try (Document doc = folvane.create_stream(new OutputStreamOut(OutputStream.nullOutputStream()))) {
      ImageDef def = doc.image_definition();
      doc.page_start(100, 100);
      Canvas c = doc.page().canvas();
      Executable[] calls = {
        () -> def.dimensions(4294967297L, 1),
        () -> def.dimensions(1, -1),
        () -> def.color_space(4294967297L),
        () -> def.bits_per_component(4294967304L),
        () -> c.color_space("f", 4294967297L),
      };
      for (Executable call : calls)
        assertThrows(IllegalArgumentException.class, call);
      def.dimensions(4294967295L, 1);
      def.color_space(1);
    }
  }

  // close() from another thread while calls on the document (and on its
  // canvas) run: each call finishes or raises IllegalStateException, the
  // JVM never crashes (under AddressSanitizer too), 2000 rounds.
  @Test
  void closeFromAnotherThreadDuringCalls() throws Exception {
    ExecutorService worker = Executors.newSingleThreadExecutor();
    try {
      int closedDuringCalls = 0;
      for (int round = 0; round < 2000; ++round) {
        Document doc = folvane.create_stream(new OutputStreamOut(OutputStream.nullOutputStream()));
        doc.page_start(200, 200);
        final Canvas first = doc.page().canvas();
        AtomicReference<Throwable> unexpected = new AtomicReference<>();
        Future<Boolean> calls =
            worker.submit(
                () -> {
                  try {
                    Canvas c = first;
                    for (int i = 0; ; ++i) {
                      c.rectangle(i % 100, 10, 20, 20);
                      c.path_paint("f");
                      if (i % 50 == 49) {
                        doc.page_end();
                        doc.page_start(200, 200);
                        c = doc.page().canvas();
                      }
                    }
                  } catch (IllegalStateException e) {
                    return true;
                  } catch (Throwable t) {
                    unexpected.set(t);
                  }
                  return false;
                });
        LockSupport.parkNanos(ThreadLocalRandom.current().nextLong(200_000));
        doc.close();
        assertTrue(doc.isClosed());
        Boolean stopped = calls.get();
        if (unexpected.get() != null)
          throw new AssertionError("round " + round, unexpected.get());
        if (stopped)
          ++closedDuringCalls;
        assertThrows(IllegalStateException.class, () -> first.line_width(1));
        assertThrows(IllegalStateException.class, () -> doc.page_start(10, 10));
      }
      // Most rounds close while the calls run.
      assertTrue(closedDuringCalls > 1000, closedDuringCalls + " of 2000 rounds");
    } finally {
      worker.shutdownNow();
    }
  }
}
