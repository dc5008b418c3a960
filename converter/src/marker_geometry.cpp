/*
 * Computes where a path's segments start and end and which way they point there, in degrees.
 * pel_path_subpath_scan finds the next subpath that draws something and settles its start angle;
 * pel_path_next_vertex then walks that subpath node by node, writing one record per segment and
 * carrying the current point along. A caller has to scan before it walks, because the walk takes
 * its starting point, first angle and stopping node from the scan's result.
 */
#include "converter/outline.h"
#include "converter/shapes.h"
#include "markers.h"

#include "svgdoc/path_data.h"

#include <cmath>
#include <numbers>

namespace {

// The segment's own record from (x0, y0), node already scaled.
void segment_record(const svgdoc_path_op_t &op, double x0, double y0, pel_vertex_t *out) {
    out->start_x = x0;
    out->start_y = y0;
    out->end_x = op.x;
    out->end_y = op.y;
    switch (op.kind) {
    // A cubic leaves along the line to its first control point and arrives along the line from its
    // second; a quadratic uses its one control point for both.
    case SVGDOC_PATH_OP_CURVE_TO:
        out->start_angle = pel_marker_direction(op.x1 - x0, op.y1 - y0);
        out->end_angle = pel_marker_direction(op.x - op.x2, op.y - op.y2);
        break;
    case SVGDOC_PATH_OP_QUADRATIC_CURVE_TO:
        out->start_angle = pel_marker_direction(op.x1 - x0, op.y1 - y0);
        out->end_angle = pel_marker_direction(op.x - op.x1, op.y - op.y1);
        break;
    case SVGDOC_PATH_OP_ARC_TO:
        pel_arc_end_angles(x0, y0, op.arc.rx, op.arc.ry, op.arc.x_axis_rotation, op.arc.large_arc,
                           op.arc.sweep, op.arc.x, op.arc.y, out);
        break;
    default:
        out->start_angle = out->end_angle = pel_marker_direction(op.x - x0, op.y - y0);
        break;
    }
}

bool is_drawing(svgdoc_path_op_kind_t kind) {
    return kind == SVGDOC_PATH_OP_LINE_TO || kind == SVGDOC_PATH_OP_CURVE_TO ||
           kind == SVGDOC_PATH_OP_QUADRATIC_CURVE_TO || kind == SVGDOC_PATH_OP_ARC_TO;
}

} // namespace

double pel_marker_direction(double dx, double dy) {
    // A zero-length vector has no direction and reads as 0 degrees.
    if (dx == 0 && dy == 0) return 0;
    // + 0.0 turns a negative zero positive: a leftward edge reads 180, not -180.
    return std::atan2(dy + 0.0, dx + 0.0) * 180 / std::numbers::pi;
}

// Averages two directions in degrees. When they lie more than 180 apart the plain mean would point
// the opposite way, so one turn is added first: 170 and -170 give (0 + 360) / 2 = 180, not 0. The
// result can therefore exceed 180.
double pel_marker_bisector(double incoming, double outgoing) {
    if (std::fabs(incoming - outgoing) <= 180) return (incoming + outgoing) / 2;
    return (incoming + outgoing + 360) / 2;
}

void pel_point_init(pel_point_t *point) {
    point->x = 0;
    point->y = 0;
}

void pel_arc_end_angles(double x0, double y0, double rx, double ry, double rotation, int large_arc,
                        int sweep, double x, double y, pel_vertex_t *out) {
    out->start_x = x0;
    out->start_y = y0;
    out->end_x = x;
    out->end_y = y;
    pel_arc_curve_t curve;
    pel_arc_convert(x0, y0, rx, ry, rotation, large_arc, sweep, x, y, &curve);
    if (curve.result == SVGDOC_ARC_SAME_POINTS) {
        out->start_angle = out->end_angle = 0;
        return;
    }
    // An arc that was not converted, or that gave no segments, is treated as the straight line
    // between its end points.
    if (curve.result != SVGDOC_ARC_CONVERTED || curve.count == 0) {
        out->start_angle = out->end_angle = pel_marker_direction(x - x0, y - y0);
        return;
    }
    // Both tangents use the first pair of a segment's row: from (x0, y0) towards the first
    // segment's pair, and from the last segment's pair into (x, y).
    const double *first = curve.seg[0], *last = curve.seg[curve.count - 1];
    out->start_angle = pel_marker_direction(first[0] - x0, first[1] - y0);
    out->end_angle = pel_marker_direction(x - last[0], y - last[1]);
}

