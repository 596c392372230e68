// The showcase: one document that shows what the library can do. Every
// capability added to the library adds its pages here.
//
//   showcase [output.pdf]
#include <folvane/folvane.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const double pi = 3.14159265358979323846;

// Starts a panel of the vector art page: saves the state, moves the origin
// to the panel's lower left corner and draws its frame. The panel's drawing
// ends with state_restore.
void begin_panel(kest::ICanvas& c, double x, double y)
{
    c.state_save();
    c.translate(x, y);
    c.line_width(0.5);
    c.rectangle(0, 0, 250, 240);
    c.path_paint("s");
}

// Overlapping translucent discs and a rounded frame.
void shapes_and_alpha(kest::ICanvas& c)
{
    begin_panel(c, 40, 570);
    c.state_save();
    c.alpha("f", 0.3);
    const double centres[][2] = {{100, 140}, {150, 140}, {125, 97}};
    for (const auto& k : centres) {
        c.circle(k[0], k[1], 50);
        c.path_paint("f");
    }
    c.state_restore();
    c.line_width(6);
    c.line_join(1);
    c.rectangle(20, 20, 210, 200);
    c.path_paint("s");
    c.state_restore();
}

// A pie of wedges drawn with elliptical arcs, and a spiral of quarter arcs.
void arcs(kest::ICanvas& c)
{
    begin_panel(c, 305, 570);
    const double cx = 90, cy = 120, r = 70;
    const double shares[] = {0.30, 0.22, 0.18, 0.16, 0.14};
    double start = pi / 2;
    double shade = 0.15;
    for (double share : shares) {
        double end = start - share * 2 * pi;
        c.state_save();
        c.alpha("f", shade);
        c.move_to(cx, cy);
        c.line_to(cx + r * std::cos(start), cy + r * std::sin(start));
        c.arc_to(cx + r * std::cos(end), cy + r * std::sin(end), r, r, 0, share > 0.5, false);
        c.path_close();
        c.path_paint("fs");
        c.state_restore();
        start = end;
        shade += 0.17;
    }
    // An Archimedean spiral as a chain of arcs through points a quarter
    // turn apart.
    c.line_width(1.5);
    c.line_cap(1);
    const double sx = 208, sy = 120;
    double theta = 0;
    double rr = 2;
    c.move_to(sx + rr, sy);
    for (int i = 0; i < 11; ++i) {
        double next_theta = theta + pi / 2;
        double next_r = 2 + 2.2 * next_theta;
        c.arc_to(sx + next_r * std::cos(next_theta), sy + next_r * std::sin(next_theta),
                 (rr + next_r) / 2, (rr + next_r) / 2, 0, false, true);
        theta = next_theta;
        rr = next_r;
    }
    c.path_paint("s");
    c.state_restore();
}

// Stripes clipped to a disc, and an even-odd clip that leaves a ring.
void clipping(kest::ICanvas& c)
{
    begin_panel(c, 40, 310);
    c.state_save();
    c.circle(80, 120, 65);
    c.path_paint("w");
    c.line_width(5);
    for (int i = -10; i < 20; ++i) {
        c.move_to(i * 12.0, 0);
        c.line_to(i * 12.0 + 240, 240);
    }
    c.path_paint("s");
    c.state_restore();
    c.line_width(2);
    c.circle(80, 120, 65);
    c.path_paint("s");

    c.state_save();
    c.circle(190, 120, 50);
    c.circle(190, 120, 28);
    c.path_paint("W");
    c.alpha("f", 0.6);
    c.rectangle(130, 60, 120, 120);
    c.path_paint("f");
    c.state_restore();
    c.state_restore();
}

