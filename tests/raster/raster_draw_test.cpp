/*
 * Checks how single shapes come out as pixels: fills, strokes, caps, joins, dashes, paths,
 * rectangles, ellipses and opacity. A test opens an element with its paints, sets further
 * properties, calls one or more render operations, closes the element and then probes chosen
 * pixels. Properties belong to the open element, so they are set after begin and before the shape.
 * Pixel (x, y) covers the unit square from x to x + 1 and y to y + 1, which is why probes sit just
 * inside or outside a computed edge. Tables of cases share one surface and clear it before each
 * case.
 */
#include "raster_fixture.h"

#include <cmath>
#include <numbers>

using namespace rfix;

using RasterDraw = Canvas;

namespace {
const uint32_t blue = argb(255, 0, 0, 255);
const uint32_t red = argb(255, 255, 0, 0);
} // namespace

TEST_F(RasterDraw, FillAndStrokePaintTheSamePath) {
    begin(color_paint(0x0000ff), color_paint(0xff0000));
    ASSERT_EQ(stroke_width(4), 0);
    // The outline runs from 20 to 60 and the 4-wide stroke covers 2 on each side, so the left band
    // is x 18 to 22. Probes 18 and 20 lie in the band, 23 just past it.
    ASSERT_EQ(rect(20, 20, 40, 40), 0);
    end();
    EXPECT_EQ(pixel(40, 40), blue);            // inside
    EXPECT_EQ(pixel(20, 40), red);             // on the outline
    EXPECT_EQ(pixel(18, 40), red);             // half the width outside
    EXPECT_EQ(pixel(23, 40), blue);            // past the inner half of the stroke
    EXPECT_EQ(pixel(10, 10), 0u);              // untouched
    EXPECT_FALSE(cairo_has_current_point(cr)); // the path is consumed
}

TEST_F(RasterDraw, NoPaintDrawsNothing) {
    begin(no_paint(), no_paint());
    ASSERT_EQ(rect(0, 0, 100, 100), 0);
    end();
    EXPECT_EQ(pixel(50, 50), 0u);
}

TEST_F(RasterDraw, LineCapsReachPastTheEndOnlyWhenNotButt) {
    struct Case {
        int cap;
        bool past_end;
    } cases[] = {{SVGDOC_LINE_CAP_BUTT, false},
                 {SVGDOC_LINE_CAP_ROUND, true},
                 {SVGDOC_LINE_CAP_SQUARE, true},
                 {7, false} /* ignored: stays butt */};
    for (const Case &c : cases) {
        // CLEAR wipes the surface to transparent so that the case before cannot satisfy this one's
        // probes. OVER must be put back before drawing, or the shape itself would erase instead of
        // paint.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        begin(no_paint(), color_paint(0xff0000));
        ASSERT_EQ(stroke_width(10), 0);
        ASSERT_EQ(ops->set_stroke_line_cap(closure, c.cap), 0);
        ASSERT_EQ(line(20, 50, 80, 50), 0);
        end();
        EXPECT_EQ(pixel(50, 50), red) << c.cap;
        // The line starts at x 20 and is 10 wide, so a round or square cap reaches back to x 15.
        // Pixel 16 is fully inside either cap: its farthest corner (16, 51) is about 4.1 from the
        // end point, under the radius of 5.
        EXPECT_EQ(pixel(16, 50) == red, c.past_end) << c.cap;
    }
}

TEST_F(RasterDraw, LineJoinsShapeTheOuterCorner) {
    // A right-angle corner at (50, 50); the miter tip reaches (55, 45), a bevel cuts it.
    struct Case {
        int join;
        bool tip_painted;
    } cases[] = {{SVGDOC_LINE_JOIN_MITER, true},
                 {SVGDOC_LINE_JOIN_BEVEL, false},
                 {SVGDOC_LINE_JOIN_ROUND, false}};
    for (const Case &c : cases) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        begin(no_paint(), color_paint(0xff0000));
        ASSERT_EQ(stroke_width(10), 0);
        ASSERT_EQ(ops->set_stroke_line_join(closure, c.join), 0);
        // The path turns from rightward to downward, which puts the outer side of the corner at
        // the top right.
        PathList p;
        p.op(SVGDOC_PATH_OP_MOVE_TO, {10, 50})
            .op(SVGDOC_PATH_OP_LINE_TO, {50, 50})
            .op(SVGDOC_PATH_OP_LINE_TO, {50, 90});
        ASSERT_EQ(ops->render_path(closure, p.head()), 0);
        end();
        // The pixel's corner nearest to the joint is (54, 46), about 5.7 from (50, 50). That is
        // beyond the radius of 5 of a round join and beyond the bevel's straight cut, so just the
        // miter paints it.
        EXPECT_EQ(pixel(54, 45) == red, c.tip_painted) << c.join;
    }
}

