#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "process.h"
#include "render_tools.h"

// Whether a picture test may skip is decided from the control picture alone: a movie under
// test that the player cannot draw is a failure of that test, never a reason to skip.

namespace {

TEST(RenderTools, OnlyTheControlPictureTellsWhetherTheToolStarted) {
    PEL_SKIP_WITHOUT_RENDER_TOOLS();
    testsupport::TempDir dir;
    // A movie under test that is not there fails alone.
    const auto batch = testsupport::render_batch(
        "swf-render", {{dir.file("missing.swf"), dir.file("missing.png")}}, dir.path());
    PEL_SKIP_UNLESS_STARTED(batch);
    EXPECT_NE(batch.process.status, 0) << "the missing movie is reported as failed";
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.png")));

    // A browser that cannot start: the control is not drawn.
    const char *old = std::getenv("PEL_CHROMIUM");
    const std::string saved = old ? old : "";
    setenv("PEL_CHROMIUM", "/bin/false", 1);
    const auto dead = testsupport::render_batch("swf-render", {}, dir.path());
    if (old)
        setenv("PEL_CHROMIUM", saved.c_str(), 1);
    else
        unsetenv("PEL_CHROMIUM");
    EXPECT_FALSE(dead.started);
    EXPECT_FALSE(dead.why.empty());
}

} // namespace
