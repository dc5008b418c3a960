/*
 * Checks how lengths become user units by sending them through measure_position and
 * measure_font_size, which hand back numbers without drawing. Font size and viewport are set
 * first, since em, ex and percentages are resolved against that state.
 */
#include "raster_fixture.h"

#include <cmath>

using namespace rfix;

using RasterLength = Canvas;

// An inch is 90 units, so 72pt, 2.54cm and 6pc are 90 too. With a font size of 12, 2em is 24 and
// 2ex, at half an em each, is 12. A percentage without a direction uses the diagonal over the root
// of two: sqrt(50000) / sqrt(2) is about 158.11, half of it 79.06.
TEST_F(RasterLength, UnitsResolveToUserUnits) {
    struct Case {
        svgdoc_length_t length;
        double expected;
    } cases[] = {
        {len(1, SVGDOC_LENGTH_UNIT_IN), 90},
        {len(72, SVGDOC_LENGTH_UNIT_PT), 90},
        {len(2.54, SVGDOC_LENGTH_UNIT_CM), 90},
        {len(25.4, SVGDOC_LENGTH_UNIT_MM), 90},
        {len(6, SVGDOC_LENGTH_UNIT_PC), 90},
        {len(2, SVGDOC_LENGTH_UNIT_EM), 24},
        {len(2, SVGDOC_LENGTH_UNIT_EX), 12},
        {len(7, SVGDOC_LENGTH_UNIT_PX), 7},
        {len(50, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_HORIZONTAL), 100},
        {len(50, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_VERTICAL), 50},
        {len(50, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_OTHER),
         std::sqrt(200.0 * 200 + 100 * 100) * 0.5 / std::sqrt(2.0)},
    };
    svgdoc_length_t zero = px(0), w = px(200, SVGDOC_ORIENTATION_HORIZONTAL),
                    h = px(100, SVGDOC_ORIENTATION_VERTICAL);
    ASSERT_EQ(ops->set_font_size(closure, 12), 0);
    ASSERT_EQ(ops->set_viewport(closure, &zero, &zero, &w, &h), 0);
    for (const Case &c : cases) {
        double x = -1, y = -1;
        // Every length goes in as x, even the vertical one: its own orientation picks the base of
        // a percentage, not the argument it is passed as.
        ASSERT_EQ(ops->measure_position(closure, &c.length, &zero, &x, &y), 0);
        EXPECT_NEAR(x, c.expected, 1e-9) << c.length.unit << " " << c.length.orientation;
    }
}

TEST_F(RasterLength, PercentagesFollowTheViewBoxOnceApplied) {
    svgdoc_length_t zero = px(0), w = px(200, SVGDOC_ORIENTATION_HORIZONTAL),
                    h = px(100, SVGDOC_ORIENTATION_VERTICAL);
    svgdoc_view_box_t box{0, 0, 20, 10, SVGDOC_ALIGN_XMIDYMID, SVGDOC_MEET};
    ASSERT_EQ(ops->set_viewport(closure, &zero, &zero, &w, &h), 0);
    ASSERT_EQ(ops->apply_view_box(closure, &box, &w, &h), 0);
    svgdoc_length_t hx = len(50, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_HORIZONTAL);
    svgdoc_length_t other = len(50, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_OTHER);
    double x = 0, y = 0;
    ASSERT_EQ(ops->measure_position(closure, &hx, &other, &x, &y), 0);
    // Half of the view box's 20, not of the viewport's 200: the result is in view-box units.
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_NEAR(y, std::sqrt(500.0) * 0.5 / std::sqrt(2.0), 1e-9);
}

TEST_F(RasterLength, FontSizeMeasure) {
    struct Case {
        svgdoc_length_t size;
        double parent, expected;
    } cases[] = {
        {len(150, SVGDOC_LENGTH_UNIT_PERCENT), 10, 15},
        {len(2, SVGDOC_LENGTH_UNIT_EM), 10, 16}, // em of the state's size (8), not the parent's
        {len(1, SVGDOC_LENGTH_UNIT_IN), 10, 90},
        {px(11), 10, 11},
    };
    // Differs from the parent size of 10, so the results show which one was used: 150% gives 10 *
    // 1.5 = 15, while 2em gives 8 * 2 = 16.
    ASSERT_EQ(ops->set_font_size(closure, 8), 0);
    for (const Case &c : cases) {
        double out = -1;
        ASSERT_EQ(ops->measure_font_size(closure, "serif", c.parent, &c.size, &out), 0);
        EXPECT_DOUBLE_EQ(out, c.expected) << c.size.unit;
    }
}