TEST_F(RasterDraw, FillRuleDecidesTheInnerSquare) {
    struct Case {
        int rule;
        bool inner_filled;
    } cases[] = {{SVGDOC_FILL_RULE_EVENODD, false}, {SVGDOC_FILL_RULE_NONZERO, true}, {5, true}};
    for (const Case &c : cases) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        begin(color_paint(0x0000ff));
        ASSERT_EQ(ops->set_fill_rule(closure, c.rule), 0);
        PathList p; // two squares wound the same way
        p.op(SVGDOC_PATH_OP_MOVE_TO, {10, 10})
            .op(SVGDOC_PATH_OP_LINE_TO, {90, 10})
            .op(SVGDOC_PATH_OP_LINE_TO, {90, 90})
            .op(SVGDOC_PATH_OP_LINE_TO, {10, 90})
            .op(SVGDOC_PATH_OP_CLOSE_PATH)
            .op(SVGDOC_PATH_OP_MOVE_TO, {30, 30})
            .op(SVGDOC_PATH_OP_LINE_TO, {70, 30})
            .op(SVGDOC_PATH_OP_LINE_TO, {70, 70})
            .op(SVGDOC_PATH_OP_LINE_TO, {30, 70})
            .op(SVGDOC_PATH_OP_CLOSE_PATH);
        ASSERT_EQ(ops->render_path(closure, p.head()), 0);
        end();
        EXPECT_EQ(pixel(20, 20), blue) << c.rule;
        // The inner square has winding number 2: even, so a hole under even-odd, but not zero, so
        // filled under nonzero. Pixel (20, 20) lies between the squares with winding number 1 and
        // is filled either way.
        EXPECT_EQ(pixel(50, 50) == blue, c.inner_filled) << c.rule;
    }
}

TEST_F(RasterDraw, RenderPathWithoutListDrawsNothing) {
    begin(color_paint(0x0000ff));
    // A null list counts as an empty path: the call succeeds and the element can still be closed.
    EXPECT_EQ(ops->render_path(closure, nullptr), 0);
    end();
    EXPECT_EQ(pixel(0, 0), 0u);
}

TEST_F(RasterDraw, QuadraticBecomesTheEquivalentCubic) {
    // The quadratic from (10, 90) over (50, 10) to (90, 90) peaks at y 50; so does its cubic.
    begin(no_paint(), color_paint(0xff0000));
    ASSERT_EQ(stroke_width(2), 0);
    PathList p;
    // The cubic's control points lie two thirds of the way from each end to (50, 10), at y 90 -
    // 2/3 x 80 = 36.67. The middle is then 0.25 x 90 + 0.75 x 36.67 = 50, the same as the
    // quadratic's.
    p.op(SVGDOC_PATH_OP_MOVE_TO, {10, 90}).op(SVGDOC_PATH_OP_QUADRATIC_CURVE_TO, {50, 10, 90, 90});
    ASSERT_EQ(ops->render_path(closure, p.head()), 0);
    end();
    // The 2-wide stroke covers y 49 to 51 at the peak, so row 50 is solid while rows 45 and 55
    // stay empty. Using (50, 10) for both control points of a cubic would lift the peak to y 30.
    EXPECT_EQ(alpha_of(pixel(50, 50)), 255u);
    EXPECT_EQ(pixel(50, 45), 0u);
    EXPECT_EQ(pixel(50, 55), 0u);
}

