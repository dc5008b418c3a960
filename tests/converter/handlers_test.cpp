/*
 * Drives the drawing callbacks of the converter directly, in the order a document renderer would,
 * and inspects the state they leave on the engine. Groups and elements push a state that the
 * matching end call pops; viewports, view boxes, transforms and style setters change the state on
 * top, so they have to come after a begin call. Viewports and view boxes also choose a scale that
 * brings the drawing between the extent limits of the movie, and the matrix takes up the inverse
 * so that positions in the movie stay put. Tests may end with groups open, as the engine is
 * destroyed after each one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "converter/engine.h"
#include "converter/handlers.h"
#include "converter/movie.h"

namespace {

svgdoc_length_t px(double v, svgdoc_length_orientation_t o = SVGDOC_ORIENTATION_OTHER) {
    return {v, SVGDOC_LENGTH_UNIT_PX, o};
}

// The handlers read only the extent limits of the movie record.
struct HandlerFixture : ::testing::Test {
    pel_engine_t *engine = nullptr;
    pel_movie_t movie{};
    void SetUp() override {
        ASSERT_EQ(pel_engine_create(&engine), 1);
        movie.scale = 20.0f;
        // In pixels the limits are 3113 at most and 250 at least; the scales expected in the tests
        // below follow from these two numbers.
        movie.max_extent = 62260.0 / 20.0;
        movie.min_extent = 5000.0 / 20.0;
        // The engine holds a pointer to a member of the fixture. TearDown destroys the engine
        // while that member still exists.
        engine->movie = &movie;
    }
    void TearDown() override { pel_engine_destroy(&engine); }

    // Opens a group and gives it a viewport at the origin. The group stays open, so a caller that
    // wants another root viewport must end it first, after which the returned state must no longer
    // be used. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    pel_gstate_t *root_viewport(double w, double h) {
        EXPECT_EQ(pel_begin_group(engine, 1.0, nullptr, nullptr), 0);
        svgdoc_length_t x = px(0, SVGDOC_ORIENTATION_HORIZONTAL);
        svgdoc_length_t y = px(0, SVGDOC_ORIENTATION_VERTICAL);
        svgdoc_length_t lw = px(w, SVGDOC_ORIENTATION_HORIZONTAL);
        svgdoc_length_t lh = px(h, SVGDOC_ORIENTATION_VERTICAL);
        EXPECT_EQ(pel_set_viewport(engine, &x, &y, &lw, &lh), 0);
        return engine->state;
    }
};

} // namespace

// The larger side decides: 100 is raised to 250 by 2.5, and 10000 is lowered to 3113 by 0.3113.
// For 250 x 100 the scale stays 1 although the height is below the limit. An empty viewport must
// not lead to a division by zero.
TEST_F(HandlerFixture, ViewportRescalingTable) {
    struct Case {
        double w, h, scale;
    } cases[] = {
        {100, 100, 2.5},       // below the minimum extent: scaled up
        {10000, 5000, 0.3113}, // above the maximum: the larger side reaches 3113 exactly
        {1000, 800, 1.0},      // inside both limits
        {250, 100, 1.0},       // a side exactly at the limit
        {0, 0, 1.0},           // nothing to scale
    };
    for (const auto &c : cases) {
        pel_gstate_t *s = root_viewport(c.w, c.h);
        EXPECT_NEAR(s->scale, c.scale, 1e-12) << c.w << "x" << c.h;
        EXPECT_NEAR(s->viewport_width.scaled, c.w * c.scale, 1e-9);
        EXPECT_DOUBLE_EQ(s->viewport_width.unscaled, c.w);
        EXPECT_EQ(s->parent_scale, s->scale);
        EXPECT_EQ(s->viewport_set, 1);
        // Ends the group so that the next row is again an outermost viewport; left open, it would
        // be nested and start from the scale of the row before.
        ASSERT_EQ(pel_end_group(engine, 1.0), 0);
    }
}

TEST_F(HandlerFixture, SmallRootViewportMapsBackToUserUnits) {
    pel_gstate_t *s = root_viewport(100, 100);
    EXPECT_DOUBLE_EQ(s->viewport_width.scaled, 250);
    double x, y;
    // The matrix divides by the scale of 2.5, so (250, 125) goes back to (100, 50).
    pel_matrix_transform_point(&s->ctm, 250, 125, &x, &y);
    EXPECT_NEAR(x, 100, 1e-9);
    EXPECT_NEAR(y, 50, 1e-9);
}

TEST_F(HandlerFixture, NestedViewportOnlyScalesFurtherUp) {
    root_viewport(100, 100); // scale 2.5
    ASSERT_EQ(pel_begin_group(engine, 1.0, nullptr, nullptr), 0);
    svgdoc_length_t x = px(10), y = px(10), w = px(50), h = px(50);
    ASSERT_EQ(pel_set_viewport(engine, &x, &y, &w, &h), 0);
    // The nested side of 50 needs a scale of 250 / 50 = 5 in total. That is twice the outer 2.5,
    // not 5 on top of it.
    EXPECT_DOUBLE_EQ(engine->state->scale, 5.0);
    // (0, 0) of the nested viewport lands at (10, 10) in movie units.
    double mx, my;
    pel_matrix_transform_point(&engine->state->ctm, 0, 0, &mx, &my);
    EXPECT_NEAR(mx, 10, 1e-9);
    EXPECT_NEAR(my, 10, 1e-9);
}

TEST_F(HandlerFixture, RescalingKeepsTheFontSize) {
    ASSERT_EQ(pel_begin_group(engine, 1.0, nullptr, nullptr), 0);
    // The font size is set before the viewport on purpose: the rescaling by 2.5 has to carry the
    // stored size from 20 to 50.
    ASSERT_EQ(pel_set_font_size(engine, 20), 0);
    svgdoc_length_t x = px(0), y = px(0), w = px(100), h = px(100);
    ASSERT_EQ(pel_set_viewport(engine, &x, &y, &w, &h), 0);
    EXPECT_DOUBLE_EQ(engine->state->font_size.scaled, 50.0);
    svgdoc_length_t em = {1, SVGDOC_LENGTH_UNIT_EM, SVGDOC_ORIENTATION_OTHER};
    EXPECT_DOUBLE_EQ(pel_length_resolve(engine->state, &em), 50.0) << "1em is 20 user units";
}

TEST_F(HandlerFixture, ViewBoxChoosesItsOwnScale) {
    // 1000 lies between the limits, so the scale is 1 here and the 25 below comes from the view
    // box alone.
    root_viewport(1000, 1000);
    svgdoc_view_box_t vb = {0, 0, 10, 10, SVGDOC_ALIGN_XMIDYMID, SVGDOC_MEET};
    svgdoc_length_t w = px(1000, SVGDOC_ORIENTATION_HORIZONTAL),
                    h = px(1000, SVGDOC_ORIENTATION_VERTICAL);
    ASSERT_EQ(pel_apply_view_box(engine, &vb, &w, &h), 0);
    pel_gstate_t *s = engine->state;
    // The view box is 10 wide, and 250 / 10 = 25. Percentages are then taken of its 10 units,
    // which is 250 when scaled.
    EXPECT_DOUBLE_EQ(s->scale, 25.0);
    EXPECT_DOUBLE_EQ(s->percent_base_width.scaled, 250.0);
    EXPECT_DOUBLE_EQ(s->percent_base_width.unscaled, 10.0);
    EXPECT_EQ(engine->root_view_box, 1);
    // The view box corner (10, 10) drawn at scale 25 reaches the viewport corner.
    double x, y;
    // The viewport shows 10 units on 1000, a factor of 100; 25 of it is in the scale, which leaves
    // 4 for the matrix, and 250 * 4 = 1000.
    pel_matrix_transform_point(&s->ctm, 250, 250, &x, &y);
    EXPECT_NEAR(x, 1000, 1e-9);
    EXPECT_NEAR(y, 1000, 1e-9);
}

TEST_F(HandlerFixture, TransformIsScaledAndPrecedesTheCtm) {
    root_viewport(100, 100); // scale 2.5
    svgdoc_matrix_t t = {1, 0, 0, 1, 10, 20};
    // The offsets are in user units while the current matrix divides by 2.5. They have to be
    // scaled to (25, 50) first, otherwise the origin would land at (4, 8).
    ASSERT_EQ(pel_transform(engine, &t), 0);
    double x, y;
    pel_matrix_transform_point(&engine->state->ctm, 0, 0, &x, &y);
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 20, 1e-9);
}

TEST_F(HandlerFixture, MeasuringCalls) {
    ASSERT_EQ(pel_begin_element(engine, "e", nullptr), 0);
    ASSERT_EQ(pel_set_font_size(engine, 12), 0);
    double out = 0;
    // A percentage refers to the parent size passed in, 150% of 10, whereas the em below uses the
    // size set on the state, 2 * 12 = 24.
    svgdoc_length_t pct = {150, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_OTHER};
    ASSERT_EQ(pel_measure_font_size(engine, "serif", 10, &pct, &out), 0);
    EXPECT_DOUBLE_EQ(out, 15);
    svgdoc_length_t em = {2, SVGDOC_LENGTH_UNIT_EM, SVGDOC_ORIENTATION_OTHER};
    ASSERT_EQ(pel_measure_font_size(engine, "serif", 10, &em, &out), 0);
    EXPECT_DOUBLE_EQ(out, 24);
    // A unit outside the enumeration returns the plain number and still reports success.
    svgdoc_length_t odd = {7, static_cast<svgdoc_length_unit_t>(9), SVGDOC_ORIENTATION_OTHER};
    ASSERT_EQ(pel_measure_font_size(engine, "serif", 10, &odd, &out), 0);
    EXPECT_DOUBLE_EQ(out, 7);
    double x = 0, y = 0;
    svgdoc_length_t lx = {1, SVGDOC_LENGTH_UNIT_IN, SVGDOC_ORIENTATION_HORIZONTAL};
    svgdoc_length_t ly = {10, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_VERTICAL};
    // No viewport was set, so the vertical 10% is taken of the default 450.
    ASSERT_EQ(pel_measure_position(engine, &lx, &ly, &x, &y), 0);
    EXPECT_DOUBLE_EQ(x, 90);
    EXPECT_DOUBLE_EQ(y, 45);
    ASSERT_EQ(pel_end_element(engine), 0);
}

// The group has no viewport of its own; the call must then return 0 instead of an error.
TEST_F(HandlerFixture, ClippingPathNeedsAViewport) {
    ASSERT_EQ(pel_begin_group(engine, 1.0, nullptr, nullptr), 0);
    svgdoc_length_t z = px(0);
    EXPECT_EQ(pel_viewport_clipping_path(engine, &z, &z, &z, &z), 0);
}

TEST_F(HandlerFixture, StyleSettersAreInheritedAndUndone) {
    // The id belongs to this group alone: the element inside inherits paint and line join but has
    // a null id.
    ASSERT_EQ(pel_begin_group(engine, 1.0, "g", "c"), 0);
    EXPECT_STREQ(engine->state->id, "g");
    svgdoc_paint_t red{};
    red.kind = SVGDOC_PAINT_COLOR;
    red.color = {0, 0xff0000};
    ASSERT_EQ(pel_set_stroke_paint(engine, &red), 0);
    ASSERT_EQ(pel_set_stroke_line_join(engine, 2), 0);
    ASSERT_EQ(pel_begin_element(engine, nullptr, nullptr), 0);
    EXPECT_EQ(engine->state->stroke_paint.kind, SVGDOC_PAINT_COLOR);
    EXPECT_EQ(engine->state->stroke_paint.color.rgb, 0xff0000u);
    EXPECT_EQ(engine->state->line_join, 2);
    EXPECT_EQ(engine->state->id, nullptr);
    ASSERT_EQ(pel_end_element(engine), 0);
    ASSERT_EQ(pel_end_group(engine, 1.0), 0);
    // Ending the group brings back the defaults of the root state, no stroke paint and line join
    // 1.
    EXPECT_EQ(engine->state->stroke_paint.kind, SVGDOC_PAINT_NONE);
    EXPECT_EQ(engine->state->line_join, 1);
    EXPECT_EQ(engine->state->parent, nullptr);
}

TEST_F(HandlerFixture, HooksSeeEveryGroupAndElement) {
    // Lambdas without captures are needed to convert to function pointers, and they can reach a
    // local only if it is static.
    static std::string log;
    // A static keeps its text when the test is repeated in the same process.
    log.clear();
    // Static as well, so the table outlives the engine that is given its address. The ids are
    // tested for null because a std::string cannot be built from a null pointer.
    static const pel_hooks_t hooks = {
        [](void *, const char *id, const char *) {
            log += std::string("G(") + (id ? id : "") + ")";
        },
        [](void *) { log += "/G"; },
        [](void *, const char *id, const char *) {
            log += std::string("E(") + (id ? id : "") + ")";
        },
        [](void *) { log += "/E"; },
        nullptr,
    };
    pel_engine_set_hooks(engine, &hooks, nullptr);
    ASSERT_EQ(pel_begin_group(engine, 1.0, "a", nullptr), 0);
    ASSERT_EQ(pel_begin_element(engine, "b", nullptr), 0);
    ASSERT_EQ(pel_end_element(engine), 0);
    ASSERT_EQ(pel_end_group(engine, 1.0), 0);
    EXPECT_EQ(log, "G(a)E(b)/E/G");
}
