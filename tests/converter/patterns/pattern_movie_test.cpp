// Pattern documents converted by pel and read back with the independent SWF reader: the
// tile bitmaps, the repeating bitmap fills and their matrices, and failing tiles.

#include "pattern_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace patfix;

namespace {

// Each test builds a small SVG body, has convert() run pel on it, and checks the parsed movie
// through bitmaps_of(), bitmap_fills() and argb(). The arithmetic is the same throughout: a user
// unit is 20 twips, and a tile has 2 pixels a unit unless --pat-res says otherwise, so a 10-unit
// tile is 20 pixels wide and its fill matrix scales by 200 / 20 = 10. convert() parses the movie
// only when pel exits with 0, so the status is asserted before a bitmap is indexed. The last test
// draws in process instead, because a failed run writes no file.
std::string blue_quarter(const std::string &attributes = "") {
    std::string s = "<defs><pattern id='p' patternUnits='userSpaceOnUse' width='10' height='10' " +
                    attributes + "><rect width='5' height='5' fill='#0000ff'/></pattern></defs>";
    return s;
}

} // namespace

// The 5-unit square covers pixels 0 to 9 of the 20-pixel tile, so (9, 9) is the last blue pixel on
// the diagonal. The two clear samples lie outside it, and a tile filled edge to edge would fail
// there.
TEST(PatternMovie, UserSpaceTileBecomesARepeatingBitmapFill) {
    Converted run = convert(blue_quarter() + "<rect width='100' height='100' fill='url(#p)'/>");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<const swfread::Bitmap *> bitmaps = bitmaps_of(run.movie);
    ASSERT_EQ(bitmaps.size(), 1u);
    const swfread::Bitmap &b = *bitmaps[0];
    EXPECT_EQ(b.code, swfread::kDefineBitsLossless2);
    EXPECT_EQ(b.format, 5);
    ASSERT_EQ(b.width, 20);
    ASSERT_EQ(b.height, 20);
    EXPECT_EQ(argb(b, 2, 2), 0xff0000ffu);
    EXPECT_EQ(argb(b, 9, 9), 0xff0000ffu);
    EXPECT_EQ(argb(b, 15, 15), 0u);
    EXPECT_EQ(argb(b, 12, 3), 0u);

    // The returned pointers refer to styles held inside run.movie, so run has to outlive them.
    const std::vector<const swfread::FillStyle *> fills = bitmap_fills(run.movie);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->type, 0x40);
    EXPECT_EQ(fills[0]->bitmap_id, b.id);
    EXPECT_DOUBLE_EQ(fills[0]->matrix.a(), 10);
    EXPECT_DOUBLE_EQ(fills[0]->matrix.d(), 10);
    EXPECT_EQ(fills[0]->matrix.b(), 0);
    EXPECT_EQ(fills[0]->matrix.c(), 0);
    EXPECT_EQ(fills[0]->matrix.tx, 0);
    EXPECT_EQ(fills[0]->matrix.ty, 0);
}

TEST(PatternMovie, ResolutionFactorAndPlacement) {
    // The tile is 10 units, or 200 twips, so side is 10 times the factor and scale is 200 / side:
    // factor 4 gives 40 pixels of 5 twips. The offsets are units times 20, so y='4.5' becomes 90.
    // Moving the pattern must change only the matrix, not the bitmap's size.
    struct Case {
        const char *attributes;
        std::vector<std::string> options;
        int side;
        double scale; // twips per bitmap pixel
        int tx, ty;   // twips
    } cases[] = {
        {"", {"--pat-res", "1"}, 10, 20, 0, 0},
        {"", {"--pat-res", "4"}, 40, 5, 0, 0},
        {"x='3'", {}, 20, 10, 60, 0},
        {"x='-2' y='4.5'", {}, 20, 10, -40, 90},
        {"patternTransform='translate(1 2)'", {}, 20, 10, 20, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attributes);
        Converted run =
            convert(blue_quarter(c.attributes) + "<rect width='100' height='100' fill='url(#p)'/>",
                    c.options);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto bitmaps = bitmaps_of(run.movie);
        ASSERT_EQ(bitmaps.size(), 1u);
        EXPECT_EQ(bitmaps[0]->width, c.side);
        EXPECT_EQ(bitmaps[0]->height, c.side);
        const auto fills = bitmap_fills(run.movie);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_NEAR(fills[0]->matrix.a(), c.scale, 1e-4);
        EXPECT_NEAR(fills[0]->matrix.d(), c.scale, 1e-4);
        EXPECT_EQ(fills[0]->matrix.tx, c.tx);
        EXPECT_EQ(fills[0]->matrix.ty, c.ty);
    }
}

