// The showcase in Java: a few pages written through the binding into a
// java.io.OutputStream.
//
//   java -cp folvane-1.4.jar:. Showcase [output.pdf]
import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.FolvaneException;
import com.folvane.Font;
import com.folvane.OutputStreamOut;
import com.folvane.Profile;
import com.folvane.folvane;
import java.io.BufferedOutputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;

public class Showcase {
  static final String DEJAVU =
      "file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=13;enc=utf-8";

  public static void main(String[] args) throws IOException {
    String path = args.length > 0 ? args[0] : "showcase-java.pdf";
    try (OutputStream file = new BufferedOutputStream(new FileOutputStream(path));
        Profile profile =
            folvane.create_profile_from_string(
                "info.title = Folvane showcase from Java\n"
                    + "info.creator = examples/java/Showcase\n"
                    + "text.kerning = 1\n")) {
      OutputStreamOut out = new OutputStreamOut(file);
      try (Document doc = folvane.create_stream(out, profile)) {
        textPage(doc);
        artPage(doc);
        doc.finalize_doc();
      } finally {
        out.delete();
      }
    } catch (FolvaneException e) {
      System.err.print("Showcase: " + e.getMessage());
      System.exit(1);
    }
    System.out.println(path);
  }

  static void textPage(Document doc) {
    doc.page_start(595.3, 841.9);
    Canvas c = doc.page().canvas();
    Font title = doc.font_load("standard;name=Helvetica-Bold;size=22");
    c.text_font(title);
    c.text(50, 780, "Folvane from Java");
    Font body = doc.font_load(DEJAVU);
    c.text_font(body);
    c.text_start(50, 740);
    String[] lines = {
      "Java strings reach the library as UTF-8, in any script the font covers:",
      "Deutsch: Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.",
      "Ελληνικά: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.",
      "Русский: Съешь же ещё этих мягких французских булок, да выпей чаю.",
      "Čeština: Příliš žluťoučký kůň úpěl ďábelské ódy.",
    };
    for (String line : lines) {
      c.text(line);
      c.text_translate_line(0, -20);
    }
    c.text_end();
    // The font's metrics measure text before it is placed: a right-aligned line.
    String right = "Right-aligned by Font.advance";
    c.text(545.3 - body.advance(right), 600, right);
    doc.page_end();
  }

  static void artPage(Document doc) {
    doc.page_start(595.3, 841.9);
    Canvas c = doc.page().canvas();
    c.text_font(doc.font_load("standard;name=Helvetica-Bold;size=18"));
    c.text(50, 790, "Vector art and color from Java");
    // A ring of translucent circles.
    c.color_space("f", 1);
    for (int i = 0; i < 12; ++i) {
      double a = i * Math.PI / 6;
      c.color("f", 0.5 + 0.5 * Math.cos(a), 0.5 + 0.5 * Math.sin(a), 0.7);
      c.alpha("f", 0.55);
      c.circle(297 + 140 * Math.cos(a), 580 + 140 * Math.sin(a), 50);
      c.path_paint("f");
    }
    c.alpha("f", 1);
    // A dashed curve with an elliptical arc.
    c.color_space("s", 4);
    c.color("s", 0.2);
    c.line_width(3);
    c.line_dash(new long[] {14, 5}, 2, 0);
    c.line_cap(1);
    c.move_to(60, 330);
    c.bezier_to(160, 430, 260, 230, 360, 330);
    c.arc_to(530, 330, 90, 45, 0.3, 1, 0);
    c.path_paint("s");
    c.line_dash(new long[0], 0, 0);
    // A gradient through two stitched functions in sRGB.
    long srgb = doc.color_space_load("srgb");
    long redGold = doc.function_2_load("c0=0.85,0.1,0.1; c1=1,0.8,0.1");
    long goldBlue = doc.function_2_load("c0=1,0.8,0.1; c1=0.1,0.3,0.85");
    long rainbow =
        doc.function_3_load("bounds=0.5; encode=0,1,0,1", new long[] {redGold, goldBlue}, 2);
    long axial = doc.shading_pattern_load("axial; coords=60,0,535,0", srgb, rainbow);
    c.color_space_pattern("f");
    c.pattern("f", axial);
    c.rectangle(60, 80, 475, 160);
    c.path_paint("f");
    doc.page_end();
  }
}
