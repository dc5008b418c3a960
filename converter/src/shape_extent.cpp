#include "converter/gstate.h"
#include "converter/movie.h"
#include "converter/shapes.h"
#include "svgdoc/path_data.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// The largest of the limit and the measures. A measure that overflowed counts as the
// largest finite value, so the factor stays above 0; a NaN measure has no size to count.
struct largest {
    double m;
    void count(double v) {
        v = std::fabs(v);
        // A NaN compares false and is left out.
        if (v > m) m = std::isinf(v) ? std::numeric_limits<double>::max() : v;
    }
};

double factor_of(const pel_movie_t *movie, std::initializer_list<double> measures) {
    largest l{movie->max_extent};
    for (double v : measures)
        l.count(v);
    return l.m > movie->max_extent ? movie->max_extent / l.m : 1.0;
}

double len(const pel_gstate_t *state, const svgdoc_length_t *length) {
    return pel_length_resolve(state, length);
}

} // namespace

double pel_line_extent_factor(const pel_movie_t *movie, const pel_gstate_t *state,
                              const svgdoc_length_t *x1, const svgdoc_length_t *y1,
                              const svgdoc_length_t *x2, const svgdoc_length_t *y2) {
    const double ax = len(state, x1), ay = len(state, y1);
    const double bx = len(state, x2), by = len(state, y2);
    return factor_of(movie, {ax, ay, bx - ax, by - ay});
}

double pel_circle_extent_factor(const pel_movie_t *movie, const pel_gstate_t *state,
                                const svgdoc_length_t *cx, const svgdoc_length_t *cy,
                                const svgdoc_length_t *r) {
    const double x = len(state, cx), y = len(state, cy), rr = len(state, r);
    return factor_of(movie, {x + rr, y + rr, 2 * rr});
}

double pel_ellipse_extent_factor(const pel_movie_t *movie, const pel_gstate_t *state,
                                 const svgdoc_length_t *cx, const svgdoc_length_t *cy,
                                 const svgdoc_length_t *rx, const svgdoc_length_t *ry) {
    const double x = len(state, cx), y = len(state, cy);
    const double a = len(state, rx), b = len(state, ry);
    return factor_of(movie, {x + a, y + b, 2 * a, 2 * b});
}

double pel_rect_extent_factor(const pel_movie_t *movie, const pel_gstate_t *state,
                              const svgdoc_length_t *x, const svgdoc_length_t *y,
                              const svgdoc_length_t *width, const svgdoc_length_t *height,
                              const svgdoc_length_t *rx, const svgdoc_length_t *ry) {
    const double px = len(state, x), py = len(state, y);
    return factor_of(movie, {px, py, px + len(state, rx), py + len(state, ry), len(state, width),
                             len(state, height)});
}

double pel_path_extent_factor(const pel_movie_t *movie, const svgdoc_path_op_t *path,
                              double scale) {
    return pel_path_extent_factor_centers(movie, path, scale, nullptr);
}

double pel_path_extent_factor_centers(const pel_movie_t *movie, const svgdoc_path_op_t *path,
                                      double scale, pel_path_arc_centers_t *centers) {
    if (centers) {
        centers->count = 0;
        centers->more.clear();
        centers->stopped = false;
    }
    if (!(scale > 0) || !std::isfinite(scale)) return scale;
    const double limit = movie->max_extent / scale;
    largest l{limit};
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
            count_closing();
            // Signed on purpose: coordinates far below 0 stay within the field.
            if (op->x > 0) l.count(op->x);
            if (op->y > 0) l.count(op->y);
            sx = px = op->x;
            sy = py = op->y;
            continue;
        case SVGDOC_PATH_OP_LINE_TO:
            l.count(op->x - px);
            l.count(op->y - py);
            break;
        case SVGDOC_PATH_OP_CURVE_TO:
            l.count(op->x1 - px);
            l.count(op->x2 - op->x1);
            l.count(op->x - op->x2);
            l.count(op->y1 - py);
            l.count(op->y2 - op->y1);
            l.count(op->y - op->y2);
            break;
        case SVGDOC_PATH_OP_QUADRATIC_CURVE_TO:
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
            if (pel_path_arc_centers_t::entry *e = centers ? centers->next() : nullptr)
                *e = {result, c, cos_rotation, sin_rotation};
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
