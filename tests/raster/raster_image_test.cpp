/*
 * Builds small PNGs in memory, wraps them as base64 data URIs and passes them to render_image
 * between begin_element and end(), then reads single pixels back from the surface. Two helpers
 * supply the picture and the fitting rule, so a test only has to work out where the picture's two
 * halves land. The failure tests look at the returned status and at cairo's own status as well,
 * because a loader failure leaves the context usable while a cairo failure does not.
 */
#include "raster_fixture.h"

#include "image_encode.h"

#include <string>

// Images drawn by the raster engine: decoded pixels fitted into their box.

using namespace rfix;
using RasterImage = Canvas;

namespace {

// A 20 x 10 PNG, its left half one colour and its right half another (R, G, B, A each).
// Large enough that the filtering of the scaled pixels leaves the halves' insides alone.
std::string halves(std::vector<std::uint8_t> left, std::vector<std::uint8_t> right) {
    // Both vectors need four entries: each is appended whole once per pixel, and 20 x 10 pixels
    // must come to 800 bytes.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            for (std::uint8_t v : x < 10 ? left : right)
                rgba.push_back(v);
    return "data:image/png;base64," +
           testsupport::base64(testsupport::encode_png_rgba(20, 10, rgba));
}

svgdoc_view_box_t rule(svgdoc_align_t align, svgdoc_meet_or_slice_t fit = SVGDOC_MEET) {
    // The rectangle stays zero, so the placements expected below follow from the image's own 20 x
    // 10 size and the target box.
    svgdoc_view_box_t box{};
    box.align = align;
    box.meet_or_slice = fit;
    return box;
}

} // namespace

