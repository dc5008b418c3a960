#pragma once

// The shared render tools for picture tests, and the one place that decides whether such a
// test may skip: only when the tools are absent, or when they cannot start, which a control
// picture of this helper's own (known to be good) shows, never the pictures under test.
// With PEL_REQUIRE_TOOLS=1 both are failures instead.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "process.h"

namespace testsupport {

// A tool of the shared folder beside the checkout (swf-render, svg-render, img-diff).
std::string shared_tool(const std::string &name);
bool render_tools_present();
bool render_tools_required();

struct RenderBatch {
    ProcessResult process;
    bool started = false; // the control picture came out as it must
    std::string why;      // when not started: what the tool said
};

// Renders (input, png) pairs with one run of `tool` ("swf-render" or "svg-render") in batch
// mode; the batch starts with the control picture, written into dir.
RenderBatch render_batch(const std::string &tool,
                         const std::vector<std::pair<std::string, std::string>> &jobs,
                         const std::string &dir, const std::vector<std::string> &options = {});

// img-diff run on two pictures: its status, report line and error text, with the report's
// "mean" and "differ" fields (-1 when absent).
struct ImageDiff {
    int status = -1;
    std::string out, err;
    double mean = -1, differ = -1;
};
ImageDiff image_diff(const std::string &a_png, const std::string &b_png);

} // namespace testsupport

// In a test body: skips when the render tools are absent (fails when they are required).
#define PEL_SKIP_WITHOUT_RENDER_TOOLS()                                                            \
    do {                                                                                           \
        if (!testsupport::render_tools_present()) {                                                \
            if (testsupport::render_tools_required())                                              \
                FAIL() << "PEL_REQUIRE_TOOLS=1 and no render tools under " PEL_SHARED_TOOLS;       \
            GTEST_SKIP() << "the render tools are not beside the checkout (" PEL_SHARED_TOOLS ")"; \
        }                                                                                          \
    } while (0)

// In a test body, after render_batch: skips when the tool could not start (fails when the
// tools are required). Failures recorded before it stay failures.
#define PEL_SKIP_UNLESS_STARTED(batch)                                                             \
    do {                                                                                           \
        if (!(batch).started) {                                                                    \
            if (testsupport::render_tools_required())                                              \
                FAIL() << "the render tool could not start: " << (batch).why;                      \
            GTEST_SKIP() << "the render tool could not start: " << (batch).why;                    \
        }                                                                                          \
    } while (0)
