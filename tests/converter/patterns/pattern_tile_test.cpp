// The pattern fill called directly, with a pattern record made by hand around the content of
// a group: the tile's pixel size, the matrix of the repeating bitmap fill, and the cases that
// give no fill. Pattern documents converted whole are in pattern_movie_test.cpp.

#include "doc_fixture.h"

#include "converter/bbox.h"
#include "converter/containers.h"
#include "converter/engine.h"
#include "converter/gstate.h"
#include "converter/movie.h"
#include "converter/pattern_fill.h"
#include "svgdoc/refs.h"

#include "swf/bitmap.h"
#include "swf/style.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

svgdoc_length_t px(double v, svgdoc_length_orientation_t o) {
    return {v, SVGDOC_LENGTH_UNIT_PX, o};
}

// A blue square of 5 by 5 at the origin: the top-left quarter of a 10 by 10 tile.
class PatternTile : public ::testing::Test {
  protected:
    void SetUp() override {
        svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
        doc = docfix::parse_body("<g id='c'><rect width='5' height='5' fill='#0000ff'/></g>"
                                 "<g id='f'><rect width='0.05' height='0.1' fill='#0000ff'/></g>",
                                 &s);
        ASSERT_EQ(s, 0);
        ASSERT_EQ(svgdoc_element_handle_create(&handle, svgdoc_lookup_id(doc.get(), "c")), 0);
        ASSERT_EQ(svgdoc_element_handle_create(&fractions, svgdoc_lookup_id(doc.get(), "f")), 0);
        ASSERT_EQ(pel_engine_create(&engine), 1);
        movie = pel_movie_create();
        ASSERT_NE(movie, nullptr);
        engine->document = doc.get();
        engine->movie = movie;
        state = engine->state;
    }
    void TearDown() override {
        pel_engine_destroy(&engine);
        pel_movie_destroy(&movie);
        svgdoc_element_handle_free(handle);
        svgdoc_element_handle_free(fractions);
    }

    svgdoc_pattern_ref_t user_space(double x, double y, double w, double h) const {
        svgdoc_pattern_ref_t p{};
        p.handle = handle;
        p.units = SVGDOC_UNITS_USER_SPACE_ON_USE;
        p.content_units = SVGDOC_UNITS_USER_SPACE_ON_USE;
        p.x = px(x, SVGDOC_ORIENTATION_HORIZONTAL);
        p.y = px(y, SVGDOC_ORIENTATION_VERTICAL);
        p.width = px(w, SVGDOC_ORIENTATION_HORIZONTAL);
        p.height = px(h, SVGDOC_ORIENTATION_VERTICAL);
        p.transform = svgdoc_matrix_t{1, 0, 0, 1, 0, 0};
        return p;
    }

    swf::FillStyle *fill(const svgdoc_pattern_ref_t &p, pel_bbox_t box = {0, 0, 100, 100}) {
        return pel_paint_pattern_fill(engine, state, &p, &box);
    }

    docfix::Doc doc;
    svgdoc_element_handle_t *handle = nullptr;    // 5 by 5 content units
    svgdoc_element_handle_t *fractions = nullptr; // 0.05 by 0.1 content units
    pel_engine_t *engine = nullptr;
    pel_movie_t *movie = nullptr;
    pel_gstate_t *state = nullptr;
};

// The bitmap's pixels as stored: A, R, G, B bytes, premultiplied.
std::vector<std::uint8_t> pixels_of(const swf::Bitmap *b) {
    std::vector<std::uint8_t> out(static_cast<size_t>(b->width()) * b->height() * 4);
    uLongf size = out.size();
    EXPECT_EQ(uncompress(out.data(), &size, b->data().data(), b->data().size()), Z_OK);
    EXPECT_EQ(size, out.size());
    return out;
}

std::uint32_t argb_at(const std::vector<std::uint8_t> &p, int width, int x, int y) {
    const std::uint8_t *q = &p[(static_cast<size_t>(y) * width + x) * 4];
    return (std::uint32_t{q[0]} << 24) | (q[1] << 16) | (q[2] << 8) | q[3];
}

} // namespace

TEST_F(PatternTile, UserSpaceTileIsARepeatingBitmapAtTwiceItsSize) {
    const svgdoc_pattern_ref_t p = user_space(3, 0, 10, 10);
    swf::FillStyle *style = fill(p);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->type(), swf::FillStyle::repeating_bitmap);
    const swf::Bitmap *bitmap = style->bitmap();
    ASSERT_EQ(bitmap->width(), 20);
    ASSERT_EQ(bitmap->height(), 20);
    const auto pixels = pixels_of(bitmap);
    EXPECT_EQ(argb_at(pixels, 20, 2, 2), 0xff0000ffu);
    EXPECT_EQ(argb_at(pixels, 20, 9, 9), 0xff0000ffu);
    EXPECT_EQ(argb_at(pixels, 20, 15, 15), 0u);
    EXPECT_EQ(argb_at(pixels, 20, 10, 2), 0u);
    // 10 twips a pixel (half a unit each), moved by x = 3 units.
    const swf::FillStyle::Matrix &m = style->matrix();
    EXPECT_FLOAT_EQ(m.a, 10);
    EXPECT_FLOAT_EQ(m.d, 10);
    EXPECT_FLOAT_EQ(m.b, 0);
    EXPECT_FLOAT_EQ(m.c, 0);
    EXPECT_FLOAT_EQ(m.e, 60);
    EXPECT_FLOAT_EQ(m.f, 0);
    // Every tile is its own: the same pattern again makes a second bitmap.
    swf::FillStyle *again = fill(p);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->bitmap(), bitmap);
}

