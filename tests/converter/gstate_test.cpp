/*
 * Checks the stack of graphics states that an engine keeps, and how lengths are resolved against
 * the state on top of it. Each test starts with a fresh engine, whose root state supplies the
 * default font size and viewport, then pushes or edits states and looks at resolved lengths,
 * matrices or fields. A state carries a scale: resolved lengths grow by it while the matrix
 * shrinks to match, so drawing keeps its place in the movie. Pushes and pops must balance for a
 * test to get back to an earlier state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "converter/engine.h"
#include "converter/gstate.h"

namespace {

svgdoc_length_t len(double v, svgdoc_length_unit_t unit,
                    svgdoc_length_orientation_t o = SVGDOC_ORIENTATION_OTHER) {
    return {v, unit, o};
}

// Destroying takes the address of the pointer and has to null it, which TearDown checks after
// every test.
struct EngineFixture : ::testing::Test {
    pel_engine_t *engine = nullptr;
    void SetUp() override { ASSERT_EQ(pel_engine_create(&engine), 1); }
    void TearDown() override {
        pel_engine_destroy(&engine);
        EXPECT_EQ(engine, nullptr);
    }
    // Resolves against whatever state is on top at the time of the call, so pushes and edits made
    // before it count.
    double resolve(double v, svgdoc_length_unit_t u,
                   svgdoc_length_orientation_t o = SVGDOC_ORIENTATION_OTHER) {
        svgdoc_length_t l = len(v, u, o);
        return pel_length_resolve(engine->state, &l);
    }
};

} // namespace

// The expected values show the defaults: 12pt is 12 * 90 / 72 = 15, 2em is 24 with a font size of
// 12, an ex is half an em, and 10% is 45 of a 450 x 450 viewport. A unit outside the enumeration
// leaves the number as it is, so 3 stays 3.
TEST_F(EngineFixture, DefaultStateResolvesAbsoluteUnitsAt90Dpi) {
    struct Case {
        double value;
        svgdoc_length_unit_t unit;
        svgdoc_length_orientation_t orientation;
        double expected;
    } cases[] = {
        {1, SVGDOC_LENGTH_UNIT_IN, SVGDOC_ORIENTATION_OTHER, 90},
        {1, SVGDOC_LENGTH_UNIT_CM, SVGDOC_ORIENTATION_OTHER, 90 / 2.54},
        {1, SVGDOC_LENGTH_UNIT_MM, SVGDOC_ORIENTATION_OTHER, 90 / 25.4},
        {12, SVGDOC_LENGTH_UNIT_PT, SVGDOC_ORIENTATION_OTHER, 15},
        {1, SVGDOC_LENGTH_UNIT_PC, SVGDOC_ORIENTATION_OTHER, 15},
        {7, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_OTHER, 7},
        {2, SVGDOC_LENGTH_UNIT_EM, SVGDOC_ORIENTATION_OTHER, 24},
        {2, SVGDOC_LENGTH_UNIT_EX, SVGDOC_ORIENTATION_OTHER, 12},
        {10, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_HORIZONTAL, 45},
        {10, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_VERTICAL, 45},
        {10, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_OTHER, 45},
        {3, static_cast<svgdoc_length_unit_t>(42), SVGDOC_ORIENTATION_OTHER, 3},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(resolve(c.value, c.unit, c.orientation), c.expected, 1e-9)
            << c.value << " unit " << c.unit;
    }
}

TEST_F(EngineFixture, PercentagesFollowTheViewportOrientation) {
    pel_engine_set_default_size(engine, 300, 400);
    EXPECT_NEAR(resolve(10, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_HORIZONTAL), 30, 1e-9);
    EXPECT_NEAR(resolve(10, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_VERTICAL), 40, 1e-9);
    // Without a direction the base is sqrt((300² + 400²) / 2) = 353.55, as SVG defines it, and 10%
    // of that is 35.355. The tolerance is wider because the constant has just eight decimals.
    EXPECT_NEAR(resolve(10, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_OTHER), 35.35533906,
                1e-6);
}

// With font size 12 and scale 4, 2em is 2 * 12 * 4 = 96, while the unscaled call still gives 24.
TEST_F(EngineFixture, ScaledPushScalesOutputButNotUserUnits) {
    pel_gstate_t *s = nullptr;
    ASSERT_EQ(pel_gstate_push_scaled(engine, 4, &s), 1);
    EXPECT_EQ(engine->state, s);
    svgdoc_length_t em = len(2, SVGDOC_LENGTH_UNIT_EM), ex = len(2, SVGDOC_LENGTH_UNIT_EX);
    EXPECT_DOUBLE_EQ(pel_length_resolve(s, &em), 96);
    EXPECT_DOUBLE_EQ(pel_length_resolve(s, &ex), 48);
    EXPECT_DOUBLE_EQ(pel_length_resolve_unscaled(s, &em), 24);
    EXPECT_DOUBLE_EQ(pel_length_resolve_unscaled(s, &ex), 12);
    pel_gstate_pop_scaled(engine);
    EXPECT_NE(engine->state, nullptr);
    // A state without a parent is the root, so the scaled pop removed exactly the one state pushed
    // above.
    EXPECT_EQ(engine->state->parent, nullptr);
}

TEST_F(EngineFixture, ScaledPushKeepsMoviePositions) {
    pel_gstate_t *base = nullptr;
    ASSERT_EQ(pel_gstate_push(engine, &base), 1);
    // Uneven values with skew and offset, so that an element left out of the rescaling or swapped
    // with another moves the point.
    base->ctm = {1.5, 0.25, -0.5, 2, 30, -7};
    const double x = 12.5, y = -3;
    double ox, oy, nx, ny;
    pel_matrix_transform_point(&base->ctm, x, y, &ox, &oy);
    pel_gstate_t *s = nullptr;
    ASSERT_EQ(pel_gstate_push_scaled(engine, 8, &s), 1);
    // Coordinates are 8 times larger after the push, so the matrix must have absorbed a factor of
    // 1/8 for the point to land where it did before.
    pel_matrix_transform_point(&s->ctm, 8 * x, 8 * y, &nx, &ny);
    EXPECT_NEAR(nx, ox, 1e-9);
    EXPECT_NEAR(ny, oy, 1e-9);
}

// Inside box units the box is 1 wide and the scale 1000, so both 50% and 0.5 resolve to 500,
// whatever the viewport. Leaving restores the scale from before the entry.
TEST_F(EngineFixture, BoundingBoxUnits) {
    pel_gstate_t *s = engine->state;
    pel_gstate_enter_bbox_units(s, 1000);
    EXPECT_DOUBLE_EQ(resolve(50, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_HORIZONTAL), 500);
    EXPECT_DOUBLE_EQ(resolve(0.5, SVGDOC_LENGTH_UNIT_PX), 500);
    pel_gstate_enter_bbox_units(s, 1);
    EXPECT_DOUBLE_EQ(s->scale, 1000) << "a second entry changes nothing";
    pel_gstate_leave_bbox_units(s);
    EXPECT_DOUBLE_EQ(s->scale, 1);
    EXPECT_EQ(s->bbox_units, 0);
}

TEST_F(EngineFixture, PushCopiesStyleButNotIdentity) {
    pel_gstate_t *a = nullptr, *b = nullptr;
    ASSERT_EQ(pel_gstate_push(engine, &a), 1);
    // One state above the base still counts as the root state; the second push below ends that.
    EXPECT_TRUE(pel_engine_in_root_state(engine));
    a->id = "outer";
    a->viewport_set = 1;
    a->opacity = 0.5;
    a->ctm = {2, 0, 0, 2, 5, 5};
    a->scale = 3;
    // This address does not point to a clip path. The test just compares it, to see whether a push
    // carries it over.
    svgdoc_clip_path_ref_t *fake_clip = reinterpret_cast<svgdoc_clip_path_ref_t *>(a);
    a->clip_path = fake_clip;
    ASSERT_EQ(pel_gstate_push(engine, &b), 1);
    EXPECT_FALSE(pel_engine_in_root_state(engine));
    EXPECT_EQ(b->parent, a);
    EXPECT_EQ(b->id, nullptr);
    EXPECT_EQ(b->viewport_set, 0);
    EXPECT_EQ(b->opacity, 0.5);
    EXPECT_EQ(b->clip_path, fake_clip);
    EXPECT_TRUE(pel_matrix_equal(&b->parent_ctm, &a->ctm));
    EXPECT_EQ(b->parent_scale, 3);

    pel_gstate_t *u = nullptr;
    // Starts from b, which holds the clip path, so a null here shows that this kind of push drops
    // it.
    ASSERT_EQ(pel_gstate_push_unclipped(engine, &u), 1);
    EXPECT_EQ(u->clip_path, nullptr);
    EXPECT_EQ(u->mask, nullptr);
    // Two pops take off u and then b, which leaves a on top.
    pel_gstate_pop(engine);
    pel_gstate_pop(engine);
    EXPECT_EQ(engine->state, a);
}

TEST_F(EngineFixture, ParentResolutionUsesTheViewport) {
    pel_gstate_t *s = nullptr;
    ASSERT_EQ(pel_gstate_push_scaled(engine, 2, &s), 1);
    // The two numbers differ so that the result tells which one is the base: 10% gives 20, hence
    // the scaled 200 and not the unscaled 100.
    s->viewport_width = {200, 100};
    svgdoc_length_t pct = len(10, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_HORIZONTAL);
    EXPECT_DOUBLE_EQ(pel_length_resolve_parent(s, &pct), 20);
    svgdoc_length_t px = len(5, SVGDOC_LENGTH_UNIT_PX);
    EXPECT_DOUBLE_EQ(pel_length_resolve_parent(s, &px), 10) << "parent scale 2 after the push";
}

TEST_F(EngineFixture, PopsOnAnEmptyStackDoNothing) {
    // Removes the root state too, so the pop below, and later TearDown, meet an engine with no
    // state at all.
    pel_gstate_free_all(engine);
    EXPECT_EQ(engine->state, nullptr);
    pel_gstate_pop(engine);
    EXPECT_EQ(engine->state, nullptr);
}
