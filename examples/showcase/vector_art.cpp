#include "showcase.h"

#include <cmath>

namespace showcase {

namespace {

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

}  // namespace

void vector_art_page(kest::IDocument& doc)
{
    doc.page_start(595.3, 841.9);
    kest::ICanvas& c = doc.page().canvas();
    shapes_and_alpha(c);
    arcs(c);
    clipping(c);
    line_styles(c);
    transformations(c);
    curves(c);
    // What each panel shows, under it.
    page_title(doc, c, 823, "Vector graphics");
    const struct {
        double x, y;
        const char* text;
    } captions[] = {
        {40, 558, "Shapes and alpha: translucent discs, a frame with round joins"},
        {305, 558, "Arcs: a pie of elliptical wedges, a spiral of quarter arcs"},
        {40, 298, "Clipping: stripes clipped to a disc, an even-odd ring"},
        {305, 298, "Line styles: dash patterns and phases, caps and joins"},
        {40, 38, "Transformations: squares rotated and scaled in turn"},
        {305, 38, "Curves: Bezier petals, a chain of rotated arcs, a heart"},
    };
    for (const auto& k : captions)
        caption(doc, c, k.x, k.y, k.text);
    doc.page_end();
}

}  // namespace showcase
