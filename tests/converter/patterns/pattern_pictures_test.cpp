// Pattern documents under tests/data/patterns converted by pel, drawn by a real SWF player
// and by the browser, and the two pictures compared.

#include "process.h"

#include "render_tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::run_pel;
using testsupport::run_process;
using testsupport::TempDir;

namespace {

// Every case is converted to a movie, the movies and their SVG sources are rendered in two
// batches, and each pair of pictures is measured against the case's limits. Files in the temporary
// directory link the stages: a movie and its picture are named after the case, the browser's
// picture after the document, so cases that differ only in options share one reference. A case
// that fails to convert is reported and left out of the later stages.
constexpr const char *kTiles = "tile edges resampled by the player's bitmap smoothing";
constexpr const char *kNested =
    "a nested tile is drawn at one pixel a user unit, then stretched by the factor of the "
    "tile that holds it, so its thin stripes are blurred";

// The name must be unique, since it names the output files and is the key for conversion errors;
// svg may repeat, as user_space does for the --pat-res cases.
struct Case {
    const char *name; // picture name
    const char *svg;  // document under tests/data/patterns
    std::vector<std::string> options;
    double mean;   // mean absolute difference per channel, 0-255
    // 0.0002 allows 2 pixels in 10,000.
    double differ; // fraction of differing pixels, anti-aliased edges left out
    const char *why;
};

// Renders are repeatable, so each limit is the measured difference with a little room.
const std::vector<Case> kCases = {
    {"user_space", "user_space", {}, 0.5, 0.0002, kTiles},
    {"user_space_res1", "user_space", {"--pat-res", "1"}, 0.5, 0.0002, kTiles},
    {"user_space_res2", "user_space", {"--pat-res", "2"}, 0.5, 0.0002, kTiles},
    {"user_space_res4", "user_space", {"--pat-res", "4"}, 0.5, 0.0002, kTiles},
    {"bbox_units", "bbox_units", {}, 0.1, 0.0002, kTiles},
    {"bbox_view_box", "bbox_view_box", {}, 0.2, 0.0002, kTiles},
    {"view_box", "view_box", {}, 0.45, 0.0002, kTiles},
    {"transformed", "transformed", {}, 1.0, 0.0002, kTiles},
    {"nested", "nested", {}, 3.5, 0.0002, kNested},
    {"href", "href", {}, 0.2, 0.0002, kTiles},
    {"stroke", "stroke", {}, 0.15, 0.0002, kTiles},
};

std::string source(const Case &c) {
    return std::string(PEL_TEST_DATA) + "/patterns/" + c.svg + ".svg";
}

} // namespace

// One batch for all pictures: the player and the browser each start once.
TEST(PatternPictures, EachMovieLooksLikeItsSvg) {
    PEL_SKIP_WITHOUT_RENDER_TOOLS();
    TempDir dir;
    std::map<std::string, std::string> convert_errors;
    std::vector<std::pair<std::string, std::string>> swf_jobs, svg_jobs;
    std::map<std::string, bool> listed;
    for (const Case &c : kCases) {
        std::vector<std::string> args = c.options;
        args.push_back(source(c));
        args.push_back(dir.file(std::string(c.name) + ".swf"));
        const auto r = run_pel(args);
        if (r.status != 0) {
            convert_errors[c.name] = r.err;
            continue;
        }
        swf_jobs.emplace_back(dir.file(std::string(c.name) + ".swf"),
                              dir.file(std::string(c.name) + ".swf.png"));
        // Indexing adds false for a document not seen yet, so the user_space cases queue one
        // browser job between them. A failed conversion never gets here, so the first case that
        // converts queues the job.
        if (!listed[c.svg])
            svg_jobs.emplace_back(source(c), dir.file(std::string(c.svg) + ".svg.png"));
        listed[c.svg] = true;
    }
    // Conversion errors are failures whatever the tools do.
    for (const auto &[name, err] : convert_errors)
        ADD_FAILURE() << name << ": pel failed: " << err;
    const auto a = testsupport::render_batch("swf-render", swf_jobs, dir.path(),
                                             {"--browsers", "2", "--jobs", "4"});
    PEL_SKIP_UNLESS_STARTED(a);
    const auto b = testsupport::render_batch("svg-render", svg_jobs, dir.path());
    PEL_SKIP_UNLESS_STARTED(b);

    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        // This failure has been reported already and has no picture to look for.
        if (convert_errors.count(c.name)) continue;
        const std::string swf_png = dir.file(std::string(c.name) + ".swf.png");
        const std::string svg_png = dir.file(std::string(c.svg) + ".svg.png");
        if (!fs::exists(swf_png) || !fs::exists(svg_png)) {
            ADD_FAILURE() << "no picture: " << a.process.err.substr(0, 400)
                          << b.process.err.substr(0, 400);
            continue;
        }
        const auto r = testsupport::image_diff(swf_png, svg_png);
        // Unlike the missing picture above, a failed comparison ends the whole test, not just this
        // case.
        ASSERT_EQ(r.status, 0) << r.err;
        const double mean = r.mean, differ = r.differ;
        // The measured values go into the test report for passing cases too.
        RecordProperty(c.name, r.out);
        // A negative mean would pass the upper limit unnoticed.
        EXPECT_GE(mean, 0) << r.out;
        EXPECT_LE(mean, c.mean) << r.out << "(" << c.why << ")";
        EXPECT_LE(differ, c.differ) << r.out << "(" << c.why << ")";
        // The comparison can exit with 0 and still write to its error output, so that text is
        // checked separately.
        EXPECT_EQ(r.err, "") << "sizes differ";
    }
}