// Dash patterns and phases, line caps and line joins.
void line_styles(kest::ICanvas& c)
{
    begin_panel(c, 305, 310);
    const unsigned d1[] = {6, 3};
    const unsigned d2[] = {12, 4, 2, 4};
    const unsigned d3[] = {1, 3};
    const struct {
        const unsigned* dash;
        unsigned count;
        unsigned phase;
        double width;
    } lines[] = {{nullptr, 0, 0, 1}, {d1, 2, 0, 2}, {d1, 2, 4, 2}, {d2, 4, 0, 3}, {d3, 2, 0, 4}};
    double y = 215;
    for (const auto& l : lines) {
        c.line_dash(l.dash, l.count, l.phase);
        c.line_width(l.width);
        c.move_to(20, y);
        c.line_to(230, y);
        c.path_paint("s");
        y -= 18;
    }
    c.line_dash(nullptr, 0, 0);
    c.line_width(12);
    for (int cap = 0; cap < 3; ++cap) {
        c.line_cap(cap);
        c.move_to(40 + cap * 70, 100);
        c.line_to(80 + cap * 70, 100);
        c.path_paint("s");
    }
    c.line_cap(0);
    c.line_width(8);
    for (int join = 0; join < 3; ++join) {
        c.line_join(join);
        double x = 25 + join * 75;
        c.move_to(x, 25);
        c.line_to(x + 20, 65);
        c.line_to(x + 40, 25);
        c.line_to(x + 60, 65);
        c.path_paint("s");
    }
    c.state_restore();
}

// A rosette of squares, each rotated and scaled from the one before.
void transformations(kest::ICanvas& c)
{
    begin_panel(c, 40, 50);
    c.translate(125, 120);
    c.line_width(0.75);
    for (int i = 0; i < 36; ++i) {
        c.state_save();
        c.rotate(i * pi / 18);
        double s = 1 - i * 0.022;
        c.scale(s, s);
        c.alpha("f", 0.05);
        c.rectangle(-80, -80, 160, 160);
        c.path_paint("fs");
        c.state_restore();
    }
    c.state_save();
    c.skew(0.3, 0.0);
    c.rectangle(-15, -15, 30, 30);
    c.path_paint("f");
    c.state_restore();
    c.state_restore();
}

// Bezier petals and a chain of rotated elliptical arcs.
void curves(kest::ICanvas& c)
{
    begin_panel(c, 305, 50);
    c.state_save();
    c.translate(90, 135);
    c.alpha("f", 0.35);
    for (int i = 0; i < 8; ++i) {
        c.state_save();
        c.rotate(i * pi / 4);
        c.move_to(0, 0);
        c.bezier_to(20, 30, 55, 30, 75, 0);
        c.bezier_to_2nd_ctrlpt(30, -20, 0, 0);
        c.path_paint("f");
        c.state_restore();
    }
    c.state_restore();
    c.circle(90, 135, 8);
    c.path_paint("f");

    c.line_width(2);
    c.move_to(20, 40);
    for (int i = 0; i < 6; ++i)
        c.arc_to(20 + (i + 1) * 35, 40, 20, 12, pi / 6, false, i % 2 == 0);
    c.path_paint("s");
    // A heart: two half circles on Bezier sides.
    c.state_save();
    c.alpha("f", 0.5);
    c.line_width(1.5);
    c.move_to(205, 140);
    c.bezier_to(195, 160, 175, 170, 175, 190);
    c.arc_to(205, 190, 15, 15, 0, false, false);
    c.arc_to(235, 190, 15, 15, 0, false, false);
    c.bezier_to(235, 170, 215, 160, 205, 140);
    c.path_paint("fs");
    c.state_restore();
    c.state_restore();
}

