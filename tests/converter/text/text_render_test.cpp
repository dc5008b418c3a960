// A text drawn in DejaVu Sans, rendered by the shared player tool: the glyphs' stems must be
// dark where the font puts them, and the paper around them white.
#include "png_rgb.h"
#include "render_tools.h"
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "process.h"

namespace {

const std::string sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(TextRender, StaticTextIsDarkWhereItsGlyphsAre) {
    PEL_SKIP_WITHOUT_RENDER_TOOLS();
    if (access(sans.c_str(), R_OK) != 0) GTEST_SKIP() << "DejaVu fonts are not installed";
    testsupport::TempDir dir;
    // "I" in DejaVu Sans: advance 0.295 em, stem from 0.098 to 0.197 em, 0.729 em tall; at
    // 80 px from x = 20 the stems cover x 28-35 and 51-59, y 22-80.
    const std::string in =
        dir.write("in.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='100'>"
                            "<rect width='300' height='100' fill='white'/>"
                            "<text x='20' y='80' font-family='DejaVu Sans' font-size='80'>I<tspan "
                            "fill='#000080'>I</tspan></text></svg>\n");
    const std::string swf = dir.file("out.swf"), png = dir.file("out.png");
    const auto converted = testsupport::run_pel({"--font", "DejaVu Sans", "N", sans, in, swf});
    ASSERT_EQ(converted.status, 0) << converted.err;
    const auto batch = testsupport::render_batch("swf-render", {{swf, png}}, dir.path());
    PEL_SKIP_UNLESS_STARTED(batch);
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(testsupport::read_png_rgb(png, w, h, rgb)) << batch.process.err;
    ASSERT_EQ(w, 300);
    ASSERT_EQ(h, 100);
    struct Probe {
        int x, y;
        bool dark;
    };
    const Probe probes[] = {
        {31, 50, true},  {31, 30, true},  {31, 75, true},  {55, 50, true},  {44, 50, false},
        {31, 12, false}, {31, 92, false}, {15, 50, false}, {70, 50, false}, {150, 50, false},
    };
    for (const Probe &p : probes) {
        const std::uint8_t *px = &rgb[(static_cast<std::size_t>(p.y) * w + p.x) * 3];
        const int sum = px[0] + px[1] + px[2];
        if (p.dark)
            EXPECT_LT(sum, 200) << "at " << p.x << "," << p.y;
        else
            EXPECT_GT(sum, 700) << "at " << p.x << "," << p.y;
    }
}

} // namespace
