/*
 * Appends path operations to a list one call at a time, turning every relative or shorthand form
 * into absolute coordinates. Relative calls read the current point from the state kept in front of
 * the operations, add it, and hand over to their absolute counterpart. Absolute calls reach the
 * inner builders through one wrapper, which loads that state, appends, stores it back and ends the
 * list again. Order matters, since each call starts from the point and last operation the previous
 * one left.
 */
#include "svgdoc/path_data.h"

#include "elements/path_data_internal.h"

namespace build = svgdoc_path_build;

namespace {

// The public builders run the inner ones on the state kept in the storage, then leave the
// list readable after each call: the end node follows.
template <class Build> svgdoc_status_t built(svgdoc_path_data_t *data, Build build_one) {
    // With no operation yet the state is all zero, even in reused storage.
    build::state_t state = svgdoc_path_load_state(data);
    const svgdoc_status_t s = build_one(state);
    // Stored only after the build, because the first append may be what creates the block holding
    // the state. A failed append leaves the state unchanged.
    svgdoc_path_store_state(data, state);
    // The head is still null when the first allocation failed. The end node isn't counted in the
    // used size, so the next append overwrites it.
    if (data->head) svgdoc_path_mark_end(data);
    return s;
}

} // namespace

svgdoc_status_t svgdoc_path_move_to(svgdoc_path_data_t *data, double x, double y) {
    return built(data, [&](build::state_t &st) { return build::move_to(data, st, x, y); });
}

// In an empty list the offset counts from (0, 0). Directly after another move-to it replaces that
// one: (10, 10) then an offset of (5, 5) leaves a single move-to at (15, 15).
svgdoc_status_t svgdoc_path_rel_move_to(svgdoc_path_data_t *data, double dx, double dy) {
    const svgdoc_path_builder_state_t st = svgdoc_path_load_state(data);
    return svgdoc_path_move_to(data, st.current_x + dx, st.current_y + dy);
}

// Doesn't touch the subpath start, so a later close-path still returns to the last move-to.
svgdoc_status_t svgdoc_path_line_to(svgdoc_path_data_t *data, double x, double y) {
    return built(data, [&](build::state_t &st) { return build::line_to(data, st, x, y); });
}

svgdoc_status_t svgdoc_path_rel_line_to(svgdoc_path_data_t *data, double dx, double dy) {
    const svgdoc_path_builder_state_t st = svgdoc_path_load_state(data);
    return svgdoc_path_line_to(data, st.current_x + dx, st.current_y + dy);
}

// Stored as an ordinary line-to; readers of the list see no separate horizontal kind.
svgdoc_status_t svgdoc_path_horizontal_line_to(svgdoc_path_data_t *data, double x) {
    return svgdoc_path_line_to(data, x, svgdoc_path_load_state(data).current_y);
}

svgdoc_status_t svgdoc_path_rel_horizontal_line_to(svgdoc_path_data_t *data, double dx) {
    const svgdoc_path_builder_state_t st = svgdoc_path_load_state(data);
    return svgdoc_path_line_to(data, st.current_x + dx, st.current_y);
}

svgdoc_status_t svgdoc_path_vertical_line_to(svgdoc_path_data_t *data, double y) {
    return svgdoc_path_line_to(data, svgdoc_path_load_state(data).current_x, y);
}

svgdoc_status_t svgdoc_path_rel_vertical_line_to(svgdoc_path_data_t *data, double dy) {
    const svgdoc_path_builder_state_t st = svgdoc_path_load_state(data);
    return svgdoc_path_line_to(data, st.current_x, st.current_y + dy);
}

svgdoc_status_t svgdoc_path_curve_to(svgdoc_path_data_t *data, double x1, double y1, double x2,
                                     double y2, double x, double y) {
    return built(
        data, [&](build::state_t &st) { return build::curve_to(data, st, x1, y1, x2, y2, x, y); });
}

