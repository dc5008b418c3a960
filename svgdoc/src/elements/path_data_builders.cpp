#include "svgdoc/path_data.h"

#include "elements/path_data_internal.h"

namespace build = svgdoc_path_build;

namespace {

// The public builders leave the list readable after each call: the end node follows.
svgdoc_status_t ended(svgdoc_path_data_t *data, svgdoc_status_t s) {
    if (data->head) svgdoc_path_mark_end(data);
    return s;
}

} // namespace

svgdoc_status_t svgdoc_path_move_to(svgdoc_path_data_t *data, double x, double y) {
    return ended(data, build::move_to(data, x, y));
}

svgdoc_status_t svgdoc_path_rel_move_to(svgdoc_path_data_t *data, double dx, double dy) {
    return svgdoc_path_move_to(data, data->current_x + dx, data->current_y + dy);
}

svgdoc_status_t svgdoc_path_line_to(svgdoc_path_data_t *data, double x, double y) {
    return ended(data, build::line_to(data, x, y));
}

svgdoc_status_t svgdoc_path_rel_line_to(svgdoc_path_data_t *data, double dx, double dy) {
    return svgdoc_path_line_to(data, data->current_x + dx, data->current_y + dy);
}

svgdoc_status_t svgdoc_path_horizontal_line_to(svgdoc_path_data_t *data, double x) {
    return svgdoc_path_line_to(data, x, data->current_y);
}

svgdoc_status_t svgdoc_path_rel_horizontal_line_to(svgdoc_path_data_t *data, double dx) {
    return svgdoc_path_line_to(data, data->current_x + dx, data->current_y);
}

svgdoc_status_t svgdoc_path_vertical_line_to(svgdoc_path_data_t *data, double y) {
    return svgdoc_path_line_to(data, data->current_x, y);
}

svgdoc_status_t svgdoc_path_rel_vertical_line_to(svgdoc_path_data_t *data, double dy) {
    return svgdoc_path_line_to(data, data->current_x, data->current_y + dy);
}

svgdoc_status_t svgdoc_path_curve_to(svgdoc_path_data_t *data, double x1, double y1, double x2,
                                     double y2, double x, double y) {
    return ended(data, build::curve_to(data, x1, y1, x2, y2, x, y));
}

svgdoc_status_t svgdoc_path_rel_curve_to(svgdoc_path_data_t *data, double x1, double y1, double x2,
                                         double y2, double x, double y) {
    const double cx = data->current_x, cy = data->current_y;
    return svgdoc_path_curve_to(data, cx + x1, cy + y1, cx + x2, cy + y2, cx + x, cy + y);
}

svgdoc_status_t svgdoc_path_smooth_curve_to(svgdoc_path_data_t *data, double x2, double y2,
                                            double x, double y) {
    return ended(data, build::smooth_curve_to(data, x2, y2, x, y));
}

svgdoc_status_t svgdoc_path_rel_smooth_curve_to(svgdoc_path_data_t *data, double x2, double y2,
                                                double x, double y) {
    const double cx = data->current_x, cy = data->current_y;
    return svgdoc_path_smooth_curve_to(data, cx + x2, cy + y2, cx + x, cy + y);
}

svgdoc_status_t svgdoc_path_quadratic_curve_to(svgdoc_path_data_t *data, double x1, double y1,
                                               double x, double y) {
    return ended(data, build::quadratic_curve_to(data, x1, y1, x, y));
}

svgdoc_status_t svgdoc_path_rel_quadratic_curve_to(svgdoc_path_data_t *data, double x1, double y1,
                                                   double x, double y) {
    const double cx = data->current_x, cy = data->current_y;
    return svgdoc_path_quadratic_curve_to(data, cx + x1, cy + y1, cx + x, cy + y);
}

svgdoc_status_t svgdoc_path_smooth_quadratic_curve_to(svgdoc_path_data_t *data, double x,
                                                      double y) {
    return ended(data, build::smooth_quadratic_curve_to(data, x, y));
}

svgdoc_status_t svgdoc_path_rel_smooth_quadratic_curve_to(svgdoc_path_data_t *data, double x,
                                                          double y) {
    return svgdoc_path_smooth_quadratic_curve_to(data, data->current_x + x, data->current_y + y);
}

svgdoc_status_t svgdoc_path_arc_to(svgdoc_path_data_t *data, double rx, double ry,
                                   double x_axis_rotation, int large_arc, int sweep, double x,
                                   double y) {
    return ended(data, build::arc_to(data, rx, ry, x_axis_rotation, large_arc, sweep, x, y));
}

svgdoc_status_t svgdoc_path_rel_arc_to(svgdoc_path_data_t *data, double rx, double ry,
                                       double x_axis_rotation, int large_arc, int sweep, double x,
                                       double y) {
    return svgdoc_path_arc_to(data, rx, ry, x_axis_rotation, large_arc, sweep, data->current_x + x,
                              data->current_y + y);
}

svgdoc_status_t svgdoc_path_close_path(svgdoc_path_data_t *data) {
    return ended(data, build::close_path(data));
}