TEST_F(PatternTile, PixelSizeFollowsThePageAndTheFactor) {
    const double turn = std::sqrt(0.5);
    struct Case {
        pel_matrix_t ctm;
        double factor;
        int side;     // pixels, both ways
        double twips; // fill matrix a (and d): twips per bitmap pixel in shape units
    } cases[] = {
        {{1, 0, 0, 1, 0, 0}, 2.0, 20, 10},
        {{1, 0, 0, 1, 0, 0}, 1.0, 10, 20},
        {{1, 0, 0, 1, 0, 0}, 4.0, 40, 5},
        {{1.5, 0, 0, 1.5, 0, 0}, 2.0, 30, 200.0 / 30},
        {{turn, turn, -turn, turn, 0, 0}, 2.0, 28, 200.0 / 28}, // the turned tile's box
        {{1000, 0, 0, 1000, 0, 0}, 2.0, 4096, 200.0 / 4096},    // capped, matrix follows
    };
    for (const Case &c : cases) {
        state->ctm = c.ctm;
        engine->pattern_resolution = c.factor;
        swf::FillStyle *style = fill(user_space(0, 0, 10, 10));
        ASSERT_NE(style, nullptr) << c.side;
        EXPECT_EQ(style->bitmap()->width(), c.side);
        EXPECT_EQ(style->bitmap()->height(), c.side);
        EXPECT_NEAR(style->matrix().a, c.twips, 1e-4) << c.side;
        EXPECT_NEAR(style->matrix().d, c.twips, 1e-4) << c.side;
    }
}

TEST_F(PatternTile, BoundingBoxUnitsScaleWithTheShape) {
    svgdoc_pattern_ref_t p = user_space(0.1, 0.2, 0.25, 0.5);
    p.units = SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
    swf::FillStyle *style = fill(p, {10, 20, 210, 120});
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->bitmap()->width(), 100);
    EXPECT_EQ(style->bitmap()->height(), 100);
    // The tiles start at the box's corner moved by (0.1 x 200, 0.2 x 100).
    EXPECT_FLOAT_EQ(style->matrix().a, 10);
    EXPECT_FLOAT_EQ(style->matrix().e, (10 + 20) * 20);
    EXPECT_FLOAT_EQ(style->matrix().f, (20 + 20) * 20);
}

TEST_F(PatternTile, ContentUnitsAgainstPatternUnits) {
    // A blue rectangle in content units (5 by 5 user units, or 0.05 by 0.1 of the box); what
    // it covers of the tile tells the content matrix. Box 200 by 100 user units, root scale 1
    // and 2.
    const svgdoc_units_t user = SVGDOC_UNITS_USER_SPACE_ON_USE,
                         box_units = SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
    struct Case {
        svgdoc_units_t units, content_units;
        double w, h, scale;
        int tile_w, tile_h;
        int blue_w, blue_h; // pixels of the tile covered by the rectangle
    } cases[] = {
        {user, user, 10, 10, 1, 20, 20, 10, 10},
        {user, user, 10, 10, 2, 20, 20, 10, 10},
        {box_units, user, 0.1, 0.2, 1, 40, 40, 10, 10},
        {box_units, user, 0.1, 0.2, 2, 40, 40, 10, 10},
        {user, box_units, 20, 20, 1, 40, 40, 20, 20},
        {user, box_units, 20, 20, 2, 40, 40, 20, 20},
        {box_units, box_units, 0.1, 0.2, 1, 40, 40, 20, 20},
        // Bounding-box content is not scaled by the root's scale a second time.
        {box_units, box_units, 0.1, 0.2, 2, 40, 40, 20, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << c.content_units << " scale " << c.scale);
        svgdoc_pattern_ref_t p = user_space(0, 0, c.w, c.h);
        if (c.content_units == box_units) p.handle = fractions;
        p.units = c.units;
        p.content_units = c.content_units;
        state->scale = c.scale;
        // The box is in output units (user units times the scale), the ctm undoes the scale.
        state->ctm = pel_matrix_t{1 / c.scale, 0, 0, 1 / c.scale, 0, 0};
        const pel_bbox_t box{0, 0, 200 * c.scale, 100 * c.scale};
        swf::FillStyle *style = fill(p, box);
        ASSERT_NE(style, nullptr);
        const swf::Bitmap *b = style->bitmap();
        ASSERT_EQ(b->width(), c.tile_w);
        ASSERT_EQ(b->height(), c.tile_h);
        const auto pixels = pixels_of(b);
        EXPECT_EQ(argb_at(pixels, b->width(), c.blue_w - 1, c.blue_h - 1), 0xff0000ffu);
        if (c.blue_w < c.tile_w) {
            EXPECT_EQ(argb_at(pixels, b->width(), c.blue_w, 0), 0u);
        }
        if (c.blue_h < c.tile_h) {
            EXPECT_EQ(argb_at(pixels, b->width(), 0, c.blue_h), 0u);
        }
    }
}

