// The text report and the vector document written from Java through the
// binding, into a file and into a java.io.OutputStream, against the same
// calls from C++ (bench_same_as_java, run by this program) and against the
// same documents written with PDFBox 2 and iText 2 when their jars are on
// the class path. Every figure is the best of the repetitions after a
// warm-up in the same JVM; the text is formatted and the shapes drawn from
// the generator before the clock starts.
//
//   java -cp folvane-1.4.jar:classes[:pdfbox2.jar:fontbox2.jar:commons-logging.jar:itext.jar]
//        JavaBench bench_same_as_java [pages=1000] [repetitions=5] [dir=/tmp]
import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.Font;
import com.folvane.OutputStreamOut;
import com.folvane.Profile;
import com.folvane.folvane;
import java.io.BufferedOutputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

public class JavaBench {
  /** One way of writing the two documents. */
  interface Writer {
    void text(String path, int pages, String[] lines) throws Exception;

    void vector(String path, int pages, double[] shapes) throws Exception;
  }

  static final long[][] DASHES = {{3, 2}, {6, 3}, {1, 1}, {8, 2, 2, 2}};

  static String[] lines(int pages) {
    String[] lines = new String[pages * 60];
    for (int p = 0; p < pages; ++p)
      for (int l = 0; l < 60; ++l)
        lines[p * 60 + l] =
            String.format(
                "%05d-%02d  Account statement line with amount %d.%02d EUR, reference AB%07d,"
                    + " status ok",
                p, l, (p * 61 + l) / 7, (p * 61 + l) % 100, p * 100 + l);
    return lines;
  }

  // Eight numbers a shape: width, dash, phase, four coordinates, a choice.
  static double[] shapes(int pages) {
    double[] v = new double[pages * 400 * 8];
    long state = 42;
    int k = 0;
    for (int i = 0; i < pages * 400; ++i) {
      double[] range = {0.25, 4, 0, 5, 0, 3, 20, 575, 20, 575, 20, 575, 20, 575, 0, 1};
      for (int j = 0; j < 8; ++j) {
        state = state * 6364136223846793005L + 1442695040888963407L;
        double lo = range[2 * j], hi = range[2 * j + 1];
        double x = lo + (hi - lo) * (double) (state >>> 11) * (1.0 / 9007199254740992.0);
        v[k++] = (j == 1 || j == 2) ? (double) (int) x : x;
      }
    }
    return v;
  }

  /** The binding, into a file (create_file) or an OutputStream (OutputStreamOut). */
  static final class Folvane implements Writer {
    final boolean stream;

    Folvane(boolean stream) {
      this.stream = stream;
    }

    Document open(String path, Profile profile, OutputStreamOut[] out) throws IOException {
      if (!stream)
        return folvane.create_file(path, profile);
      out[0] = new OutputStreamOut(new BufferedOutputStream(new FileOutputStream(path), 1 << 16));
      return folvane.create_stream(out[0], profile);
    }

    void close(OutputStreamOut out) throws IOException {
      if (out != null) {
        out.getOutputStream().close();
        out.delete();
      }
    }

    @Override
    public void text(String path, int pages, String[] lines) throws Exception {
      OutputStreamOut[] out = new OutputStreamOut[1];
      try (Profile profile = folvane.create_profile()) {
        profile.set("info.creation_date", "0");
        try (Document doc = open(path, profile, out)) {
          Font font = doc.font_load("standard;name=Helvetica;size=10");
          for (int p = 0; p < pages; ++p) {
            doc.page_start(595.3, 841.9);
            Canvas c = doc.page().canvas();
            c.text_font(font);
            c.text_start(50, 800);
            for (int l = 0; l < 60; ++l) {
              if (l != 0)
                c.text_translate_line(0, -12.5);
              c.text(lines[p * 60 + l]);
            }
            c.text_end();
            doc.page_end();
          }
          doc.finalize_doc();
        }
      } finally {
        close(out[0]);
      }
    }

