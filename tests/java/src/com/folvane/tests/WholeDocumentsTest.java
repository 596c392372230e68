package com.folvane.tests;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.folvane.Document;
import com.folvane.OutputStreamOut;
import com.folvane.Profile;
import com.folvane.folvane;
import java.io.ByteArrayOutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** Whole documents: the same calls from C++ and Java, and many threads. */
class WholeDocumentsTest {
  @TempDir Path dir;

  static byte[] javaThroughStream() {
    ByteArrayOutputStream sink = new ByteArrayOutputStream();
    OutputStreamOut out = new OutputStreamOut(sink);
    try (Profile profile = SameCalls.profile();
        Document doc = folvane.create_stream(out, profile)) {
      SameCalls.draw(doc);
      doc.finalize_doc();
    } finally {
      out.delete();
    }
    return sink.toByteArray();
  }

  @Test
  void sameCallsFromJavaAndCppGiveTheSameBytes() throws Exception {
    String program = System.getProperty("folvane.same_calls");
    assertTrue(program != null, "the system property folvane.same_calls names the C++ program");
    Path cpp = dir.resolve("cpp.pdf");
    Support.run(program, cpp.toString(), System.getProperty("folvane.test_data"));

    Path java = dir.resolve("java.pdf");
    try (Profile profile = SameCalls.profile();
        Document doc = folvane.create_file(java.toString(), profile)) {
      SameCalls.draw(doc);
      doc.finalize_doc();
    }
    byte[] expected = Files.readAllBytes(cpp);
    assertArrayEquals(expected, Files.readAllBytes(java), "through a file");
    assertArrayEquals(expected, javaThroughStream(), "through a StreamOut");

    Support.qpdfCheck(java);
    String text = Support.run("pdftotext", "-enc", "UTF-8", java.toString(), "-");
    for (String line :
        new String[] {
          "Same calls from C++ and Java",
          "Greek: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.",
          "Cyrillic: Съешь же ещё этих мягких французских булок."
        })
      assertTrue(text.contains(line), "missing: " + line + "\n" + text);
    String[] images = Support.run("pdfimages", "-list", java.toString()).split("\n");
    assertTrue(images.length == 2 + 4, String.join("\n", images));
    // mutool counts y from the top edge: /FitH 260 shows as 841.9 - 260.
    String outline = Support.run("mutool", "show", java.toString(), "outline");
    assertTrue(
        outline.contains("|\t\t\"Shading\"\t#page=2&view=FitH,581.9")
            && outline.contains("|\t\"Images\"\t#page=3&"),
        outline);
  }

  @Test
  void eightThreadsWriteAtOnce() throws Exception {
    byte[] expected = javaThroughStream();
    ExecutorService pool = Executors.newFixedThreadPool(8);
    try {
      List<Future<byte[]>> results = new ArrayList<>();
      for (int i = 0; i < 32; ++i)
        results.add(pool.submit((Callable<byte[]>) WholeDocumentsTest::javaThroughStream));
      for (Future<byte[]> f : results)
        assertArrayEquals(expected, f.get());
    } finally {
      pool.shutdown();
    }
    Support.qpdfCheck(Support.write(dir, "threads.pdf", expected));
  }
}