TEST_F(RasterDraw, ArcsFollowTheirCircleOrFallBackToLines) {
    struct Case {
        const char *what;
        std::vector<double> arc; // rx, ry, rotation, large, sweep, x, y from (20, 50)
        int probe_x, probe_y;
        bool painted;
    } cases[] = {
        // Half turn over the top of the circle centred at (50, 50), radius 30.
        {"upper half", {30, 30, 0, 0, 1, 80, 50}, 50, 20, true},
        {"not below", {30, 30, 0, 0, 1, 80, 50}, 50, 80, false},
        {"sweep 0 goes below", {30, 30, 0, 0, 0, 80, 50}, 50, 80, true},
        // Too small a radius is scaled up to reach the end point: still the half circle.
        {"scaled radius", {5, 5, 0, 0, 1, 80, 50}, 50, 20, true},
        // A zero radius is a straight line.
        {"zero radius", {0, 30, 0, 0, 1, 80, 50}, 50, 50, true},
        {"zero radius no bulge", {0, 30, 0, 0, 1, 80, 50}, 50, 20, false},
        // The end point is the start point: nothing at all.
        {"same point", {30, 30, 0, 1, 1, 20, 50}, 20, 50, false},
    };
    // Stroke width 3 covers 1.5 on each side of the arc. At the top of the radius 30 circle that
    // is y 18.5 to 21.5, at the bottom 78.5 to 81.5, so rows 20 and 80 are covered whole. In the
    // scaled case the chord is 60 long, which needs a radius of 30, so 5 grows by a factor of 6.
    for (const Case &c : cases) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        begin(no_paint(), color_paint(0xff0000));
        ASSERT_EQ(stroke_width(3), 0);
        // A butt cap adds nothing at the ends, so the probe at the shared start and end point sees
        // the arc alone.
        ASSERT_EQ(ops->set_stroke_line_cap(closure, SVGDOC_LINE_CAP_BUTT), 0);
        PathList p;
        std::vector<double> a = c.arc;
        p.op(SVGDOC_PATH_OP_MOVE_TO, {20, 50}).op(SVGDOC_PATH_OP_ARC_TO, a);
        ASSERT_EQ(ops->render_path(closure, p.head()), 0);
        end();
        EXPECT_EQ(pixel(c.probe_x, c.probe_y) == red, c.painted) << c.what;
    }
}

TEST_F(RasterDraw, FullCircleFromTwoArcsStaysOnTheRadius) {
    begin(no_paint(), color_paint(0xff0000));
    ASSERT_EQ(stroke_width(3), 0);
    PathList p;
    // One arc cannot draw a whole circle, because equal start and end points draw nothing. Two
    // half turns of radius 40 do it, out to (90, 50) and back.
    p.op(SVGDOC_PATH_OP_MOVE_TO, {10, 50})
        .op(SVGDOC_PATH_OP_ARC_TO, {40, 40, 0, 1, 1, 90, 50})
        .op(SVGDOC_PATH_OP_ARC_TO, {40, 40, 0, 1, 1, 10, 50});
    ASSERT_EQ(ops->render_path(closure, p.head()), 0);
    end();
    for (int deg = 0; deg < 360; deg += 15) {
        const double a = deg * std::numbers::pi / 180;
        // Rounding down gives the pixel that contains the point on the circle. Its corners are at
        // most 1.42 from that point, inside the stroke's reach of 1.5.
        const int x = static_cast<int>(std::floor(50 + 40 * std::cos(a)));
        const int y = static_cast<int>(std::floor(50 + 40 * std::sin(a)));
        EXPECT_GT(alpha_of(pixel(x, y)), 100u) << deg;
        // Probes a ring 5 further in to catch an arc that cuts the corner. Rounding to the nearest
        // pixel moves its far corner at most 1.5 per axis, so it stays within 35 + 2.13 of the
        // centre, short of the stroke's inner edge at 38.5.
        const int ix = static_cast<int>(std::lround(50 + 35 * std::cos(a)));
        const int iy = static_cast<int>(std::lround(50 + 35 * std::sin(a)));
        EXPECT_EQ(pixel(ix, iy), 0u) << deg;
    }
}

TEST_F(RasterDraw, CubicSegmentsAreDrawn) {
    begin(no_paint(), color_paint(0xff0000));
    ASSERT_EQ(stroke_width(2), 0);
    PathList p; // symmetric cubic: its middle lies at y 10 + 0.75 x 80 = 70
    p.op(SVGDOC_PATH_OP_MOVE_TO, {10, 10}).op(SVGDOC_PATH_OP_CURVE_TO, {10, 90, 90, 90, 90, 10});
    ASSERT_EQ(ops->render_path(closure, p.head()), 0);
    end();
    // The stroke covers y 69 to 71 at the middle, so row 70 is painted and row 60 is clear of it.
    EXPECT_GT(alpha_of(pixel(50, 70)), 200u);
    EXPECT_EQ(pixel(50, 60), 0u);
}

