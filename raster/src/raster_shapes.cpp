#include "raster_internal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Lines, circles, ellipses and rectangles as cairo paths.

svgdoc_status_t raster_render_line(void *closure, svgdoc_length_arg_t x1, svgdoc_length_arg_t y1,
                                   svgdoc_length_arg_t x2, svgdoc_length_arg_t y2) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    svgdoc_status_t s =
        raster_move_to(engine, raster_length_value(engine, x1), raster_length_value(engine, y1));
    if (s == SVGDOC_STATUS_SUCCESS)
        s = raster_line_to(engine, raster_length_value(engine, x2),
                           raster_length_value(engine, y2));
    if (s == SVGDOC_STATUS_SUCCESS) s = raster_paint_path(engine);
    if (s != SVGDOC_STATUS_SUCCESS) {
        cairo_new_path(engine->cr);
        return s;
    }
    return raster_mapped_status(engine);
}

namespace {

// An ellipse outline drawn in a scaled space; the matrix is put back before painting so
// that the stroke keeps one width all round.
svgdoc_status_t draw_ellipse(raster_engine_t *engine, double cx, double cy, double rx, double ry) {
    cairo_t *cr = engine->cr;
    // A zero or negative radius disables rendering; scaling by it would break the context.
    if (!(rx > 0) || !(ry > 0)) return raster_mapped_status(engine);
    cairo_matrix_t saved, placed;
    cairo_get_matrix(cr, &saved);
    placed = saved;
    cairo_matrix_translate(&placed, cx, cy);
    cairo_matrix_scale(&placed, 1, ry / rx);
    if (!raster_matrix_is_usable(&placed)) return raster_mapped_status(engine);
    // cairo splits an arc by its size on the device before it meets its coordinate range
    // (2^23 pixels): a larger one would take it practically forever and could not be drawn
    // right anyway, so it is left out.
    constexpr double device_limit = 1 << 23;
    const double spread =
        std::fabs(placed.xx) + std::fabs(placed.yx) + std::fabs(placed.xy) + std::fabs(placed.yy);
    if (!(rx * spread <= device_limit)) return raster_mapped_status(engine);
    cairo_set_matrix(cr, &placed);
    cairo_move_to(cr, rx, 0);
    cairo_arc(cr, 0, 0, rx, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_set_matrix(cr, &saved);
    raster_paint_path(engine);
    return raster_mapped_status(engine);
}

} // namespace

svgdoc_status_t raster_render_circle(void *closure, svgdoc_length_arg_t cx, svgdoc_length_arg_t cy,
                                     svgdoc_length_arg_t r) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    const double radius = raster_length_value(engine, r);
    return draw_ellipse(engine, raster_length_value(engine, cx), raster_length_value(engine, cy),
                        radius, radius);
}

svgdoc_status_t raster_render_ellipse(void *closure, svgdoc_length_arg_t cx, svgdoc_length_arg_t cy,
                                      svgdoc_length_arg_t rx, svgdoc_length_arg_t ry) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    return draw_ellipse(engine, raster_length_value(engine, cx), raster_length_value(engine, cy),
                        raster_length_value(engine, rx), raster_length_value(engine, ry));
}

svgdoc_status_t raster_render_rect(void *closure, svgdoc_length_arg_t x_length,
                                   svgdoc_length_arg_t y_length, svgdoc_length_arg_t width_length,
                                   svgdoc_length_arg_t height_length, svgdoc_length_arg_t rx_length,
                                   svgdoc_length_arg_t ry_length) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    const double x = raster_length_value(engine, x_length);
    const double y = raster_length_value(engine, y_length);
    const double w = raster_length_value(engine, width_length);
    const double h = raster_length_value(engine, height_length);
    const double rx = std::min(raster_length_value(engine, rx_length), w / 2);
    const double ry = std::min(raster_length_value(engine, ry_length), h / 2);
    if (rx > 0 || ry > 0) {
        // Clockwise from the end of the top-left corner; a zero radius gives a square corner.
        raster_move_to(engine, x + rx, y);
        raster_line_to(engine, x + w - rx, y);
        raster_arc_to(engine, rx, ry, 0, 0, 1, x + w, y + ry);
        raster_line_to(engine, x + w, y + h - ry);
        raster_arc_to(engine, rx, ry, 0, 0, 1, x + w - rx, y + h);
        raster_line_to(engine, x + rx, y + h);
        raster_arc_to(engine, rx, ry, 0, 0, 1, x, y + h - ry);
        raster_line_to(engine, x, y + ry);
        raster_arc_to(engine, rx, ry, 0, 0, 1, x + rx, y);
    } else {
        raster_move_to(engine, x, y);
        raster_line_to(engine, x + w, y);
        raster_line_to(engine, x + w, y + h);
        raster_line_to(engine, x, y + h);
    }
    raster_close_path(engine);
    raster_paint_path(engine);
    return raster_mapped_status(engine);
}
