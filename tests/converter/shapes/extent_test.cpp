/*
 * Checks how drawings that exceed the size limit are shrunk and then put back to size. The extent
 * functions work out how far a shape must be scaled down; the render calls draw it that small, and
 * the placement matrix enlarges it again, so the movie's bounds stay those of the original
 * drawing. Two tests render and read the movie back, and the two table tests call the extent
 * functions directly without drawing.
 */
#include "shape_fixture.h"

#include <cmath>

using namespace shapetest;

// max_extent is 3113 user units at 20 twips per unit.

TEST_F(ShapeTest, LongLineIsDrawnScaledDownAndEnlargedByItsMatrix) {
    state->stroke_paint = color_paint(0);
    svgdoc_length_t x1 = px(0), y1 = px(0), x2 = px(10000), y2 = px(0);
    ASSERT_EQ(pel_render_line(engine, &x1, &y1, &x2, &y2), 0);
    auto edges = swfread::outline(only_shape());
    ASSERT_EQ(edges.size(), 1u);
    // The line is shortened from 10000 to 3113 units, a factor of 0.3113, and the matrix has to
    // enlarge it by about 3.212.
    EXPECT_EQ(edges[0].x1, tw(3113));
    auto p = places();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NEAR(p[0]->matrix.a() * 3113, 10000, 0.5);
    // The scaling is uniform: y is enlarged as much as x although this line has no height.
    EXPECT_NEAR(p[0]->matrix.d() * 3113, 10000, 0.5);
    EXPECT_NEAR(pel_movie_bounds(movie)->max_x, 10000, 1e-6);
}