TEST_F(RasterDraw, RectangleCorners) {
    struct Case {
        const char *what;
        double w, h, rx, ry;
        bool corner_painted; // the pixel just inside the top-left corner
    } cases[] = {
        {"square corners", 60, 60, 0, 0, true},
        {"rounded", 60, 60, 15, 15, false},
        {"ry 0 keeps square corners", 60, 60, 15, 0, true},
        {"rx lowered to half the width", 8, 60, 10, 10, false},
    };
    for (const Case &c : cases) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        begin(color_paint(0x0000ff));
        ASSERT_EQ(rect(20, 20, c.w, c.h, c.rx, c.ry), 0);
        end();
        // The comparison is with solid blue, so a pixel that is just partly covered counts as not
        // painted. In the narrow case rx drops to 4 and the ellipse edge crosses pixel (21, 21):
        // its inner corner (22, 22) is inside, its outer corner (21, 21) is outside.
        EXPECT_EQ(pixel(21, 21) == blue, c.corner_painted) << c.what;
        // The column halfway across stays filled whatever the corners do: x 50 for width 60, x 24
        // for width 8.
        EXPECT_EQ(pixel(20 + int(c.w / 2), 40), blue) << c.what;
    }
}

TEST_F(RasterDraw, RxWithoutRyGivesSquareCorners) {
    // rx 5 and ry 0: every corner arc has a zero radius and becomes a straight corner.
    begin(color_paint(0x0000ff));
    ASSERT_EQ(rect(20, 20, 60, 60, 5, 0), 0);
    end();
    // These are the first and last pixels of the 20 to 80 square, the ones that rounding would
    // remove first.
    EXPECT_EQ(pixel(20, 20), blue);
    EXPECT_EQ(pixel(79, 79), blue);
}

TEST_F(RasterDraw, NarrowRectangleWithLargeRadiusIsAnEllipseCapsule) {
    // Width 8, rx 10: rx becomes 4, so the top is one half ellipse of radius 4 by 10.
    begin(color_paint(0x0000ff));
    ASSERT_EQ(rect(20, 20, 8, 60, 10, 10), 0);
    end();
    EXPECT_EQ(pixel(24, 50), blue);
    // The top left quarter ellipse is centred at (24, 30). The far corner (25, 21) of this pixel
    // gives 1/16 + 81/100 = 0.87, under 1 and so inside. For pixel (20, 21) even the nearest
    // corner (21, 22) gives 9/16 + 64/100 = 1.2, outside.
    EXPECT_EQ(pixel(24, 21), blue);
    EXPECT_EQ(pixel(20, 21), 0u);
}

TEST_F(RasterDraw, CirclesAndEllipses) {
    svgdoc_length_t cx = px(50), cy = px(50), r = px(20), rx = px(40), ry = px(10);
    begin(color_paint(0x0000ff));
    ASSERT_EQ(ops->render_circle(closure, &cx, &cy, &r), 0);
    end();
    // With radius 20 the circle's top is at y 30, so row 32 is inside and row 27 outside. Pixel
    // (65, 65) is 21.2 from the centre: a 40 by 40 square would cover it, the circle does not.
    EXPECT_EQ(pixel(50, 32), blue);
    EXPECT_EQ(pixel(50, 27), 0u);
    EXPECT_EQ(pixel(65, 65), 0u);

    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    begin(color_paint(0x0000ff), color_paint(0xff0000));
    ASSERT_EQ(stroke_width(4), 0);
    ASSERT_EQ(ops->render_ellipse(closure, &cx, &cy, &rx, &ry), 0);
    end();
    // The inner edge of the stroke is at x 88 and y 42 on the axes, so both of these probes see
    // the fill.
    EXPECT_EQ(pixel(85, 50), blue);
    EXPECT_EQ(pixel(50, 45), blue);
    // The stroke keeps its width all round: 2 outside both at the wide and the narrow end.
    EXPECT_GT(red_of(pixel(91, 50)), 200u);
    // The ellipse ends at y 40 and x 90, which puts the outer stroke edge at y 38 and x 92. Row 38
    // and column 91 are the last ones painted. A stroke made under a matrix that stretches a
    // circle into this ellipse would be wider at one end than at the other.
    EXPECT_GT(red_of(pixel(50, 38)), 200u);
    EXPECT_EQ(blue_of(pixel(50, 38)), 0u);
    EXPECT_EQ(pixel(50, 37), 0u);
    EXPECT_EQ(pixel(93, 50), 0u);
}

TEST_F(RasterDraw, ZeroRadiusShapesDrawNothingAndLeaveTheContextUsable) {
    svgdoc_length_t cx = px(50), cy = px(50), zero = px(0), r = px(10);
    begin(color_paint(0x0000ff), color_paint(0xff0000));
    // Scaling by zero would give cairo a matrix without an inverse and put the context into a
    // lasting error state. The status is therefore checked as well as the pixel, which would be
    // empty in either case.
    EXPECT_EQ(ops->render_circle(closure, &cx, &cy, &zero), 0);
    EXPECT_EQ(ops->render_ellipse(closure, &cx, &cy, &zero, &r), 0);
    EXPECT_EQ(ops->render_ellipse(closure, &cx, &cy, &r, &zero), 0);
    end();
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(pixel(50, 50), 0u);
}