// A page of color: a swatch in each color space family, a gradient-filled
// shape, a radial glow, a tiling pattern fill, an uncolored pattern in two
// colors and a shading painted over a clip.
void color_page(kest::IDocument& doc)
{
    const double w = 595.3, h = 841.9;
    doc.page_start(w, h);
    kest::ICanvas& c = doc.page().canvas();

    // Swatches, left to right: DeviceRGB, DeviceCMYK, DeviceGray, CalGray,
    // CalRGB, Lab, ICC sRGB, ICC Adobe RGB (1998), Indexed.
    struct swatch {
        int space;
        double c[4];
        int n;
    };
    const int calgray = doc.color_space_load("calgray; white=0.9505,1.089; gamma=2.2");
    const int calrgb = doc.color_space_load(
        "calrgb; white=0.9505,1.089; gamma=2.2,2.2,2.2; "
        "matrix=0.4124,0.2126,0.0193,0.3576,0.7152,0.1192,0.1805,0.0722,0.9505");
    const int lab = doc.color_space_load("cielab; white=0.9505,1.089; range=-128,127,-128,127");
    const int srgb = doc.color_space_load("srgb");
    const int adobe = doc.color_space_load("adobe-rgb");
    const int indexed = doc.color_space_load("rgb; palette=230,120,20, 20,120,230, 120,200,60");
    const swatch swatches[] = {
        {1, {0.85, 0.1, 0.1, 0}, 3},     {2, {0.9, 0.1, 0, 0}, 4},
        {4, {0.35, 0, 0, 0}, 1},         {calgray, {0.6, 0, 0, 0}, 1},
        {calrgb, {0.2, 0.5, 0.9, 0}, 3}, {lab, {70, -45, 55, 0}, 3},
        {srgb, {0.95, 0.75, 0.1, 0}, 3}, {adobe, {0.5, 0.2, 0.6, 0}, 3},
        {indexed, {2, 0, 0, 0}, 1},
    };
    double x = 40;
    for (const swatch& s : swatches) {
        c.color_space("f", s.space);
        if (s.n == 1)
            c.color("f", s.c[0]);
        else if (s.n == 3)
            c.color("f", s.c[0], s.c[1], s.c[2]);
        else
            c.color("f", s.c[0], s.c[1], s.c[2], s.c[3]);
        c.rectangle(x, h - 110, 50, 50);
        c.path_paint("f");
        x += 58;
    }

    // A gradient-filled shape: red, gold and blue stitched along the x axis.
    const int red_gold = doc.function_2_load("c0=0.85,0.1,0.1; c1=1,0.8,0.1");
    const int gold_blue = doc.function_2_load("c0=1,0.8,0.1; c1=0.1,0.3,0.85");
    const int parts[] = {red_gold, gold_blue};
    const int rainbow = doc.function_3_load("bounds=0.5; encode=0,1,0,1", parts, 2);
    const int gradient = doc.shading_pattern_load("axial; coords=40,0,290,0", 1, rainbow);
    c.color_space_pattern("fs");
    c.pattern("f", gradient);
    c.circle(165, h - 260, 110);
    c.path_paint("f");

    // A radial glow: white at the center fading to deep blue, extended
    // outwards.
    const int glow_fn = doc.function_2_load("c0=1,1,0.9; c1=0.05,0.1,0.35; exponent=2");
    const int glow = doc.shading_pattern_load(
        "radial; coords=430,581.9,0,430,581.9,110; extend=0,1", 1, glow_fn);
    c.pattern("f", glow);
    c.rectangle(320, h - 370, 220, 220);
    c.path_paint("f");

    // A tiling pattern fill: a two-color checker cell.
    kest::ICanvas& checker = doc.canvas_create();
    checker.color_space("f", 1);
    checker.color("f", 0.1, 0.5, 0.3);
    checker.rectangle(0, 0, 10, 10);
    checker.rectangle(10, 10, 10, 10);
    checker.path_paint("f");
    checker.color("f", 0.85, 0.9, 0.6);
    checker.rectangle(10, 0, 10, 10);
    checker.rectangle(0, 10, 10, 10);
    checker.path_paint("f");
    const int tiles = doc.tiling_pattern_load("step=20,20", &checker);
    c.pattern("f", tiles);
    c.rectangle(40, h - 600, 250, 200);
    c.path_paint("f");

    // An uncolored pattern in two colors: diagonal stripes whose color is
    // given where the pattern is used.
    kest::ICanvas& stripes = doc.canvas_create();
    stripes.line_width(3);
    stripes.move_to(0, 0);
    stripes.line_to(12, 12);
    stripes.move_to(-6, 6);
    stripes.line_to(6, 18);
    stripes.move_to(6, -6);
    stripes.line_to(18, 6);
    stripes.path_paint("s");
    const int striped = doc.tiling_pattern_load("step=12,12", &stripes);
    c.color_space_pattern_uncolored("f", 1);
    c.pattern("f", striped, 0.8, 0.2, 0.2);
    c.rectangle(320, h - 600, 105, 200);
    c.path_paint("f");
    c.pattern("f", striped, 0.2, 0.3, 0.8);
    c.rectangle(435, h - 600, 105, 200);
    c.path_paint("f");

    // A shading painted over a clip: the gradient through a ring.
    c.state_save();
    c.circle(297.6, h - 720, 90);
    c.circle(297.6, h - 720, 45);
    c.path_paint("W");
    const int band_fn = doc.function_2_load("c0=0.1,0.3,0.85; c1=0.85,0.1,0.5");
    const int band = doc.shading_pattern_load("axial; coords=207.6,0,387.6,0", 1, band_fn);
    c.shading_apply(band);
    c.state_restore();

    doc.page_end();
}

