/*
 * Checks gradient fills and strokes, and a pattern fill that has no content. The helper class
 * builds a gradient from black to blue, so the blue channel of a pixel tells its position along
 * the gradient: 0 at the start, 255 at the end. Expected values use the pixel's centre, half a
 * unit past its coordinate. The later tests pass geometry that cairo cannot invert or a tile that
 * cannot be drawn, and check that the context stays usable.
 */
#include "raster_fixture.h"

#include "svgdoc/refs.h"

#include <vector>

using namespace rfix;

namespace {

// Black to blue, so the blue channel reads the gradient's position.
class Gradient {
  public:
    // Turns the plain numbers into lengths: percentages of the box for bounding box units, pixels
    // for user space. The transform starts as the identity, and tests overwrite it through g.
    explicit Gradient(svgdoc_gradient_kind_t kind, std::vector<double> geometry,
                      svgdoc_units_t units = SVGDOC_UNITS_USER_SPACE_ON_USE,
                      svgdoc_spread_t spread = SVGDOC_SPREAD_PAD) {
        g = svgdoc_gradient_t{};
        g.kind = kind;
        const bool bbox = units == SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
        for (size_t i = 0; i < geometry.size(); ++i) {
            const auto o =
                (i % 2 == 0) ? SVGDOC_ORIENTATION_HORIZONTAL : SVGDOC_ORIENTATION_VERTICAL;
            g.geometry[i] =
                bbox ? len(geometry[i], SVGDOC_LENGTH_UNIT_PERCENT, o) : px(geometry[i], o);
        }
        g.units = units;
        g.spread = spread;
        g.transform = svgdoc_matrix_t{1, 0, 0, 1, 0, 0};
        stops = {{svgdoc_color_t{0, 0x000000}, 0, 1}, {svgdoc_color_t{0, 0x0000ff}, 1, 1}};
        // The gradient points into the vector's storage. The stops must not be reallocated
        // afterwards, and a copy of this object would still point to the stops of the first one.
        // Changing a stop in place is fine.
        g.stops = stops.data();
        g.stop_count = g.stop_capacity = static_cast<int>(stops.size());
    }
    svgdoc_gradient_t g;
    std::vector<svgdoc_gradient_stop_t> stops;
};

} // namespace

using RasterGradient = Canvas;

TEST_F(RasterGradient, LinearSpreadsBeyondTheVector) {
    struct Case {
        svgdoc_spread_t spread;
        unsigned at_75, at_60; // blue at x 75 and 60 for a vector from 0 to 50
    } cases[] = {
        {SVGDOC_SPREAD_PAD, 255, 255},
        {SVGDOC_SPREAD_REPEAT, 130, 54},
        {SVGDOC_SPREAD_REFLECT, 125, 201},
    };
    for (const Case &c : cases) {
        // Built anew for each case and alive until the drawing is done, since the paint holds just
        // its address.
        Gradient gr(SVGDOC_GRADIENT_LINEAR, {0, 0, 50, 0}, SVGDOC_UNITS_USER_SPACE_ON_USE,
                    c.spread);
        begin(gradient_paint(&gr.g));
        ASSERT_EQ(rect(0, 0, 100, 100), 0);
        end();
        // Pixel centre 25.5 of 50 is 0.51, and 0.51 x 255 = 130. This point lies inside the
        // vector, so the spread makes no difference.
        EXPECT_NEAR(blue_of(pixel(25, 50)), 130, 3) << c.spread;
        EXPECT_NEAR(blue_of(pixel(75, 50)), c.at_75, 3) << c.spread;
        // At 60.5 the position is 1.21. Repeat keeps 0.21, which gives 54; reflect runs back to
        // 0.79, which gives 201; pad stays at 255. At 75.5 the same steps give 0.51 and 0.49, so
        // 130 and 125.
        EXPECT_NEAR(blue_of(pixel(60, 50)), c.at_60, 3) << c.spread;
        EXPECT_EQ(alpha_of(pixel(60, 50)), 255u) << c.spread;
    }
}