// The fractions are taken of the 200 by 100 box: 0.25 x 200 and 0.5 x 100 both give 50 units,
// hence a square tile of 100 pixels from unequal attributes.
TEST(PatternMovie, BoundingBoxTileFollowsTheShape) {
    Converted run = convert("<defs><pattern id='p' width='0.25' height='0.5'>"
                            "<rect width='25' height='25' fill='#0000ff'/></pattern></defs>"
                            "<rect x='10' y='20' width='200' height='100' fill='url(#p)'/>");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto bitmaps = bitmaps_of(run.movie);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0]->width, 100);
    EXPECT_EQ(bitmaps[0]->height, 100);
    // User-space content: 25 units are half of the 50-unit tile.
    EXPECT_EQ(argb(*bitmaps[0], 49, 49), 0xff0000ffu);
    EXPECT_EQ(argb(*bitmaps[0], 50, 50), 0u);
    const auto fills = bitmap_fills(run.movie);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_NEAR(fills[0]->matrix.a(), 10, 1e-4);
    // The tiles start at the shape box's corner.
    EXPECT_EQ(fills[0]->matrix.tx, 200);
    EXPECT_EQ(fills[0]->matrix.ty, 400);
}

// The tile is the whole 40-unit box, 80 pixels, and the half-box rectangle ends at pixel 40.
// Content scaled by the root's factor as well would move that edge away from 40, so the samples
// sit close on either side of it.
TEST(PatternMovie, BoundingBoxContentIsTheSameTileUnderAnyRootScale) {
    // 80 by 80 and 100 by 100 roots are both scaled up to the minimum extent, by different
    // factors; content in fractions of the box must not follow that factor.
    const std::string body = "<defs><pattern id='p' width='1' height='1' "
                             "patternContentUnits='objectBoundingBox'>"
                             "<rect width='0.5' height='0.5' fill='#0000ff'/></pattern></defs>"
                             "<rect width='40' height='40' fill='url(#p)'/>";
    for (const char *root : {"width='80' height='80'", "width='100' height='100'"}) {
        SCOPED_TRACE(root);
        Converted run = convert(body, {}, root);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto bitmaps = bitmaps_of(run.movie);
        ASSERT_EQ(bitmaps.size(), 1u);
        ASSERT_EQ(bitmaps[0]->width, 80);
        ASSERT_EQ(bitmaps[0]->height, 80);
        EXPECT_EQ(argb(*bitmaps[0], 39, 39), 0xff0000ffu);
        EXPECT_EQ(argb(*bitmaps[0], 41, 41), 0u);
        EXPECT_EQ(argb(*bitmaps[0], 79, 0), 0u);
    }
}