// The 14 standard fonts, each naming itself.
void standard_fonts(kest::IDocument& doc, kest::ICanvas& c)
{
    const char* const names[] = {
        "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
        "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
        "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic"};
    double y = 780;
    c.text_font(doc.font_load("standard;name=Helvetica-Bold;size=18"));
    c.text(50, y, "The standard fonts");
    y -= 40;
    for (const char* name : names) {
        std::string spec = std::string("standard;name=") + name + ";size=14;enc=windows-1252";
        c.text_font(doc.font_load(spec.c_str()));
        c.text(50, y,
               (std::string(name) + ": The quick brown fox jumps over the lazy dog.").c_str());
        y -= 24;
    }
    // The symbolic fonts keep their own codes.
    c.text_font(doc.font_load("standard;name=Symbol;size=14"));
    c.text(50, y, "abgdezhq \x5c\xa5\xb6\xc5\xd6");
    y -= 24;
    c.text_font(doc.font_load("standard;name=ZapfDingbats;size=14"));
    c.text(50, y, "\x33\x34\x48\x4e\x6c\x6e\x75\xa4\xac");
    y -= 40;
    // A standard font over UTF-8 text spreads it over code pages. The Latin
    // standard fonts have no Greek or Cyrillic glyphs: those scripts need an
    // embedded font (next page).
    c.text_font(doc.font_load("standard;name=Times-Roman;size=14;enc=utf-8"));
    c.text(50, y,
           "Stra\xc3\x9f"
           "e, \xc5\x81\xc3\xb3"
           "d\xc5\xba, \xc5\xa0iauliai, \xc3\x98resund, Mal\xc3\xa1 Fatra");
}

