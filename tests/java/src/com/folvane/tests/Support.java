package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertEquals;

import com.folvane.Document;
import com.folvane.OutputStreamOut;
import com.folvane.Profile;
import com.folvane.StreamOut;
import com.folvane.folvane;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.function.Consumer;

/** What the tests share: writing documents into memory and the outside readers. */
final class Support {
  private Support() {}

  /** A document with doc.compressed off, written into memory by draw. */
  static byte[] uncompressed(Consumer<Document> draw) {
    ByteArrayOutputStream bytes = new ByteArrayOutputStream();
    OutputStreamOut out = new OutputStreamOut(bytes);
    try (Profile profile = folvane.create_profile()) {
      profile.set("doc.compressed", "0");
      try (Document doc = folvane.create_stream(out, profile)) {
        draw.accept(doc);
        doc.finalize_doc();
      }
    } finally {
      out.delete();
    }
    return bytes.toByteArray();
  }

  static String latin1(byte[] bytes) {
    return new String(bytes, StandardCharsets.ISO_8859_1);
  }

  /** Runs a command, returns its standard output; fails the test unless it exits with 0. */
  static String run(String... command) throws IOException, InterruptedException {
    Process p = new ProcessBuilder(command).redirectErrorStream(true).start();
    String out = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
    assertEquals(0, p.waitFor(), String.join(" ", command) + ":\n" + out);
    return out;
  }

  static void qpdfCheck(Path file) throws IOException, InterruptedException {
    run("qpdf", "--check", file.toString());
  }

  static Path write(Path dir, String name, byte[] bytes) throws IOException {
    Path file = dir.resolve(name);
    Files.write(file, bytes);
    return file;
  }

  /** The process's resident set size in kB, from /proc/self/status. */
  static long residentKb() throws IOException {
    for (String line : Files.readAllLines(Path.of("/proc/self/status"))) {
      if (line.startsWith("VmRSS:"))
        return Long.parseLong(line.replaceAll("[^0-9]", ""));
    }
    throw new IOException("no VmRSS in /proc/self/status");
  }

  /** A StreamOut that records every call: the sizes of the writes, then "close". */
  static class Recorder extends StreamOut {
    final List<Integer> sizes = new ArrayList<>();
    final ByteArrayOutputStream bytes = new ByteArrayOutputStream();
    boolean closed;

    @Override
    public void write(byte[] data) {
      if (closed)
        throw new IllegalStateException("write after close");
      sizes.add(data.length);
      bytes.writeBytes(data);
    }

    @Override
    public void close() {
      closed = true;
    }
  }
}
