// The workloads the benchmarks share: the text report's lines and the
// vector pages' shapes, made the same way by every benchmark that writes
// them, so that their figures compare.
#ifndef FOLVANE_BENCH_WORKLOADS_H
#define FOLVANE_BENCH_WORKLOADS_H

#include <folvane/folvane.h>

#include <cstdio>
#include <string>
#include <vector>

namespace benchsupport {

const double k_a4_width = 595.3;
const double k_a4_height = 841.9;

// The text report: 60 lines a page of about 90 characters, different on
// every line.
const int k_report_lines = 60;
inline std::string report_line(int page, int line)
{
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "%05d-%02d  Account statement line with amount %10.2f EUR, reference "
                  "AB%07d, status ok",
                  page, line, (page * 61 + line) * 1.37, page * 100 + line);
    return buf;
}

// The vector pages: 400 shapes a page, lines, rectangles, circles and
// curves, the line width and dash changing from shape to shape.
const int k_shapes_per_page = 400;

// A small deterministic generator, so every run draws the same shapes.
class Shapes {
public:
    double next(double lo, double hi)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<double>(state_ >> 11) * (1.0 / 9007199254740992.0);
    }
    unsigned pick(unsigned n) { return static_cast<unsigned>(next(0, n)) % n; }

private:
    unsigned long long state_ = 42;
};

// One shape, drawn from numbers made beforehand so that the caller's work
// (the generator) stays out of the time measured.
struct Shape {
    int kind;
    unsigned dash;
    unsigned phase;
    bool alternative;  // fill as well, or fill instead of stroke
    double width;
    double v[6];
};

// Fills page with the next page of shapes.
inline void make_page(Shapes& rnd, std::vector<Shape>& page)
{
    page.resize(k_shapes_per_page);
    for (int i = 0; i < k_shapes_per_page; ++i) {
        Shape& s = page[static_cast<std::size_t>(i)];
        s.kind = i % 4;
        s.alternative = false;
        s.width = rnd.next(0.25, 4);
        s.dash = rnd.pick(5);
        s.phase = rnd.pick(3);
        s.v[0] = rnd.next(20, k_a4_width - 20);
        s.v[1] = rnd.next(20, k_a4_height - 20);
        switch (s.kind) {
            case 0:
                s.v[2] = rnd.next(0, k_a4_width);
                s.v[3] = rnd.next(0, k_a4_height);
                break;
            case 1:
                s.v[2] = rnd.next(5, 120);
                s.v[3] = rnd.next(5, 120);
                s.alternative = rnd.pick(2) == 0;
                break;
            case 2:
                s.v[2] = rnd.next(2, 60);
                s.alternative = rnd.pick(2) == 0;
                break;
            default:
                for (int k = 0; k < 6; k += 2) {
                    s.v[k] = rnd.next(0, k_a4_width);
                    s.v[k + 1] = rnd.next(0, k_a4_height);
                }
                break;
        }
    }
}

// Draws the shapes [begin, end).
inline void draw_page(kest::ICanvas& c, const Shape* begin, const Shape* end)
{
    static const unsigned dashes[][4] = {{3, 2}, {6, 3}, {1, 1}, {8, 2, 2, 2}};
    static const unsigned dash_sizes[] = {2, 2, 2, 4};
    for (const Shape* p = begin; p != end; ++p) {
        const Shape& s = *p;
        c.line_width(s.width);
        if (s.dash == 4)
            c.line_dash(nullptr, 0, 0);
        else
            c.line_dash(dashes[s.dash], dash_sizes[s.dash], s.phase);
        switch (s.kind) {
            case 0:
                c.move_to(s.v[0], s.v[1]);
                c.line_to(s.v[2], s.v[3]);
                c.path_paint("s");
                break;
            case 1:
                c.rectangle(s.v[0], s.v[1], s.v[2], s.v[3]);
                c.path_paint(s.alternative ? "fs" : "s");
                break;
            case 2:
                c.circle(s.v[0], s.v[1], s.v[2]);
                c.path_paint(s.alternative ? "f" : "s");
                break;
            default:
                c.move_to(s.v[0], s.v[1]);
                c.bezier_to(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]);
                c.path_paint("s");
                break;
        }
    }
}

}  // namespace benchsupport

#endif
