// Elliptical arcs as cubic Bezier curves: the split of an arc into segments
// of at most a quarter turn, and the SVG endpoint form (SVG 1.1,
// implementation notes F.6.5 and F.6.6) converted to a centre and angles.
#ifndef FOLVANE_PDF_CANVAS_ARC_POINTS_H
#define FOLVANE_PDF_CANVAS_ARC_POINTS_H

namespace kest {
namespace pdf {

const double k_two_pi = 6.28318530717958;
const double k_half_pi = 1.570796326794895;
// Sweeps below this are drawn as a line.
const double k_zero_sweep = 1e-10;
// A remainder of up to this many radians past a quarter turn joins the
// segment before it instead of forming a tiny segment of its own.
const double k_merge = 0.01;

struct ArcPoints {
    enum kind_t { line, curves };
    enum { k_room = 26 };

    kind_t kind = line;
    // Coordinates used: 4 for a line (start and end); 2 + 6n for n curves
    // (the start, then two control points and the end of each).
    int count = 0;
    double c[k_room] = {};
};

// The four Bezier points (8 coordinates into out) of the arc of the ellipse
// centred at (cx, cy) from angle s sweeping w, |w| at most a quarter turn
// plus k_merge.
void arc_segment_bezier(double cx, double cy, double rx, double ry, double s, double w,
                        double* out);

// The arc from start sweeping sweep (clamped to a full turn) as at most four
// curves, or as a line for a sweep below k_zero_sweep.
ArcPoints split_arc(double cx, double cy, double rx, double ry, double start, double sweep);

// The arc from (x1, y1) to (x2, y2) in SVG endpoint form, with its end
// points exact. Radii are taken as absolute values and scaled up when too
// small to join the points. The caller handles the cases SVG treats apart:
// equal end points and zero radii.
ArcPoints endpoint_arc(double x1, double y1, double x2, double y2, double rx, double ry, double phi,
                       bool large_arc, bool sweep);

}  // namespace pdf
}  // namespace kest

#endif
