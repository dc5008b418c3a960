/*
 * Draws circles and ellipses as closed, filled shapes. Each entry point works out a factor that
 * keeps the figure within the movie's extent limit, pushes a state scaled by it, resolves the
 * lengths in that state, and pops it again after drawing. The resolved numbers travel in a small
 * job record, so the same drawing code serves a worker thread and the calling one.
 */
#include "converter/engine.h"
#include "converter/fill_style.h"
#include "converter/gstate.h"
#include "converter/outline.h"
#include "converter/shapes.h"
#include "line_style.h"
#include "shape_later.h"

#include "swf/shape.h"

#include <cmath>

namespace {

// A circle, or an ellipse (a line when one radius is 0).
void draw_round(swf::Shape *shape, bool circle, double cx, double cy, double rx, double ry) {
    // A circle's caller passes r as both radii, so the flag just skips the tests: equal radii
    // other than 0 would reach the same call in the last branch.
    if (circle) {
        pel_arc_draw_circle(shape, cx, cy, rx);
    } else if (rx == 0) {
        // With rx 0 the figure flattens to a vertical line of length 2 * ry: for cy 10 and ry 4 it
        // runs from y 6 to y 14.
        shape->move_pen_to(cx, cy - ry);
        shape->draw_line_to(cx, cy + ry);
    } else if (ry == 0) {
        shape->move_pen_to(cx - rx, cy);
        shape->draw_line_to(cx + rx, cy);
    } else if (rx != ry) {
        pel_arc_draw_ellipse(shape, cx, cy, rx, ry);
    } else {
        pel_arc_draw_circle(shape, cx, cy, rx);
    }
}

// Everything a worker needs to draw the figure. The record is copied byte for byte into the queue,
// so it must stay trivially copyable and must not point at anything that could be gone before the
// job runs.
struct round_job_t {
    pel_shape_styles_t styles;
    double cx, cy, rx, ry;
    bool circle;
};

void draw_round_job(swf::Shape *shape, const round_job_t &job) {
    draw_round(shape, job.circle, job.cx, job.cy, job.rx, job.ry);
}

// The shape from (cx - rx, cy - ry) to (cx + rx, cy + ry), with a closed line and a fill.
svgdoc_status_t render_round(pel_engine_t *engine, pel_gstate_t *state, bool circle, double cx,
                             double cy, double rx, double ry) {
    pel_bbox_t box;
    pel_bbox_init(&box);
    // Two opposite corners span the box, as the radii arrive here without a sign. The width of the
    // line is not part of it.
    pel_shape_box_add(&box, cx - rx, cy - ry);
    pel_shape_box_add(&box, cx + rx, cy + ry);
    // The styles start empty and matter only if the shape goes to the pool; on the calling thread
    // the line and fill are set on the shape directly.
    round_job_t job{{}, cx, cy, rx, ry, circle};
    return pel_shape_render_job<round_job_t, draw_round_job>(engine, state, &box, 1, true, job);
}

svgdoc_status_t draw_circle(pel_engine_t *engine, pel_gstate_t *state, const svgdoc_length_t *lcx,
                            const svgdoc_length_t *lcy, const svgdoc_length_t *lr) {
    const double cx = pel_length_resolve(state, lcx), cy = pel_length_resolve(state, lcy);
    // The sign of a radius is dropped, so -5 draws a circle of radius 5. A radius of 0 draws
    // nothing and still counts as success.
    const double r = std::fabs(pel_length_resolve(state, lr));
    if (r == 0) return SVGDOC_STATUS_SUCCESS;
    return render_round(engine, state, true, cx, cy, r, r);
}

svgdoc_status_t draw_ellipse(pel_engine_t *engine, pel_gstate_t *state, const svgdoc_length_t *lcx,
                             const svgdoc_length_t *lcy, const svgdoc_length_t *lrx,
                             const svgdoc_length_t *lry) {
    const double cx = pel_length_resolve(state, lcx), cy = pel_length_resolve(state, lcy);
    const double rx = std::fabs(pel_length_resolve(state, lrx));
    const double ry = std::fabs(pel_length_resolve(state, lry));
    // Both radii must be 0 for nothing to be drawn; with just one of them 0, draw_round still
    // draws a line.
    if (rx == 0 && ry == 0) return SVGDOC_STATUS_SUCCESS;
    return render_round(engine, state, false, cx, cy, rx, ry);
}

} // namespace

svgdoc_status_t pel_render_circle(void *closure, const svgdoc_length_t *cx,
                                  const svgdoc_length_t *cy, const svgdoc_length_t *r) {
    auto *engine = static_cast<pel_engine_t *>(closure);
    // The factor is measured in the element's own state, while draw_circle resolves the same
    // lengths in the pushed one. That is why they are handed on unresolved.
    const double k = pel_circle_extent_factor(engine->movie, engine->state, cx, cy, r);
    pel_gstate_t *state = nullptr;
    if (!pel_gstate_push_scaled(engine, k, &state)) return SVGDOC_STATUS_NO_MEMORY;
    const svgdoc_status_t status = draw_circle(engine, state, cx, cy, r);
    pel_gstate_pop_scaled(engine);
    return status;
}

svgdoc_status_t pel_render_ellipse(void *closure, const svgdoc_length_t *cx,
                                   const svgdoc_length_t *cy, const svgdoc_length_t *rx,
                                   const svgdoc_length_t *ry) {
    auto *engine = static_cast<pel_engine_t *>(closure);
    const double k = pel_ellipse_extent_factor(engine->movie, engine->state, cx, cy, rx, ry);
    pel_gstate_t *state = nullptr;
    if (!pel_gstate_push_scaled(engine, k, &state)) return SVGDOC_STATUS_NO_MEMORY;
    const svgdoc_status_t status = draw_ellipse(engine, state, cx, cy, rx, ry);
    // Runs whether or not the drawing succeeded, to balance the push; a failed push has already
    // returned.
    pel_gstate_pop_scaled(engine);
    return status;
}
