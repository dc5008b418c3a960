#include "process.h"

#include "render_tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Markers drawn by a real SWF player against the browser's picture of the same SVG
// (tests/data/markers), all in one batch per renderer.

namespace fs = std::filesystem;
using testsupport::run_pel;
using testsupport::run_process;
using testsupport::TempDir;

namespace {

struct Case {
    const char *name;
    double mean;   // mean absolute difference per channel, 0-255
    double differ; // fraction of differing pixels, anti-aliased edges left out
};

// Measured differences with a little room: only the edges of the markers' outlines differ
// (the player's 4x multisampling against the browser's analytic edges).
const Case kCases[] = {
    {"arrows", 1.0, 0.0004},       // arrowheads on lines, a cubic, a quadratic and an arc
    {"dots", 0.7, 0.0002},         // start, mid and end dots on a polyline
    {"closed", 0.5, 0.0002},       // a closed path: start and end on the bisector
    {"stroke_units", 0.2, 0.0002}, // one marker under two stroke widths
    {"view_box", 0.8, 0.0004},     // a view box, a fixed angle, the viewport clip
    {"clipped", 0.8, 0.0004},      // content beyond the viewport: clipped, then not
};

TEST(MarkerPictures, MarkersLookAsInTheBrowser) {
    PEL_SKIP_WITHOUT_RENDER_TOOLS();
    TempDir dir;
    const std::string data = std::string(PEL_TEST_DATA) + "/markers/";
    std::vector<std::pair<std::string, std::string>> swf_jobs, svg_jobs;
    for (const Case &c : kCases) {
        const std::string svg = data + c.name + ".svg",
                          swf = dir.file(c.name + std::string(".swf"));
        const auto r = run_pel({svg, swf});
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        swf_jobs.emplace_back(swf, swf + ".png");
        svg_jobs.emplace_back(svg, dir.file(c.name + std::string(".svg.png")));
    }
    const auto a = testsupport::render_batch("swf-render", swf_jobs, dir.path());
    PEL_SKIP_UNLESS_STARTED(a);
    const auto b = testsupport::render_batch("svg-render", svg_jobs, dir.path());
    PEL_SKIP_UNLESS_STARTED(b);
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string swf_png = dir.file(c.name + std::string(".swf.png"));
        const std::string svg_png = dir.file(c.name + std::string(".svg.png"));
        ASSERT_TRUE(fs::exists(swf_png) && fs::exists(svg_png))
            << a.process.err.substr(0, 400) << b.process.err.substr(0, 400);
        const auto r = testsupport::image_diff(swf_png, svg_png);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "") << "sizes differ";
        const double mean = r.mean, differ = r.differ;
        EXPECT_GE(mean, 0) << r.out;
        EXPECT_LE(mean, c.mean) << r.out;
        EXPECT_LE(differ, c.differ) << r.out;
    }
}

} // namespace