void pel_path_segment_angles(const pel_subpath_t *subpath, const svgdoc_path_op_t *node,
                             double factor, double x0, double y0, pel_vertex_t *out) {
    svgdoc_path_op_t op;
    pel_path_segment_scaled(node, factor, &op);
    segment_record(op, x0, y0, out);
    // The scan's angle replaces the segment's own on the first node, since for a closed subpath it
    // is the bisector with the closing edge.
    if (node == subpath->first) out->start_angle = subpath->start_angle;
}

void pel_path_close_angles(const pel_subpath_t *subpath, double x0, double y0, pel_vertex_t *out) {
    out->start_x = x0;
    out->start_y = y0;
    // The closing edge runs from the current point back to the subpath's start. It ends with the
    // subpath's start angle, so both markers at the joint of a closed subpath turn alike.
    out->start_angle = pel_marker_direction(subpath->start_x - x0, subpath->start_y - y0);
    out->end_x = subpath->start_x;
    out->end_y = subpath->start_y;
    out->end_angle = subpath->start_angle;
}

int pel_path_subpath_scan(const svgdoc_path_op_t *node, double factor, double x0, double y0,
                          pel_subpath_t *out) {
    *out = pel_subpath_t{x0, y0, 0, nullptr, nullptr};
    double cx = x0, cy = y0;
    for (const svgdoc_path_op_t *n = node; n; n = svgdoc_path_op_next(n)) {
        svgdoc_path_op_t op;
        pel_path_segment_scaled(n, factor, &op);
        if (op.kind == SVGDOC_PATH_OP_MOVE_TO) {
            // A move after a drawing node belongs to the next subpath, so last stays on the node
            // before it. Of several leading moves, the last one sets the start.
            if (out->first) return 1;
            out->start_x = cx = op.x;
            out->start_y = cy = op.y;
        } else if (is_drawing(op.kind)) {
            if (!out->first) {
                pel_vertex_t record;
                segment_record(op, cx, cy, &record);
                out->first = n;
                out->start_angle = record.start_angle;
            }
            out->last = n;
            cx = op.x;
            cy = op.y;
        } else if (out->first) {
            // A closed subpath starts and ends along the bisector of its two sides there.
            out->last = n;
            // For the square (0,0), (10,0), (10,10), (0,10) the closing edge points to -90 and the
            // first side to 0, so the start angle becomes -45.
            const double closing = pel_marker_direction(out->start_x - cx, out->start_y - cy);
            out->start_angle = pel_marker_bisector(closing, out->start_angle);
            return 1;
        } else {
            cx = out->start_x;
            cy = out->start_y;
        }
    }
    return out->first ? 1 : 0;
}

const svgdoc_path_op_t *pel_path_next_vertex(const pel_subpath_t *subpath,
                                             const svgdoc_path_op_t *node, double factor,
                                             pel_point_t *current, pel_vertex_t *out) {
    // The first node starts at the subpath's start, because the move that set it is not part of
    // the walk; current is read from the second node on.
    const double x0 = node == subpath->first ? subpath->start_x : current->x;
    const double y0 = node == subpath->first ? subpath->start_y : current->y;
    if (node->kind == SVGDOC_PATH_OP_CLOSE_PATH)
        pel_path_close_angles(subpath, x0, y0, out);
    else
        pel_path_segment_angles(subpath, node, factor, x0, y0, out);
    current->x = out->end_x;
    current->y = out->end_y;
    // The list may go on with another subpath, so the walk stops at last and not at the list's
    // end.
    if (node == subpath->last) return nullptr;
    return svgdoc_path_op_next(node);
}
