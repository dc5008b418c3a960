/*
 * Checks how gradient paints become SWF fill and line styles: where the gradient lies, its stops,
 * spread and focal point, and when it turns into a solid colour. A test builds a GradientRecord,
 * points the state's fill or stroke paint at it, draws a shape and reads the styles back.
 * Positions are tested through the style's matrix, which takes the SWF gradient square, -16384 to
 * 16384 on both axes, to twips: map() goes from the square to the shape and linear_param() goes
 * back. The last two tests draw repeatedly into one movie, so that a style from an earlier drawing
 * cannot stand in for a changed one unnoticed.
 */
#include "shape_fixture.h"

#include <cmath>

using namespace shapetest;

namespace {

struct Point {
    double x, y;
};

// Where a point of the SWF gradient square lands in the shape, in user units.
Point map(const swfread::FillStyle &f, double u, double v) {
    double x, y;
    // The matrix yields twips, and dividing by 20 gives user units, so results can be compared
    // directly with the lengths passed to px().
    f.matrix.apply(u, v, x, y);
    return {x / 20, y / 20};
}

// The colour parameter of a linear gradient at a shape point (user units): 0 at the start
// of the square's x axis, 1 at its end.
double linear_param(const swfread::FillStyle &f, double x, double y) {
    // Undoes the fill matrix for one point. Only the square's x is solved for, since a linear
    // gradient does not vary along y. The matrix must be invertible, or det is zero and the
    // division has no useful result.
    const swfread::Matrix &m = f.matrix;
    const double a = m.a(), b = m.b(), c = m.c(), d = m.d();
    const double det = a * d - b * c;
    const double px_ = x * 20 - m.tx, py_ = y * 20 - m.ty;
    const double u = (d * px_ - c * py_) / det;
    // Moves -16384..16384 to 0..1, so the middle of the square, u = 0, gives 0.5. The value is not
    // clamped: points before the start come out negative and points past the end above 1.
    return (u + 16384) / 32768;
}

// The default tolerance of 0.05 user units is one twip.
void expect_near(Point p, double x, double y, double tolerance = 0.05) {
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

// Draws a rectangle with square corners. A failed ASSERT here leaves only this helper, so the
// calling test carries on and meets the failure again when it looks for the shape.
void draw_rect(pel_engine_t *engine, double x, double y, double w, double h) {
    svgdoc_length_t lx = px(x), ly = px(y), lw = px(w), lh = px(h), r = px(0);
    ASSERT_EQ(pel_render_rect(engine, &lx, &ly, &lw, &lh, &r, &r), 0);
}

} // namespace

TEST_F(ShapeTest, LinearGradientRunsBetweenItsPoints) {
    struct Case {
        const char *name;
        svgdoc_units_t units;
        // The values are x1, y1, x2, y2. The list's storage lives as long as the cases array it is
        // written in, so it must not be kept beyond that.
        std::initializer_list<double> geometry;
        svgdoc_matrix_t transform;
        double scale;
        // Shape points (output units) where the gradient starts and ends, and one more
        // point of the line through the start across the gradient.
        Point start, end, across;
    } cases[] = {
        {"user space",
         SVGDOC_UNITS_USER_SPACE_ON_USE,
         {10, 20, 110, 20},
         {1, 0, 0, 1, 0, 0},
         1,
         {10, 20},
         {110, 20},
         {10, 90}},
        {"diagonal",
         SVGDOC_UNITS_USER_SPACE_ON_USE,
         {0, 0, 60, 80},
         {1, 0, 0, 1, 0, 0},
         1,
         {0, 0},
         {60, 80},
         {-40, 30}},
        {"reversed",
         SVGDOC_UNITS_USER_SPACE_ON_USE,
         {200, 0, 100, 0},
         {1, 0, 0, 1, 0, 0},
         1,
         {200, 0},
         {100, 0},
         {200, 50}},
        // Bounding-box units: fractions of the rect from (20, 10) to (220, 60).
        {"bounding box",
         SVGDOC_UNITS_OBJECT_BOUNDING_BOX,
         {0, 0, 1, 0},
         {1, 0, 0, 1, 0, 0},
         1,
         {20, 10},
         {220, 10},
         {20, 60}},
        {"bounding box diagonal",
         SVGDOC_UNITS_OBJECT_BOUNDING_BOX,
         {0, 0, 1, 1},
         {1, 0, 0, 1, 0, 0},
         1,
         {20, 10},
         {220, 60},
         {120, 10}},
        // The transform's translation is scaled with the drawing.
        {"transformed, scale 2",
         SVGDOC_UNITS_USER_SPACE_ON_USE,
         {10, 20, 110, 20},
         {1, 0, 0, 1, 5, 7},
         2,
         {30, 54},
         {230, 54},
         {30, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GradientRecord g(SVGDOC_GRADIENT_LINEAR, c.units);
        g.geometry(c.geometry);
        g.g.transform = c.transform;
        g.add_stop(0, 0xff0000);
        g.add_stop(1, 0x0000ff);
        state->scale = c.scale;
        state->fill_paint = gradient_paint(&g.g);
        // Dividing by the scale keeps the drawn rectangle at (20, 10) to (220, 60) in output units
        // for every case. At scale 2 it is given as (10, 5), 100 by 25. The gradient itself is not
        // divided: its start (10, 20), moved by (5, 7), lands at 15 * 2 = 30 and 27 * 2 = 54.
        draw_rect(engine, 20 / c.scale, 10 / c.scale, 200 / c.scale, 50 / c.scale);
        const swfread::Shape &s = only_shape();
        EXPECT_EQ(s.version, 4);
        ASSERT_EQ(s.fills.size(), 1u);
        const swfread::FillStyle &f = s.fills[0];
        EXPECT_EQ(f.type, 0x10);
        EXPECT_NEAR(linear_param(f, c.start.x, c.start.y), 0, 1e-3);
        EXPECT_NEAR(linear_param(f, c.end.x, c.end.y), 1, 1e-3);
        EXPECT_NEAR(linear_param(f, (c.start.x + c.end.x) / 2, (c.start.y + c.end.y) / 2), 0.5,
                    1e-3);
        // Bounding-box units stretch x by 200 and y by 50, so a line across the gradient need not
        // stay at right angles to it; the extra point is compared in user space only. For the
        // diagonal (0, 0) to (60, 80), the point (-40, 30) gives -40 * 60 + 30 * 80 = 0, which is
        // level with the start.
        if (c.units == SVGDOC_UNITS_USER_SPACE_ON_USE) {
            EXPECT_NEAR(linear_param(f, c.across.x, c.across.y), 0, 1e-3);
        }
    }
}

TEST_F(ShapeTest, RadialGradientSquareLandsOnTheCircle) {
    struct Case {
        const char *name;
        svgdoc_units_t units;
        // The values are cx, cy, r, fx, fy.
        std::initializer_list<double> geometry;
        svgdoc_matrix_t transform;
        // Images of the square's centre and of its +x and +y edge midpoints.
        Point centre, along_x, along_y;
        // The distance from centre to focus as a share of the radius, at most 1: a focus at x 60
        // with centre 50 and radius 25 gives 10 / 25 = 0.4. SWF keeps the focus on the square's x
        // axis, so the square is turned towards it. In the "focus outside" case the x axis
        // therefore points up to (50, 25) and the y axis points right.
        double focal;
    } cases[] = {
        {"user space",
         SVGDOC_UNITS_USER_SPACE_ON_USE,
         {50, 50, 25, 50, 50},
         {1, 0, 0, 1, 0, 0},
         {50, 50},
         {75, 50},
         {50, 75},
         0},
        {"focal",
         SVGDOC_UNITS_USER_SPACE_ON_USE,
         {50, 50, 25, 60, 50},
         {1, 0, 0, 1, 0, 0},
         {50, 50},
         {75, 50},
         {50, 75},
         0.4},
        // A focus outside the circle moves onto it, keeping its direction (here up).
        {"focus outside",
         SVGDOC_UNITS_USER_SPACE_ON_USE,
         {50, 50, 25, 50, 0},
         {1, 0, 0, 1, 0, 0},
         {50, 50},
         {50, 25},
         {75, 50},
         1},
        // Bounding-box units on the rect from (20, 10) to (220, 60): an ellipse.
        {"bounding box",
         SVGDOC_UNITS_OBJECT_BOUNDING_BOX,
         {0.5, 0.5, 0.5, 0.5, 0.5},
         {1, 0, 0, 1, 0, 0},
         {120, 35},
         {220, 35},
         {120, 60},
         0},
        {"rotated",
         SVGDOC_UNITS_USER_SPACE_ON_USE,
         {0, 0, 10, 0, 0},
         {0, 1, -1, 0, 100, 0},
         {100, 0},
         {100, 10},
         {90, 0},
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GradientRecord g(SVGDOC_GRADIENT_RADIAL, c.units);
        g.geometry(c.geometry);
        g.g.transform = c.transform;
        g.add_stop(0, 0xff0000);
        g.add_stop(1, 0x0000ff);
        state->fill_paint = gradient_paint(&g.g);
        draw_rect(engine, 20, 10, 200, 50);
        const swfread::Shape &s = only_shape();
        ASSERT_EQ(s.fills.size(), 1u);
        const swfread::FillStyle &f = s.fills[0];
        // Radial gradients are written as the focal type even when the focus is at the centre; the
        // focal point is then 0.
        EXPECT_EQ(f.type, 0x13);
        expect_near(map(f, 0, 0), c.centre.x, c.centre.y);
        // 16384 on one axis is the middle of the square's side, which must fall on the circle. In
        // the bounding-box case radius 0.5 becomes 100 across and 25 down, so the sides land at
        // (220, 35) and (120, 60).
        expect_near(map(f, 16384, 0), c.along_x.x, c.along_x.y);
        expect_near(map(f, 0, 16384), c.along_y.x, c.along_y.y);
        EXPECT_TRUE(f.gradient.focal);
        // The focal point is stored in steps of 1/256.
        EXPECT_NEAR(f.gradient.focal_point(), c.focal, 1.0 / 256);
    }
}

TEST_F(ShapeTest, BoundingBoxGradientUsesTheBoxWithControlPoints) {
    // The box of the outline with its control points is what the gradient spans.
    GradientRecord g(SVGDOC_GRADIENT_LINEAR, SVGDOC_UNITS_OBJECT_BOUNDING_BOX);
    g.geometry({0, 0, 1, 0});
    g.add_stop(0, 0);
    g.add_stop(1, 0xffffff);
    state->fill_paint = gradient_paint(&g.g);
    PathList path("M 0 0 C 0 -50 100 -50 100 0 Z");
    ASSERT_EQ(pel_render_path(engine, path.head()), 0);
    const swfread::FillStyle &f = only_shape().fills.at(0);
    // The gradient runs along x, so only x decides the parameter: 0 at the left of the box and 1
    // at x 100, whatever y is.
    EXPECT_NEAR(linear_param(f, 0, 0), 0, 1e-3);
    EXPECT_NEAR(linear_param(f, 100, -50), 1, 1e-3);
}

TEST_F(ShapeTest, CircleGradientFitsTheCircle) {
    GradientRecord g(SVGDOC_GRADIENT_RADIAL, SVGDOC_UNITS_OBJECT_BOUNDING_BOX);
    g.geometry({0.5, 0.5, 0.5, 0.5, 0.5});
    g.add_stop(0, 0);
    g.add_stop(1, 0xffffff);
    state->fill_paint = gradient_paint(&g.g);
    state->stroke_paint = color_paint(0);
    state->stroke_width = px(10); // the stroke must not widen the gradient's box
    svgdoc_length_t cx = px(100), cy = px(80), r = px(40);
    ASSERT_EQ(pel_render_circle(engine, &cx, &cy, &r), 0);
    const swfread::FillStyle &f = only_shape().fills.at(0);
    expect_near(map(f, 0, 0), 100, 80);
    // The circle's box is 60 to 140 by 40 to 120. If half of the 10 wide stroke were added to it,
    // this point would land at 145.
    expect_near(map(f, 16384, 0), 140, 80);
    expect_near(map(f, 0, -16384), 100, 40);
}

TEST_F(ShapeTest, GradientSpreadStopsAndAlphas) {
    GradientRecord g(SVGDOC_GRADIENT_LINEAR);
    g.geometry({0, 0, 10, 0});
    // Twenty stops go in but only the first 15 are written. The factor i on 0x010203 gives each
    // stop its own colour without carrying between channels: stop 5 is (5, 10, 15).
    for (int i = 0; i < 20; ++i)
        g.add_stop(i / 19.0, 0x010203 * i, i == 1 ? 0.5 : 1.0);
    // Offsets outside 0 to 1 are clamped. Stop 0 at -0.2 gets ratio 0, and stop 14, the last one
    // written, gets 255 from 1.5.
    g.stops[0].offset = -0.2;
    g.stops[14].offset = 1.5;
    const struct {
        svgdoc_spread_t spread;
        unsigned mode;
    } spreads[] = {{SVGDOC_SPREAD_PAD, 0}, {SVGDOC_SPREAD_REPEAT, 2}, {SVGDOC_SPREAD_REFLECT, 1}};
    for (const auto &sp : spreads) {
        SCOPED_TRACE(sp.spread);
        TearDown();
        SetUp();
        // The record outlives the restarts of the fixture and only its spread changes, but the
        // paint has to be set again on each new state.
        g.g.spread = sp.spread;
        state->fill_paint = gradient_paint(&g.g);
        state->fill_opacity = 0.5; // plays no part in a gradient
        draw_rect(engine, 0, 0, 10, 10);
        const swfread::FillStyle &f = only_shape().fills.at(0);
        EXPECT_EQ(f.gradient.spread, sp.mode);
        EXPECT_EQ(f.gradient.interpolation, 0u);
        const auto &r = f.gradient.records;
        ASSERT_EQ(r.size(), 15u);
        EXPECT_EQ(r[0].ratio, 0);
        EXPECT_EQ(r[14].ratio, 255);
        EXPECT_EQ(r[5].color, (swfread::Rgba{5, 10, 15, 255}));
        // Alpha is cut, not rounded: 0.5 * 255 = 127.5 becomes 127. The state's fill opacity of
        // 0.5 would have halved it again.
        EXPECT_EQ(r[1].color.a, 127);
    }
}

// A gradient without stops paints nothing, and one stop paints its own colour. With more stops,
// coincident end points, a zero radius or a box without height give the colour of the last stop,
// whose alpha of 0.25 * 255 = 63.75 is stored as 63. The flat box is enough by itself: in that
// case the gradient's points are 10 units apart.
TEST_F(ShapeTest, GradientsThatBecomeSolid) {
    struct Case {
        const char *name;
        svgdoc_gradient_kind_t kind;
        std::initializer_list<double> geometry;
        // Stops are added in order up to this count, so 3 makes 0x070809 at a quarter opacity the
        // last one.
        int stops;
        bool flat_box;
        int fills;           // 0: no fill at all
        swfread::Rgba color; // of the solid fill
    } cases[] = {
        {"no stops", SVGDOC_GRADIENT_LINEAR, {0, 0, 10, 0}, 0, false, 0, {}},
        {"one stop", SVGDOC_GRADIENT_LINEAR, {0, 0, 10, 0}, 1, false, 1, {1, 2, 3, 255}},
        {"coincident points", SVGDOC_GRADIENT_LINEAR, {5, 5, 5, 5}, 3, false, 1, {7, 8, 9, 63}},
        {"zero radius", SVGDOC_GRADIENT_RADIAL, {5, 5, 0, 5, 5}, 3, false, 1, {7, 8, 9, 63}},
        {"flat box", SVGDOC_GRADIENT_LINEAR, {0, 0, 10, 0}, 3, true, 1, {7, 8, 9, 63}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GradientRecord g(c.kind);
        g.geometry(c.geometry);
        if (c.stops >= 1) g.add_stop(0, 0x010203);
        if (c.stops >= 2) g.add_stop(0.5, 0x040506);
        if (c.stops >= 3) g.add_stop(1, 0x070809, 0.25);
        state->opacity = 1;
        state->fill_paint = gradient_paint(&g.g);
        state->stroke_paint = gradient_paint(&g.g);
        if (c.flat_box) {
            // A horizontal line: its box has no height, and a line's stroke takes the paint.
            svgdoc_length_t a = px(0), b = px(5), x2 = px(50), y2 = px(5);
            ASSERT_EQ(pel_render_line(engine, &a, &b, &x2, &y2), 0);
            const swfread::Shape &s = only_shape();
            ASSERT_EQ(s.lines.size(), 1u);
            ASSERT_TRUE(s.lines[0].fill.has_value());
            EXPECT_EQ(s.lines[0].fill->type, 0);
            EXPECT_EQ(s.lines[0].fill->color, c.color);
            // A line has no fill to inspect, so the checks on s.fills below do not apply.
            continue;
        }
        draw_rect(engine, 0, 0, 10, 10);
        const swfread::Shape &s = only_shape();
        if (c.fills == 0) {
            EXPECT_TRUE(s.fills.empty());
            // Fill numbers start at 1, and 0 on an edge means that it has no fill.
            for (const auto &e : swfread::outline(s))
                EXPECT_EQ(e.fill0, 0u);
            // The stroke falls back to a transparent line.
            ASSERT_EQ(s.lines.size(), 1u);
            EXPECT_FALSE(s.lines[0].fill.has_value());
            EXPECT_EQ(s.lines[0].color.a, 0);
            continue;
        }
        ASSERT_EQ(s.fills.size(), 1u);
        EXPECT_EQ(s.fills[0].type, 0);
        EXPECT_EQ(s.fills[0].color, c.color);
    }
}

TEST_F(ShapeTest, GradientStrokeIsAFilledLine) {
    GradientRecord g(SVGDOC_GRADIENT_LINEAR);
    g.geometry({0, 0, 10, 0});
    g.add_stop(0, 0xff0000);
    g.add_stop(1, 0x00ff00);
    state->fill_paint = no_paint();
    state->stroke_paint = gradient_paint(&g.g);
    state->stroke_width = px(4);
    draw_rect(engine, 0, 0, 10, 10);
    const swfread::Shape &s = only_shape();
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_TRUE(s.lines[0].has_fill);
    ASSERT_TRUE(s.lines[0].fill.has_value());
    EXPECT_EQ(s.lines[0].fill->type, 0x10);
    // A width of 4 user units is 80 twips.
    EXPECT_EQ(s.lines[0].width, 80);
    // The gradient keeps to its own points, x 0 to 10, although the stroke is wider than the
    // outline and reaches 2 units past it on each side.
    EXPECT_NEAR(linear_param(*s.lines[0].fill, 0, 5), 0, 1e-3);
    EXPECT_NEAR(linear_param(*s.lines[0].fill, 10, 0), 1, 1e-3);
}

TEST_F(ShapeTest, GradientStrokeSurvivesInvisibleClosingEdges) {
    GradientRecord g(SVGDOC_GRADIENT_LINEAR);
    g.geometry({0, 0, 10, 0});
    g.add_stop(0, 0xff0000);
    g.add_stop(1, 0x00ff00);
    state->fill_paint = color_paint(0x0000ff);
    state->stroke_paint = gradient_paint(&g.g);
    // Three open subpaths of two lines each. The fill closes every one with an edge that must not
    // show, so the style has to switch from the gradient to the transparent line and back again.
    PathList path("M 0 0 L 10 0 L 10 10 M 20 20 L 30 20 L 30 30 M 40 40 L 50 40 L 50 50");
    ASSERT_EQ(pel_render_path(engine, path.head()), 0);
    const swfread::Shape &s = only_shape();
    // One gradient line and one transparent closing line, however many subpaths.
    ASSERT_EQ(s.lines.size(), 2u);
    auto edges = swfread::outline(s);
    // Each subpath gives two drawn edges and then its closing edge, so indexes 2, 5 and 8 are the
    // closing ones.
    ASSERT_EQ(edges.size(), 9u);
    for (size_t i = 0; i < edges.size(); ++i) {
        // Line numbers start at 1. An edge without a line style would wrap to a huge index here,
        // and at() would throw.
        const swfread::LineStyle &l = s.lines.at(edges[i].line - 1);
        EXPECT_EQ(l.has_fill, i % 3 != 2) << "edge " << i;
    }
}

TEST_F(ShapeTest, ShapesOfOneGradientKeepTheirOwnStopsSpreadFocalAndPlace) {
    // One record drawn again and again in one movie, with the state or the record changed
    // in between: each fill must show what was in force when it was drawn.
    GradientRecord g(SVGDOC_GRADIENT_LINEAR);
    g.geometry({0, 0, 10, 0});
    g.add_stop(0, 0xff0000);
    g.add_stop(1, 0x0000ff, 0.8);
    state->fill_paint = gradient_paint(&g.g);
    draw_rect(engine, 0, 0, 10, 10);
    draw_rect(engine, 20, 0, 10, 10); // same stops, another box
    // The state's general opacity multiplies the alpha of every stop, unlike fill_opacity, which
    // gradients ignore. The expected alphas are 0.5 * 255, cut to 127, and 0.8 * 0.5 * 255 = 102.
    state->opacity = 0.5;
    draw_rect(engine, 0, 0, 10, 10);
    state->opacity = 1;
    g.g.spread = SVGDOC_SPREAD_REPEAT;
    draw_rect(engine, 0, 0, 10, 10);
    g.g.spread = SVGDOC_SPREAD_PAD;
    // Only the colour is replaced and the stop keeps its opacity of 0.8, hence the alpha of 204 on
    // green. Later drawings build on this: the next one stays green and moves the offset only.
    g.stops[1].color = {0, 0x00ff00};
    draw_rect(engine, 0, 0, 10, 10);
    g.stops[1].offset = 0.5;
    draw_rect(engine, 0, 0, 10, 10);
    GradientRecord r(SVGDOC_GRADIENT_RADIAL);
    r.add_stop(0, 0xff0000);
    r.add_stop(1, 0x0000ff);
    state->fill_paint = gradient_paint(&r.g);
    // With centre 50 and radius 25, the two focus positions give focal points 0 and 0.4 under the
    // same stops.
    for (double fx : {50.0, 60.0}) {
        r.geometry({50, 50, 25, fx, 50});
        draw_rect(engine, 25, 25, 50, 50);
    }

    finish();
    // Shapes come back in drawing order, so index i below is the drawing number counted from 0. A
    // new drawing added in the middle shifts the later indexes.
    const auto all = shapes();
    ASSERT_EQ(all.size(), 8u);
    // The return type is written out because plain auto would return a copy of the style.
    auto fill = [&](int i) -> const swfread::FillStyle & { return all[i]->fills.at(0); };
    const swfread::Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 204}, green{0, 255, 0, 204};
    for (int i : {0, 1}) {
        ASSERT_EQ(fill(i).gradient.records.size(), 2u);
        EXPECT_EQ(fill(i).gradient.records[0].color, red);
        EXPECT_EQ(fill(i).gradient.records[1].color, blue);
        EXPECT_EQ(fill(i).gradient.spread, 0u);
    }
    // Each box gets its own matrix, with the gradient in place whatever the box.
    for (int i : {0, 1}) {
        EXPECT_NEAR(linear_param(fill(i), 0, 5), 0, 1e-3);
        EXPECT_NEAR(linear_param(fill(i), 10, 5), 1, 1e-3);
    }
    EXPECT_EQ(fill(2).gradient.records.at(0).color.a, 127);
    EXPECT_EQ(fill(2).gradient.records.at(1).color.a, 102);
    EXPECT_EQ(fill(3).gradient.spread, 2u);
    EXPECT_EQ(fill(3).gradient.records.at(1).color, blue);
    EXPECT_EQ(fill(4).gradient.spread, 0u);
    EXPECT_EQ(fill(4).gradient.records.at(1).color, green);
    EXPECT_EQ(fill(4).gradient.records.at(1).ratio, 255);
    // Ratios are rounded where alphas are cut: 0.5 * 255 = 127.5 becomes 128.
    EXPECT_EQ(fill(5).gradient.records.at(1).ratio, 128);
    EXPECT_NEAR(fill(6).gradient.focal_point(), 0, 1.0 / 256);
    EXPECT_NEAR(fill(7).gradient.focal_point(), 0.4, 1.0 / 256);
}

TEST_F(ShapeTest, BoundingBoxGradientsDrawnAgainFollowWhatChanged) {
    // A gradient in bounding-box units drawn again and again, with one thing that places it
    // changed in between (the box, its geometry, its transform, the font size its em lengths
    // take, its kind): each fill must run where that drawing puts it.
    GradientRecord g(SVGDOC_GRADIENT_LINEAR, SVGDOC_UNITS_OBJECT_BOUNDING_BOX);
    g.add_stop(0, 0xff0000);
    g.add_stop(1, 0x0000ff);
    state->fill_paint = gradient_paint(&g.g);
    const svgdoc_length_t em2{2, SVGDOC_LENGTH_UNIT_EM, SVGDOC_ORIENTATION_HORIZONTAL};
    struct Draw {
        const char *name;
        // A plain function pointer accepts only lambdas without captures, so the record, the state
        // and the em length are passed in.
        void (*change)(GradientRecord &, pel_gstate_t *, const svgdoc_length_t &);
        // The corner and the size of the rectangle, as x, y and width, height.
        Point box_at, box_size;
        Point start, end; // where the colour parameter is 0 and 1
    } draws[] = {
        {"along x",
         [](GradientRecord &r, pel_gstate_t *, const svgdoc_length_t &) {
             r.geometry({0, 0, 1, 0});
         },
         {20, 10},
         {200, 50},
         {20, 10},
         {220, 10}},
        {"another box",
         [](GradientRecord &, pel_gstate_t *, const svgdoc_length_t &) {},
         {0, 0},
         {100, 100},
         {0, 0},
         {100, 0}},
        {"along y",
         [](GradientRecord &r, pel_gstate_t *, const svgdoc_length_t &) {
             r.geometry({0, 0, 0, 1});
         },
         {20, 10},
         {200, 50},
         {20, 10},
         {20, 60}},
        {"moved",
         [](GradientRecord &r, pel_gstate_t *, const svgdoc_length_t &) {
             r.geometry({0, 0, 1, 0});
             // The translation is in box units: 0.5 of a width of 200 moves the gradient right by
             // 100, so it runs from 120 to 320.
             r.g.transform = {1, 0, 0, 1, 0.5, 0};
         },
         {20, 10},
         {200, 50},
         {120, 10},
         {320, 10}},
        {"em at font size 0.5",
         [](GradientRecord &r, pel_gstate_t *s, const svgdoc_length_t &em) {
             r.g.transform = {1, 0, 0, 1, 0, 0};
             // Index 2 is x2. At font size 0.5, 2 em is 1, the full width of the box; at 0.25 it
             // is 0.5, so the gradient then ends at 20 + 100 = 120.
             r.g.geometry[2] = em;
             s->font_size = {0.5, 0.5};
         },
         {20, 10},
         {200, 50},
         {20, 10},
         {220, 10}},
        {"em at font size 0.25",
         [](GradientRecord &, pel_gstate_t *s, const svgdoc_length_t &) {
             s->font_size = {0.25, 0.25};
         },
         {20, 10},
         {200, 50},
         {20, 10},
         {120, 10}},
    };
    for (const Draw &d : draws) {
        // Changes add up from one entry to the next, since the record and the state are not reset.
        // An entry with an empty change draws with what the entries before it left, so their order
        // matters.
        d.change(g, state, em2);
        draw_rect(engine, d.box_at.x, d.box_at.y, d.box_size.x, d.box_size.y);
    }
    // The same numbers read as a radial gradient: centre (0, 0), radius 2 em.
    g.g.kind = SVGDOC_GRADIENT_RADIAL;
    // In a radial gradient index 2 is the radius. The font size is still 0.25, so 2 em is 0.5 of
    // the box, or 100 units along x.
    draw_rect(engine, 20, 10, 200, 50);

    finish();
    const auto all = shapes();
    ASSERT_EQ(all.size(), std::size(draws) + 1);
    for (std::size_t i = 0; i < std::size(draws); ++i) {
        SCOPED_TRACE(draws[i].name);
        const swfread::FillStyle &f = all[i]->fills.at(0);
        EXPECT_EQ(f.type, 0x10);
        EXPECT_NEAR(linear_param(f, draws[i].start.x, draws[i].start.y), 0, 1e-3);
        EXPECT_NEAR(linear_param(f, draws[i].end.x, draws[i].end.y), 1, 1e-3);
    }
    const swfread::FillStyle &radial = all.back()->fills.at(0);
    EXPECT_NE(radial.type, 0x10);
    // The square's centre on the box's corner, its edge half the box's width away.
    expect_near(map(radial, 0, 0), 20, 10);
    // Half of the box's width of 200 added to the corner at x 20 gives 120.
    expect_near(map(radial, 16384, 0), 120, 10);
}