TEST_F(RasterGradient, RadialRunsFromTheFocusOutward) {
    // Centre (50, 50), radius 40, and the focus at the centre.
    Gradient gr(SVGDOC_GRADIENT_RADIAL, {50, 50, 40, 50, 50});
    begin(gradient_paint(&gr.g));
    ASSERT_EQ(rect(0, 0, 100, 100), 0);
    end();
    EXPECT_LT(blue_of(pixel(50, 50)), 10u);
    // About 20.5 of the radius 40 is just over half way. The corner pixel below is some 64 away,
    // outside the circle, and takes the last colour.
    EXPECT_NEAR(blue_of(pixel(70, 50)), 128, 6);
    EXPECT_NEAR(blue_of(pixel(50, 70)), 128, 6);
    EXPECT_EQ(blue_of(pixel(95, 95)), 255u);
}

TEST_F(RasterGradient, BoundingBoxTransformActsInBoxUnits) {
    // Left to right in the box, turned by 90 degrees: top to bottom over a 100 by 10 box.
    Gradient gr(SVGDOC_GRADIENT_LINEAR, {0, 0, 100, 0}, SVGDOC_UNITS_OBJECT_BOUNDING_BOX);
    // Maps (1, 0) to (0, 1), so the gradient's x axis points down the box.
    gr.g.transform = svgdoc_matrix_t{0, 1, -1, 0, 0, 0};
    begin(gradient_paint(&gr.g));
    ASSERT_EQ(rect(0, 40, 100, 10), 0);
    end();
    // The box spans y 40 to 50. Row 40 has its centre at 0.05 of that, about 13, and row 49 at
    // 0.95, about 242.
    EXPECT_LT(blue_of(pixel(10, 40)), 20u);
    EXPECT_GT(blue_of(pixel(10, 49)), 230u);
    EXPECT_EQ(pixel(10, 45), pixel(90, 45)); // no change across
}

TEST_F(RasterGradient, BoundingBoxOfAStrokeIncludesItsWidth) {
    Gradient gr(SVGDOC_GRADIENT_LINEAR, {0, 0, 100, 0}, SVGDOC_UNITS_OBJECT_BOUNDING_BOX);
    begin(no_paint(), gradient_paint(&gr.g));
    ASSERT_EQ(stroke_width(20), 0);
    ASSERT_EQ(rect(20, 20, 60, 60), 0); // stroke extents 10 .. 90
    end();
    // x 15 lies 5.5 into the 80-wide stroke box; by the fill box it would be padded to 0.
    EXPECT_NEAR(blue_of(pixel(15, 50)), 17, 4);
    // 40.5 of 80 gives about 129: the middle of the box has the same colour on the top edge as it
    // would anywhere in that column.
    EXPECT_NEAR(blue_of(pixel(50, 15)), 128, 4);
}

TEST_F(RasterGradient, HalfWidthOfTheBoxInBoundingBoxUnits) {
    // 50 percent of the 80-wide box ends the vector at x 40; everything to the right is padded
    // with the last colour.
    Gradient gr(SVGDOC_GRADIENT_LINEAR, {0, 0, 50, 0}, SVGDOC_UNITS_OBJECT_BOUNDING_BOX);
    begin(gradient_paint(&gr.g));
    ASSERT_EQ(rect(0, 0, 80, 10), 0);
    end();
    EXPECT_NEAR(blue_of(pixel(20, 5)), 130, 4); // 20.5 of 40
    EXPECT_EQ(blue_of(pixel(60, 5)), 255u);
}

TEST_F(RasterGradient, OpacityScalesStopsButFillOpacityDoesNot) {
    struct Case {
        double fill_opacity, opacity;
        unsigned alpha;
    } cases[] = {{0.5, 1, 255}, {1, 0.5, 128}};
    for (const Case &c : cases) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        Gradient gr(SVGDOC_GRADIENT_LINEAR, {0, 0, 100, 0});
        // Makes both stops blue, so the position no longer matters and just the alpha varies.
        gr.stops[0].color.rgb = 0x0000ff;
        begin(gradient_paint(&gr.g));
        ASSERT_EQ(ops->set_fill_opacity(closure, c.fill_opacity), 0);
        ASSERT_EQ(ops->set_opacity(closure, c.opacity), 0);
        ASSERT_EQ(rect(0, 0, 100, 100), 0);
        end();
        // Fill opacity of 0.5 leaves a gradient opaque, unlike a plain colour; element opacity of
        // 0.5 halves the alpha of its stops.
        EXPECT_NEAR(alpha_of(pixel(50, 50)), c.alpha, 1) << c.fill_opacity << " " << c.opacity;
    }
}

