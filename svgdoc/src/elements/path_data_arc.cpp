#include "svgdoc/path_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

int fail(svgdoc_arc_center_t *out, int result) {
    *out = svgdoc_arc_center_t{};
    return result;
}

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
    double rx = std::fabs(arc->rx), ry = std::fabs(arc->ry);
    const double phi = arc->x_axis_rotation * pi / 180.0;
    // cos and sin of a zero angle are 1 and that zero: no call needed.
    const double c = phi == 0 ? 1 : std::cos(phi), s = phi == 0 ? phi : std::sin(phi);
    const double dx = (x0 - arc->x) / 2, dy = (y0 - arc->y) / 2;
    const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    if (denominator == 0) return fail(out, SVGDOC_ARC_DEGENERATE);
    double k = std::sqrt(std::fabs(rx * rx * ry * ry / denominator - 1));
    // Flags count as booleans, whatever integer they carry.
    if ((arc->large_arc != 0) == (arc->sweep != 0)) k = -k;
    const double cxp = k * rx * y1 / ry, cyp = -k * ry * x1 / rx;
    const double cx = c * cxp - s * cyp + (x0 + arc->x) / 2;
    const double cy = s * cxp + c * cyp + (y0 + arc->y) / 2;
    const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry;
    const double vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
    const double u_len = std::hypot(ux, uy);
    if (u_len == 0) return fail(out, SVGDOC_ARC_DEGENERATE);
    double start = std::acos(std::clamp(ux / u_len, -1.0, 1.0));
    if (uy < 0) start = -start;
    const double uv_len = u_len * std::hypot(vx, vy);
    if (uv_len == 0) return fail(out, SVGDOC_ARC_DEGENERATE);
    double sweep = std::acos(std::clamp((ux * vx + uy * vy) / uv_len, -1.0, 1.0));
    if (ux * vy - uy * vx < 0) sweep = -sweep;
    if (sweep < 0 && arc->sweep != 0)
        sweep += 2 * pi;
    else if (sweep > 0 && arc->sweep == 0)
        sweep -= 2 * pi;
    // Overflowing values make no drawable arc; callers turn the angles into segment counts.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(rx) || !std::isfinite(ry) ||
        !std::isfinite(start) || !std::isfinite(sweep))
        return fail(out, SVGDOC_ARC_DEGENERATE);
    *out = svgdoc_arc_center_t{cx, cy, rx, ry, start * 180.0 / pi, sweep * 180.0 / pi};
    *cos_rotation = c;
    *sin_rotation = s;
    return SVGDOC_ARC_CONVERTED;
}