TEST_F(RasterDraw, OpacitiesAndCurrentColor) {
    struct Case {
        const char *what;
        double fill_opacity, opacity;
        bool current_color;
        unsigned alpha;
    } cases[] = {
        {"opaque", 1, 1, false, 255},
        {"fill opacity", 0.5, 1, false, 128},
        {"element opacity", 1, 0.5, false, 128},
        {"both", 0.5, 0.5, false, 64},
        {"current colour", 1, 1, true, 255},
    };
    for (const Case &c : cases) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        svgdoc_paint_t fill = color_paint(0x0000ff);
        // The first field set to 1 selects the current colour. The stored rgb is black, so blue in
        // the result can come only from set_color.
        if (c.current_color) fill.color = svgdoc_color_t{1, 0};
        svgdoc_color_t current{0, 0x0000ff};
        ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
        ASSERT_EQ(ops->set_color(closure, &current), 0);
        ASSERT_EQ(ops->set_fill_paint(closure, &fill), 0);
        ASSERT_EQ(ops->set_fill_opacity(closure, c.fill_opacity), 0);
        ASSERT_EQ(ops->set_opacity(closure, c.opacity), 0);
        ASSERT_EQ(rect(0, 0, 10, 10), 0);
        end();
        const uint32_t p = pixel(5, 5);
        // Fill opacity and element opacity multiply: 0.5 x 0.5 x 255 = 63.75, close to 64. A
        // single half gives 127.5, hence the tolerance of 1.
        EXPECT_NEAR(alpha_of(p), c.alpha, 1) << c.what;
        EXPECT_NEAR(blue_of(p), c.alpha, 1) << c.what; // premultiplied
        EXPECT_EQ(red_of(p), 0u) << c.what;
    }
}

TEST_F(RasterDraw, DashesAndTheirRemoval) {
    const double dashes[] = {10, 10};
    // This outer element carries the dash array and stays open to the end of the drawing, so the
    // elements begun inside it inherit the dashes.
    ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
    ASSERT_EQ(ops->set_stroke_dash_array(closure, dashes, 2), 0);
    begin(no_paint(), color_paint(0xff0000));
    ASSERT_EQ(stroke_width(4), 0);
    ASSERT_EQ(line(0, 20, 100, 20), 0);
    // The offset shifts the pattern by half a dash.
    svgdoc_length_t offset = px(10);
    // Set between the two lines, so the offset acts on the second line and not on the one already
    // drawn.
    ASSERT_EQ(ops->set_stroke_dash_offset(closure, &offset), 0);
    ASSERT_EQ(line(0, 40, 100, 40), 0);
    end();
    begin(no_paint(), color_paint(0xff0000));
    ASSERT_EQ(stroke_width(4), 0);
    ASSERT_EQ(ops->set_stroke_dash_array(closure, nullptr, 0), 0); // "none" under a dashed parent
    ASSERT_EQ(line(0, 60, 100, 60), 0);
    end();
    // All zeros is drawn solid rather than breaking the context.
    const double zeros[] = {0, 0};
    begin(no_paint(), color_paint(0xff0000));
    ASSERT_EQ(stroke_width(4), 0);
    // Cairo itself rejects a dash array whose values are all zero and sets an error on the
    // context, so such an array must not reach it as it is.
    ASSERT_EQ(ops->set_stroke_dash_array(closure, zeros, 2), 0);
    ASSERT_EQ(line(0, 80, 100, 80), 0);
    end();
    // Closes the outer, dashed element; the end before it closed the one with the zero array.
    end();
    EXPECT_EQ(pixel(5, 20), red);
    EXPECT_EQ(pixel(15, 20), 0u);
    EXPECT_EQ(pixel(5, 40), 0u);
    EXPECT_EQ(pixel(15, 40), red);
    EXPECT_EQ(pixel(15, 60), red);
    EXPECT_EQ(pixel(15, 80), red);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
}

TEST_F(RasterDraw, ImageThatCannotBeLoadedFailsAndDrawsNothing) {
    svgdoc_view_box_t box{};
    svgdoc_length_t x = px(0), y = px(0), w = px(50), h = px(50);
    begin(color_paint(0x0000ff));
    EXPECT_NE(ops->render_image(closure, "missing.png", 0, &box, &x, &y, &w, &h), 0);
    // The failed image leaves the element open, and closing it must still succeed.
    end();
    EXPECT_EQ(pixel(10, 10), 0u);
}
