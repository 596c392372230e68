// The C++ half of a pair: SameCalls.java makes exactly these calls through
// the Java binding, and the two files must be equal byte for byte.
//
//   same_calls output.pdf tests/data
#include <folvane/folvane.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The path is absolute, so the font must be installed there. With enc=utf-8, strings drawn in this
// font are read as UTF-8.
const char k_dejavu[] = "file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=13;enc=utf-8";

// Draws three pages and leaves none open, so the caller can finalize right after. The fonts are
// loaded once, before the first page.
void draw(kest::IDocument& doc, const std::string& data)
{
    kest::IFont* title = doc.font_load("standard;name=Helvetica-Bold;size=20");
    kest::IFont* body = doc.font_load(k_dejavu);

    // Text in several scripts.
    doc.page_start(595.3, 841.9);
    kest::ICanvas& c = doc.page().canvas();
    c.text_font(title);
    c.text(50, 780, "Same calls from C++ and Java");
    c.text_font(body);
    // text_start fixes the first position, so the text calls in the loop carry no coordinates.
    // Each step moves 20 down, which puts the four lines at y 740, 720, 700 and 680.
    c.text_start(50, 740);
    const char* const lines[] = {
        "Latin: Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.",
        "Greek: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.",
        "Cyrillic: Съешь же ещё этих мягких французских булок.",
        "Symbols: ∀x ∈ ℝ: ∑ xᵢ² ≥ 0, √2 ≈ 1.41421.",
    };
    for (const char* line : lines) {
        c.text(line);
        c.text_translate_line(0, -20);
    }
    c.text_end();
    // The arrays run in parallel: -200 belongs to position 1 and 150 to position 3. Both counts
    // passed below must match them.
    const double offsets[] = {-200, 150};
    const int positions[] = {1, 3};
    c.text(50, 600, "Kerning", offsets, 2, positions, 2);
    // These are glyph indices, not character codes, so they hold for this font file only.
    const std::uint16_t glyphs[] = {36, 37, 38};
    c.text_glyphs(50, 570, glyphs, 3);
    kest::IDocumentOutline& outline = doc.outline();
    outline.item("Text in several scripts");
    doc.page_end();

    // Vector art and color.
    doc.page_start(595.3, 841.9);
    kest::ICanvas& v = doc.page().canvas();
    v.color_space("fs", 1);
    for (int i = 0; i < 12; ++i) {
        // t runs from exactly 0 to 1 over the twelve discs, four to a row. For i = 5 the disc is
        // in column 1, row 1, at (240, 590), with alpha 0.55 and radius about 44.5.
        double t = i / 11.0;
        v.color("f", t, 1 - t, 0.6);
        v.alpha("f", 0.3 + i * 0.05);
        v.circle(120 + (i % 4) * 120, 480 + (i / 4) * 110, 40 + t * 10);
        v.path_paint("f");
    }
    // The loop leaves the fill alpha at 0.85, which would carry over to the later fills on this
    // page.
    v.alpha("f", 1);
    v.line_width(3);
    const unsigned dash[] = {12, 4};
    v.line_dash(dash, 2, 0);
    v.line_cap(1);
    v.move_to(50, 350);
    v.bezier_to(150, 450, 250, 250, 350, 350);
    v.arc_to(500, 350, 80, 40, 0.3, 1, 0);
    v.path_paint("s");
    // A null array with count 0 goes back to solid lines.
    v.line_dash(nullptr, 0, 0);
    // The save and restore keep the shift, the rotation and the fill color to this one rectangle.
    // The gradient rectangle below relies on unrotated page coordinates.
    v.state_save();
    v.translate(100, 100);
    v.rotate(0.2);
    v.color_space("f", 2);
    v.color("f", 0.1, 0.7, 0.2, 0.05);
    v.rectangle(0, 0, 150, 80);
    v.path_paint("f");
    v.state_restore();
    const int srgb = doc.color_space_load("srgb");
    // f1 ends in the color f2 starts with, so the gradient has no jump where they join at 0.5.
    const int f1 = doc.function_2_load("c0=0.85,0.1,0.1; c1=1,0.8,0.1");
    const int f2 = doc.function_2_load("c0=1,0.8,0.1; c1=0.1,0.3,0.85");
    const int parts[] = {f1, f2};
    // Each half of the input is stretched to 0..1 for its own part: 0.25 reaches f1 as 0.5, and
    // 0.75 reaches f2 as 0.5.
    const int stitched = doc.function_3_load("bounds=0.5; encode=0,1,0,1", parts, 2);
    // The axis runs from x = 300 to 550, the same span as the rectangle filled with it.
    const int axial = doc.shading_pattern_load("axial; coords=300,0,550,0", srgb, stitched);
    v.color_space_pattern("f");
    v.pattern("f", axial);
    v.rectangle(300, 60, 250, 200);
    v.path_paint("f");
    outline.item("Vector art and color");
    // Puts "Shading" below the entry just added. The matching level_up brings the "Images" entry
    // of the next page back to the top level.
    outline.level_down();
    outline.color(0.1, 0.3, 0.85);
    outline.style(2);
    outline.item("Shading", "mode=FitH; top=260");
    outline.level_up();
    doc.page_end();

    // Images, an outline entry by destination id and links.
    const int images_top = doc.destination_reserve();
    doc.page_start(595.3, 841.9);
    // The id was reserved before the page was opened and gets its target here. The outline entry
    // and the second link below both use it.
    doc.destination_define_reserved(images_top, "mode=XYZ; left=0; top=841.9");
    kest::ICanvas& m = doc.page().canvas();
    kest::IImage* png = doc.image_load_file((data + "/images/png/pngsuite/basn2c08.png").c_str());
    kest::IImage* jpeg =
        doc.image_load_file((data + "/images/jpeg/generated/jfif-150dpi-inch.jpg").c_str(), 3);
    m.image(jpeg, 50, 450);
    m.scaled_image(png, 300, 600, 4, 4);
    kest::image_mask_ptr mask = doc.define_image_mask();
    mask->dimensions(2, 2);
    mask->bit_depth(8);
    // One byte for each of the 2 x 2 mask pixels, in even steps from 0 to 255.
    const std::uint8_t coverage[] = {0x00, 0x55, 0xaa, 0xff};
    mask->data(coverage, 4);
    const int mask_id = doc.register_image_mask(mask.get());
    kest::IImageDef* def = doc.image_definition();
    // Raw samples have no header, so the definition must describe them in full: 2 x 2 pixels of 3
    // one-byte components make the 12 bytes below, and decode has one pair per component.
    def->format(kest::image_format_raw);
    def->dimensions(2, 2);
    def->color_space(1);
    def->bits_per_component(8);
    const std::uint8_t samples[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 40, 40, 40};
    def->data(samples, sizeof samples);
    const double decode[] = {0, 1, 0, 1, 0, 1};
    def->decode(decode, 6);
    // Needs the id from register_image_mask, so the mask has to be registered first.
    def->image_mask(mask_id);
    kest::IImage* raw = doc.image_load(def);
    m.scaled_image(raw, 300, 450, 60, 60);
    outline.state_save();
    outline.style(1);
    outline.item("Images", images_top);
    outline.state_restore();
    kest::IPage& page = doc.page();
    page.annotation_goto(50, 400, 200, 20, "page=0; mode=Fit");
    page.annotation_goto(50, 370, 200, 20, images_top);
    page.annotation_uri(50, 340, 200, 20, "https://example.com/folvane", "underline");
    doc.page_end();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: same_calls output.pdf data-directory\n");
        return 2;
    }
    try {
        kest::profile_ptr profile = kest::create_profile();
        // A varying file id or creation date would break the byte comparison, so both are pinned
        // down.
        profile->set("doc.static_file_id", "1");
        profile->set("info.creation_date", "0");
        profile->set("info.title", "Same calls");
        kest::document_ptr doc = kest::create_file(argv[1], profile.get());
        draw(*doc, argv[2]);
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fputs(kest::describe_exception(e).c_str(), stderr);
        return 1;
    }
    return 0;
}