    @Override
    public void vector(String path, int pages, double[] v) throws Exception {
      OutputStreamOut[] out = new OutputStreamOut[1];
      try (Profile profile = folvane.create_profile()) {
        profile.set("info.creation_date", "0");
        try (Document doc = open(path, profile, out)) {
          long[] none = new long[0];
          int k = 0;
          for (int p = 0; p < pages; ++p) {
            doc.page_start(595.3, 841.9);
            Canvas c = doc.page().canvas();
            for (int i = 0; i < 400; ++i, k += 8) {
              c.line_width(v[k]);
              int dash = (int) v[k + 1];
              if (dash == 4)
                c.line_dash(none, 0, 0);
              else
                c.line_dash(DASHES[dash], DASHES[dash].length, (long) v[k + 2]);
              switch (i % 4) {
                case 0:
                  c.move_to(v[k + 3], v[k + 4]);
                  c.line_to(v[k + 5], v[k + 6]);
                  c.path_paint("s");
                  break;
                case 1:
                  c.rectangle(v[k + 3], v[k + 4], v[k + 5], v[k + 6]);
                  c.path_paint(v[k + 7] < 0.5 ? "fs" : "s");
                  break;
                case 2:
                  c.circle(v[k + 3], v[k + 4], v[k + 5]);
                  c.path_paint(v[k + 7] < 0.5 ? "f" : "s");
                  break;
                default:
                  c.move_to(v[k + 3], v[k + 4]);
                  c.bezier_to(v[k + 3], v[k + 4], v[k + 5], v[k + 6], v[k + 7], v[k + 3]);
                  c.path_paint("s");
                  break;
              }
            }
            doc.page_end();
          }
          doc.finalize_doc();
        }
      } finally {
        close(out[0]);
      }
    }
  }

  /**
   * The same calls into native methods that only take what the JVM hands
   * over (JniFloor): what the calls cost through any JNI binding. No
   * document, no file.
   */
  static final class Floor implements Writer {
    @Override
    public void text(String path, int pages, String[] lines) {
      Object proxy = this;
      for (int p = 0; p < pages; ++p) {
        JniFloor.numbers2(1, proxy, 595.3, 841.9); // page_start
        JniFloor.numbers1(1, proxy, 0); // text_font
        JniFloor.numbers2(1, proxy, 50, 800); // text_start
        for (int l = 0; l < 60; ++l) {
          if (l != 0)
            JniFloor.numbers2(1, proxy, 0, -12.5);
          JniFloor.string(1, proxy, lines[p * 60 + l]);
        }
        JniFloor.numbers1(1, proxy, 0); // text_end
        JniFloor.numbers1(1, proxy, 0); // page_end
      }
    }

    @Override
    public void vector(String path, int pages, double[] v) {
      Object c = this;
      long[] none = new long[0];
      int k = 0;
      for (int p = 0; p < pages; ++p) {
        JniFloor.numbers2(1, c, 595.3, 841.9);
        for (int i = 0; i < 400; ++i, k += 8) {
          JniFloor.numbers1(1, c, v[k]);
          int dash = (int) v[k + 1];
          if (dash == 4)
            JniFloor.array(1, c, none, 0, 0);
          else
            JniFloor.array(1, c, DASHES[dash], DASHES[dash].length, (long) v[k + 2]);
          switch (i % 4) {
            case 0:
              JniFloor.numbers2(1, c, v[k + 3], v[k + 4]);
              JniFloor.numbers2(1, c, v[k + 5], v[k + 6]);
              JniFloor.string(1, c, "s");
              break;
            case 1:
              JniFloor.numbers4(1, c, v[k + 3], v[k + 4], v[k + 5], v[k + 6]);
              JniFloor.string(1, c, v[k + 7] < 0.5 ? "fs" : "s");
              break;
            case 2:
              JniFloor.numbers3(1, c, v[k + 3], v[k + 4], v[k + 5]);
              JniFloor.string(1, c, v[k + 7] < 0.5 ? "f" : "s");
              break;
            default:
              JniFloor.numbers2(1, c, v[k + 3], v[k + 4]);
              JniFloor.numbers6(1, c, v[k + 3], v[k + 4], v[k + 5], v[k + 6], v[k + 7], v[k + 3]);
              JniFloor.string(1, c, "s");
              break;
          }
        }
        JniFloor.numbers1(1, c, 0); // page_end
      }
    }
  }

  interface Run {
    void run() throws Exception;
  }

  static double bestOf(int repetitions, String path, Run run) throws Exception {
    run.run();
    double best = Double.MAX_VALUE;
    for (int r = 0; r < repetitions; ++r) {
      Files.deleteIfExists(Path.of(path));
      System.gc();
      long t0 = System.nanoTime();
      run.run();
      best = Math.min(best, (System.nanoTime() - t0) * 1e-9);
    }
    return best;
  }

