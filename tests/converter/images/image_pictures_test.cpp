// Documents with images drawn by a real SWF player and by the browser, compared. The
// images are made here; both renderers read the same files beside the document.

#include "render_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "image_encode.h"
#include "process.h"

namespace fs = std::filesystem;
using testsupport::encode_jpeg;
using testsupport::encode_png_rgba;
using testsupport::JpegSpec;
using testsupport::run_pel;
using testsupport::run_process;
using testsupport::TempDir;

namespace {

// A w x h RGBA image of 8 x 8 blocks in a few colours, opaque, or with an alpha ramp.
std::vector<std::uint8_t> blocks(int w, int h, bool alpha) {
    static const std::uint8_t colours[][3] = {{220, 30, 30},  {30, 160, 60}, {40, 60, 220},
                                              {240, 200, 20}, {20, 20, 20},  {250, 250, 250}};
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division gives the block's column and row. A step right moves one colour on
            // and a step down moves two, so blocks that share a side differ. At x 16, y 8 the
            // index is (2 + 2 * 1) % 6 = 4, the darkest colour.
            const auto *c = colours[(x / 8 + 2 * (y / 8)) % 6];
            rgba.insert(rgba.end(), {c[0], c[1], c[2]});
            // The ramp runs from 0 in the first column to 255 in the last; with w 48, column 24
            // gets 255 * 24 / 47 = 130. The divisor is w - 1, so an image with alpha must be at
            // least 2 pixels wide.
            rgba.push_back(alpha ? std::uint8_t(255 * x / (w - 1)) : 255);
        }
    return rgba;
}

// Smooth colour fields with a little texture, as a photograph has.
std::string photograph(int w, int h) {
    JpegSpec s;
    s.width = w;
    s.height = h;
    s.quality = 90;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            // The texture swings by at most 12 either way. It is added to two channels and
            // subtracted from the third, so it shifts the hue as well as the brightness.
            const double t = 12 * std::sin(x * 0.7) * std::cos(y * 0.5);
            // Three samples go in for each pixel, row by row. The clamp comes before the cast
            // because converting a double outside 0-255 to a byte is undefined; with these
            // constants the first channel stays within 48 to 232.
            s.samples.push_back(std::uint8_t(std::clamp(60 + 160 * u + t, 0.0, 255.0)));
            s.samples.push_back(std::uint8_t(std::clamp(200 - 120 * v + t, 0.0, 255.0)));
            s.samples.push_back(std::uint8_t(std::clamp(90 + 100 * u * v - t, 0.0, 255.0)));
        }
    return encode_jpeg(s);
}

// Both limits are inclusive: {1.0, 0.01} accepts a mean difference of one level in 255 and one
// differing pixel in a hundred.
struct Tolerance {
    double mean;   // mean absolute difference per channel, 0-255
    double differ; // fraction of differing pixels, anti-aliased edges left out
};

// The name is also the stem of the case's .svg, .swf and .png files in one shared directory, so
// two cases must not have the same name. The body goes unescaped into a 400 x 300 root element.
struct Case {
    const char *name;
    std::string body;
    Tolerance tolerance;
};

// Why the pictures differ at all: the player and the browser filter scaled bitmaps
// differently, so the borders between an image's pixels blur a little differently.
std::vector<Case> cases() {
    auto cell = [](int i, const std::string &rule) {
        // Four columns, 100 units apart: cell 5 lands at (110, 110). The largest box is 80 x 80,
        // so neighbours stay 20 units apart, and three rows fit into the page's 300 units.
        const int x = 10 + (i % 4) * 100, y = 10 + (i / 4) * 100;
        const std::string at = "x='" + std::to_string(x) + "' y='" + std::to_string(y) + "'";
        // Tall, wide and square boxes by turns, so that each rule has room to move.
        const std::string size = i % 3 == 0   ? "width='80' height='50'"
                                 : i % 3 == 1 ? "width='50' height='80'"
                                              : "width='80' height='80'";
        // The grey box under the image shows the space the image leaves free. In the square cell
        // 2, meet scales the 40 x 24 image by 2 to 80 x 48 and 32 units of grey remain.
        return "<rect " + at + " " + size + " fill='#ccc'/><image " + at + " " + size +
               " preserveAspectRatio='" + rule + "' xlink:href='blocks.png'/>";
    };
    std::string meet, slice;
    const char *xs[] = {"xMin", "xMid", "xMax"};
    const char *ys[] = {"YMin", "YMid", "YMax"};
    // One counter serves both strings, so a given alignment has the same place and box in the meet
    // and the slice document.
    int i = 0;
    for (const char *x : xs)
        for (const char *y : ys) {
            meet += cell(i, std::string(x) + y + " meet");
            slice += cell(i, std::string(x) + y + " slice");
            ++i;
        }
    // Cell 9 is an 80 x 50 box, so none stretches the image by 2 across and by about 2.08 down.
    meet += cell(9, "none");
    slice += cell(9, "none");
    return {
        {"aspect_meet", meet, {1.0, 0.01}},
        {"aspect_slice", slice, {1.0, 0.01}},
        {"transformed",
         "<g transform='translate(200 150) rotate(30)'><image x='-100' y='-50' width='200' "
         "height='100' transform='skewX(10)' xlink:href='blocks.png'/></g>",
         {1.0, 0.01}},
        {"photograph",
         "<image x='20' y='20' width='360' height='240' xlink:href='photo.jpg'/>"
         "<image x='20' y='20' width='120' height='80' xlink:href='exif.jpg'/>",
         {1.0, 0.01}},
        {"alpha_over_colour",
         "<rect width='400' height='300' fill='#3060c0'/><rect x='100' width='100' "
         "height='300' fill='#e0e040'/><image x='20' y='40' width='360' height='200' "
         "preserveAspectRatio='none' xlink:href='alpha.png'/>"
         "<image x='20' y='250' width='360' height='40' opacity='0.5' "
         "preserveAspectRatio='none' xlink:href='blocks.png'/>",
         {1.0, 0.01}},
    };
}

