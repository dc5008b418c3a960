#pragma once

// Elliptical arcs, ellipses and circles as quadratic segments of at most 45 degrees.

#include "converter/bbox.h"
#include "svgdoc/path_data.h"
#include "svgdoc/path_op.h"

namespace swf {
class Shape;
} // namespace swf

// The centre form of an arc from (x0, y0), angles in radians; the result is that of
// svgdoc_arc_to_center (0 converted, 1 same points, 2 a zero radius, 3 degenerate).
int pel_arc_center_params(double x0, double y0, double rx, double ry, double rotation,
                          int large_arc, int sweep, double x, double y, double *cx, double *cy,
                          double *out_rx, double *out_ry, double *start_angle, double *sweep_angle);
// Number of quadratic segments for a sweep in radians: one per 45 degrees begun.
int pel_arc_segment_count(double sweep_angle);
// One segment from angle t0 to t1 (radians): the control point where the end tangents
// meet, and the end point, rotated by rotation (degrees) about the centre.
void pel_arc_segment(double cx, double cy, double t0, double t1, double rx, double ry,
                     double rotation, double *control_x, double *control_y, double *end_x,
                     double *end_y);
// Draws the arc from the pen position (x0, y0); a zero radius gives a straight edge.
void pel_arc_draw_arc(swf::Shape *shape, double x0, double y0, double rx, double ry,
                      double rotation, int large_arc, int sweep, double x, double y);
// Extends the box by the control and end points of the arc's segments.
void pel_arc_bounds(double x0, double y0, double rx, double ry, double rotation, int large_arc,
                    int sweep, double x, double y, pel_bbox_t *box);
// An arc converted once, so its bounds and its drawing share the same segments.
struct pel_arc_curve_t {
    int result;       // that of pel_arc_center_params
    int count;        // segments, 0 unless converted
    double seg[8][4]; // control x, control y, end x, end y
    double x, y;      // the arc's end point
};
void pel_arc_convert(double x0, double y0, double rx, double ry, double rotation, int large_arc,
                     int sweep, double x, double y, pel_arc_curve_t *curve);
// The same from a centre form that svgdoc_arc_to_center_rotation gave (with its result and
// the rotation's cosine and sine) for the arc ending at (x, y).
void pel_arc_convert_center_rotated(int result, const svgdoc_arc_center_t *center,
                                    double cos_rotation, double sin_rotation, double x, double y,
                                    pel_arc_curve_t *curve);
void pel_arc_curve_draw(swf::Shape *shape, const pel_arc_curve_t *curve);
void pel_arc_curve_bounds(const pel_arc_curve_t *curve, pel_bbox_t *box);
// Hands add(x, y) the points pel_arc_curve_bounds counts, in the same order.
template <class Add> inline void pel_arc_curve_points(const pel_arc_curve_t *curve, Add &&add) {
    for (int i = 0; i < curve->count; ++i) {
        const double *s = curve->seg[i];
        add(s[0], s[1]);
        add(s[2], s[3]);
    }
    if (curve->result == SVGDOC_ARC_ZERO_RADIUS || curve->result == SVGDOC_ARC_DEGENERATE)
        add(curve->x, curve->y);
}
// A whole ellipse on a fresh shape, from angle 0 towards growing angles.
void pel_arc_draw_ellipse(swf::Shape *shape, double cx, double cy, double rx, double ry);
void pel_arc_draw_circle(swf::Shape *shape, double cx, double cy, double r);