// A paragraph in several scripts, a kerned and an unkerned line, rendering
// modes, rise, spacing and scaling.
void scripts_and_text_state(kest::IDocument& doc, kest::ICanvas& c)
{
    const char* const lines[] = {
        "Latin: Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.",
        "Latin Extended: Příliš žluťoučký kůň úpěl ďábelské ódy; Ǆ ǅ ǆ.",
        "Greek: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.",
        "Cyrillic: Съешь же ещё этих мягких французских булок, да выпей чаю.",
        "Mathematics: ∀x ∈ ℝ: ∑ xᵢ² ≥ 0, √2 ≈ 1.41421, ∞ ≠ ∅.",
    };
    kest::IFont* title = doc.font_load("standard;name=Helvetica-Bold;size=18");
    kest::IFont* dejavu =
        doc.font_load("file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=12;enc=utf-8");
    c.text_font(title);
    c.text(50, 780, "Text in any script a font covers");
    c.text_font(dejavu);
    c.text_start(50, 750);
    for (const char* line : lines) {
        c.text(line);
        c.text_translate_line(0, -18);
    }
    c.text_end();

    // Kerning is on in this document; offsets of 0 at every position
    // replace it, which shows the text unkerned.
    kest::IFont* times = doc.font_load("standard;name=Times-Roman;size=28");
    const char* sample = "AVATAR WAVE Tory";
    c.text_font(title);
    c.text(50, 630, "Kerned, then unkerned");
    c.text_font(times);
    c.text(50, 595, sample);
    std::vector<double> zeros;
    std::vector<int> positions;
    for (int i = 1; sample[i]; ++i) {
        zeros.push_back(0);
        positions.push_back(i);
    }
    c.text(50, 560, sample, zeros.data(), static_cast<unsigned>(zeros.size()), positions.data(),
           static_cast<unsigned>(positions.size()));

    c.text_font(title);
    c.text(50, 510, "Rendering modes, rise, spacing, scaling");
    kest::IFont* big = doc.font_load("standard;name=Helvetica-Bold;size=30");
    const char* const modes[] = {"f", "s", "fs", "i"};
    double x = 50;
    for (const char* mode : modes) {
        c.text_font(big);
        c.text_start(x, 470);
        c.text_rendering_mode(mode);
        c.text(mode);
        c.text_end();
        x += 70;
    }
    // Clipping to the outlines of text, then painting through them.
    c.state_save();
    c.text_start(330, 470);
    c.text_rendering_mode("c");
    c.text("Clip");
    c.text_end();
    for (int i = 0; i < 12; ++i) {
        c.rectangle(330 + i * 7, 460, 3.5, 40);
    }
    c.path_paint("f");
    c.state_restore();

    c.text_font(dejavu);
    c.text_start(50, 420);
    c.text_rendering_mode("f");
    c.text("E = mc");
    c.text_rise(6);
    c.text("2");
    c.text_rise(0);
    c.text(", H");
    c.text_rise(-4);
    c.text("2");
    c.text_rise(0);
    c.text("O");
    c.text_end();
    c.text_start(50, 390);
    c.text_character_spacing(3);
    c.text("wide spacing");
    c.text_character_spacing(0);
    c.text_end();
    c.text_start(250, 390);
    c.text_horizontal_scaling(60);
    c.text("condensed to 60 per cent");
    c.text_horizontal_scaling(100);
    c.text_end();
}

}  // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "showcase.pdf";
    try {
        kest::profile_ptr profile = kest::create_profile_from_string(
            "info.title = Folvane showcase\n"
            "info.author = The Folvane developers\n"
            "info.subject = What the library writes\n"
            "info.keywords = PDF, C++, Java\n"
            "info.creator = examples/showcase\n"
            "text.kerning = 1\n");
        kest::document_ptr doc = kest::create_file(path, profile.get());

        // Paper sizes a report might use, each page named and framed.
        const struct {
            double width, height;
            const char* name;
        } sizes[] = {{595.3, 841.9, "A4 portrait, 595.3 x 841.9 pt"},
                     {612, 792, "US Letter, 612 x 792 pt"},
                     {841.9, 595.3, "A4 landscape, 841.9 x 595.3 pt"},
                     {419.5, 595.3, "A5, 419.5 x 595.3 pt"}};
        kest::IFont* heading = doc->font_load("standard;name=Helvetica-Bold;size=20");
        kest::IFont* body = doc->font_load("standard;name=Helvetica;size=12");
        for (const auto& s : sizes) {
            doc->page_start(s.width, s.height);
            kest::ICanvas& page = doc->page().canvas();
            page.line_width(2);
            page.rectangle(20, 20, s.width - 40, s.height - 40);
            page.path_paint("s");
            page.text_font(heading);
            page.text(40, s.height - 60, "Folvane showcase");
            page.text_font(body);
            page.text(40, s.height - 84, s.name);
            doc->page_end();
        }

        // Vector art: shapes and alpha, arcs, clipping, line styles,
        // transformations, curves.
        doc->page_start(595.3, 841.9);
        kest::ICanvas& c = doc->page().canvas();
        shapes_and_alpha(c);
        arcs(c);
        clipping(c);
        line_styles(c);
        transformations(c);
        curves(c);
        doc->page_end();

        color_page(*doc);

        // Text: the standard fonts; scripts, kerning and the text state.
        doc->page_start(595.3, 841.9);
        standard_fonts(*doc, doc->page().canvas());
        doc->page_end();
        doc->page_start(595.3, 841.9);
        scripts_and_text_state(*doc, doc->page().canvas());
        doc->page_end();
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "showcase: %s", kest::describe_exception(e).c_str());
        return 1;
    }
    std::printf("%s\n", path);
    return 0;
}
