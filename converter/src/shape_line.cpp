/*
 * Draws a line element as an open shape without fill, then its markers. The entry point pushes a
 * state scaled to keep the line within the movie's extent limit, and the end points are resolved
 * in that state. Markers follow once the line has been placed, and are left out if that failed.
 */
#include "converter/containers.h"
#include "converter/engine.h"
#include "converter/gstate.h"
#include "converter/shapes.h"
#include "line_style.h"
#include "shape_later.h"

#include "swf/shape.h"

#include <cmath>
#include <numbers>

namespace {

struct line_job_t {
    pel_shape_styles_t styles;
    double x1, y1, x2, y2;
};

void draw_line_job(swf::Shape *shape, const line_job_t &job) {
    shape->move_pen_to(job.x1, job.y1);
    shape->draw_line_to(job.x2, job.y2);
}

svgdoc_status_t draw_line(pel_engine_t *engine, pel_gstate_t *state, const svgdoc_length_t *lx1,
                          const svgdoc_length_t *ly1, const svgdoc_length_t *lx2,
                          const svgdoc_length_t *ly2) {
    const double x1 = pel_length_resolve(state, lx1), y1 = pel_length_resolve(state, ly1);
    const double x2 = pel_length_resolve(state, lx2), y2 = pel_length_resolve(state, ly2);
    pel_bbox_t box;
    pel_bbox_init(&box);
    pel_shape_box_add(&box, x1, y1);
    // The ends may come in either order, as the box grows to take in each point.
    pel_shape_box_add(&box, x2, y2);
    // A line is open and has no fill.
    line_job_t job{{}, x1, y1, x2, y2};
    svgdoc_status_t status =
        pel_shape_render_job<line_job_t, draw_line_job>(engine, state, &box, 0, false, job);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    // A state with markers is refused by pel_shape_pool, so when markers are due the line has been
    // drawn and placed on this thread.
    if (!state->marker_start && !state->marker_mid && !state->marker_end)
        return SVGDOC_STATUS_SUCCESS;
    // The direction in degrees: from (0, 0) to (10, 10) it is 45. When both ends are the same
    // point, atan2 gives 0.
    const double angle = std::atan2(y2 - y1, x2 - x1) * 180 / std::numbers::pi;
    // One straight segment has the same direction at both ends, hence the angle twice.
    const pel_vertex_t vertex{x1, y1, angle, x2, y2, angle};
    return pel_render_line_markers(engine, state, &vertex, 1);
}

} // namespace

svgdoc_status_t pel_render_line(void *closure, const svgdoc_length_t *x1, const svgdoc_length_t *y1,
                                const svgdoc_length_t *x2, const svgdoc_length_t *y2) {
    auto *engine = static_cast<pel_engine_t *>(closure);
    const double k = pel_line_extent_factor(engine->movie, engine->state, x1, y1, x2, y2);
    pel_gstate_t *state = nullptr;
    if (!pel_gstate_push_scaled(engine, k, &state)) return SVGDOC_STATUS_NO_MEMORY;
    const svgdoc_status_t status = draw_line(engine, state, x1, y1, x2, y2);
    // The pop waits until draw_line is done, because the markers still use the pushed state.
    pel_gstate_pop_scaled(engine);
    return status;
}