  static Writer peer(String className) {
    try {
      return (Writer) Class.forName(className).getDeclaredConstructor().newInstance();
    } catch (ReflectiveOperationException | LinkageError e) {
      return null;
    }
  }

  public static void main(String[] args) throws Exception {
    String cpp = args[0];
    int pages = args.length > 1 ? Integer.parseInt(args[1]) : 1000;
    int repetitions = args.length > 2 ? Integer.parseInt(args[2]) : 5;
    String dir = args.length > 3 ? args[3] : "/tmp";
    String[] lines = lines(pages);
    double[] shapes = shapes(pages);

    Process p =
        new ProcessBuilder(cpp, Integer.toString(pages), Integer.toString(repetitions), dir)
            .redirectErrorStream(true)
            .start();
    String cppOut = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
    if (p.waitFor() != 0)
      throw new IllegalStateException(cpp + ": " + cppOut);
    java.util.Map<String, Double> cppTimes = new java.util.HashMap<>();
    for (String line : cppOut.split("\n")) {
      String[] f = line.trim().split(" ");
      if (f.length >= 2)
        cppTimes.put(f[0], Double.parseDouble(f[1]));
    }
    double cppText = cppTimes.get("text"), cppVector = cppTimes.get("vector");
    double cppTextStream = cppTimes.get("text-stream");
    double cppVectorStream = cppTimes.get("vector-stream");

    String floorLibrary = System.getProperty("folvane.jni_floor");
    double floorText = 0, floorVector = 0;
    if (floorLibrary != null) {
      System.load(floorLibrary);
      Floor floor = new Floor();
      floorText = bestOf(repetitions, dir + "/none", () -> floor.text(null, pages, lines));
      floorVector = bestOf(repetitions, dir + "/none", () -> floor.vector(null, pages, shapes));
    }

    String[] names = {"folvane, file", "folvane, OutputStream", "PDFBox 2", "iText 2"};
    Writer[] writers = {
      new Folvane(false), new Folvane(true), peer("PdfboxPeer"), peer("ItextPeer")
    };
    System.out.printf(
        "%d pages, best of %d after a warm-up; C++ through create_file: text %.3f s, vector"
            + " %.3f s; through create_stream into a buffered file: text %.3f s, vector %.3f s%n",
        pages, repetitions, cppText, cppVector, cppTextStream, cppVectorStream);
    System.out.printf("%-24s %10s %10s %10s %10s %12s%n", "", "text s", "vs C++", "vector s",
        "vs C++", "bytes t/v");
    for (int i = 0; i < writers.length; ++i) {
      Writer w = writers[i];
      if (w == null) {
        System.out.printf("%-24s (not on the class path)%n", names[i]);
        continue;
      }
      String tp = dir + "/folvane-bench-java-text-" + i + ".pdf";
      String vp = dir + "/folvane-bench-java-vector-" + i + ".pdf";
      double t = bestOf(repetitions, tp, () -> w.text(tp, pages, lines));
      double v = bestOf(repetitions, vp, () -> w.vector(vp, pages, shapes));
      System.out.printf("%-24s %10.3f %10.2f %10.3f %10.2f %6d/%d kB%n", names[i], t, t / cppText,
          v, v / cppVector, Files.size(Path.of(tp)) / 1024, Files.size(Path.of(vp)) / 1024);
      if (i == 1)
        System.out.printf("%-24s %10s %10.2f %10s %10.2f%n", "  vs C++ into a stream", "",
            t / cppTextStream, "", v / cppVectorStream);
      if (i < 2 && floorLibrary != null) {
        double ct = i == 0 ? cppText : cppTextStream, cv = i == 0 ? cppVector : cppVectorStream;
        System.out.printf("%-24s %10s %10.2f %10s %10.2f%n", "  vs that and JNI floor", "",
            t / (ct + floorText), "", v / (cv + floorVector));
      }
    }
    if (floorLibrary != null)
      System.out.printf(
          "JNI floor (the same calls into native code that only takes the strings and arrays):"
              + " text %.4f s (%.2f of C++), vector %.4f s (%.2f of C++)%n",
          floorText, floorText / cppText, floorVector, floorVector / cppVector);
  }
}
