/*
 * Exercises the state the engine keeps per element and per opacity group: paints, cairo settings,
 * transforms and viewports. Each begin must be matched by its end in reverse order, because the
 * end brings back what was in force before. Most tests draw a square inside such a nesting and
 * probe pixels just inside and outside the place it should take. Others read the settings straight
 * from the cairo context, or measure a length.
 */
#include "raster_fixture.h"

using namespace rfix;

using RasterState = Canvas;

namespace {
const uint32_t blue = argb(255, 0, 0, 255);
}

TEST_F(RasterState, StateFieldsAndContextSettingsEndWithTheirElement) {
    begin(color_paint(0x0000ff));
    ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
    svgdoc_paint_t red = color_paint(0xff0000);
    ASSERT_EQ(ops->set_fill_paint(closure, &red), 0);
    ASSERT_EQ(ops->set_fill_rule(closure, SVGDOC_FILL_RULE_EVENODD), 0);
    svgdoc_matrix_t shift{1, 0, 0, 1, 50, 0};
    ASSERT_EQ(ops->transform(closure, &shift), 0);
    ASSERT_EQ(rect(0, 0, 10, 10), 0);
    ASSERT_EQ(ops->end_element(closure), 0);
    // Back in the outer element: blue again, no shift, the winding rule again.
    EXPECT_EQ(cairo_get_fill_rule(cr), CAIRO_FILL_RULE_WINDING);
    ASSERT_EQ(rect(0, 0, 10, 10), 0);
    end();
    EXPECT_EQ(pixel(55, 5), argb(255, 255, 0, 0));
    EXPECT_EQ(pixel(5, 5), blue);
}

TEST_F(RasterState, OutOfRangeEnumerationsKeepTheContextSetting) {
    // None of the three is cairo's default (winding, butt, miter), so a bad value that fell back
    // to the default would show.
    ASSERT_EQ(ops->set_fill_rule(closure, SVGDOC_FILL_RULE_EVENODD), 0);
    ASSERT_EQ(ops->set_stroke_line_cap(closure, SVGDOC_LINE_CAP_ROUND), 0);
    ASSERT_EQ(ops->set_stroke_line_join(closure, SVGDOC_LINE_JOIN_BEVEL), 0);
    for (int bad : {-1, 3, 100}) {
        EXPECT_EQ(ops->set_fill_rule(closure, bad), 0);
        EXPECT_EQ(ops->set_stroke_line_cap(closure, bad), 0);
        EXPECT_EQ(ops->set_stroke_line_join(closure, bad), 0);
    }
    // Tried on the fill rule alone, which has just two values, 0 and 1.
    EXPECT_EQ(ops->set_fill_rule(closure, 2), 0);
    EXPECT_EQ(cairo_get_fill_rule(cr), CAIRO_FILL_RULE_EVEN_ODD);
    EXPECT_EQ(cairo_get_line_cap(cr), CAIRO_LINE_CAP_ROUND);
    EXPECT_EQ(cairo_get_line_join(cr), CAIRO_LINE_JOIN_BEVEL);
}

TEST_F(RasterState, GroupOpacityComposesThroughASurface) {
    struct Case {
        double opacity;
        unsigned alpha; // of an opaque blue square drawn twice, overlapping, in the group
    } cases[] = {{1.0, 255}, {0.5, 128}, {0.0, 0}};
    // At opacity 0.5 the overlap at (40, 40) must match the single layer at (15, 15): 255 * 0.5,
    // about 128. Fading each square by itself would give 1 - 0.5 * 0.5 = 0.75 there, about 191.
    for (const Case &c : cases) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        // No save and restore here, so OVER has to be set back by hand, or the group would be
        // composed with CLEAR.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        ASSERT_EQ(ops->begin_group(closure, c.opacity, nullptr, nullptr), 0);
        begin(color_paint(0x0000ff));
        ASSERT_EQ(rect(10, 10, 40, 40), 0);
        ASSERT_EQ(rect(30, 30, 40, 40), 0); // overlap: a group is composed once, not twice
        end();
        ASSERT_EQ(ops->end_group(closure, c.opacity), 0);
        EXPECT_NEAR(alpha_of(pixel(40, 40)), c.alpha, 1) << c.opacity;
        EXPECT_NEAR(alpha_of(pixel(15, 15)), c.alpha, 1) << c.opacity;
    }
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
}

