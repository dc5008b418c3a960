#include "converter/outline.h"

#include "common/recent_cache.h"

#include "svgdoc/path_data.h"

#include "swf/shape.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
constexpr double quarter_pi = std::numbers::pi / 4;
// No SWF coordinate field holds more (2^30 twips at 20 twips per unit); an arc reaching
// further, which a tiny radius against a huge one can give, is drawn as its chord.
constexpr double drawable_limit = 5e7;

void rotate_about(double cx, double cy, double u, double v, double rotation, double *x, double *y) {
    const double r = rotation * pi / 180;
    const double c = std::cos(r), s = std::sin(r);
    *x = cx + u * c - v * s;
    *y = cy + u * s + v * c;
}

// The conversion's result, with an arc reaching past the drawable limit made degenerate.
int drawable(int result, svgdoc_arc_center_t *c) {
    if (result == SVGDOC_ARC_CONVERTED &&
        (std::fabs(c->cx) + c->rx > drawable_limit || std::fabs(c->cy) + c->ry > drawable_limit)) {
        *c = svgdoc_arc_center_t{};
        return SVGDOC_ARC_DEGENERATE;
    }
    return result;
}

// An arc's segments on the unit circle, from its start and sweep angles (degrees): per
// segment the control point over the radii, then the end's cosine and sine.
struct unit_steps {
    int count;
    double at[8][4];
};

void make_steps(double start_angle, double sweep_angle, unit_steps *steps) {
    const double start = start_angle * pi / 180, extent = sweep_angle * pi / 180;
    const int n = pel_arc_segment_count(extent);
    // The control point, where the end tangents meet: on the unit circle it is
    // (cos t0 + cos t1, sin t0 + sin t1) / (1 + cos(t1 - t0)).
    const double q = 1 / (1 + std::cos(extent / n));
    double c0 = std::cos(start), s0 = std::sin(start);
    for (int i = 0; i < n; ++i) {
        const double t1 = start + (i + 1) * extent / n;
        const double c1 = std::cos(t1), s1 = std::sin(t1);
        double *step = steps->at[i];
        step[0] = (c0 + c1) * q;
        step[1] = (s0 + s1) * q;
        step[2] = c1;
        step[3] = s1;
        c0 = c1;
        s0 = s1;
    }
    steps->count = n;
}

// The steps of the angles met last, keyed by the angles' bits. Documents repeat their arcs'
// angles, and the sines and cosines are most of an arc's cost.
struct angle_bits {
    std::uint64_t start, sweep;
    bool operator==(const angle_bits &) const = default;
};

class steps_cache {
  public:
    const unit_steps &get(double start_angle, double sweep_angle) {
        const angle_bits k{std::bit_cast<std::uint64_t>(start_angle),
                           std::bit_cast<std::uint64_t>(sweep_angle)};
        const std::uint64_t h =
            (k.start * 0x9e3779b97f4a7c15ULL) ^ (k.sweep * 0xc2b2ae3d27d4eb4fULL);
        return cache_.get(k, h, [&](unit_steps &v) { make_steps(start_angle, sweep_angle, &v); });
    }

  private:
    pel::recent_cache<angle_bits, unit_steps, 5> cache_;
};

thread_local steps_cache steps_seen;

// Inline: every arc point passes here, and the link-time optimiser merged it with a copy
// elsewhere and called that.
[[gnu::always_inline]] inline void add_finite(pel_bbox_t *box, double x, double y) {
    if (std::isfinite(x) && std::isfinite(y)) pel_bbox_add_point(box, x, y);
}

} // namespace

int pel_arc_center_params(double x0, double y0, double rx, double ry, double rotation,
                          int large_arc, int sweep, double x, double y, double *cx, double *cy,
                          double *out_rx, double *out_ry, double *start_angle,
                          double *sweep_angle) {
    const svgdoc_arc_t arc{x, y, rx, ry, rotation, large_arc, sweep};
    svgdoc_arc_center_t c{};
    const int result = drawable(svgdoc_arc_to_center(x0, y0, &arc, &c), &c);
    *cx = c.cx;
    *cy = c.cy;
    *out_rx = c.rx;
    *out_ry = c.ry;
    *start_angle = c.start_angle * pi / 180;
    *sweep_angle = c.sweep_angle * pi / 180;
    return result;
}

int pel_arc_segment_count(double sweep_angle) {
    const double n = std::ceil(std::fabs(sweep_angle) / quarter_pi);
    // A full turn needs 8; anything else (rounding, a stray value) stays in 1..8.
    if (!(n >= 1)) return 1;
    if (n > 8) return 8;
    return static_cast<int>(n);
}

void pel_arc_segment(double cx, double cy, double t0, double t1, double rx, double ry,
                     double rotation, double *control_x, double *control_y, double *end_x,
                     double *end_y) {
    const double h = (t1 - t0) / 2;
    const double middle = t1 - h;
    const double k = 1 / std::cos(h);
    rotate_about(cx, cy, std::cos(middle) * rx * k, std::sin(middle) * ry * k, rotation, control_x,
                 control_y);
    rotate_about(cx, cy, rx * std::cos(t1), ry * std::sin(t1), rotation, end_x, end_y);
}

