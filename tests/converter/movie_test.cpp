/*
 * Tests the movie object that collects the converter's output: its writer settings, its registry
 * of objects, its top-level items and its bounds. The fixture gives each test a fresh movie and
 * destroys it afterwards, which also releases what was registered, so tests do not free shapes or
 * styles themselves. Scale, version and cubic threshold are read through free functions without a
 * movie argument, so they are shared state that a test has to put back after a change. One test
 * writes the movie out and parses the bytes again to check the finished file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "converter/engine.h"
#include "converter/movie.h"
#include "swf/display.h"
#include "swf/movie.h"
#include "swf/settings.h"
#include "swf/shape.h"
#include "swf/style.h"
#include "swfread.h"

namespace {

struct MovieFixture : ::testing::Test {
    pel_movie_t *movie = nullptr;
    void SetUp() override {
        movie = pel_movie_create();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use movie
        // without checking it.
        ASSERT_NE(movie, nullptr);
    }
    void TearDown() override {
        // Takes the pointer's address and sets it to null. Objects registered with the movie must
        // not be used after this.
        pel_movie_destroy(&movie);
        EXPECT_EQ(movie, nullptr);
    }
    // Ends the current frame before writing, so a second call would add another frame. The check
    // is EXPECT because ASSERT cannot be used in a function that returns a value.
    std::vector<std::uint8_t> bytes() {
        std::vector<std::uint8_t> out;
        movie->swf->next_frame();
        EXPECT_TRUE(movie->swf->serialize(out));
        return out;
    }
};

// Registers the shape first and its fill style second; the registry test relies on that order.
// Only the shape is returned, so callers cannot name the style.
swf::Shape *square(pel_movie_t *movie, double size) {
    swf::Shape *s = swf::Shape::create();
    pel_movie_register(movie, s, PEL_OBJECT_SHAPE);
    swf::FillStyle *fill = s->add_solid_fill_style(swf::Rgba{255, 0, 0, 255});
    pel_movie_register(movie, fill, PEL_OBJECT_FILL_STYLE); // the caller owns it
    s->set_left_fill_style(fill);
    s->move_pen_to(0, 0);
    s->draw_line_to(size, 0);
    s->draw_line_to(size, size);
    s->draw_line_to(0, size);
    s->draw_line_to(0, 0);
    return s;
}

} // namespace

TEST_F(MovieFixture, CreationSetsTheWriterUp) {
    EXPECT_EQ(swf::scale(), 20.0f);
    EXPECT_EQ(swf::version(), 8);
    EXPECT_EQ(swf::cubic_threshold(), 100);
    EXPECT_DOUBLE_EQ(movie->max_extent, 3113.0);
    EXPECT_DOUBLE_EQ(movie->min_extent, 250.0);
    EXPECT_FALSE(pel_bbox_is_valid(pel_movie_bounds(movie)));
    // The extents are inversely proportional to the scale: 3113 * 20 = 6226 * 10 and 250 * 20 =
    // 500 * 10.
    pel_movie_set_scale(movie, 10.0f);
    EXPECT_DOUBLE_EQ(movie->max_extent, 6226.0);
    EXPECT_DOUBLE_EQ(movie->min_extent, 500.0);
    EXPECT_EQ(swf::scale(), 10.0f);
    // The scale outlives this movie, so it goes back to 20 for whatever runs next in the same
    // process.
    pel_movie_set_scale(movie, 20.0f);
}

TEST_F(MovieFixture, RegistryKeepsNewestFirstAndReleasesEverything) {
    // A null object reports success, yet nothing is recorded for it.
    EXPECT_EQ(pel_movie_register(movie, nullptr, PEL_OBJECT_SHAPE), 1);
    EXPECT_TRUE(movie->objects.empty()) << "a null object is not recorded";
    swf::Shape *a = square(movie, 10);
    swf::Shape *b = square(movie, 20);
    swf::MovieClip *clip = pel_movie_new_clip(movie);
    ASSERT_NE(clip, nullptr);
    // Newest first: the clip, then b's fill style and b, then a's fill style and a.
    std::vector<pel_object_type_t> types;
    std::vector<void *> objects;
    // New records are appended at the back, so walking in reverse gives the newest first.
    for (auto n = movie->objects.rbegin(); n != movie->objects.rend(); ++n) {
        types.push_back(n->type);
        objects.push_back(n->object.get());
    }
    // Two squares with two records each, plus the clip. Entries 1 and 3 are the fill styles, whose
    // pointers square() does not return, so only their types are checked.
    ASSERT_EQ(objects.size(), 5u);
    EXPECT_EQ(objects[0], clip);
    EXPECT_EQ(objects[2], b);
    EXPECT_EQ(objects[4], a);
    EXPECT_EQ(types, (std::vector<pel_object_type_t>{PEL_OBJECT_MOVIE_CLIP, PEL_OBJECT_FILL_STYLE,
                                                     PEL_OBJECT_SHAPE, PEL_OBJECT_FILL_STYLE,
                                                     PEL_OBJECT_SHAPE}));
    // The shapes and the clip are now both registered and placed, one of them nested, so teardown
    // has to cope with objects reachable in two ways.
    clip->add(a);
    clip->next_frame();
    pel_movie_add_to_root(movie, clip);
    pel_movie_add_to_root(movie, b);
    // Leaks of any registered object would show under LeakSanitizer at the end of the test.
}

TEST_F(MovieFixture, RegistryHoldsAnyNumberOfObjectsNewestFirst) {
    // Enough objects for several blocks of records; each is released once (LeakSanitizer
    // and the address checker watch the release).
    std::vector<void *> made;
    for (int i = 0; i < 1000; ++i) {
        swf::FillStyle *style = swf::FillStyle::create_solid(swf::Rgba{0, 0, 0, 255});
        ASSERT_NE(style, nullptr);
        ASSERT_EQ(pel_movie_register(movie, style, PEL_OBJECT_FILL_STYLE), 1);
        made.push_back(style);
    }
    std::vector<void *> listed;
    for (auto n = movie->objects.rbegin(); n != movie->objects.rend(); ++n)
        listed.push_back(n->object.get());
    EXPECT_EQ(listed, std::vector<void *>(made.rbegin(), made.rend()));
}

TEST_F(MovieFixture, ItemsGoToTheTopLevelWhenNoContainerIsOpen) {
    pel_engine_t *engine = nullptr;
    ASSERT_EQ(pel_engine_create(&engine), 1);
    swf::DisplayItem *first = pel_engine_add_item(engine, movie, square(movie, 10));
    swf::DisplayItem *second = pel_engine_add_item(engine, movie, square(movie, 5));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Depths start at 1 and rise in the order the items are added.
    EXPECT_EQ(first->depth(), 1);
    EXPECT_EQ(second->depth(), 2);
    // The engine goes before the movie is written: the placed items belong to the movie and do not
    // need it.
    pel_engine_destroy(&engine);

    const auto data = bytes();
    const swfread::Movie parsed = swfread::parse(data);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    for (const auto &problem : swfread::check_movie(parsed))
        ADD_FAILURE() << problem;
    EXPECT_EQ(parsed.header.version, 8);
    EXPECT_EQ(parsed.header.frame_count, 1);
    EXPECT_DOUBLE_EQ(parsed.header.frame_rate(), 25.0);
    const auto places = swfread::placements(parsed.tags);
    ASSERT_EQ(places.size(), 2u);
}

TEST_F(MovieFixture, BoundsGrowByTheMappedBox) {
    pel_engine_t *engine = nullptr;
    ASSERT_EQ(pel_engine_create(&engine), 1);
    const pel_matrix_t m = {2, 0, 0, 2, 10, -5};
    const pel_bbox_t box = {0, 0, 5, 5};
    // The matrix maps x to 2x + 10 and y to 2y - 5, so the box from 0 to 5 becomes 10 to 20 across
    // and -5 to 5 down. A fresh movie's bounds are invalid and add nothing; joined with a point at
    // the origin, min_x would be 0.
    pel_movie_update_bounds(movie, engine->state, &m, &box);
    const pel_bbox_t *b = pel_movie_bounds(movie);
    EXPECT_DOUBLE_EQ(b->min_x, 10);
    EXPECT_DOUBLE_EQ(b->min_y, -5);
    EXPECT_DOUBLE_EQ(b->max_x, 20);
    EXPECT_DOUBLE_EQ(b->max_y, 5);
    pel_engine_destroy(&engine);
}
