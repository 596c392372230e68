package com.folvane.tests;

import com.folvane.Canvas;
import com.folvane.Document;
import com.folvane.DocumentOutline;
import com.folvane.Font;
import com.folvane.Image;
import com.folvane.ImageDef;
import com.folvane.ImageMask;
import com.folvane.Page;
import com.folvane.Profile;
import com.folvane.folvane;

/** The Java half of a pair: the calls of same_calls.cpp, one for one. */
final class SameCalls {
  static final String DEJAVU =
      "file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=13;enc=utf-8";

  private SameCalls() {}

  static Profile profile() {
    Profile profile = folvane.create_profile();
    profile.set("doc.static_file_id", "1");
    profile.set("info.creation_date", "0");
    profile.set("info.title", "Same calls");
    return profile;
  }

  static void draw(Document doc) {
    Font title = doc.font_load("standard;name=Helvetica-Bold;size=20");
    Font body = doc.font_load(DEJAVU);

    doc.page_start(595.3, 841.9);
    Canvas c = doc.page().canvas();
    c.text_font(title);
    c.text(50, 780, "Same calls from C++ and Java");
    c.text_font(body);
    c.text_start(50, 740);
    String[] lines = {
      "Latin: Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.",
      "Greek: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.",
      "Cyrillic: Съешь же ещё этих мягких французских булок.",
      "Symbols: ∀x ∈ ℝ: ∑ xᵢ² ≥ 0, √2 ≈ 1.41421.",
    };
    for (String line : lines) {
      c.text(line);
      c.text_translate_line(0, -20);
    }
    c.text_end();
    c.text(50, 600, "Kerning", new double[] {-200, 150}, 2, new int[] {1, 3}, 2);
    c.text_glyphs(50, 570, new int[] {36, 37, 38}, 3);
    DocumentOutline outline = doc.outline();
    outline.item("Text in several scripts");
    doc.page_end();

    doc.page_start(595.3, 841.9);
    Canvas v = doc.page().canvas();
    v.color_space("fs", 1);
    for (int i = 0; i < 12; ++i) {
      double t = i / 11.0;
      v.color("f", t, 1 - t, 0.6);
      v.alpha("f", 0.3 + i * 0.05);
      v.circle(120 + (i % 4) * 120, 480 + (i / 4) * 110, 40 + t * 10);
      v.path_paint("f");
    }
    v.alpha("f", 1);
    v.line_width(3);
    v.line_dash(new long[] {12, 4}, 2, 0);
    v.line_cap(1);
    v.move_to(50, 350);
    v.bezier_to(150, 450, 250, 250, 350, 350);
    v.arc_to(500, 350, 80, 40, 0.3, 1, 0);
    v.path_paint("s");
    v.line_dash(new long[0], 0, 0);
    v.state_save();
    v.translate(100, 100);
    v.rotate(0.2);
    v.color_space("f", 2);
    v.color("f", 0.1, 0.7, 0.2, 0.05);
    v.rectangle(0, 0, 150, 80);
    v.path_paint("f");
    v.state_restore();
    long srgb = doc.color_space_load("srgb");
    long f1 = doc.function_2_load("c0=0.85,0.1,0.1; c1=1,0.8,0.1");
    long f2 = doc.function_2_load("c0=1,0.8,0.1; c1=0.1,0.3,0.85");
    long stitched = doc.function_3_load("bounds=0.5; encode=0,1,0,1", new long[] {f1, f2}, 2);
    long axial = doc.shading_pattern_load("axial; coords=300,0,550,0", srgb, stitched);
    v.color_space_pattern("f");
    v.pattern("f", axial);
    v.rectangle(300, 60, 250, 200);
    v.path_paint("f");
    outline.item("Vector art and color");
    outline.level_down();
    outline.color(0.1, 0.3, 0.85);
    outline.style(2);
    outline.item("Shading", "mode=FitH; top=260");
    outline.level_up();
    doc.page_end();

    String data = System.getProperty("folvane.test_data");
    long imagesTop = doc.destination_reserve();
    doc.page_start(595.3, 841.9);
    doc.destination_define_reserved(imagesTop, "mode=XYZ; left=0; top=841.9");
    Canvas m = doc.page().canvas();
    Image png = doc.image_load_file(data + "/images/png/pngsuite/basn2c08.png");
    Image jpeg = doc.image_load_file(data + "/images/jpeg/generated/jfif-150dpi-inch.jpg", 3);
    m.image(jpeg, 50, 450);
    m.scaled_image(png, 300, 600, 4, 4);
    long maskId;
    try (ImageMask mask = doc.define_image_mask()) {
      mask.dimensions(2, 2);
      mask.bit_depth(8);
      mask.data(new byte[] {0x00, 0x55, (byte) 0xaa, (byte) 0xff}, 4);
      maskId = doc.register_image_mask(mask);
    }
    ImageDef def = doc.image_definition();
    def.format(1);
    def.dimensions(2, 2);
    def.color_space(1);
    def.bits_per_component(8);
    byte[] samples = {(byte) 255, 0, 0, 0, (byte) 255, 0, 0, 0, (byte) 255, 40, 40, 40};
    def.data(samples, samples.length);
    def.decode(new double[] {0, 1, 0, 1, 0, 1}, 6);
    def.image_mask(maskId);
    Image raw = doc.image_load(def);
    m.scaled_image(raw, 300, 450, 60, 60);
    outline.state_save();
    outline.style(1);
    outline.item("Images", imagesTop);
    outline.state_restore();
    Page page = doc.page();
    page.annotation_goto(50, 400, 200, 20, "page=0; mode=Fit");
    page.annotation_goto(50, 370, 200, 20, imagesTop);
    page.annotation_uri(50, 340, 200, 20, "https://example.com/folvane", "underline");
    doc.page_end();
  }
}