TEST(PatternMovie, BoundingBoxViewBoxKeepsItsAspectRatioInTheRealTile) {
    // The tile is 50 by 30 units; the square view box meets it at 30 by 30, centred.
    struct Case {
        // Meet uses the smaller of the scales 50 / 10 and 30 / 10, so the box becomes 30 units, or
        // 60 pixels, wide. Centring leaves (100 - 60) / 2 = 20 clear columns on each side; "none"
        // stretches it over all 100. blue_to is one past the last blue column.
        const char *aspect;
        int blue_from, blue_to; // pixel columns of the 100 x 60 tile
    } cases[] = {{"xMidYMid meet", 20, 80}, {"xMinYMid meet", 0, 60}, {"none", 0, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.aspect);
        Converted run = convert(std::string("<defs><pattern id='p' width='0.25' height='0.25' "
                                            "viewBox='0 0 10 10' preserveAspectRatio='") +
                                c.aspect +
                                "'><rect width='10' height='10' fill='#0000ff'/></pattern></defs>"
                                "<rect width='200' height='120' fill='url(#p)'/>");
        ASSERT_EQ(run.status, 0) << run.err;
        const auto bitmaps = bitmaps_of(run.movie);
        ASSERT_EQ(bitmaps.size(), 1u);
        const swfread::Bitmap &b = *bitmaps[0];
        ASSERT_EQ(b.width, 100);
        ASSERT_EQ(b.height, 60);
        // For the centred case this samples columns 21, 50 and 78, a pixel inside each edge so
        // that the edge columns themselves are not judged.
        for (int x : {c.blue_from + 1, (c.blue_from + c.blue_to) / 2, c.blue_to - 2})
            EXPECT_EQ(argb(b, x, 30), 0xff0000ffu) << x;
        // argb() checks only the offset into the whole pixel array, not x itself. Column -2 would
        // quietly read the end of the row above, so there is no sample where blue starts at the
        // border.
        if (c.blue_from > 0) {
            EXPECT_EQ(argb(b, c.blue_from - 2, 30), 0u);
        }
        if (c.blue_to < 100) {
            EXPECT_EQ(argb(b, c.blue_to + 1, 30), 0u);
        }
        // Row 58 is near the bottom of the 60 rows: in all three cases the blue spans the tile's
        // full height.
        EXPECT_EQ(argb(b, (c.blue_from + c.blue_to) / 2, 58), 0xff0000ffu);
    }
}

// Fill and stroke name the same pattern in user space, so their tiles would look alike, yet two
// bitmaps with different ids are expected.
TEST(PatternMovie, StrokeAndFillEachMakeTheirOwnTile) {
    Converted run = convert(blue_quarter() + "<rect x='10' y='10' width='100' height='100' "
                                             "fill='url(#p)' stroke='url(#p)' stroke-width='8'/>");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto bitmaps = bitmaps_of(run.movie);
    ASSERT_EQ(bitmaps.size(), 2u);
    EXPECT_NE(bitmaps[0]->id, bitmaps[1]->id);
    int filled_lines = 0;
    for (const swfread::Shape *s : shapes_of(run.movie))
        for (const swfread::LineStyle &l : s->lines)
            if (l.has_fill && l.fill && l.fill->is_bitmap()) {
                ++filled_lines;
                EXPECT_EQ(l.fill->type, 0x40);
                // The stroke of 8 units is 8 x 20 = 160 twips, so the bitmap fill must not alter
                // the line's width.
                EXPECT_EQ(l.width, 160);
            }
    EXPECT_EQ(filled_lines, 1);
    EXPECT_EQ(bitmap_fills(run.movie).size(), 2u); // the shape's fill and the line's
}