TEST_F(PatternTile, NothingToTileGivesNoFill) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double w, h;
        pel_bbox_t box;
        double factor;
    } cases[] = {
        {0, 10, {0, 0, 100, 100}, 2},   {10, 0, {0, 0, 100, 100}, 2},
        {nan, 10, {0, 0, 100, 100}, 2}, {10, inf, {0, 0, 100, 100}, 2},
        {10, 10, {0, 0, 0, 100}, 2},    {10, 10, {0, 0, 100, 0}, 2},
        {10, 10, {0, 0, -1, -1}, 2},    {10, 10, {0, 0, 100, 100}, nan},
        {10, 10, {0, 0, 100, 100}, 0},  {0.2, 0.2, {0, 0, 100, 100}, 1}, // under half a pixel
    };
    for (const Case &c : cases) {
        engine->pattern_resolution = c.factor;
        EXPECT_EQ(fill(user_space(0, 0, c.w, c.h), c.box), nullptr) << c.w << " " << c.h;
    }
    svgdoc_pattern_ref_t p = user_space(0, 0, 10, 10);
    p.transform = svgdoc_matrix_t{nan, 0, 0, 1, 0, 0};
    engine->pattern_resolution = 2;
    EXPECT_EQ(fill(p), nullptr);
}

TEST_F(PatternTile, HugeTileIsDrawnAtTheLargestSide) {
    // 100,000 units a side at factor 2 would be 200,000 pixels: drawn at 4,096, the fill
    // matrix stretching each pixel over the same page area.
    swf::FillStyle *style = fill(user_space(0, 0, 100000, 100000));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->bitmap()->width(), 4096);
    EXPECT_EQ(style->bitmap()->height(), 4096);
    EXPECT_NEAR(style->matrix().a, 100000.0 * 20 / 4096, 1e-2);
    // Long and thin: the lowered factor leaves the short side a pixel, not nothing.
    style = fill(user_space(0, 0, 100000, 10));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->bitmap()->width(), 4096);
    EXPECT_EQ(style->bitmap()->height(), 1);
    EXPECT_NEAR(style->matrix().d, 10.0 * 20, 1e-3);
    // Beyond any drawing: still bounded, and the run goes on.
    engine->pattern_resolution = 1e10;
    style = fill(user_space(0, 0, 1e308, 1e308));
    if (style) {
        EXPECT_EQ(style->bitmap()->width(), 4096);
    }
    EXPECT_EQ(svgdoc_get_status(doc.get()), 0);
}

TEST_F(PatternTile, TilesPastTheConversionsBudgetAreDrawnCoarser) {
    struct Case {
        double spent; // pixels of the tiles drawn before
        double size;  // of the tile, user units
        int side;     // pixels
    } cases[] = {
        {0, 10000, 4096},
        {PEL_PATTERN_PIXEL_BUDGET - 1, 10000, 4096},
        {PEL_PATTERN_PIXEL_BUDGET, 10000, 256},
        {PEL_PATTERN_PIXEL_BUDGET, 100, 200}, // a tile within the smaller side keeps its size
        {PEL_PATTERN_PIXEL_BUDGET * 10, 10, 20},
    };
    for (const Case &c : cases) {
        engine->pattern_pixels = c.spent;
        swf::FillStyle *style = fill(user_space(0, 0, c.size, c.size));
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->bitmap()->width(), c.side) << c.spent << " " << c.size;
        EXPECT_NEAR(style->matrix().a, c.size * 20 / c.side, 1e-3);
        EXPECT_EQ(engine->pattern_pixels, c.spent + double(c.side) * c.side);
    }
}

TEST(PatternPixels, NativeWordsBecomeArgbBytes) {
    std::uint32_t words[3] = {0x80402010u, 0xff0000ffu, 0u};
    pel_pixels_to_argb_bytes(reinterpret_cast<unsigned char *>(words), 3, 1);
    unsigned char bytes[12];
    std::memcpy(bytes, words, sizeof bytes);
    const unsigned char want[12] = {0x80, 0x40, 0x20, 0x10, 0xff, 0, 0, 0xff, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, want, sizeof want), 0);
    svgdoc_length_t l;
    EXPECT_EQ(pel_length_init(&l, 4.5, SVGDOC_LENGTH_UNIT_MM, SVGDOC_ORIENTATION_VERTICAL), &l);
    EXPECT_EQ(l.value, 4.5);
    EXPECT_EQ(l.unit, SVGDOC_LENGTH_UNIT_MM);
    EXPECT_EQ(l.orientation, SVGDOC_ORIENTATION_VERTICAL);
}
