/*
 * Feeds a list of path operations to the cairo context and paints the result. raster_render_path
 * walks the list and hands each operation to its own function, which extends cairo's current path
 * and reports a status. Quadratics and arcs take their start from cairo's current point, so the
 * operations must run in list order. The first failure clears the half-built path, which would
 * otherwise stay in the context and join the next shape.
 */
#include "raster_internal.h"

#include "svgdoc/path_data.h"

#include <cmath>
#include <numbers>

// Paths: the list of path operations as a cairo path, quadratics and elliptical arcs as
// cubic Béziers.

svgdoc_status_t raster_move_to(raster_engine_t *engine, double x, double y) {
    cairo_move_to(engine->cr, x, y);
    return raster_mapped_status(engine);
}

svgdoc_status_t raster_line_to(raster_engine_t *engine, double x, double y) {
    cairo_line_to(engine->cr, x, y);
    return raster_mapped_status(engine);
}

svgdoc_status_t raster_curve_to(raster_engine_t *engine, double x1, double y1, double x2, double y2,
                                double x, double y) {
    cairo_curve_to(engine->cr, x1, y1, x2, y2, x, y);
    return raster_mapped_status(engine);
}

svgdoc_status_t raster_close_path(raster_engine_t *engine) {
    cairo_close_path(engine->cr);
    return raster_mapped_status(engine);
}

// Raises the quadratic to a cubic of the same shape: each cubic control point lies two thirds of
// the way from an end point to the single quadratic one. With x0 = 0, x1 = 3 and x = 6 the
// controls fall at 2 and 4.
svgdoc_status_t raster_quad_curve_to(raster_engine_t *engine, double x1, double y1, double x,
                                     double y) {
    const double k = 0.6666666666666666;
    double x0 = 0, y0 = 0;
    cairo_get_current_point(engine->cr, &x0, &y0);
    return raster_curve_to(engine, x0 + (x1 - x0) * k, y0 + (y1 - y0) * k, x + (x1 - x) * k,
                           y + (y1 - y) * k, x, y);
}

// Adds one cubic from a0 to a1, both in radians, while rotation is in degrees. The points are
// found on a unit circle, then scaled by the radii, rotated and moved to the centre. The current
// point must already be the one at a0, as only the controls and the end are passed on. An error
// stays in the context, where raster_arc_to reads it after the last piece.
void raster_arc_segment(raster_engine_t *engine, double cx, double cy, double a0, double a1,
                        double rx, double ry, double rotation) {
    const double phi = rotation * std::numbers::pi / 180;
    const double h = (a1 - a0) / 2;
    const double sh = std::sin(h / 2);
    // Distance of each control point from its end, along the tangent. A quarter turn has h = pi/4
    // and gives about 0.5523. A negative sweep makes t negative, which turns the tangents round.
    const double t = 2.6666666666666665 * sh * sh / std::sin(h);
    const double cp = std::cos(phi), sp = std::sin(phi);
    auto place_x = [&](double u, double v) { return cx + cp * rx * u - sp * ry * v; };
    auto place_y = [&](double u, double v) { return cy + sp * rx * u + cp * ry * v; };
    const double u1 = std::cos(a0) - t * std::sin(a0), v1 = std::sin(a0) + t * std::cos(a0);
    const double u2 = std::cos(a1) + t * std::sin(a1), v2 = std::sin(a1) - t * std::cos(a1);
    const double u3 = std::cos(a1), v3 = std::sin(a1);
    cairo_curve_to(engine->cr, place_x(u1, v1), place_y(u1, v1), place_x(u2, v2), place_y(u2, v2),
                   place_x(u3, v3), place_y(u3, v3));
}

svgdoc_status_t raster_arc_to(raster_engine_t *engine, double rx, double ry, double rotation,
                              int large_arc, int sweep, double x, double y) {
    double x0 = 0, y0 = 0;
    cairo_get_current_point(engine->cr, &x0, &y0);
    const svgdoc_arc_t arc{x, y, rx, ry, rotation, large_arc, sweep};
    svgdoc_arc_center_t c;
    const int result = svgdoc_arc_to_center(x0, y0, &arc, &c);
    // Coinciding ends add nothing; any other arc that has no centre form becomes a line to its end
    // point.
    if (result == SVGDOC_ARC_SAME_POINTS) return SVGDOC_STATUS_SUCCESS;
    if (result != SVGDOC_ARC_CONVERTED) return raster_line_to(engine, x, y);
    const double to_radians = std::numbers::pi / 180;
    const double start = c.start_angle * to_radians, extent = c.sweep_angle * to_radians;
    // The divisor is slightly more than pi/2, so rounding noise cannot split an exact quarter
    // turn: 90 degrees gives 0.9994 and one piece, 270 degrees gives 2.998 and three.
    const double segments = std::ceil(std::fabs(extent) / 1.5717963267948964);
    // A converted arc turns at most once; anything more is a broken value, drawn straight.
    if (!(segments >= 1 && segments <= 8)) return raster_line_to(engine, x, y);
    // NaN fails the range test above too, so n is between 1 and 8 here and the cast is well
    // defined.
    const int n = static_cast<int>(segments);
    for (int i = 0; i < n; ++i)
        raster_arc_segment(engine, c.cx, c.cy, start + i * extent / n, start + (i + 1) * extent / n,
                           c.rx, c.ry, rotation);
    return raster_mapped_status(engine);
}

// A null path paints nothing and only reports the context's status. An operation of an unknown
// kind is skipped without an error.
svgdoc_status_t raster_render_path(void *closure, const svgdoc_path_op_t *path) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    if (!path) return raster_mapped_status(engine);
    for (const svgdoc_path_op_t *op = path; op; op = svgdoc_path_op_next(op)) {
        svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
        switch (op->kind) {
        case SVGDOC_PATH_OP_MOVE_TO:
            s = raster_move_to(engine, op->x, op->y);
            break;
        case SVGDOC_PATH_OP_LINE_TO:
            s = raster_line_to(engine, op->x, op->y);
            break;
        case SVGDOC_PATH_OP_CURVE_TO:
            s = raster_curve_to(engine, op->x1, op->y1, op->x2, op->y2, op->x, op->y);
            break;
        case SVGDOC_PATH_OP_QUADRATIC_CURVE_TO:
            s = raster_quad_curve_to(engine, op->x1, op->y1, op->x, op->y);
            break;
        case SVGDOC_PATH_OP_ARC_TO:
            s = raster_arc_to(engine, op->arc.rx, op->arc.ry, op->arc.x_axis_rotation,
                              op->arc.large_arc, op->arc.sweep, op->arc.x, op->arc.y);
            break;
        case SVGDOC_PATH_OP_CLOSE_PATH:
            s = raster_close_path(engine);
            break;
        }
        if (s != SVGDOC_STATUS_SUCCESS) {
            cairo_new_path(engine->cr);
            return s;
        }
    }
    return raster_paint_path(engine);
}
