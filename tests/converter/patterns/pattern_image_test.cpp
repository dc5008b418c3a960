// Images inside pattern tiles: decoded and drawn into the tile's pixels; an image that cannot
// be read fails the tile.

#include "image_encode.h"
#include "pattern_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace patfix;

namespace {

// A 20 x 20 PNG in quadrants: red and half-transparent green above, blue and clear below
// (large enough that the filtering of the scaled pixels leaves the quadrants' insides alone).
std::string quadrants() {
    const std::vector<std::uint8_t> colors[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}, {0, 0, 0, 0}};
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            for (std::uint8_t v : colors[(y >= 10) * 2 + (x >= 10)])
                rgba.push_back(v);
    return "data:image/png;base64," +
           testsupport::base64(testsupport::encode_png_rgba(20, 20, rgba));
}

std::string image_pattern(const std::string &href) {
    return "<defs><pattern id='p' patternUnits='userSpaceOnUse' width='20' height='20'>"
           "<image xlink:href='" +
           href + "' width='20' height='20' preserveAspectRatio='none'/></pattern></defs>";
}

} // namespace

TEST(PatternImage, ImagePixelsFillTheTile) {
    Converted run =
        convert(image_pattern(quadrants()) + "<rect width='100' height='100' fill='url(#p)'/>");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto bitmaps = bitmaps_of(run.movie);
    ASSERT_EQ(bitmaps.size(), 1u);
    const swfread::Bitmap &b = *bitmaps[0];
    ASSERT_EQ(b.width, 40);
    // The quadrants keep the image's colours inside, premultiplied.
    EXPECT_EQ(argb(b, 8, 8), 0xffff0000u);
    const std::uint32_t green = argb(b, 30, 8);
    EXPECT_NEAR(green >> 24, 128, 2);
    EXPECT_NEAR((green >> 8) & 0xff, 128, 2);
    EXPECT_EQ(green & 0x00ff00ffu, 0u);
    EXPECT_EQ(argb(b, 8, 30), 0xff0000ffu);
    EXPECT_EQ(argb(b, 32, 32), 0u);
}

TEST(PatternImage, UnreadableImageFailsTheTile) {
    const std::string body = image_pattern("missing.png") +
                             "<rect width='100' height='100' fill='url(#p)' stroke='#ff0000'/>";
    Converted run = convert(body + "<rect x='200' width='10' height='10' fill='#00ff00'/>");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("svg render failed: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("element 'image'"), std::string::npos) << run.err;
    EXPECT_FALSE(run.swf_written);

    // What the failed render left in the movie: the shape, with its line and without the fill.
    expect_drawn_without_fill(body);
}
