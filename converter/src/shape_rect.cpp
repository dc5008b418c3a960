/*
 * Draws a rectangle element as a movie shape, with square or rounded corners. pel_render_rect
 * first works out a scale factor from the lengths, pushes a state with that scale and pops it once
 * drawing is done. In between, draw_rect turns the lengths into numbers, limits the radii and
 * hands a job with the geometry to the shared shape renderer, which gets draw_rect_job as the
 * function that traces the outline.
 */
#include "converter/engine.h"
#include "converter/fill_style.h"
#include "converter/gstate.h"
#include "converter/outline.h"
#include "converter/shapes.h"
#include "line_style.h"
#include "shape_later.h"

#include "swf/shape.h"

namespace {

// The outline of a rectangle, with corners of radii rx, ry (square when both are 0).
void draw_outline(swf::Shape *shape, double x, double y, double w, double h, double rx, double ry) {
    if (rx > 0 || ry > 0) {
        // Corner arcs of a zero radius become straight edges: square corners.
        auto corner = [&](double x0, double y0, double x1, double y1) {
            pel_arc_draw_arc(shape, x0, y0, rx, ry, 0, 0, 1, x1, y1);
        };
        // The pen starts after the top left corner, and each corner begins where the line before
        // it ended. With x 10, y 20, w 100, h 50, rx 10 and ry 5, the top edge runs from (20,20)
        // to (100,20) and its corner ends at (110,25). The last corner returns to the starting
        // point, which closes the outline.
        shape->move_pen_to(x + rx, y);
        shape->draw_line_to(x + w - rx, y);
        corner(x + w - rx, y, x + w, y + ry);
        shape->draw_line_to(x + w, y + h - ry);
        corner(x + w, y + h - ry, x + w - rx, y + h);
        shape->draw_line_to(x + rx, y + h);
        corner(x + rx, y + h, x, y + h - ry);
        shape->draw_line_to(x, y + ry);
        corner(x, y + ry, x + rx, y);
    } else {
        shape->move_pen_to(x, y);
        shape->draw_line_to(x + w, y);
        shape->draw_line_to(x + w, y + h);
        shape->draw_line_to(x, y + h);
        shape->draw_line_to(x, y);
    }
}

struct rect_job_t {
    pel_shape_styles_t styles;
    double x, y, w, h, rx, ry;
};

void draw_rect_job(swf::Shape *shape, const rect_job_t &job) {
    draw_outline(shape, job.x, job.y, job.w, job.h, job.rx, job.ry);
}

svgdoc_status_t draw_rect(pel_engine_t *engine, pel_gstate_t *state, const svgdoc_length_t *lx,
                          const svgdoc_length_t *ly, const svgdoc_length_t *lw,
                          const svgdoc_length_t *lh, const svgdoc_length_t *lrx,
                          const svgdoc_length_t *lry) {
    const double x = pel_length_resolve(state, lx), y = pel_length_resolve(state, ly);
    const double w = pel_length_resolve(state, lw), h = pel_length_resolve(state, lh);
    double rx = pel_length_resolve(state, lrx), ry = pel_length_resolve(state, lry);
    // A zero width or height draws nothing and still counts as success.
    if (w == 0 || h == 0) return SVGDOC_STATUS_SUCCESS;
    // A radius over half its side would make the two corners overlap: with w 30, an rx of 20
    // becomes 15 and the straight top edge shrinks to nothing.
    if (rx > w / 2) rx = w / 2;
    if (ry > h / 2) ry = h / 2;
    pel_bbox_t box;
    pel_bbox_init(&box);
    pel_shape_box_add(&box, x, y);
    pel_shape_box_add(&box, x + w, y + h);
    // The styles start out empty; draw_rect_job reads only the geometry.
    rect_job_t job{{}, x, y, w, h, rx, ry};
    return pel_shape_render_job<rect_job_t, draw_rect_job>(engine, state, &box, 1, true, job);
}

} // namespace

svgdoc_status_t pel_render_rect(void *closure, const svgdoc_length_t *x, const svgdoc_length_t *y,
                                const svgdoc_length_t *width, const svgdoc_length_t *height,
                                const svgdoc_length_t *rx, const svgdoc_length_t *ry) {
    auto *engine = static_cast<pel_engine_t *>(closure);
    const double k =
        pel_rect_extent_factor(engine->movie, engine->state, x, y, width, height, rx, ry);
    pel_gstate_t *state = nullptr;
    if (!pel_gstate_push_scaled(engine, k, &state)) return SVGDOC_STATUS_NO_MEMORY;
    // The lengths are resolved against the pushed state, so they carry its scale. The pop below
    // runs whether or not drawing succeeded; a failed push returns earlier, without a pop.
    const svgdoc_status_t status = draw_rect(engine, state, x, y, width, height, rx, ry);
    pel_gstate_pop_scaled(engine);
    return status;
}
