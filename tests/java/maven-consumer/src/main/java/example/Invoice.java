package example;

import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.Profile;
import com.folvane.folvane;

/** Writes a one-page invoice into the file named by its argument. */
public final class Invoice {
  public static void main(String[] args) {
    try (Profile profile = folvane.create_profile();
        Document doc = folvane.create_file(args[0], profile)) {
      doc.page_start(595.3, 841.9);
      Canvas canvas = doc.page().canvas();
      canvas.text_font(doc.font_load("standard;name=Helvetica;size=18;enc=utf-8"));
      canvas.text(72, 760, "Invoice 2027-001: Gr\u00fc\u00dfe, 42.00 \u20ac");
      doc.page_end();
      doc.finalize_doc();
    }
  }
}
