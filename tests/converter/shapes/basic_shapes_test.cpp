/*
 * Draws rectangles, circles, ellipses and lines through the render calls and checks the edges that
 * reach the movie. A test sets lengths with px() and, where needed, a paint or matrix in state,
 * calls a render function on engine, then reads back parsed shapes and placements, whose
 * coordinates are in twips, 20 to a user unit. A table covers the ordinary outlines; the other
 * tests look at curve accuracy, zero sizes, corner radii and placement. Where a test reads
 * shapes() or places() without only_shape(), it calls finish() first.
 */
#include "shape_fixture.h"

#include <cmath>
#include <numbers>

using namespace shapetest;

namespace {

struct Counts {
    int straight = 0, curved = 0;
};

// Closing edges count as well, so a plain rectangle gives 4 straight edges, not 3.
Counts count_edges(const swfread::Shape &s) {
    Counts c;
    for (const swfread::Edge &e : swfread::outline(s))
        (e.curved ? c.curved : c.straight)++;
    return c;
}

} // namespace

TEST_F(ShapeTest, BasicShapesOutlines) {
    struct Case {
        const char *name;
        svgdoc_status_t (*draw)(pel_engine_t *);
        // Curves span 45 degrees each: 8 for a full circle or ellipse, and 2 for each of the 4
        // corners of a rounded rectangle.
        int straight, curved;
        swfread::Rect extent; // with control points, twips
    } cases[] = {
        {"rect",
         [](pel_engine_t *e) {
             svgdoc_length_t x = px(10), y = px(20), w = px(30), h = px(40), r = px(0);
             return pel_render_rect(e, &x, &y, &w, &h, &r, &r);
         },
         4,
         0,
         {tw(10), tw(40), tw(20), tw(60)}},
        {"rounded rect",
         [](pel_engine_t *e) {
             svgdoc_length_t x = px(0), y = px(0), w = px(100), h = px(50), rx = px(10), ry = px(5);
             return pel_render_rect(e, &x, &y, &w, &h, &rx, &ry);
         },
         4,
         8,
         {0, tw(100), 0, tw(50)}},
        {"circle",
         [](pel_engine_t *e) {
             // A negative radius is drawn by its size: -10 around (50, 60) still covers 40 to 60
             // by 50 to 70.
             svgdoc_length_t cx = px(50), cy = px(60), r = px(-10);
             return pel_render_circle(e, &cx, &cy, &r);
         },
         0,
         8,
         {tw(40), tw(60), tw(50), tw(70)}},
        {"ellipse",
         [](pel_engine_t *e) {
             svgdoc_length_t cx = px(0), cy = px(0), rx = px(20), ry = px(10);
             return pel_render_ellipse(e, &cx, &cy, &rx, &ry);
         },
         0,
         8,
         {tw(-20), tw(20), tw(-10), tw(10)}},
        {"ellipse rx 0",
         [](pel_engine_t *e) {
             // With one radius zero the ellipse collapses to a single straight edge along the
             // other axis, here from y 40 to 60 at x 50. With both zero nothing is drawn, as
             // ZeroSizesDrawNothing checks.
             svgdoc_length_t cx = px(50), cy = px(50), rx = px(0), ry = px(10);
             return pel_render_ellipse(e, &cx, &cy, &rx, &ry);
         },
         1,
         0,
         {tw(50), tw(50), tw(40), tw(60)}},
        {"ellipse ry 0",
         [](pel_engine_t *e) {
             svgdoc_length_t cx = px(50), cy = px(50), rx = px(5), ry = px(0);
             return pel_render_ellipse(e, &cx, &cy, &rx, &ry);
         },
         1,
         0,
         {tw(45), tw(55), tw(50), tw(50)}},
        {"line",
         [](pel_engine_t *e) {
             svgdoc_length_t x1 = px(1), y1 = px(2), x2 = px(30), y2 = px(-4);
             return pel_render_line(e, &x1, &y1, &x2, &y2);
         },
         1,
         0,
         {tw(1), tw(30), tw(-4), tw(2)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is restarted by hand so that each case draws into a movie of its own and
        // only_shape() finds one shape. The paint has to be set after SetUp(), on the new state.
        TearDown();
        SetUp();
        state->stroke_paint = color_paint(0x0000ff);
        ASSERT_EQ(c.draw(engine), 0);
        const swfread::Shape &s = only_shape();
        Counts n = count_edges(s);
        EXPECT_EQ(n.straight, c.straight);
        EXPECT_EQ(n.curved, c.curved);
        auto extent = swfread::edge_extent(s);
        ASSERT_TRUE(extent.has_value());
        // One twip of slack allows for rounding of curve points.
        EXPECT_NEAR(extent->xmin, c.extent.xmin, 1);
        EXPECT_NEAR(extent->xmax, c.extent.xmax, 1);
        EXPECT_NEAR(extent->ymin, c.extent.ymin, 1);
        EXPECT_NEAR(extent->ymax, c.extent.ymax, 1);
        // Closed outlines end where they began.
        auto edges = swfread::outline(s);
        // A case with one edge is an open line whose ends differ, so it is left out.
        if (c.straight + c.curved > 1) {
            EXPECT_EQ(edges.back().x1, edges.front().x0);
            EXPECT_EQ(edges.back().y1, edges.front().y0);
        }
        // One placement, with the state's (identity) matrix.
        ASSERT_EQ(places().size(), 1u);
    }
}

TEST_F(ShapeTest, CircleEdgesStayOnTheCircle) {
    svgdoc_length_t cx = px(100), cy = px(100), r = px(50);
    ASSERT_EQ(pel_render_circle(engine, &cx, &cy, &r), 0);
    const swfread::Shape &s = only_shape();
    for (const swfread::Edge &e : swfread::outline(s)) {
        // End points on the circle; with the control point where the end tangents of a
        // 45 degree segment meet, the midpoint lies (cos h + 1 / cos h) / 2 out, h = 22.5.
        EXPECT_NEAR(std::hypot(e.x1 - tw(100), e.y1 - tw(100)), tw(50), 1.5);
        const double h = std::numbers::pi / 8;
        // A quadratic curve at its middle weighs its start, control and end points 1/4, 1/2 and
        // 1/4. For radius 50 (1000 twips) the expected distance is about 1003 twips, so the curve
        // bulges out by some 3 twips.
        double mx = 0.25 * e.x0 + 0.5 * e.cx + 0.25 * e.x1;
        double my = 0.25 * e.y0 + 0.5 * e.cy + 0.25 * e.y1;
        EXPECT_NEAR(std::hypot(mx - tw(100), my - tw(100)),
                    tw(50) * (std::cos(h) + 1 / std::cos(h)) / 2, 1.5);
    }
}

// A size of zero counts as success and leaves no trace: no shape, no placement, and bounds that
// stay invalid. One zero side is enough for a rectangle, even when its radii are not zero. A null
// path is accepted in the same way.
TEST_F(ShapeTest, ZeroSizesDrawNothing) {
    svgdoc_length_t zero = px(0), ten = px(10);
    EXPECT_EQ(pel_render_circle(engine, &ten, &ten, &zero), 0);
    EXPECT_EQ(pel_render_ellipse(engine, &ten, &ten, &zero, &zero), 0);
    EXPECT_EQ(pel_render_rect(engine, &ten, &ten, &zero, &ten, &zero, &zero), 0);
    EXPECT_EQ(pel_render_rect(engine, &ten, &ten, &ten, &zero, &ten, &ten), 0);
    EXPECT_EQ(pel_render_path(engine, nullptr), 0);
    finish();
    EXPECT_TRUE(shapes().empty());
    EXPECT_TRUE(places().empty());
    EXPECT_FALSE(pel_bbox_is_valid(pel_movie_bounds(movie)));
}

TEST_F(ShapeTest, RectRadiiAreLimitedToHalfTheSides) {
    // 40 wide: rx 30 becomes 20; ry 30 stays on a height of 100.
    svgdoc_length_t x = px(0), y = px(0), w = px(40), h = px(100), rx = px(30), ry = px(30);
    ASSERT_EQ(pel_render_rect(engine, &x, &y, &w, &h, &rx, &ry), 0);
    auto edges = swfread::outline(only_shape());
    ASSERT_FALSE(edges.empty());
    // The outline starts on the top edge just after the left corner, at x = rx. With rx cut to 20
    // on a width of 40, the top edge has no length left and the right corner starts at the same
    // point.
    EXPECT_EQ(edges.front().x0, tw(20));
    EXPECT_EQ(edges.front().y0, 0);
    bool reaches_side = false;
    for (const auto &e : edges)
        if (e.x1 == tw(40) && e.y1 == tw(30)) reaches_side = true;
    EXPECT_TRUE(reaches_side) << "top-right corner should end at (40, 30)";
}

TEST_F(ShapeTest, RectWithOneZeroRadiusHasSquareCorners) {
    svgdoc_length_t x = px(0), y = px(0), w = px(40), h = px(20), rx = px(5), ry = px(0);
    ASSERT_EQ(pel_render_rect(engine, &x, &y, &w, &h, &rx, &ry), 0);
    const swfread::Shape &s = only_shape();
    Counts n = count_edges(s);
    // Both radii must be above zero for a corner to be rounded; rx 5 with ry 0 gives no curves at
    // all.
    EXPECT_EQ(n.curved, 0);
    for (const auto &e : swfread::outline(s)) {
        // Every edge is horizontal or vertical.
        EXPECT_TRUE(e.x0 == e.x1 || e.y0 == e.y1)
            << e.x0 << "," << e.y0 << " " << e.x1 << "," << e.y1;
    }
}

TEST_F(ShapeTest, PlacementUsesTheStateMatrixAndCountsBounds) {
    state->ctm = {2, 0, 0, 2, 100, 50};
    svgdoc_length_t x = px(10), y = px(10), w = px(20), h = px(5), r = px(0);
    ASSERT_EQ(pel_render_rect(engine, &x, &y, &w, &h, &r, &r), 0);
    const pel_bbox_t *b = pel_movie_bounds(movie);
    // Bounds are in output units after the matrix: x runs from 10 * 2 + 100 = 120 to 30 * 2 + 100
    // = 160, and y from 10 * 2 + 50 = 70 to 15 * 2 + 50 = 80.
    EXPECT_DOUBLE_EQ(b->min_x, 120);
    EXPECT_DOUBLE_EQ(b->min_y, 70);
    EXPECT_DOUBLE_EQ(b->max_x, 160);
    EXPECT_DOUBLE_EQ(b->max_y, 80);
    finish();
    auto p = places();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_DOUBLE_EQ(p[0]->matrix.a(), 2);
    EXPECT_DOUBLE_EQ(p[0]->matrix.d(), 2);
    // The placement's translation is in twips, unlike the bounds above, which are in user units.
    EXPECT_EQ(p[0]->matrix.tx, tw(100));
    EXPECT_EQ(p[0]->matrix.ty, tw(50));
    // The scaled state is gone again.
    EXPECT_EQ(engine->state, state);
}
