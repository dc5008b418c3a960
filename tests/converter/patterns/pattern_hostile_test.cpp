// Pattern documents meant to exhaust the converter: each gives a clear error or a correct
// movie, with tiles of bounded size.

#include "pattern_run.h"

#include <gtest/gtest.h>

#include <string>

using namespace patfix;

namespace {

// The size is inserted as raw attribute text, which lets a test pass values such as NaN. With
// userSpaceOnUse it is read in user units, not as a fraction of the filled shape's box.
std::string pattern(const std::string &size, const std::string &content) {
    return "<defs><pattern id='p' patternUnits='userSpaceOnUse' " + size + ">" + content +
           "</pattern></defs>";
}

} // namespace

TEST(PatternHostile, HugeTileIsDrawnAtTheLargestSide) {
    Converted run = convert(pattern("width='100000' height='100000'",
                                    "<rect width='50000' height='50000' fill='#0000ff'/>") +
                            "<rect width='100' height='100' fill='url(#p)'/>");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto bitmaps = bitmaps_of(run.movie);
    ASSERT_EQ(bitmaps.size(), 1u);
    ASSERT_EQ(bitmaps[0]->width, 4096);
    ASSERT_EQ(bitmaps[0]->height, 4096);
    // The blue square covers half the tile, so its edge falls at 4096 / 2 = 2048. The samples lie
    // two pixels to either side, clear of any smoothing at the edge.
    EXPECT_EQ(argb(*bitmaps[0], 2046, 2046), 0xff0000ffu);
    EXPECT_EQ(argb(*bitmaps[0], 2050, 2050), 0u);
    const auto fills = bitmap_fills(run.movie);
    ASSERT_EQ(fills.size(), 1u);
    // Each bitmap pixel stands for 100000 / 4096 user units, and at 20 twips per unit the matrix
    // scale is about 488.28. This stretches the reduced bitmap back to the tile's full size.
    EXPECT_NEAR(fills[0]->matrix.a(), 100000.0 * 20 / 4096, 1e-3);
}

// Bad sizes are rejected while the document is read, but a pattern that fills its own content is
// found only when it is drawn, hence the two headings. In each case no output file may be left.
TEST(PatternHostile, BrokenAndSelfReferencingPatternsFailClearly) {
    struct Case {
        std::string body;
        const char *heading;
        const char *location;
    } cases[] = {
        {pattern("width='NaN' height='10'", "<rect width='5' height='5'/>"),
         "svg document parse failed: ", "element 'pattern', property 'width'"},
        {pattern("width='-10' height='10'", "<rect width='5' height='5'/>"),
         "svg document parse failed: ", "element 'pattern', property 'width'"},
        {pattern("width='10' height='10'", "<rect width='5' height='5' fill='url(#p)'/>"),
         "svg render failed: ", "element 'pattern'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        Converted run = convert(c.body + "<rect width='100' height='100' fill='url(#p)'/>");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind(c.heading, 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.location), std::string::npos) << run.err;
        // A failed run must not leave a movie behind, whichever stage it failed in.
        EXPECT_FALSE(run.swf_written);
    }
}

TEST(PatternHostile, HugeTileFilledWithItselfStopsAtTheTileBudget) {
    // Each nested tile would hold 4096 by 4096 pixels at once: those past the budget are left
    // out, which ends the nesting before the library's bound.
    Converted run = convert(pattern("width='100000' height='100000'",
                                    "<rect width='100000' height='100000' fill='#0000ff'/>"
                                    "<rect width='100000' height='100000' fill='url(#p)'/>") +
                            "<rect width='100' height='100' fill='url(#p)'/>");
    // Going over the budget is not an error: the nested fill is dropped and the run succeeds.
    ASSERT_EQ(run.status, 0) << run.err;
    const auto bitmaps = bitmaps_of(run.movie);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0]->width, 4096);
    // The plain blue rect is drawn under the self-filled one, so it shows where the nested tile
    // was left out.
    EXPECT_EQ(argb(*bitmaps[0], 4000, 4000), 0xff0000ffu);
}

TEST(PatternHostile, ThousandPatternFilledShapesEachGetATile) {
    std::string body =
        pattern("width='10' height='10'", "<rect width='5' height='5' fill='#0000ff'/>"
                                          "<circle cx='7' cy='7' r='2' fill='#ff0000'/>");
    // Places 40 shapes to a row, 12 units apart: the last, i = 999, lands at x = 39 * 12 = 468 and
    // y = 24 * 12 = 288.
    for (int i = 0; i < 1000; ++i)
        body += "<rect x='" + std::to_string(i % 40 * 12) + "' y='" + std::to_string(i / 40 * 12) +
                "' width='10' height='10' fill='url(#p)'/>";
    Converted run = convert(body);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto bitmaps = bitmaps_of(run.movie);
    // The tiles are identical but not shared: each shape brings its own bitmap.
    ASSERT_EQ(bitmaps.size(), 1000u);
    // The first and last tiles stand for the rest. A 10-unit tile is 20 pixels wide, so pixel 14
    // is at unit 7, the circle's centre, and pixel 1 is inside the blue rect.
    for (const swfread::Bitmap *b : {bitmaps.front(), bitmaps.back()}) {
        EXPECT_EQ(b->width, 20);
        EXPECT_EQ(argb(*b, 1, 1), 0xff0000ffu);
        EXPECT_EQ(argb(*b, 14, 14), 0xffff0000u);
    }
    EXPECT_EQ(bitmap_fills(run.movie).size(), 1000u);
}
