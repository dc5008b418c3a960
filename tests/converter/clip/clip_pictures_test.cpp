#include "render_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "png_rgb.h"
#include "process.h"

// Each SVG under tests/data/clip_pictures (clip paths, masks, group opacity, viewport clips)
// is converted, drawn by a real SWF player and by the browser, and the two pictures are
// compared.

namespace fs = std::filesystem;
using testsupport::run_pel;
using testsupport::run_process;
using testsupport::TempDir;

namespace {

// A spot that must look the same in both pictures, within a few levels per channel.
struct Probe {
    int x, y;
};

struct Case {
    double mean;   // mean absolute difference per channel, 0-255
    double differ; // fraction of differing pixels, anti-aliased edges left out
    const char *why;
    std::vector<std::string> options = {};
    // Set for a picture that the player draws differently for a reason of its own: the
    // whole picture is not compared, only these spots (the movie's structure is checked
    // by the clip_masks tests).
    std::vector<Probe> probes = {};
};

constexpr const char *kEdges = "edges only: the player's 4x multisampling against the browser's "
                               "analytic edges (img-diff leaves anti-aliased pixels out)";
constexpr const char *kCurves = "edges, and curves drawn as quadratic pieces within the cubic "
                                "threshold, so outlines move by a fraction of a pixel";

const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Every picture needs an entry: a new one states its tolerance here.
const std::map<std::string, Case> kCases = {
    {"clip_bbox", {0.2, 0.0002, kCurves}},
    {"clip_nested", {0.2, 0.0002, kCurves}},
    {"clip_text",
     {1.0,
      0.0004,
      "glyph outlines as quadratic curves at 90 px, against the browser's hinted "
      "rasteriser (a dozen edge pixels)",
      {"--font", "DejaVu Sans", "B", bold}}},
    {"clip_transform", {0.3, 0.0002, kEdges}},
    {"clip_user", {0.3, 0.0002, kCurves}},
    // The player's alpha blend mode leaves the content where the mask is fully transparent:
    // at the gradient's black end, one column of pixels.
    {"mask_gradient",
     {0.6, 0.003,
      "256-step gradient ratios, and the player's alpha blend mode showing the "
      "content where the mask's luminance is exactly 0 (the last column)"}},
    // A black mask hides its element, but the player's alpha blend mode leaves the content
    // wherever the mask is fully transparent, so the element shows: only the spots outside
    // it are compared (MaskMovie.BlackMaskKeepsTheComposition checks the movie).
    {"mask_black",
     {0,
      0,
      "the player's alpha blend mode keeps the content under a fully transparent mask",
      {},
      {{20, 20}, {20, 100}, {280, 100}, {150, 180}}}},
    {"mask_grey", {0.1, 0.0002, kEdges}},
    {"mask_white", {0.2, 0.0002, kCurves}},
    {"nested_svg_cut", {0.2, 0.0002, kCurves}},
    // The player applies a layer's colour transform to each child instead of the finished
    // layer, so the overlap of the two rectangles comes out darker; only the spots that
    // one child covers are compared.
    {"opacity_group",
     {0,
      0,
      "the player multiplies each child by the layer's alpha",
      {},
      {{50, 50}, {200, 160}, {260, 40}, {10, 10}, {150, 190}}}},
};

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(std::string(PEL_TEST_DATA) + "/clip_pictures"))
        if (e.path().extension() == ".svg") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

void compare_probes(const std::string &swf_png, const std::string &svg_png,
                    const std::vector<Probe> &probes) {
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    std::vector<std::uint8_t> a, b;
    ASSERT_TRUE(testsupport::read_png_rgb(swf_png, w1, h1, a));
    ASSERT_TRUE(testsupport::read_png_rgb(svg_png, w2, h2, b));
    ASSERT_EQ(w1, w2);
    ASSERT_EQ(h1, h2);
    for (const Probe &p : probes) {
        ASSERT_LT(p.x, w1);
        ASSERT_LT(p.y, h1);
        const size_t i = (static_cast<size_t>(p.y) * w1 + p.x) * 3;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a[i + c], b[i + c], 6) << "at " << p.x << "," << p.y << " channel " << c;
    }
}

// One test for all pictures: the player and the browser each start once for the batch.
TEST(ClipPictures, EachMovieLooksLikeItsSvg) {
    PEL_SKIP_WITHOUT_RENDER_TOOLS();
    TempDir dir;
    const std::vector<std::string> names = case_names();
    ASSERT_FALSE(names.empty());
    std::map<std::string, std::string> convert_errors;
    std::vector<std::pair<std::string, std::string>> swf_jobs, svg_jobs;
    for (const auto &name : names) {
        const std::string svg = std::string(PEL_TEST_DATA) + "/clip_pictures/" + name + ".svg";
        const std::string swf = dir.file(name + ".swf");
        std::vector<std::string> args;
        if (const auto it = kCases.find(name); it != kCases.end()) args = it->second.options;
        args.push_back(svg);
        args.push_back(swf);
        const auto r = run_pel(args);
        if (r.status != 0) {
            convert_errors[name] = r.err;
            continue;
        }
        swf_jobs.emplace_back(swf, dir.file(name + ".swf.png"));
        svg_jobs.emplace_back(svg, dir.file(name + ".svg.png"));
    }
    // Conversion errors are failures whatever the tools do.
    for (const auto &[name, err] : convert_errors)
        ADD_FAILURE() << name << ": pel failed: " << err;
    const auto a = testsupport::render_batch("swf-render", swf_jobs, dir.path(),
                                             {"--browsers", "2", "--jobs", "4"});
    PEL_SKIP_UNLESS_STARTED(a);
    const auto b = testsupport::render_batch("svg-render", svg_jobs, dir.path());
    PEL_SKIP_UNLESS_STARTED(b);

    for (const auto &name : names) {
        SCOPED_TRACE(name);
        if (convert_errors.count(name)) continue;
        const auto it = kCases.find(name);
        if (it == kCases.end()) {
            ADD_FAILURE() << name << " has no tolerance in the table";
            continue;
        }
        const Case &t = it->second;
        const std::string swf_png = dir.file(name + ".swf.png");
        const std::string svg_png = dir.file(name + ".svg.png");
        if (!fs::exists(swf_png) || !fs::exists(svg_png)) {
            ADD_FAILURE() << "no picture of " << name << ": " << a.process.err.substr(0, 400)
                          << b.process.err.substr(0, 400);
            continue;
        }
        if (!t.probes.empty()) {
            compare_probes(swf_png, svg_png, t.probes);
            continue;
        }
        const auto r = testsupport::image_diff(swf_png, svg_png);
        if (r.status != 0) {
            ADD_FAILURE() << r.err;
            continue;
        }
        const double mean = r.mean, differ = r.differ;
        RecordProperty(name, r.out);
        EXPECT_GE(mean, 0) << r.out;
        EXPECT_LE(mean, t.mean) << r.out << "(" << t.why << ")";
        EXPECT_LE(differ, t.differ) << r.out << "(" << t.why << ")";
        EXPECT_EQ(r.err, "") << "sizes differ";
    }
}

} // namespace
