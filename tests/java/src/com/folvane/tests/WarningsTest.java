package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.FolvaneException;
import com.folvane.Font;
import com.folvane.OutputStreamOut;
import com.folvane.Profile;
import com.folvane.Warnings;
import com.folvane.folvane;
import java.io.ByteArrayOutputStream;
import java.util.ArrayList;
import java.util.List;
import java.util.logging.Handler;
import java.util.logging.LogRecord;
import java.util.logging.Logger;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.parallel.Isolated;

/** Warnings reach Java: the com.folvane logger by default, or a handler. */
@Isolated
class WarningsTest {
  // Text in Helvetica loaded without enc=: the font's own encoding has no
  // ü, ß, € or 中, and each is dropped with a warning.
  private static void helveticaWithoutEncoding(Document doc) {
    doc.page_start(200, 100);
    Canvas c = doc.page().canvas();
    Font f = doc.font_load("standard;name=Helvetica;size=12");
    c.text_font(f);
    c.text(10, 50, "Gr\u00fc\u00dfe \u20ac \u4e2d");
    doc.page_end();
  }

  private static List<String> collected(Runnable body) {
    List<String> seen = new ArrayList<>();
    var old = Warnings.setHandler((id, text) -> seen.add(id + " " + text));
    try {
      body.run();
    } finally {
      Warnings.setHandler(old);
    }
    return seen;
  }

  @Test
  void aDroppedCharacterReachesTheHandler() {
    List<String> seen =
        collected(() -> Support.uncompressed(WarningsTest::helveticaWithoutEncoding));
    assertTrue(seen.stream().anyMatch(s -> s.startsWith("10221 ")), seen.toString());
    assertTrue(seen.contains("10221 Character U+20AC in font Helvetica cannot be shown."),
        seen.toString());
  }

  @Test
  void theDefaultIsTheComFolvaneLogger() {
    assertSame(Warnings.LOGGER, Warnings.handler());
    List<LogRecord> records = new ArrayList<>();
    Logger logger = Logger.getLogger(Warnings.LOGGER_NAME);
    Handler h =
        new Handler() {
          @Override
          public void publish(LogRecord r) {
            records.add(r);
          }

          @Override
          public void flush() {}

          @Override
          public void close() {}
        };
    logger.addHandler(h);
    try {
      Support.uncompressed(WarningsTest::helveticaWithoutEncoding);
    } finally {
      logger.removeHandler(h);
    }
    assertTrue(
        records.stream().anyMatch(r -> r.getMessage().startsWith("folvane warning 10221: ")),
        records.toString());
    assertEquals(java.util.logging.Level.WARNING, records.get(0).getLevel());
  }

  @Test
  void aHandlerThatThrowsStopsNothing() {
    var old =
        Warnings.setHandler(
            (id, text) -> {
              throw new IllegalStateException("handler");
            });
    try {
      byte[] pdf = Support.uncompressed(WarningsTest::helveticaWithoutEncoding);
      assertTrue(Support.latin1(pdf).startsWith("%PDF-"));
    } finally {
      Warnings.setHandler(old);
    }
  }

  @Test
  void aDocumentClosedByTheFailureThatLeftItsBlockIsNotReported() {
    List<String> seen =
        collected(
            () -> {
              ByteArrayOutputStream bytes = new ByteArrayOutputStream();
              OutputStreamOut out = new OutputStreamOut(bytes);
              try {
                assertThrows(
                    FolvaneException.class,
                    () -> {
                      try (Profile p = folvane.create_profile();
                          Document doc = folvane.create_stream(out, p)) {
                        doc.page_end();
                      }
                    });
              } finally {
                out.delete();
              }
              // Closed unfinished after calls that succeeded: reported.
              OutputStreamOut out2 = new OutputStreamOut(bytes);
              try (Profile p = folvane.create_profile();
                  Document doc = folvane.create_stream(out2, p)) {
                doc.page_start(10, 10);
              } finally {
                out2.delete();
              }
            });
    assertEquals(
        List.of("10220 Document released without finalize_doc: its output is incomplete."),
        seen);
  }
}
