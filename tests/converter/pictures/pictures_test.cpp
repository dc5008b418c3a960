#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "render_tools.h"

// Each SVG under tests/data/pictures is converted, drawn by a real SWF player and by the
// browser, and the two pictures are compared. The tolerances allow for what the SWF
// format cannot do exactly (see the table).

namespace fs = std::filesystem;
using testsupport::run_pel;
using testsupport::run_process;
using testsupport::TempDir;

namespace {

struct Tolerance {
    double mean;   // mean absolute difference per channel, 0-255
    double differ; // fraction of differing pixels, anti-aliased edges left out
    const char *why;
};

// Why a case may differ, and by how much. Renders are repeatable, so each limit is the
// measured difference with a little room; a case that exceeds it has changed.
constexpr const char *kEdges = "edges only: the player's 4x multisampling against the browser's "
                               "analytic edges (img-diff leaves anti-aliased pixels out)";
constexpr const char *kCurves = "edges, and curves drawn as quadratic pieces within the cubic "
                                "threshold, so outlines move by a fraction of a pixel";
constexpr const char *kRatios = "gradient ratios and colours quantised to 256 steps";
constexpr const char *kRatiosAndEdges =
    "256-step gradient ratios, plus the anti-aliased outline of a curved shape";

// Every picture needs an entry: a new one states its tolerance here.
const std::map<std::string, Tolerance> kTolerances = {
    {"arc_flags", {1.0, 0.0002, kCurves}},
    {"circle", {1.0, 0.0002, kCurves}},
    {"ellipse", {1.2, 0.0002, kCurves}},
    {"gradient_href", {0.5, 0.0002, kRatios}},
    {"gradient_transform", {0.4, 0.0002, kRatios}},
    {"joins", {1.2, 0.0002, kEdges}},
    {"line_caps", {0.3, 0.0002, kEdges}},
    {"linear_box_skewed", {0.4, 0.0002, kRatios}},
    {"linear_pad", {0.3, 0.0002, kRatios}},
    {"linear_reflect", {0.5, 0.0002, kRatios}},
    {"linear_repeat", {0.7, 0.0002, kRatios}},
    {"linear_user", {1.1, 0.0002, kRatiosAndEdges}},
    {"miter_limit",
     {2.1, 0.005,
      "SWF cuts a miter that passes its limit off at the limit where SVG bevels it: "
      "the 4.6 spike under limit 4 keeps most of its tip (about 60 pixels)"}},
    {"path_arcs", {0.8, 0.0002, kCurves}},
    {"path_caps", {0.2, 0.0002, kEdges}},
    {"path_curves", {0.8, 0.0002, kCurves}},
    {"path_lines", {0.4, 0.0002, kEdges}},
    {"path_relative", {1.2, 0.0002, kCurves}},
    {"polygon", {1.0, 0.0002, kEdges}},
    {"radial", {0.5, 0.0002, kRatios}},
    {"radial_focal", {1.3, 0.0002, kRatiosAndEdges}},
    {"radial_reflect", {0.7, 0.0002, kRatios}},
    {"radial_repeat",
     {0.7, 0.0011,
      "256-step ratios put the hard edge where each repeat restarts about one pixel "
      "from the browser's (a dozen pixels on the rings)"}},
    {"radial_transform", {0.4, 0.0002, kRatios}},
    {"radial_user", {0.6, 0.0002, kRatios}},
    {"rect_rounded", {0.3, 0.0002, kCurves}},
    {"rect_solid", {0.2, 0.0002, kEdges}},
    {"solid_shapes", {1.0, 0.0002, kCurves}},
    {"stroke_gradient", {0.3, 0.0002, kRatios}},
    {"stroke_opacity", {0.7, 0.0002, kEdges}},
    {"transformed_group", {0.8, 0.0002, kEdges}},
};

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(std::string(PEL_TEST_DATA) + "/pictures"))
        if (e.path().extension() == ".svg") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One test for all pictures: the player and the browser each start once for the whole
// batch, which keeps the run short and steady when the test runner works in parallel.
TEST(Pictures, EachMovieLooksLikeItsSvg) {
    PEL_SKIP_WITHOUT_RENDER_TOOLS();
    TempDir dir;
    const std::vector<std::string> names = case_names();
    ASSERT_FALSE(names.empty());
    std::map<std::string, std::string> convert_errors;
    std::vector<std::pair<std::string, std::string>> swf_jobs, svg_jobs;
    for (const auto &name : names) {
        const std::string svg = std::string(PEL_TEST_DATA) + "/pictures/" + name + ".svg";
        const std::string swf = dir.file(name + ".swf");
        const auto r = run_pel({svg, swf});
        if (r.status != 0) {
            // Reported whatever the tools do next.
            ADD_FAILURE() << name << ": pel failed: " << r.err;
            convert_errors[name] = r.err;
            continue;
        }
        swf_jobs.emplace_back(swf, dir.file(name + ".swf.png"));
        svg_jobs.emplace_back(svg, dir.file(name + ".svg.png"));
    }
    const auto a = testsupport::render_batch("swf-render", swf_jobs, dir.path(),
                                             {"--browsers", "2", "--jobs", "4"});
    PEL_SKIP_UNLESS_STARTED(a);
    const auto b = testsupport::render_batch("svg-render", svg_jobs, dir.path());
    PEL_SKIP_UNLESS_STARTED(b);

    for (const auto &name : names) {
        SCOPED_TRACE(name);
        if (convert_errors.count(name)) continue;
        const auto it = kTolerances.find(name);
        if (it == kTolerances.end()) {
            ADD_FAILURE() << name << " has no tolerance in the table";
            continue;
        }
        const Tolerance t = it->second;
        const std::string swf_png = dir.file(name + ".swf.png");
        const std::string svg_png = dir.file(name + ".svg.png");
        if (!fs::exists(swf_png) || !fs::exists(svg_png)) {
            ADD_FAILURE() << "no picture of " << name << ": " << a.process.err.substr(0, 400)
                          << b.process.err.substr(0, 400);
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
