#include "svgdoc/path_data.h"

namespace {

bool last_is(const svgdoc_path_data_t *data, svgdoc_path_op_kind_t kind) {
    return data->tail && data->tail->kind == kind;
}

} // namespace

svgdoc_status_t svgdoc_path_move_to(svgdoc_path_data_t *data, double x, double y) {
    svgdoc_path_op_t *op = data->tail;
    // Consecutive move-tos collapse into the last one.
    if (!last_is(data, SVGDOC_PATH_OP_MOVE_TO)) {
        svgdoc_status_t s = svgdoc_path_append_op(data, SVGDOC_PATH_OP_MOVE_TO, &op);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    op->x = x;
    op->y = y;
    data->start_x = data->current_x = x;
    data->start_y = data->current_y = y;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_path_rel_move_to(svgdoc_path_data_t *data, double dx, double dy) {
    return svgdoc_path_move_to(data, data->current_x + dx, data->current_y + dy);
}

svgdoc_status_t svgdoc_path_line_to(svgdoc_path_data_t *data, double x, double y) {
    svgdoc_path_op_t *op = nullptr;
    svgdoc_status_t s = svgdoc_path_append_op(data, SVGDOC_PATH_OP_LINE_TO, &op);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    op->x = x;
    op->y = y;
    data->current_x = x;
    data->current_y = y;
    return SVGDOC_STATUS_SUCCESS;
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
    svgdoc_path_op_t *op = nullptr;
    svgdoc_status_t s = svgdoc_path_append_op(data, SVGDOC_PATH_OP_CURVE_TO, &op);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    op->x1 = x1;
    op->y1 = y1;
    op->x2 = x2;
    op->y2 = y2;
    op->x = x;
    op->y = y;
    data->current_x = x;
    data->current_y = y;
    data->cubic_reflect_x = 2 * x - x2;
    data->cubic_reflect_y = 2 * y - y2;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_path_rel_curve_to(svgdoc_path_data_t *data, double x1, double y1, double x2,
                                         double y2, double x, double y) {
    const double cx = data->current_x, cy = data->current_y;
    return svgdoc_path_curve_to(data, cx + x1, cy + y1, cx + x2, cy + y2, cx + x, cy + y);
}

svgdoc_status_t svgdoc_path_smooth_curve_to(svgdoc_path_data_t *data, double x2, double y2,
                                            double x, double y) {
    double x1 = data->current_x, y1 = data->current_y;
    if (last_is(data, SVGDOC_PATH_OP_CURVE_TO)) {
        x1 = data->cubic_reflect_x;
        y1 = data->cubic_reflect_y;
    }
    return svgdoc_path_curve_to(data, x1, y1, x2, y2, x, y);
}

svgdoc_status_t svgdoc_path_rel_smooth_curve_to(svgdoc_path_data_t *data, double x2, double y2,
                                                double x, double y) {
    const double cx = data->current_x, cy = data->current_y;
    return svgdoc_path_smooth_curve_to(data, cx + x2, cy + y2, cx + x, cy + y);
}

svgdoc_status_t svgdoc_path_quadratic_curve_to(svgdoc_path_data_t *data, double x1, double y1,
                                               double x, double y) {
    svgdoc_path_op_t *op = nullptr;
    svgdoc_status_t s = svgdoc_path_append_op(data, SVGDOC_PATH_OP_QUADRATIC_CURVE_TO, &op);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    op->x1 = x1;
    op->y1 = y1;
    op->x = x;
    op->y = y;
    data->current_x = x;
    data->current_y = y;
    data->quad_reflect_x = 2 * x - x1;
    data->quad_reflect_y = 2 * y - y1;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_path_rel_quadratic_curve_to(svgdoc_path_data_t *data, double x1, double y1,
                                                   double x, double y) {
    const double cx = data->current_x, cy = data->current_y;
    return svgdoc_path_quadratic_curve_to(data, cx + x1, cy + y1, cx + x, cy + y);
}

svgdoc_status_t svgdoc_path_smooth_quadratic_curve_to(svgdoc_path_data_t *data, double x,
                                                      double y) {
    double x1 = data->current_x, y1 = data->current_y;
    if (last_is(data, SVGDOC_PATH_OP_QUADRATIC_CURVE_TO)) {
        x1 = data->quad_reflect_x;
        y1 = data->quad_reflect_y;
    }
    return svgdoc_path_quadratic_curve_to(data, x1, y1, x, y);
}

svgdoc_status_t svgdoc_path_rel_smooth_quadratic_curve_to(svgdoc_path_data_t *data, double x,
                                                          double y) {
    return svgdoc_path_smooth_quadratic_curve_to(data, data->current_x + x, data->current_y + y);
}

svgdoc_status_t svgdoc_path_arc_to(svgdoc_path_data_t *data, double rx, double ry,
                                   double x_axis_rotation, int large_arc, int sweep, double x,
                                   double y) {
    svgdoc_path_op_t *op = nullptr;
    svgdoc_status_t s = svgdoc_path_append_op(data, SVGDOC_PATH_OP_ARC_TO, &op);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    op->arc = svgdoc_arc_t{x, y, rx, ry, x_axis_rotation, large_arc, sweep}; // sets x, y too
    data->current_x = x;
    data->current_y = y;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_path_rel_arc_to(svgdoc_path_data_t *data, double rx, double ry,
                                       double x_axis_rotation, int large_arc, int sweep, double x,
                                       double y) {
    return svgdoc_path_arc_to(data, rx, ry, x_axis_rotation, large_arc, sweep, data->current_x + x,
                              data->current_y + y);
}

svgdoc_status_t svgdoc_path_close_path(svgdoc_path_data_t *data) {
    if (!data->tail || data->tail->kind == SVGDOC_PATH_OP_MOVE_TO ||
        data->tail->kind == SVGDOC_PATH_OP_CLOSE_PATH)
        return SVGDOC_STATUS_SUCCESS;
    svgdoc_status_t s = svgdoc_path_append_op(data, SVGDOC_PATH_OP_CLOSE_PATH, nullptr);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    data->current_x = data->start_x;
    data->current_y = data->start_y;
    return SVGDOC_STATUS_SUCCESS;
}
