#include "svgdoc/path_data.h"

#include "common/recent_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

int fail(svgdoc_arc_center_t *out, int result) {
    *out = svgdoc_arc_center_t{};
    return result;
}

// What the conversion finds from the half difference of the end points, the radii, the
// rotation and the flags: everything but the centre's place, which adds the midpoint.
struct arc_shape {
    int result;      // converted, or degenerate
    bool finite;     // radii and angles finite
    double c, s;     // the rotation's cosine and sine
    double cxp, cyp; // the centre in the rotated frame, from the midpoint
    double rx, ry;   // radii, enlarged when too small
    double start;    // degrees
    double sweep;    // degrees
};

arc_shape shape_of(double dx, double dy, const svgdoc_arc_t *arc) {
    const arc_shape degenerate{SVGDOC_ARC_DEGENERATE, false, 0, 0, 0, 0, 0, 0, 0, 0};
    double rx = std::fabs(arc->rx), ry = std::fabs(arc->ry);
    const double phi = arc->x_axis_rotation * pi / 180.0;
    // cos and sin of a zero angle are 1 and that zero: no call needed.
    const double c = phi == 0 ? 1 : std::cos(phi), s = phi == 0 ? phi : std::sin(phi);
    const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    if (denominator == 0) return degenerate;
    double k = std::sqrt(std::fabs(rx * rx * ry * ry / denominator - 1));
    // Flags count as booleans, whatever integer they carry.
    if ((arc->large_arc != 0) == (arc->sweep != 0)) k = -k;
    const double cxp = k * rx * y1 / ry, cyp = -k * ry * x1 / rx;
    const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry;
    const double vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
    const double u_len = std::hypot(ux, uy);
    if (u_len == 0) return degenerate;
    double start = std::acos(std::clamp(ux / u_len, -1.0, 1.0));
    if (uy < 0) start = -start;
    const double uv_len = u_len * std::hypot(vx, vy);
    if (uv_len == 0) return degenerate;
    double sweep = std::acos(std::clamp((ux * vx + uy * vy) / uv_len, -1.0, 1.0));
    if (ux * vy - uy * vx < 0) sweep = -sweep;
    if (sweep < 0 && arc->sweep != 0)
        sweep += 2 * pi;
    else if (sweep > 0 && arc->sweep == 0)
        sweep -= 2 * pi;
    const bool finite =
        std::isfinite(rx) && std::isfinite(ry) && std::isfinite(start) && std::isfinite(sweep);
    return {SVGDOC_ARC_CONVERTED, finite, c, s, cxp, cyp, rx, ry, start * 180.0 / pi,
            sweep * 180.0 / pi};
}

// The shapes of the arcs met last, keyed by the bits of what a shape depends on. Documents
// repeat their arcs (rounded corners, copies of one outline at other places, relative arcs),
// and the square roots and arc cosines are most of a conversion's cost.
struct arc_key {
    std::uint64_t dx, dy, rx, ry, rotation;
    unsigned flags;
    bool operator==(const arc_key &) const = default;
};

class shape_cache {
  public:
    const arc_shape &get(double dx, double dy, const svgdoc_arc_t *arc) {
        const arc_key k{std::bit_cast<std::uint64_t>(dx),
                        std::bit_cast<std::uint64_t>(dy),
                        std::bit_cast<std::uint64_t>(arc->rx),
                        std::bit_cast<std::uint64_t>(arc->ry),
                        std::bit_cast<std::uint64_t>(arc->x_axis_rotation),
                        (arc->large_arc != 0 ? 1u : 0u) | (arc->sweep != 0 ? 2u : 0u)};
        const std::uint64_t h = (k.dx * 0x9e3779b97f4a7c15ULL) ^ (k.dy * 0xc2b2ae3d27d4eb4fULL) ^
                                ((k.rx + k.flags) * 0x165667b19e3779f9ULL) ^
                                ((k.ry ^ k.rotation) * 0x27d4eb2f165667c5ULL);
        return cache_.get(k, h, [&](arc_shape &v) { v = shape_of(dx, dy, arc); });
    }

  private:
    pel::recent_cache<arc_key, arc_shape, 5> cache_;
};

thread_local shape_cache shapes_seen;

} // namespace

// End-point to centre form, after the conversion in the SVG implementation notes.
int svgdoc_arc_to_center(double x0, double y0, const svgdoc_arc_t *arc, svgdoc_arc_center_t *out) {
    double c = 1, s = 0;
    return svgdoc_arc_to_center_rotation(x0, y0, arc, out, &c, &s);
}

int svgdoc_arc_to_center_rotation(double x0, double y0, const svgdoc_arc_t *arc,
                                  svgdoc_arc_center_t *out, double *cos_rotation,
                                  double *sin_rotation) {
    if (x0 == arc->x && y0 == arc->y) return fail(out, SVGDOC_ARC_SAME_POINTS);
    if (arc->rx == 0 || arc->ry == 0) return fail(out, SVGDOC_ARC_ZERO_RADIUS);
    const double dx = (x0 - arc->x) / 2, dy = (y0 - arc->y) / 2;
    const arc_shape &a = shapes_seen.get(dx, dy, arc);
    if (a.result != SVGDOC_ARC_CONVERTED) return fail(out, a.result);
    const double cx = a.c * a.cxp - a.s * a.cyp + (x0 + arc->x) / 2;
    const double cy = a.s * a.cxp + a.c * a.cyp + (y0 + arc->y) / 2;
    // Overflowing values make no drawable arc; callers turn the angles into segment counts.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !a.finite)
        return fail(out, SVGDOC_ARC_DEGENERATE);
    *out = svgdoc_arc_center_t{cx, cy, a.rx, a.ry, a.start, a.sweep};
    *cos_rotation = a.c;
    *sin_rotation = a.s;
    return SVGDOC_ARC_CONVERTED;
}