TEST_F(RasterGradient, UnusableGeometryPaintsTheLastStop) {
    struct Case {
        const char *what;
        svgdoc_gradient_kind_t kind;
        std::vector<double> geometry;
        svgdoc_matrix_t transform;
    } cases[] = {
        {"zero radius", SVGDOC_GRADIENT_RADIAL, {50, 50, 0, 50, 50}, {1, 0, 0, 1, 0, 0}},
        {"singular transform", SVGDOC_GRADIENT_LINEAR, {0, 0, 100, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        Gradient gr(c.kind, c.geometry);
        gr.g.transform = c.transform;
        begin(gradient_paint(&gr.g));
        ASSERT_EQ(rect(0, 0, 100, 100), 0);
        end();
        // A working gradient from 0 to 100 would give a blue of about 27 at x 10, so full blue
        // here can come only from the last stop.
        EXPECT_EQ(pixel(10, 10), argb(255, 0, 0, 255)) << c.what;
        EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << c.what;
    }
}

TEST_F(RasterGradient, CollapsedBoxLeavesDrawingGoingOn) {
    Gradient gr(SVGDOC_GRADIENT_LINEAR, {0, 0, 100, 0}, SVGDOC_UNITS_OBJECT_BOUNDING_BOX);
    begin(gradient_paint(&gr.g));
    PathList p; // no height: the box mapping has no inverse
    p.op(SVGDOC_PATH_OP_MOVE_TO, {10, 10}).op(SVGDOC_PATH_OP_LINE_TO, {90, 10});
    ASSERT_EQ(ops->render_path(closure, p.head()), 0);
    end();
    // Cairo errors last, so a failed gradient would also stop this second shape. Its red pixel
    // shows that drawing goes on.
    begin(color_paint(0xff0000));
    ASSERT_EQ(rect(0, 50, 10, 10), 0);
    end();
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(pixel(5, 55), argb(255, 255, 0, 0));
}

TEST_F(RasterGradient, PatternTileThatCannotDrawLeavesThePathForTheStroke) {
    // No element behind the handle: the tile stays empty, and the fill is transparent.
    svgdoc_element_handle_t handle{nullptr};
    svgdoc_pattern_ref_t pattern{};
    pattern.handle = &handle;
    pattern.width = px(10, SVGDOC_ORIENTATION_HORIZONTAL);
    pattern.height = px(10, SVGDOC_ORIENTATION_VERTICAL);
    svgdoc_paint_t fill{};
    fill.kind = SVGDOC_PAINT_PATTERN;
    fill.pattern = &pattern;
    // A side of 10 gives a tile of normal size with nothing in it; a side of 0 gives no tile at
    // all. Both have to leave the fill empty.
    for (double side : {10.0, 0.0}) {
        pattern.width.value = pattern.height.value = side;
        begin(fill, color_paint(0xff0000));
        ASSERT_EQ(stroke_width(4), 0);
        ASSERT_EQ(rect(20, 20, 60, 60), 0);
        end();
        EXPECT_EQ(pixel(50, 50), 0u) << side;
        // The stroke covers x 18 to 22. It needs the same path as the fill, so a fill that gives
        // up must not consume the path.
        EXPECT_EQ(pixel(20, 50), argb(255, 255, 0, 0)) << side;
        EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << side;
        // The engine must be back on the test's own context once the pattern has been dealt with,
        // or later shapes would be drawn elsewhere.
        EXPECT_EQ(static_cast<raster_engine_t *>(closure)->cr, cr) << side;
    }
}