// The factor is 3113 divided by the largest measure, and 1 when the shape fits. Both the span and
// the far right or bottom coordinate count: a circle of radius 10 at x 5000 is small, yet its
// right side at 5010 sets the factor. Coordinates far to the negative side count only through the
// span, so -3000 to 100 is 3100 and fits.
TEST_F(ShapeTest, BasicShapeFactors) {
    struct Case {
        const char *name;
        double factor;
        double (*measure)(pel_movie_t *, pel_gstate_t *);
    } cases[] = {
        {"line inside", 1.0,
         [](pel_movie_t *m, pel_gstate_t *s) {
             svgdoc_length_t a = px(-3000), b = px(0), c = px(100), d = px(0);
             return pel_line_extent_factor(m, s, &a, &b, &c, &d);
         }},
        {"line long", 3113.0 / 6226,
         [](pel_movie_t *m, pel_gstate_t *s) {
             svgdoc_length_t a = px(-3113), b = px(0), c = px(3113), d = px(0);
             return pel_line_extent_factor(m, s, &a, &b, &c, &d);
         }},
        {"circle diameter", 3113.0 / 4000,
         [](pel_movie_t *m, pel_gstate_t *s) {
             svgdoc_length_t a = px(0), b = px(0), r = px(2000);
             return pel_circle_extent_factor(m, s, &a, &b, &r);
         }},
        {"circle far right", 3113.0 / 5010,
         [](pel_movie_t *m, pel_gstate_t *s) {
             svgdoc_length_t a = px(5000), b = px(0), r = px(10);
             return pel_circle_extent_factor(m, s, &a, &b, &r);
         }},
        {"ellipse ry", 3113.0 / 8000,
         [](pel_movie_t *m, pel_gstate_t *s) {
             svgdoc_length_t a = px(0), b = px(-4000), rx = px(1), ry = px(4000);
             return pel_ellipse_extent_factor(m, s, &a, &b, &rx, &ry);
         }},
        {"rect height", 3113.0 / 4000,
         [](pel_movie_t *m, pel_gstate_t *s) {
             svgdoc_length_t x = px(0), y = px(0), w = px(10), h = px(4000), r = px(0);
             return pel_rect_extent_factor(m, s, &x, &y, &w, &h, &r, &r);
         }},
        {"rect in mm", 3113.0 / (1000 * 90 / 25.4),
         [](pel_movie_t *m, pel_gstate_t *s) {
             // Lengths are converted to user units before they are measured, at 90 units to the
             // inch: 1000 mm is about 3543 units, which gives a factor near 0.879.
             svgdoc_length_t x = px(0), y = px(0),
                             w = {1000, SVGDOC_LENGTH_UNIT_MM, SVGDOC_ORIENTATION_HORIZONTAL},
                             h = px(1), r = px(0);
             return pel_rect_extent_factor(m, s, &x, &y, &w, &h, &r, &r);
         }},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(c.measure(movie, state), c.factor, 1e-12) << c.name;
}

TEST_F(ShapeTest, PathFactors) {
    struct Case {
        const char *d;
        double scale;  // the state's
        double result; // absolute scale of the drawing
    } cases[] = {
        // Negative move-to coordinates do not count; short segments around -5000 fit.
        {"M -5000 -5000 l 10 10 l -10 0 z", 1, 1},
        {"M 5000 0 l 10 0", 1, 3113.0 / 5000},
        {"M 0 0 L 4000 0", 1, 3113.0 / 4000},
        {"M 0 0 C 0 0 0 0 0 0 L 0 0 C 0 4000 0 0 0 0", 1, 3113.0 / 4000},
        {"M 0 0 Q 5000 0 0 0", 1, 3113.0 / 5000},
        // The state's scale applies: 2000 units at scale 2 are 4000 output units.
        {"M 0 0 L 2000 0", 2, 3113.0 / 2000},
        {"M 0 0 L 1000 0", 2, 2},
        // An arc's end point counts, not only its written radii.
        {"M 0 0 A 1 1 0 0 1 6000 0", 1, 3113.0 / 6000},
        // ...and its radii as enlarged to reach that end point.
        {"M 0 0 A 1 1 0 0 1 3000 3000", 1, 3113.0 / (2 * std::hypot(1500, 1500))},
        // The invisible edge that closes an open subpath counts.
        {"M 0 0 l 3000 3000 l 3000 -3000", 1, 3113.0 / 6000},
        {"M 0 0 l 3000 3000 l 3000 -3000 M 0 0", 1, 3113.0 / 6000},
        // An explicit close too.
        {"M 0 0 l 3000 3000 l 3000 -3000 z", 1, 3113.0 / 6000},
    };
    for (const auto &c : cases) {
        PathList path(c.d);
        // Unlike the factors above, the result already includes the state's scale. For 2000 units
        // at scale 2 it is 2 * 3113 / 4000 = 1.5565, while 1000 units at scale 2 fit and the 2
        // comes back unchanged.
        EXPECT_NEAR(pel_path_extent_factor(movie, path.head(), c.scale), c.result, 1e-12) << c.d;
    }
}

TEST_F(ShapeTest, ScaledPathEdgesFitTheLimitAndMapBack) {
    state->fill_paint = color_paint(0xff0000);
    state->stroke_paint = no_paint();
    PathList path("M 0 0 l 3000 3000 l 3000 -3000");
    ASSERT_EQ(pel_render_path(engine, path.head()), 0);
    auto edges = swfread::outline(only_shape());
    // Two edges are written in the path and the third closes it for the fill. That one runs left
    // from (6000, 0) to (0, 0), hence start minus end in the next check.
    ASSERT_EQ(edges.size(), 3u);
    // The closing edge is the longest, exactly at the limit.
    EXPECT_EQ(edges[2].x0 - edges[2].x1, tw(3113));
    auto p = places();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NEAR(p[0]->matrix.a(), 6000.0 / 3113, 1e-4);
    // Bounds are kept in unscaled units, so they show the path's own 6000 by 3000 and not the
    // reduced size.
    const pel_bbox_t *b = pel_movie_bounds(movie);
    EXPECT_NEAR(b->max_x, 6000, 1e-6);
    EXPECT_NEAR(b->max_y, 3000, 1e-6);
}