TEST_F(RasterState, GroupSurfaceHasTheViewportSize) {
    svgdoc_length_t zero = px(0), w = px(30.9, SVGDOC_ORIENTATION_HORIZONTAL),
                    h = px(100, SVGDOC_ORIENTATION_VERTICAL);
    ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
    ASSERT_EQ(ops->set_viewport(closure, &zero, &zero, &w, &h), 0);
    ASSERT_EQ(ops->begin_group(closure, 0.5, nullptr, nullptr), 0);
    begin(color_paint(0x0000ff));
    ASSERT_EQ(rect(0, 0, 100, 100), 0);
    end();
    ASSERT_EQ(ops->end_group(closure, 0.5), 0);
    end();
    // Column 29 is the last one on a surface 30 pixels wide.
    EXPECT_NEAR(alpha_of(pixel(29, 50)), 128, 1);
    EXPECT_EQ(pixel(31, 50), 0u); // truncated to 30 wide: the rest is lost
}

TEST_F(RasterState, GroupIsDrawnInTheSameDeviceSpace) {
    // The square belongs at 20 to 30 on the device. If the shift were applied again when the group
    // is composed, it would land at 40 to 50 and the probe at (25, 25) would find nothing.
    svgdoc_matrix_t shift{1, 0, 0, 1, 20, 20};
    ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
    ASSERT_EQ(ops->transform(closure, &shift), 0);
    ASSERT_EQ(ops->set_stroke_line_cap(closure, SVGDOC_LINE_CAP_SQUARE), 0);
    ASSERT_EQ(ops->begin_group(closure, 0.5, nullptr, nullptr), 0);
    // Settings were carried into the group's context.
    EXPECT_EQ(cairo_get_line_cap(static_cast<raster_engine_t *>(closure)->cr),
              CAIRO_LINE_CAP_SQUARE);
    begin(color_paint(0x0000ff));
    ASSERT_EQ(rect(0, 0, 10, 10), 0);
    end();
    ASSERT_EQ(ops->end_group(closure, 0.5), 0);
    end();
    EXPECT_NEAR(alpha_of(pixel(25, 25)), 128, 1);
    EXPECT_EQ(pixel(5, 5), 0u);
    // During the group the engine draws on a context of its own; end_group has to give the
    // caller's back.
    EXPECT_EQ(static_cast<raster_engine_t *>(closure)->cr, cr);
}

TEST_F(RasterState, ViewportAndViewBoxPlaceTheContent) {
    svgdoc_length_t x = px(10, SVGDOC_ORIENTATION_HORIZONTAL),
                    y = px(20, SVGDOC_ORIENTATION_VERTICAL),
                    w = px(80, SVGDOC_ORIENTATION_HORIZONTAL),
                    h = px(40, SVGDOC_ORIENTATION_VERTICAL);
    // 80 / 20 and 40 / 10 both give a scale of 4, so the 5 x 5 square covers x 10 to 30 and y 20
    // to 40, the viewport's offset included.
    svgdoc_view_box_t box{0, 0, 20, 10, SVGDOC_ALIGN_NONE, SVGDOC_MEET};
    ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
    ASSERT_EQ(ops->set_viewport(closure, &x, &y, &w, &h), 0);
    ASSERT_EQ(ops->apply_view_box(closure, &box, &w, &h), 0);
    begin(color_paint(0x0000ff));
    ASSERT_EQ(rect(0, 0, 5, 5), 0); // view-box units: 4 x 4 pixels each
    end();
    end();
    EXPECT_EQ(pixel(11, 21), blue);
    EXPECT_EQ(pixel(29, 39), blue);
    EXPECT_EQ(pixel(31, 41), 0u);
    EXPECT_EQ(pixel(9, 19), 0u);
}

TEST_F(RasterState, SingularTransformDrawsNothingAndSparesTheContext) {
    // Not invertible. Cairo answers such a matrix with an error that stays on the context, so the
    // engine must keep it away from cairo and skip the drawing instead.
    svgdoc_matrix_t collapse{0, 0, 0, 0, 0, 0};
    ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
    ASSERT_EQ(ops->transform(closure, &collapse), 0);
    begin(color_paint(0xff0000));
    ASSERT_EQ(rect(0, 0, 100, 100), 0);
    end();
    // Closes the collapsed element, which makes the space usable again for the sibling.
    end();
    // The sibling after it draws normally.
    begin(color_paint(0x0000ff));
    ASSERT_EQ(rect(0, 0, 10, 10), 0);
    end();
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(pixel(5, 5), blue);
    EXPECT_EQ(pixel(50, 50), 0u);
}

TEST_F(RasterState, ViewportSizeAfterCreationKeepsTheRootViewport) {
    ASSERT_EQ(raster_engine_set_viewport_size(engine, 10, 10), 0);
    svgdoc_length_t half = len(50, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_HORIZONTAL);
    svgdoc_length_t zero = px(0);
    double x = 0, y = 0;
    ASSERT_EQ(ops->measure_position(closure, &half, &zero, &x, &y), 0);
    // Half of a root viewport 450 wide; had the new size of 10 been taken up, this would be 5.
    EXPECT_DOUBLE_EQ(x, 225);
}
