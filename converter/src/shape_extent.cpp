/*
 * Works out how far a shape must shrink for its measures to fit the movie's max_extent. The
 * functions for basic shapes resolve their lengths in the given state and hand the coordinates and
 * sizes that count to one helper, which answers 1 when they fit and a smaller factor when they do
 * not. A path is measured by walking its operations instead.
 */
#include "converter/gstate.h"
#include "converter/movie.h"
#include "converter/shapes.h"
#include "svgdoc/path_data.h"

#include "path_extent.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

double factor_of(const pel_movie_t *movie, std::initializer_list<double> measures) {
    pel_extent_largest_t l{movie->max_extent};
    for (double v : measures)
        l.count(v);
    // With max_extent 1000 and l.m at 4000 the factor is 0.25; with l.m at exactly 1000 it is 1. A
    // small shape is not enlarged.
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
    // The step from start to end is measured beside the start point, as it can be larger than
    // either end: from x -600 to x 600 it is 1200.
    return factor_of(movie, {ax, ay, bx - ax, by - ay});
}

double pel_circle_extent_factor(const pel_movie_t *movie, const pel_gstate_t *state,
                                const svgdoc_length_t *cx, const svgdoc_length_t *cy,
                                const svgdoc_length_t *r) {
    const double x = len(state, cx), y = len(state, cy), rr = len(state, r);
    // For cx 300 and r 100 the measures across are 400, the right edge, and 200, the diameter.
    return factor_of(movie, {x + rr, y + rr, 2 * rr});
}

double pel_ellipse_extent_factor(const pel_movie_t *movie, const pel_gstate_t *state,
                                 const svgdoc_length_t *cx, const svgdoc_length_t *cy,
                                 const svgdoc_length_t *rx, const svgdoc_length_t *ry) {
    const double x = len(state, cx), y = len(state, cy);
    const double a = len(state, rx), b = len(state, ry);
    // Both axes share one factor, so the larger overshoot decides and the ellipse keeps its
    // proportions.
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
    // Just the factor is wanted here, so the visitor ignores what the walk shows it. The bounds
    // pass at scale 1 uses the same walk with a visitor that collects points.
    struct no_visit {
        void op(const svgdoc_path_op_t &) {}
        void arc(const svgdoc_path_op_t &, double, double, int, const svgdoc_arc_center_t &, double,
                 double) {}
    };
    return pel_path_extent_walk(movie, path, scale, no_visit{});
}