TEST(ImagePictures, EachMovieLooksLikeItsSvg) {
    PEL_SKIP_WITHOUT_RENDER_TOOLS();
    TempDir dir;
    // The image files must be in place before any conversion, because the documents name them by
    // relative links.
    dir.write("blocks.png", encode_png_rgba(40, 24, blocks(40, 24, false)));
    dir.write("alpha.png", encode_png_rgba(48, 24, blocks(48, 24, true)));
    dir.write("photo.jpg", photograph(180, 120));
    {
        JpegSpec exif;
        exif.width = 60;
        exif.height = 40;
        exif.marker = testsupport::JpegMarker::exif;
        // The first sample is four times the column, at most 59 * 4 = 236, so it fits a byte. The
        // loop must add exactly width times height pixels of three samples.
        for (int k = 0; k < 60 * 40; ++k)
            exif.samples.insert(exif.samples.end(), {std::uint8_t(k % 60 * 4), 90, 160});
        dir.write("exif.jpg", encode_jpeg(exif));
    }
    const std::vector<Case> all = cases();
    std::vector<std::pair<std::string, std::string>> swf_jobs, svg_jobs;
    for (const Case &c : all) {
        // The white rectangle covers the whole page, so what shows through transparent pixels does
        // not depend on a renderer's own background.
        const std::string svg =
            dir.write(std::string(c.name) + ".svg",
                      "<svg xmlns='http://www.w3.org/2000/svg' "
                      "xmlns:xlink='http://www.w3.org/1999/xlink' width='400' "
                      "height='300'><rect width='400' height='300' fill='white'/>" +
                          c.body + "</svg>");
        const auto r = run_pel({svg, dir.file(std::string(c.name) + ".swf")});
        // A failed conversion ends the whole test, since the batches below expect a movie for each
        // case.
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.name;
        swf_jobs.emplace_back(dir.file(std::string(c.name) + ".swf"),
                              dir.file(std::string(c.name) + ".swf.png"));
        svg_jobs.emplace_back(svg, dir.file(std::string(c.name) + ".svg.png"));
    }
    // Every document is converted first; then each renderer gets all its jobs in a single call,
    // and the comparison starts only after both are done.
    const auto a = testsupport::render_batch("swf-render", swf_jobs, dir.path());
    PEL_SKIP_UNLESS_STARTED(a);
    const auto b = testsupport::render_batch("svg-render", svg_jobs, dir.path());
    PEL_SKIP_UNLESS_STARTED(b);
    for (const Case &c : all) {
        SCOPED_TRACE(c.name);
        const std::string swf_png = dir.file(std::string(c.name) + ".swf.png");
        const std::string svg_png = dir.file(std::string(c.name) + ".svg.png");
        // Either picture missing ends the test, with the start of both renderers' error output to
        // show which one failed.
        ASSERT_TRUE(fs::exists(swf_png) && fs::exists(svg_png))
            << a.process.err.substr(0, 400) << b.process.err.substr(0, 400);
        const auto r = testsupport::image_diff(swf_png, svg_png);
        ASSERT_EQ(r.status, 0) << r.err;
        // The measured figures go into the test report even when the case passes.
        RecordProperty(c.name, r.out);
        // The mean catches a slight change spread over the picture, the fraction a strong one
        // confined to a small area.
        EXPECT_LE(r.mean, c.tolerance.mean) << r.out;
        EXPECT_LE(r.differ, c.tolerance.differ) << r.out;
        EXPECT_EQ(r.err, "") << "sizes differ";
    }
}

} // namespace