TEST_F(RasterImage, PlacedIntoItsBoxByTheAspectRatioRule) {
    const uint32_t red = argb(255, 255, 0, 0), blue = argb(255, 0, 0, 255);
    const std::string uri = halves({255, 0, 0, 255}, {0, 0, 255, 255});
    // Meet takes the smaller scale: 100/20 = 5 against 100/10 = 10 gives a 100 x 50 picture, at y
    // 25 to 75 when centred and 50 to 100 at the bottom. Slice takes the larger: 10 against 50/20
    // = 2.5, so the picture spans x -50 to 150 and only 25 to 75 remains. In every case the halves
    // meet at x = 50.
    struct Case {
        const char *name;
        svgdoc_view_box_t box;
        double x, y, w, h;
        std::vector<std::pair<int, int>> reds, blues, empty;
    } cases[] = {
        {"none stretches",
         rule(SVGDOC_ALIGN_NONE),
         10,
         10,
         80,
         40,
         {{20, 30}, {45, 15}},
         {{55, 45}, {85, 30}},
         {{5, 5}, {50, 60}, {95, 30}}},
        {"meet centres",
         rule(SVGDOC_ALIGN_XMIDYMID),
         0,
         0,
         100,
         100,
         {{10, 30}, {40, 70}},
         {{60, 30}, {90, 70}},
         {{50, 20}, {50, 80}}},
        {"meet at the bottom",
         rule(SVGDOC_ALIGN_XMINYMAX),
         0,
         0,
         100,
         100,
         {{10, 55}, {40, 95}},
         {{60, 55}},
         {{50, 45}}},
        // Scaled by 10, the image is 200 wide: all but its middle is cut off.
        {"slice fills the height and is cut to the box",
         rule(SVGDOC_ALIGN_XMIDYMID, SVGDOC_SLICE),
         25,
         0,
         50,
         100,
         {{30, 50}, {40, 10}},
         {{60, 90}, {70, 50}},
         {{20, 50}, {80, 50}, {10, 10}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one surface, so it is wiped before each; save and restore keep the CLEAR
        // operator from reaching the drawing that follows.
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        svgdoc_length_t x = px(c.x, SVGDOC_ORIENTATION_HORIZONTAL),
                        y = px(c.y, SVGDOC_ORIENTATION_VERTICAL),
                        w = px(c.w, SVGDOC_ORIENTATION_HORIZONTAL),
                        h = px(c.h, SVGDOC_ORIENTATION_VERTICAL);
        ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
        ASSERT_EQ(ops->render_image(closure, uri.c_str(), 0, &c.box, &x, &y, &w, &h), 0);
        end();
        // Exact comparison works because the coloured probes keep at least 5 pixels away from the
        // seam, where filtering mixes the two colours.
        for (auto [px_, py] : c.reds)
            EXPECT_EQ(pixel(px_, py), red) << px_ << "," << py;
        for (auto [px_, py] : c.blues)
            EXPECT_EQ(pixel(px_, py), blue) << px_ << "," << py;
        for (auto [px_, py] : c.empty)
            EXPECT_EQ(pixel(px_, py), 0u) << px_ << "," << py;
    }
}

TEST_F(RasterImage, PremultipliedPixelsAndOpacityReachTheSurface) {
    // Half-transparent red beside opaque green.
    const std::string uri = halves({255, 0, 0, 128}, {0, 255, 0, 255});
    const svgdoc_view_box_t box = rule(SVGDOC_ALIGN_NONE);
    svgdoc_length_t x = px(0), y = px(0), w = px(100), h = px(50);
    ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
    ASSERT_EQ(ops->render_image(closure, uri.c_str(), 0, &box, &x, &y, &w, &h), 0);
    end();
    // Cairo stores premultiplied colour: red 255 at alpha 128 becomes 255 * 128 / 255 = 128.
    EXPECT_EQ(pixel(10, 25), argb(128, 128, 0, 0));
    EXPECT_EQ(pixel(90, 25), argb(255, 0, 255, 0));

    // Drawn below the first picture, at y 50 to 100, so that nothing lies beneath it to add to the
    // alpha.
    svgdoc_length_t y2 = px(50);
    ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
    ASSERT_EQ(ops->set_opacity(closure, 0.5), 0);
    ASSERT_EQ(ops->render_image(closure, uri.c_str(), 0, &box, &x, &y2, &w, &h), 0);
    end();
    // Opacity scales alpha and colour together: 128 * 0.5 = 64, and 255 * 0.5 = 127.5 for the
    // opaque half, hence the tolerance of 1.
    EXPECT_NEAR(alpha_of(pixel(10, 75)), 64, 1);
    EXPECT_NEAR(red_of(pixel(10, 75)), 64, 1);
    EXPECT_NEAR(alpha_of(pixel(90, 75)), 128, 1);
    EXPECT_NEAR(green_of(pixel(90, 75)), 128, 1);
}

TEST_F(RasterImage, UndecodableImagesFailWithTheLoadersStatus) {
    const svgdoc_view_box_t box = rule(SVGDOC_ALIGN_NONE);
    svgdoc_length_t x = px(0), y = px(0), w = px(100), h = px(100);
    const struct {
        const char *uri;
        svgdoc_status_t status;
    } cases[] = {
        {"data:image/png;base64,aGVsbG8=", SVGDOC_STATUS_PARSE_ERROR},
        {"file:///nonexistent/none.png", SVGDOC_STATUS_FILE_NOT_FOUND},
        {"", SVGDOC_STATUS_FILE_NOT_FOUND},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
        // EXPECT rather than ASSERT, so that end() still closes the element after a mismatch and
        // the next case starts balanced.
        EXPECT_EQ(ops->render_image(closure, c.uri, 0, &box, &x, &y, &w, &h), c.status) << c.uri;
        end();
    }
    EXPECT_EQ(pixel(50, 50), 0u);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
}

// cairo holds no image past 32,767 pixels a side: such an image fails the drawing with
// cairo's error, as any cairo failure does, and leaves nothing behind (the leak checker
// would report the error pattern cairo used to leak here).
TEST_F(RasterImage, ImagesTooLargeForCairoFailWithoutLeaking) {
    // Only the width passes the limit; a height of 1 keeps the data at 160,000 bytes.
    const std::vector<std::uint8_t> rgba(40000 * 4, 255);
    const std::string uri = "data:image/png;base64," +
                            testsupport::base64(testsupport::encode_png_rgba(40000, 1, rgba));
    const svgdoc_view_box_t box = rule(SVGDOC_ALIGN_NONE);
    svgdoc_length_t x = px(0), y = px(0), w = px(100), h = px(100);
    ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
    EXPECT_NE(ops->render_image(closure, uri.c_str(), 0, &box, &x, &y, &w, &h), 0);
    // A cairo context keeps its first error and ignores later drawing, so nothing more is drawn
    // here and the element stays open.
    EXPECT_NE(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(pixel(50, 50), 0u);
}
