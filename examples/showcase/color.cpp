#include "showcase.h"

#include <cmath>

namespace showcase {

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
    for (swatch s : swatches) {
        // The PDF/A copy's output intent is sRGB, under which DeviceCMYK is
        // refused: the swatch shows its naive conversion in sRGB instead.
        if (pdfa_copy && s.space == kest::cs_cmyk) {
            s = swatch{srgb, {(1 - s.c[0]) * (1 - s.c[3]), (1 - s.c[1]) * (1 - s.c[3]),
                              (1 - s.c[2]) * (1 - s.c[3]), 0}, 3};
        }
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

    // What each sample shows.
    page_title(doc, c, h - 30, "Color spaces, gradients and patterns");
    const char* const spaces[] = {"DeviceRGB", pdfa_copy ? "CMYK as sRGB" : "DeviceCMYK", "DeviceGray", "CalGray",  "CalRGB",
                                  "Lab",       "ICC sRGB",   "ICC Adobe",  "Indexed"};
    kest::IFont* tiny = font(doc, "Helvetica", 7);
    for (int i = 0; i < 9; ++i) {
        c.color_space("f", kest::cs_gray);
        c.color("f", 0.25);
        text_centered(c, tiny, 65 + i * 58, h - 121, spaces[i]);
    }
    const struct {
        double x, y;
        const char* text;
    } captions[] = {
        {40, h - 140, "Axial shading of two stitched functions"},
        {320, h - 140, "Radial shading, extended outwards"},
        {40, h - 388, "Colored tiling pattern: a checker cell"},
        {320, h - 388, "Uncolored tiling pattern in two colors"},
        {207.6, h - 618, "A shading painted through an even-odd clip"},
    };
    for (const auto& k : captions)
        caption(doc, c, k.x, k.y, k.text);

    doc.page_end();
}

}  // namespace showcase
