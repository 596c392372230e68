#include "pdf/canvas/arc_points.h"

#include <algorithm>
#include <cmath>

namespace kest {
namespace pdf {

void arc_segment_bezier(double cx, double cy, double rx, double ry, double s, double w, double* out)
{
    // The unit-circle arc from -h to h, symmetric about the x axis, has the
    // control points below (the usual 4/3 tan(h/2) construction written in
    // cos and sin of h); rotating it by s + h puts it in place.
    double h = w / 2;
    double C = std::cos(h);
    double S = std::sin(h);
    double k = 4 * (1 - C) / 3;
    double q = S - k * C / S;
    const double q_pts[8] = {C, -S, C + k, -q, C + k, q, C, S};
    double m = s + h;
    double cm = std::cos(m);
    double sm = std::sin(m);
    for (int i = 0; i < 8; i += 2) {
        double X = q_pts[i];
        double Y = q_pts[i + 1];
        out[i] = cx + rx * (X * cm - Y * sm);
        out[i + 1] = cy + ry * (X * sm + Y * cm);
    }
}

ArcPoints split_arc(double cx, double cy, double rx, double ry, double start, double sweep)
{
    ArcPoints a;
    start = std::fmod(start, k_two_pi);
    sweep = std::max(-k_two_pi, std::min(k_two_pi, sweep));
    if (std::fabs(sweep) < k_zero_sweep) {
        a.kind = ArcPoints::line;
        a.count = 4;
        a.c[0] = cx + rx * std::cos(start);
        a.c[1] = cy + ry * std::sin(start);
        a.c[2] = cx + rx * std::cos(start + sweep);
        a.c[3] = cy + ry * std::sin(start + sweep);
        return a;
    }
    a.kind = ArcPoints::curves;
    a.count = 2;
    double r = 0;
    double s = start;
    for (;;) {
        bool last;
        double w;
        if (sweep > 0) {
            last = r + k_half_pi >= sweep - k_merge;
            if (last) {
                w = sweep - r;
            } else {
                w = k_half_pi;
                r += k_half_pi;
            }
        } else {
            last = r - k_half_pi <= sweep + k_merge;
            if (last) {
                w = sweep - r;
            } else {
                w = -k_half_pi;
                r -= k_half_pi;
            }
        }
        // The segment's first point overwrites the previous one's end.
        arc_segment_bezier(cx, cy, rx, ry, s, w, a.c + a.count - 2);
        a.count += 6;
        s += w;
        if (last || a.count >= ArcPoints::k_room)
            break;
    }
    return a;
}

namespace {

double clamp_unit(double v)
{
    return std::max(-1.0, std::min(1.0, v));
}

}  // namespace

ArcPoints endpoint_arc(double x1, double y1, double x2, double y2, double rx, double ry, double phi,
                       bool large_arc, bool sweep)
{
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    double cp = std::cos(phi);
    double sp = std::sin(phi);
    double dx = (x1 - x2) / 2;
    double dy = (y1 - y2) / 2;
    double x1p = cp * dx + sp * dy;
    double y1p = cp * dy - sp * dx;
    // Worked in the ratios of the coordinates to the radii: the same
    // quantities as the squares of SVG's formulas, without overflow for
    // radii far smaller or far larger than the distance of the end points.
    double ax = x1p / rx;
    double ay = y1p / ry;
    double len = std::hypot(ax, ay);
    if (len > 1) {
        rx *= len;
        ry *= len;
        ax = x1p / rx;
        ay = y1p / ry;
    }
    double L = ax * ax + ay * ay;
    if (L == 0) {
        // Radii so large that the arc cannot be told from its chord.
        ArcPoints line;
        line.count = 4;
        line.c[0] = x1;
        line.c[1] = y1;
        line.c[2] = x2;
        line.c[3] = y2;
        return line;
    }
    double sign = large_arc == sweep ? -1 : 1;
    // (rx^2 ry^2 - rx^2 y1'^2 - ry^2 x1'^2) / (rx^2 y1'^2 + ry^2 x1'^2),
    // divided through by rx^2 ry^2.
    double f = sign * std::sqrt(std::max(0.0, (1 - L) / L));
    double cxp = f * ay * rx;
    double cyp = -f * ax * ry;
    double cx = cp * cxp - sp * cyp + (x1 + x2) / 2;
    double cy = sp * cxp + cp * cyp + (y1 + y2) / 2;
    double ux = ax - f * ay;
    double uy = ay + f * ax;
    double vx = -ax - f * ay;
    double vy = -ay + f * ax;
    double ulen = std::sqrt(ux * ux + uy * uy);
    double vlen = std::sqrt(vx * vx + vy * vy);
    double theta1 = std::acos(clamp_unit(ux / ulen));
    if (uy < 0)
        theta1 = -theta1;
    double dtheta = std::acos(clamp_unit((ux * vx + uy * vy) / (ulen * vlen)));
    if (ux * vy - uy * vx < 0)
        dtheta = -dtheta;
    if (!sweep && dtheta > 0)
        dtheta -= k_two_pi;
    else if (sweep && dtheta < 0)
        dtheta += k_two_pi;

    ArcPoints a = split_arc(0, 0, rx, ry, theta1, dtheta);
    for (int i = 2; i < a.count - 2; i += 2) {
        double X = a.c[i];
        double Y = a.c[i + 1];
        a.c[i] = cp * X - sp * Y + cx;
        a.c[i + 1] = sp * X + cp * Y + cy;
    }
    a.c[0] = x1;
    a.c[1] = y1;
    if (a.count > 2) {
        a.c[a.count - 2] = x2;
        a.c[a.count - 1] = y2;
    }
    return a;
}

}  // namespace pdf
}  // namespace kest
