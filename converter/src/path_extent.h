#pragma once

// The walk that finds a path's extent factor, shared by the factor alone and by the drawing,
// which takes each operation's points and each arc's centre form from the same walk.

#include "converter/movie.h"
#include "svgdoc/path_data.h"
#include "svgdoc/path_op.h"

#include <cmath>
#include <limits>

// The largest of the limit and the measures. A measure that overflowed counts as the
// largest finite value, so the factor stays above 0; a NaN measure has no size to count.
struct pel_extent_largest_t {
    double m;
    void count(double v) {
        v = std::fabs(v);
        // A NaN compares false and is left out.
        if (v > m) m = std::isinf(v) ? std::numeric_limits<double>::max() : v;
    }
};

// pel_path_extent_factor over the path, handing visit each operation but arcs and close-paths
// (visit.op(op)), and each arc with its start point and its conversion
// (visit.arc(op, x0, y0, result, center, cos_rotation, sin_rotation)), in path order.
template <class Visit>
double pel_path_extent_walk(const pel_movie_t *movie, const svgdoc_path_op_t *path, double scale,
                            Visit &&visit) {
    if (!(scale > 0) || !std::isfinite(scale)) return scale;
    const double limit = movie->max_extent / scale;
    pel_extent_largest_t l{limit};
    double px = 0, py = 0, sx = 0, sy = 0;
    bool drawn = false;
    // An open subpath of a filled path gets an edge back to its start: count it too.
    auto count_closing = [&] {
        if (!drawn) return;
        l.count(sx - px);
        l.count(sy - py);
    };
    for (const svgdoc_path_op_t *op = path; op; op = svgdoc_path_op_next(op)) {
        switch (op->kind) {
        case SVGDOC_PATH_OP_MOVE_TO:
            visit.op(*op);
            count_closing();
            // Signed on purpose: coordinates far below 0 stay within the field.
            if (op->x > 0) l.count(op->x);
            if (op->y > 0) l.count(op->y);
            sx = px = op->x;
            sy = py = op->y;
            continue;
        case SVGDOC_PATH_OP_LINE_TO:
            visit.op(*op);
            l.count(op->x - px);
            l.count(op->y - py);
            break;
        case SVGDOC_PATH_OP_CURVE_TO:
            visit.op(*op);
            l.count(op->x1 - px);
            l.count(op->x2 - op->x1);
            l.count(op->x - op->x2);
            l.count(op->y1 - py);
            l.count(op->y2 - op->y1);
            l.count(op->y - op->y2);
            break;
        case SVGDOC_PATH_OP_QUADRATIC_CURVE_TO:
            visit.op(*op);
            l.count(op->x1 - px);
            l.count(op->x - op->x1);
            l.count(op->y1 - py);
            l.count(op->y - op->y1);
            break;
        case SVGDOC_PATH_OP_ARC_TO: {
            // The radii as drawn (enlarged when too small), and the end point.
            svgdoc_arc_center_t c{};
            double cos_rotation = 1, sin_rotation = 0;
            const int result =
                svgdoc_arc_to_center_rotation(px, py, &op->arc, &c, &cos_rotation, &sin_rotation);
            if (result == SVGDOC_ARC_CONVERTED) {
                l.count(2 * c.rx);
                l.count(2 * c.ry);
            }
            visit.arc(*op, px, py, result, c, cos_rotation, sin_rotation);
            l.count(2 * op->arc.rx);
            l.count(2 * op->arc.ry);
            l.count(op->arc.x - px);
            l.count(op->arc.y - py);
            px = op->arc.x;
            py = op->arc.y;
            drawn = true;
            continue;
        }
        case SVGDOC_PATH_OP_CLOSE_PATH:
            l.count(sx - px);
            l.count(sy - py);
            px = sx;
            py = sy;
            drawn = false;
            continue;
        }
        px = op->x;
        py = op->y;
        drawn = true;
    }
    count_closing();
    return l.m > limit ? movie->max_extent / l.m : scale;
}
