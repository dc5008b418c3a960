// The clip stack driven directly, as the image and marker code use it: rectangle clips,
// the drawing flag, swapping the top two nodes, bounds kept in the node's space, and the
// pops that place each pair.

#include "converter/clip_path.h"
#include "converter/containers.h"
#include "converter/engine.h"
#include "converter/movie.h"

#include "swf/display.h"

#include <gtest/gtest.h>

namespace {

struct ClipStack : ::testing::Test {
    pel_engine_t *engine = nullptr;
    pel_movie_t *movie = nullptr;
    pel_gstate_t *state = nullptr;
    pel_matrix_t identity{};
    void SetUp() override {
        ASSERT_EQ(pel_engine_create(&engine), 1);
        movie = pel_movie_create();
        ASSERT_NE(movie, nullptr);
        engine->movie = movie;
        ASSERT_EQ(pel_gstate_push(engine, &state), 1);
        pel_matrix_identity(&identity);
    }
    void TearDown() override {
        pel_movie_destroy(&movie);
        pel_engine_destroy(&engine);
    }
    int depth() const {
        int n = 0;
        for (const pel_clip_node_t *c = movie->clips; c; c = c->next)
            ++n;
        return n;
    }
};

TEST_F(ClipStack, RectangleClipIsDrawnAtOnceAndCountsNowhere) {
    const pel_matrix_t m{2, 0, 0, 2, 10, 20};
    ASSERT_EQ(pel_clip_push_rect(movie, state, &m, 1, 2, 30, 40), 0);
    ASSERT_EQ(depth(), 1);
    const pel_clip_node_t *node = movie->clips;
    EXPECT_EQ(node->owner, state);
    EXPECT_EQ(node->drawing, 0);
    EXPECT_EQ(pel_clip_any_drawing(movie), 0);
    EXPECT_TRUE(pel_matrix_equal(&node->matrix, &m));
    // The rectangle went into the clip shape, not into the content or the movie's bounds.
    EXPECT_FALSE(pel_bbox_is_valid(&node->bounds));
    EXPECT_FALSE(pel_bbox_is_valid(pel_movie_bounds(movie)));
    EXPECT_EQ(pel_clip_is_owned_by(movie, state), 1);
    EXPECT_EQ(pel_clip_is_drawing_for(movie, state), 0);
}

TEST_F(ClipStack, AnyDrawingLooksAtEveryNode) {
    ASSERT_EQ(pel_clip_push(movie, state, &identity), 0);
    pel_clip_begin_drawing(movie);
    pel_gstate_t *inner = nullptr;
    ASSERT_EQ(pel_gstate_push(engine, &inner), 1);
    ASSERT_EQ(pel_clip_push(movie, inner, &identity), 0);
    // The top node draws nothing, but the one below does: shapes are clip geometry.
    EXPECT_EQ(pel_clip_any_drawing(movie), 1);
    EXPECT_EQ(pel_clip_is_drawing_for(movie, inner), 0);
    EXPECT_EQ(pel_clip_pop(movie, inner), 0);
    EXPECT_EQ(pel_clip_is_drawing_for(movie, state), 1);
    pel_clip_end_drawing(movie);
    EXPECT_EQ(pel_clip_any_drawing(movie), 0);
}

TEST_F(ClipStack, SwapTopNeedsBothNodesOfTheState) {
    ASSERT_EQ(pel_clip_push(movie, state, &identity), 0);
    pel_clip_node_t *clip_path = movie->clips;
    EXPECT_EQ(pel_clip_swap_top(movie, state), SVGDOC_STATUS_INTERNAL_ERROR) << "one node";
    ASSERT_EQ(pel_clip_push_rect(movie, state, &identity, 0, 0, 5, 5), 0);
    pel_clip_node_t *rect = movie->clips;
    ASSERT_EQ(pel_clip_swap_top(movie, state), 0);
    EXPECT_EQ(movie->clips, clip_path);
    EXPECT_EQ(movie->clips->next, rect);
    pel_gstate_t *other = nullptr;
    ASSERT_EQ(pel_gstate_push(engine, &other), 1);
    ASSERT_EQ(pel_clip_push(movie, other, &identity), 0);
    EXPECT_EQ(pel_clip_swap_top(movie, other), SVGDOC_STATUS_INTERNAL_ERROR) << "mixed owners";
    EXPECT_EQ(pel_clip_swap_top(movie, state), SVGDOC_STATUS_INTERNAL_ERROR) << "not on top";
}

TEST_F(ClipStack, BoundsAreKeptInTheNodesSpace) {
    const pel_matrix_t node_matrix{2, 0, 0, 2, 100, 0};
    ASSERT_EQ(pel_clip_push(movie, state, &node_matrix), 0);
    const pel_bbox_t box{0, 0, 10, 10};
    pel_clip_update_bounds(movie, &node_matrix, &box);
    EXPECT_EQ(movie->clips->bounds.max_x, 10);
    // A box drawn under the identity lands at half size, shifted by -50, in the node's space.
    pel_clip_update_bounds(movie, &identity, &box);
    EXPECT_DOUBLE_EQ(movie->clips->bounds.min_x, -50);
    EXPECT_DOUBLE_EQ(movie->clips->bounds.max_x, 10);
    EXPECT_DOUBLE_EQ(movie->clips->bounds.max_y, 10);
    // Nothing is counted while the clip geometry is drawn.
    pel_clip_begin_drawing(movie);
    const pel_bbox_t far{0, 0, 1000, 1000};
    pel_clip_update_bounds(movie, &node_matrix, &far);
    pel_clip_end_drawing(movie);
    EXPECT_DOUBLE_EQ(movie->clips->bounds.max_x, 10);
}

TEST_F(ClipStack, PopPlacesEveryPairOfTheStateOutward) {
    pel_gstate_t *child = nullptr;
    ASSERT_EQ(pel_clip_push_rect(movie, state, &identity, 0, 0, 5, 5), 0);
    ASSERT_EQ(pel_gstate_push(engine, &child), 1);
    ASSERT_EQ(pel_clip_push_rect(movie, child, &identity, 0, 0, 4, 4), 0);
    ASSERT_EQ(pel_clip_push(movie, child, &identity), 0);
    swf::MovieClip *outer_content = movie->clips->next->next->content_clip;
    ASSERT_EQ(pel_clip_pop(movie, child), 0);
    EXPECT_EQ(depth(), 1) << "both nodes of the child are gone";
    // The child's two pairs nest: its outer pair went into the state's content clip, the
    // clip shape first, made a clip layer up to the content's depth.
    const auto &items = outer_content->list().items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->clip_depth(), items[1]->depth());
    EXPECT_EQ(pel_clip_pop(movie, child), 0) << "nothing left to pop";
    EXPECT_EQ(depth(), 1);
    EXPECT_EQ(pel_clip_pop(movie, state), 0);
    EXPECT_EQ(depth(), 0);
}

TEST(BboxUnitMatrix, ThousandthsLandOnTheBox) {
    const pel_matrix_t ctm{2, 0, 0, 3, 5, 7};
    const pel_bbox_t box{10, 20, 110, 70};
    pel_matrix_t m;
    pel_bbox_unit_matrix(&ctm, &box, &m);
    double x, y;
    pel_matrix_transform_point(&m, 0, 0, &x, &y);
    EXPECT_DOUBLE_EQ(x, 2 * 10 + 5);
    EXPECT_DOUBLE_EQ(y, 3 * 20 + 7);
    pel_matrix_transform_point(&m, 1000, 1000, &x, &y);
    EXPECT_DOUBLE_EQ(x, 2 * 110 + 5);
    EXPECT_DOUBLE_EQ(y, 3 * 70 + 7);
    pel_matrix_transform_point(&m, 500, 0, &x, &y);
    EXPECT_DOUBLE_EQ(x, 2 * 60 + 5);
}

} // namespace
