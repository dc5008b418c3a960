// Cubic curves as quadratic edges. With d = P3 - 3 P2 + 3 P1 - P0, the
// quadratic with control (3 (P1 + P2) - (P0 + P3)) / 4 stays within
// (sqrt 3 / 36) |d| of the cubic; n equal pieces divide d by n^3, so n
// follows in closed form from the tolerance (threshold / 20 twips).

#include "swf/settings.h"
#include "swf/shape.h"

#include "shape_impl.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace swf {

using detail::ShapeImpl;

namespace {

struct P {
    double x, y;
};

P at(const P p[4], double t) {
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
            a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

P slope(const P p[4], double t) {
    double u = 1 - t;
    double a = 3 * u * u, b = 6 * u * t, c = 3 * t * t;
    return {a * (p[1].x - p[0].x) + b * (p[2].x - p[1].x) + c * (p[3].x - p[2].x),
            a * (p[1].y - p[0].y) + b * (p[2].y - p[1].y) + c * (p[3].y - p[2].y)};
}

// Whether q lies within half a twip of the segment a-b. The squared distance decides
// unless it is close to 1/4; only there is the library's hypot needed to agree with it.
bool near_chord(P q, P a, P b) {
    double vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
    double t = len2 > 0 ? std::clamp(((q.x - a.x) * vx + (q.y - a.y) * vy) / len2, 0.0, 1.0) : 0;
    double ex = q.x - (a.x + t * vx), ey = q.y - (a.y + t * vy);
    double d2 = ex * ex + ey * ey;
    if (d2 < 0.2499) return true;
    if (d2 > 0.2501) return false;
    return std::hypot(ex, ey) < 0.5;
}

// The least k with k^3 >= x, or 0 when x lies within `margin` (relative) of a cube or
// beyond 1000.
int clear_cube_root(double x, double margin) noexcept {
    if (!(x <= 1000.0)) return 0;
    int k = 1;
    while (static_cast<double>(k * k * k) < x)
        ++k;
    const double below = static_cast<double>((k - 1) * (k - 1) * (k - 1)),
                 above = static_cast<double>(k * k * k), room = margin * above;
    return x - below > room && above - x > room ? k : 0;
}

int cubic_piece_count(double dx, double dy, int threshold) noexcept {
    double tolerance = std::max(threshold, 1) / 20.0;
    // The plain square root is within a few ulps of hypot: where that cannot move the count
    // (well away from a cube), it decides without the library call.
    const double quick = std::sqrt(3.0) / 36.0 * std::sqrt(dx * dx + dy * dy) / tolerance;
    if (const int k = clear_cube_root(quick, 2e-9)) return k;
    double error = std::sqrt(3.0) / 36.0 * std::hypot(dx, dy);
    const double x = error / tolerance;
    // Few pieces: the least n with n^3 >= x is ceil(cbrt(x)) unless x lies next to a cube,
    // where the library's rounding of the root decides.
    if (const int k = clear_cube_root(x, 1e-9)) return k;
    double n = std::ceil(std::cbrt(x));
    if (!(n >= 1)) return 1;
    return n > 1024 ? 1024 : static_cast<int>(n);
}

} // namespace

void ShapeImpl::cubic_to_twips(double x1, double y1, double x2, double y2, double x,
                               double y) noexcept {
    try {
        ref_.add(x1, y1);
        ref_.add(x2, y2);
        ref_.add(x, y);
        begin_edge();
        const P p[4] = {{pen_x_, pen_y_}, {x1, y1}, {x2, y2}, {x, y}};
        int n = cubic_piece_count(p[3].x - 3 * p[2].x + 3 * p[1].x - p[0].x,
                                  p[3].y - 3 * p[2].y + 3 * p[1].y - p[0].y, cubic_threshold());
        P start = p[0];
        P s0 = slope(p, 0.0); // each piece's end slope starts the next one
        for (int i = 0; i < n; ++i) {
            double t0 = static_cast<double>(i) / n, t1 = static_cast<double>(i + 1) / n;
            P end = i + 1 == n ? p[3] : at(p, t1);
            double k = (t1 - t0) / 3;
            P s1 = slope(p, t1);
            P c1{start.x + k * s0.x, start.y + k * s0.y}, c2{end.x - k * s1.x, end.y - k * s1.y};
            P control{(3 * (c1.x + c2.x) - (start.x + end.x)) / 4,
                      (3 * (c1.y + c2.y) - (start.y + end.y)) / 4};
            if (near_chord(control, start, end))
                push_line(end.x, end.y);
            else
                push_curve(control.x, control.y, end.x, end.y, 0);
            start = end;
            s0 = s1;
        }
    } catch (const std::bad_alloc &) {
        failed_ = true;
    }
}

void Shape::cubic_to_twips(double x1, double y1, double x2, double y2, double x,
                           double y) noexcept {
    detail::impl(*this).cubic_to_twips(x1, y1, x2, y2, x, y);
}

} // namespace swf