svgdoc_status_t svgdoc_path_rel_curve_to(svgdoc_path_data_t *data, double x1, double y1, double x2,
                                         double y2, double x, double y) {
    const svgdoc_path_builder_state_t st = svgdoc_path_load_state(data);
    // All three points are offset from the point before the curve, not from each other. From (10,
    // 10), the arguments 0 5 10 5 10 0 give controls (10, 15) and (20, 15) and end (20, 10).
    const double cx = st.current_x, cy = st.current_y;
    return svgdoc_path_curve_to(data, cx + x1, cy + y1, cx + x2, cy + y2, cx + x, cy + y);
}

// The first control point mirrors the previous curve's second one about the current point, but
// only if the last operation is a cubic curve; otherwise it is the current point itself.
svgdoc_status_t svgdoc_path_smooth_curve_to(svgdoc_path_data_t *data, double x2, double y2,
                                            double x, double y) {
    return built(
        data, [&](build::state_t &st) { return build::smooth_curve_to(data, st, x2, y2, x, y); });
}

svgdoc_status_t svgdoc_path_rel_smooth_curve_to(svgdoc_path_data_t *data, double x2, double y2,
                                                double x, double y) {
    const svgdoc_path_builder_state_t st = svgdoc_path_load_state(data);
    const double cx = st.current_x, cy = st.current_y;
    return svgdoc_path_smooth_curve_to(data, cx + x2, cy + y2, cx + x, cy + y);
}

svgdoc_status_t svgdoc_path_quadratic_curve_to(svgdoc_path_data_t *data, double x1, double y1,
                                               double x, double y) {
    return built(data, [&](build::state_t &st) {
        return build::quadratic_curve_to(data, st, x1, y1, x, y);
    });
}

svgdoc_status_t svgdoc_path_rel_quadratic_curve_to(svgdoc_path_data_t *data, double x1, double y1,
                                                   double x, double y) {
    const svgdoc_path_builder_state_t st = svgdoc_path_load_state(data);
    const double cx = st.current_x, cy = st.current_y;
    return svgdoc_path_quadratic_curve_to(data, cx + x1, cy + y1, cx + x, cy + y);
}

// Calls chain, as each result is itself a quadratic curve. After control (5, 10) and end (10, 0),
// a call to (20, 0) uses control (15, -10), and the next would use (25, 10).
svgdoc_status_t svgdoc_path_smooth_quadratic_curve_to(svgdoc_path_data_t *data, double x,
                                                      double y) {
    return built(
        data, [&](build::state_t &st) { return build::smooth_quadratic_curve_to(data, st, x, y); });
}

svgdoc_status_t svgdoc_path_rel_smooth_quadratic_curve_to(svgdoc_path_data_t *data, double x,
                                                          double y) {
    const svgdoc_path_builder_state_t st = svgdoc_path_load_state(data);
    return svgdoc_path_smooth_quadratic_curve_to(data, st.current_x + x, st.current_y + y);
}

svgdoc_status_t svgdoc_path_arc_to(svgdoc_path_data_t *data, double rx, double ry,
                                   double x_axis_rotation, int large_arc, int sweep, double x,
                                   double y) {
    return built(data, [&](build::state_t &st) {
        return build::arc_to(data, st, rx, ry, x_axis_rotation, large_arc, sweep, x, y);
    });
}

svgdoc_status_t svgdoc_path_rel_arc_to(svgdoc_path_data_t *data, double rx, double ry,
                                       double x_axis_rotation, int large_arc, int sweep, double x,
                                       double y) {
    // Only the end point is relative; radii, rotation and flags pass through unchanged.
    const svgdoc_path_builder_state_t st = svgdoc_path_load_state(data);
    return svgdoc_path_arc_to(data, rx, ry, x_axis_rotation, large_arc, sweep, st.current_x + x,
                              st.current_y + y);
}

// Succeeds without adding anything when the list is empty or ends in a move-to or another
// close-path. Otherwise the current point returns to the subpath start, where the next relative
// call begins.
svgdoc_status_t svgdoc_path_close_path(svgdoc_path_data_t *data) {
    return built(data, [&](build::state_t &st) { return build::close_path(data, st); });
}
