// The showcase in Java: a few pages written through the binding into a
// java.io.OutputStream, with an outline and links between the pages.
//
//   java -cp folvane-1.4.jar:. Showcase [output.pdf [images-directory]]
//
// The images come from examples/showcase/images (the default directory,
// relative to the working directory).
import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.DocumentOutline;
import com.folvane.FolvaneException;
import com.folvane.Font;
import com.folvane.Image;
import com.folvane.ImageDef;
import com.folvane.ImageMask;
import com.folvane.OutputStreamOut;
import com.folvane.Page;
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
    String images = args.length > 1 ? args[1] : "examples/showcase/images";
    try (OutputStream file = new BufferedOutputStream(new FileOutputStream(path));
        Profile profile =
            folvane.create_profile_from_string(
                "info.title = Folvane showcase from Java\n"
                    + "info.creator = examples/java/Showcase\n"
                    + "text.kerning = 1\n")) {
      OutputStreamOut out = new OutputStreamOut(file);
      try (Document doc = folvane.create_stream(out, profile)) {
        // Destinations of the pages to come, for the links of the first.
        long art = doc.destination_reserve();
        long pictures = doc.destination_reserve();
        textPage(doc, art, pictures);
        artPage(doc, art);
        imagePage(doc, pictures, images);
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

  static void textPage(Document doc, long art, long pictures) {
    doc.page_start(595.3, 841.9);
    DocumentOutline outline = doc.outline();
    outline.item("Text in many scripts");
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
    // Links: to the pages that follow (their destinations are defined when
    // they start) and to a web address.
    Page page = doc.page();
    String[] contents = {"Vector art and color", "Images", "Folvane on the web"};
    c.color_space("f", folvane.cs_rgb);
    c.color("f", 0.1, 0.3, 0.75);
    for (int i = 0; i < contents.length; ++i) {
      double y = 520 - i * 24;
      c.text(70, y, "\u2192 " + contents[i]);
      double width = body.advance("\u2192 " + contents[i]);
      if (i == 0)
        page.annotation_goto(70, y - 4, width, 18, art);
      else if (i == 1)
        page.annotation_goto(70, y - 4, width, 18, pictures);
      else
        page.annotation_uri(70, y - 4, width, 18, "https://example.com/folvane");
    }
    doc.page_end();
  }

  static void artPage(Document doc, long art) {
    doc.page_start(595.3, 841.9);
    doc.destination_define_reserved(art, "mode=Fit");
    DocumentOutline outline = doc.outline();
    outline.item("Vector art and color", art);
    outline.level_down();
    outline.state_save();
    outline.color(0.85, 0.1, 0.1);
    outline.item("Translucent circles", "mode=FitH; top=740");
    outline.color(0.1, 0.3, 0.85);
    outline.style(folvane.outline_italic);
    outline.item("A gradient", "mode=FitH; top=250");
    outline.state_restore();
    outline.level_up();
    Canvas c = doc.page().canvas();
    c.text_font(doc.font_load("standard;name=Helvetica-Bold;size=18"));
    c.text(50, 790, "Vector art and color from Java");
    // A ring of translucent circles.
    c.color_space("f", folvane.cs_rgb);
    for (int i = 0; i < 12; ++i) {
      double a = i * Math.PI / 6;
      c.color("f", 0.5 + 0.5 * Math.cos(a), 0.5 + 0.5 * Math.sin(a), 0.7);
      c.alpha("f", 0.55);
      c.circle(297 + 140 * Math.cos(a), 580 + 140 * Math.sin(a), 50);
      c.path_paint("f");
    }
    c.alpha("f", 1);
    // A dashed curve with an elliptical arc.
    c.color_space("s", folvane.cs_gray);
    c.color("s", 0.2);
    c.line_width(3);
    c.line_dash(new long[] {14, 5}, 2, 0);
    c.line_cap(folvane.line_cap_round);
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

  static void imagePage(Document doc, long pictures, String dir) {
    doc.page_start(595.3, 841.9);
    doc.destination_define_reserved(pictures, "mode=XYZ; left=0; top=841.9");
    DocumentOutline outline = doc.outline();
    outline.item("Images", pictures);
    Canvas c = doc.page().canvas();
    Font label = doc.font_load("standard;name=Helvetica;size=9");
    c.text_font(doc.font_load("standard;name=Helvetica-Bold;size=18"));
    c.text(50, 790, "Images from Java");

    // A PNG photo with an alpha channel at its own resolution (300 dpi),
    // then the same image half as large again: it is written once.
    Image photo = doc.image_load_file(dir + "/photo.png");
    c.image(photo, 50, 580);
    c.scaled_image(photo, 150, 520, 1.5, 1.5);
    // The photo as a JPEG with an Adobe RGB profile, embedded as it is.
    Image jpeg = doc.image_load_file(dir + "/photo-adobergb.jpg", 3);
    c.scaled_image(jpeg, 400, 520, 0.45, 0.45);
    c.text_font(label);
    c.text(50, 505, String.format("photo.png: %d x %d at %.0f dpi, and 1.5 times as large", photo.width(),
        photo.height(), photo.dpi_x()));
    c.text(400, 505, "photo-adobergb.jpg");

    // PngSuite images with transparency over a checkerboard.
    c.color_space("f", folvane.cs_gray);
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 20; ++col)
        if ((row + col) % 2 == 0) {
          c.color("f", 0.8);
          c.rectangle(50 + col * 12, 330 + row * 12, 12, 12);
          c.path_paint("f");
        }
    c.scaled_image(doc.image_load_file(dir + "/tbbn3p08.png"), 60, 340, 2.3, 2.3);
    c.scaled_image(doc.image_load_file(dir + "/basn6a08.png"), 190, 340, 2.3, 2.3);
    c.color("f", 0);
    c.text(50, 315, "tbbn3p08.png (palette, transparent color), basn6a08.png (alpha)");

    // Raw samples made here: a color ramp with a soft mask that fades it out.
    final int w = 64;
    final int h = 32;
    byte[] ramp = new byte[w * h * 3];
    byte[] fade = new byte[w * h];
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int i = y * w + x;
        ramp[3 * i] = (byte) (255 * x / (w - 1));
        ramp[3 * i + 1] = (byte) (255 * y / (h - 1));
        ramp[3 * i + 2] = (byte) 160;
        fade[i] = (byte) (255 - 255 * x / (w - 1));
      }
    long maskId;
    try (ImageMask mask = doc.define_image_mask()) {
      mask.dimensions(w, h);
      mask.bit_depth(8);
      mask.data(fade, fade.length);
      maskId = doc.register_image_mask(mask);
    }
    ImageDef def = doc.image_definition();
    def.format(1);
    def.dimensions(w, h);
    def.color_space(doc.color_space_load("srgb"));
    def.bits_per_component(8);
    def.data(ramp, ramp.length);
    def.image_mask(maskId);
    def.interpolate(1);
    Image raw = doc.image_load(def);
    c.scaled_image(raw, 350, 330, 3, 3);
    c.text(350, 315, "raw samples with a soft mask, from byte arrays");
    doc.page_end();
  }
}