void pel_arc_convert(double x0, double y0, double rx, double ry, double rotation, int large_arc,
                     int sweep, double x, double y, pel_arc_curve_t *curve) {
    const svgdoc_arc_t arc{x, y, rx, ry, rotation, large_arc, sweep};
    svgdoc_arc_center_t c{};
    double rc = 1, rs = 0; // set only for a converted arc, the one with points to rotate
    const int result = svgdoc_arc_to_center_rotation(x0, y0, &arc, &c, &rc, &rs);
    pel_arc_convert_center_rotated(result, &c, rc, rs, x, y, curve);
}

void pel_arc_convert_center_rotated(int result, const svgdoc_arc_center_t *center, double rc,
                                    double rs, double x, double y, pel_arc_curve_t *curve) {
    svgdoc_arc_center_t c = *center;
    curve->result = drawable(result, &c);
    curve->count = 0;
    curve->x = x;
    curve->y = y;
    if (curve->result != SVGDOC_ARC_CONVERTED) return;
    const unit_steps &steps = steps_seen.get(c.start_angle, c.sweep_angle);
    const int n = steps.count;
    // The ends as pel_arc_segment finds them, with the rotation's cosine and sine taken once.
    for (int i = 0; i < n; ++i) {
        const double *step = steps.at[i];
        double *seg = curve->seg[i];
        const double u = step[0] * c.rx, v = step[1] * c.ry;
        seg[0] = c.cx + u * rc - v * rs;
        seg[1] = c.cy + u * rs + v * rc;
        const double eu = c.rx * step[2], ev = c.ry * step[3];
        seg[2] = c.cx + eu * rc - ev * rs;
        seg[3] = c.cy + eu * rs + ev * rc;
    }
    // The last segment lands exactly on the arc's end point.
    curve->seg[n - 1][2] = x;
    curve->seg[n - 1][3] = y;
    curve->count = n;
}

void pel_arc_curve_draw(swf::Shape *shape, const pel_arc_curve_t *curve) {
    for (int i = 0; i < curve->count; ++i) {
        const double *s = curve->seg[i];
        shape->draw_curve_to(s[0], s[1], s[2], s[3]);
    }
    if (curve->result == SVGDOC_ARC_ZERO_RADIUS || curve->result == SVGDOC_ARC_DEGENERATE)
        shape->draw_line_to(curve->x, curve->y);
}

void pel_arc_curve_bounds(const pel_arc_curve_t *curve, pel_bbox_t *box) {
    pel_arc_curve_points(curve, [box](double x, double y) { add_finite(box, x, y); });
}

void pel_arc_draw_arc(swf::Shape *shape, double x0, double y0, double rx, double ry,
                      double rotation, int large_arc, int sweep, double x, double y) {
    pel_arc_curve_t curve;
    pel_arc_convert(x0, y0, rx, ry, rotation, large_arc, sweep, x, y, &curve);
    pel_arc_curve_draw(shape, &curve);
}

void pel_arc_bounds(double x0, double y0, double rx, double ry, double rotation, int large_arc,
                    int sweep, double x, double y, pel_bbox_t *box) {
    pel_arc_curve_t curve;
    pel_arc_convert(x0, y0, rx, ry, rotation, large_arc, sweep, x, y, &curve);
    pel_arc_curve_bounds(&curve, box);
}

namespace {

// The eight steps of a whole ellipse on the unit circle, the same for every ellipse: per
// step the cosine and sine of its middle, then of its end; taken once.
struct ellipse_steps {
    double half_cos; // of half a step
    double at[8][4];
};

const ellipse_steps &unit_ellipse() {
    static const ellipse_steps steps = [] {
        ellipse_steps s{};
        const double step = quarter_pi;
        s.half_cos = std::cos(step / 2);
        double a = 0;
        for (auto &at : s.at) {
            a += step;
            at[0] = std::cos(a - step / 2);
            at[1] = std::sin(a - step / 2);
            at[2] = std::cos(a);
            at[3] = std::sin(a);
        }
        return s;
    }();
    return steps;
}

} // namespace

void pel_arc_draw_ellipse(swf::Shape *shape, double cx, double cy, double rx, double ry) {
    const ellipse_steps &u = unit_ellipse();
    const double crx = rx / u.half_cos, cry = ry / u.half_cos;
    // Relative move: the pen of a fresh shape is at the origin.
    shape->move_pen(cx + rx, cy);
    for (const auto &at : u.at)
        shape->draw_curve_to(cx + at[0] * crx, cy + at[1] * cry, cx + rx * at[2], cy + ry * at[3]);
}

void pel_arc_draw_circle(swf::Shape *shape, double cx, double cy, double r) {
    pel_arc_draw_ellipse(shape, cx, cy, r, r);
}