// The tile is 40 by 60 units, drawn as 80 by 120 pixels, so sample coordinates are twice the units
// in the document. Each kind of content has its own area, which lets one pixel tell which kind
// went wrong.
TEST(PatternMovie, EveryShapeGetsItsOwnTileAndContentIsDrawnWithItsStyle) {
    // Text, a gradient, a dashed stroke, a nested pattern and group opacity inside one tile.
    Converted run =
        convert("<defs><linearGradient id='g'><stop offset='0' stop-color='#ff0000'/>"
                "<stop offset='1' stop-color='#00ff00'/></linearGradient>"
                "<pattern id='inner' patternUnits='userSpaceOnUse' width='4' height='4'>"
                "<rect width='2' height='4' fill='#ffff00'/></pattern>"
                "<pattern id='p' patternUnits='userSpaceOnUse' width='40' height='60'>"
                "<rect width='20' height='10' fill='url(#g)'/>"
                "<rect y='10' width='20' height='10' fill='url(#inner)'/>"
                "<g opacity='0.5'><rect x='20' width='20' height='20' fill='#0000ff'/></g>"
                "<line x1='0' y1='30' x2='40' y2='30' stroke='#000000' stroke-width='4' "
                "stroke-dasharray='5 5'/><text x='2' y='55' font-size='14' fill='#000000'>MW</text>"
                "</pattern></defs>"
                "<rect width='80' height='80' fill='url(#p)'/><rect x='100' width='80' height='80' "
                "fill='url(#p)'/>");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto bitmaps = bitmaps_of(run.movie);
    ASSERT_EQ(bitmaps.size(), 2u);
    const swfread::Bitmap &b = *bitmaps[0];
    ASSERT_EQ(b.width, 80);
    // Gradient: red at the left, green towards the right of its 20 units.
    EXPECT_GT((argb(b, 1, 10) >> 16) & 0xff, 200u);
    EXPECT_GT((argb(b, 38, 10) >> 8) & 0xff, 150u);
    // Nested tile: yellow stripes 4 pixels wide repeating every 8.
    EXPECT_EQ(argb(b, 1, 30), 0xffffff00u);
    // The inner tile is 4 units, 8 pixels, with its left half yellow: columns 0 to 3 are yellow, 4
    // to 7 clear, and column 9 is in the next repeat.
    EXPECT_EQ(argb(b, 5, 30), 0u);
    EXPECT_EQ(argb(b, 9, 30), 0xffffff00u);
    // Group opacity: half-transparent blue over the whole group, premultiplied.
    EXPECT_NEAR(argb(b, 60, 20) >> 24, 128, 1);
    // Premultiplied blue at half opacity is about 255 x 0.5 = 128, equal to the alpha;
    // unmultiplied colour would read 255 here.
    EXPECT_NEAR(argb(b, 78, 38) & 0xff, 128, 1);
    // Dashes: 10 pixels on, 10 off.
    EXPECT_EQ(argb(b, 5, 60) >> 24, 255u);
    EXPECT_EQ(argb(b, 15, 60), 0u);
    EXPECT_EQ(argb(b, 25, 60) >> 24, 255u);
    // Text: glyphs below the line, nothing above the row where the dashes end.
    int inked = 0;
    // The baseline at y = 55 is row 110 and the 14-unit font is 28 pixels high, so these rows hold
    // the capitals. Only pixels more than half opaque count, which leaves out faint glyph edges.
    for (int y = 84; y < 112; ++y)
        for (int x = 0; x < 80; ++x)
            inked += (argb(b, x, y) >> 24) > 128;
    EXPECT_GT(inked, 50);
    // The line's lower edge is at unit 32, row 64, so row 70 lies in the gap between the dashes
    // and the text.
    for (int x = 0; x < 80; ++x)
        EXPECT_EQ(argb(b, x, 70), 0u) << x;
    // The second rectangle is 100 units to the right, but a user-space tile does not depend on the
    // box. Equal bytes show that drawing the first tile left nothing behind that changes the
    // second.
    EXPECT_EQ(bitmaps[0]->pixels, bitmaps[1]->pixels);
}

TEST(PatternMovie, FailingTileGivesTheRenderMessage) {
    // A pattern filled with itself nests until the library's bound and fails there.
    const std::string self = "<defs><pattern id='p' patternUnits='userSpaceOnUse' width='10' "
                             "height='10'><rect width='5' height='5' fill='url(#p)'/></pattern>"
                             "</defs>";
    // The second round adds a valid shape after the failing one: drawing it must not clear the
    // error.
    for (const char *after : {"", "<rect x='200' width='10' height='10' fill='#ff0000'/>"}) {
        SCOPED_TRACE(after);
        Converted run = convert(self + "<rect width='100' height='100' fill='url(#p)'/>" + after);
        EXPECT_EQ(run.status, 1);
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(run.err.rfind("svg render failed: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("error at line 1, element 'pattern'"), std::string::npos) << run.err;
        EXPECT_FALSE(run.swf_written);
    }
}

// The helper expects exactly one shape, with one line in opaque red, so the stroke colour here has
// to stay #ff0000.
TEST(PatternMovie, FailingTileLeavesTheShapeWithoutThatFill) {
    expect_drawn_without_fill("<defs><pattern id='p' patternUnits='userSpaceOnUse' width='10' "
                              "height='10'><rect width='5' height='5' fill='url(#p)'/></pattern>"
                              "</defs><rect width='100' height='100' fill='url(#p)' "
                              "stroke='#ff0000'/>");
}
