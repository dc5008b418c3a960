// Frame scripts in the real player: the shared tool draws the first frame
// after its script ran, so each script must change the expected pixels.
#include "listing.h"
#include "png_rgb.h"
#include "process.h"

#include "render_tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using testsupport::read_file;
using testsupport::run_pel;
using testsupport::TempDir;

using astest::kSquareSvg;

struct Rgb {
    int r, g, b;
};
constexpr Rgb kWhite{255, 255, 255}, kBlue{0, 0, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0},
    kBlack{0, 0, 0};

// A pixel of the rendered picture, counted from the top left, and the colour expected there. It
// must lie within 200 x 100, because the test indexes the pixel buffer with it directly.
struct Probe {
    int x, y;
    Rgb color;
};

// One conversion and the pixels it must give. The name becomes the stem of the script, movie and
// picture files in a shared directory, so two cases with the same name would overwrite each other.
struct Case {
    std::string name;
    std::vector<std::string> scripts; // one --asf file each
    bool sprites;
    std::vector<Probe> probes;
};

// The squares start at x 100, 130 and 160 and at y 60, each 20 wide, so the probes at 110, 140 and
// 170 hit their middles and 125 falls in the first gap. The side comes from the Shape object used
// as prototype, and color is added after that object is installed, since replacing the prototype
// later would lose it. The kind "other" takes the default branch, black.
const char *const kPrototypes =
    R"(// Squares made through a prototype chain, coloured by a switch, drawn in loops.
function Shape(side) { this.side = side; }
Shape.prototype.draw = function (mc) {
    var s = this.side;
    mc.beginFill(this.color());
    mc.moveTo(this.x, this.y);
    mc.lineTo(this.x + s, this.y);
    mc.lineTo(this.x + s, this.y + s);
    mc.lineTo(this.x, this.y + s);
    mc.lineTo(this.x, this.y);
    mc.endFill();
};
function Square(x, y, kind) { this.x = x; this.y = y; this.kind = kind; }
Square.prototype = new Shape(20);
Square.prototype.color = function () {
    switch (this.kind) {
    case "red": return 0xff0000;
    case "green": return 0x00ff00;
    default: return 0x000000;
    }
};
var kinds = ["red", "green", "other"];
var squares = [];
for (var i = 0; i < kinds.length; i++) squares.push(new Square(100 + i * 30, 60, kinds[i]));
var n = 0;
while (n < squares.length) { squares[n].draw(_root); n++; }
)";

// The outline has three drawn sides from (100, 50); the fourth is left to endFill. The filled area
// is x 100..150, y 50..100, so (125, 75) is inside it and (125, 25) is above.
const char *const kDrawing = "_root.beginFill(0xff0000);\n_root.moveTo(100, 50);\n"
                             "_root.lineTo(150, 50);\n_root.lineTo(150, 100);\n"
                             "_root.lineTo(100, 100);\n_root.endFill();\n";

std::vector<Case> cases() {
    const std::string pan_zoom = read_file(std::string(PEL_SOURCE_DIR) + "/examples/pan_zoom.as");
    // 31 checks of closures, for-in, switch, arguments, compound and postfix assignments,
    // short-circuits, eval, prototypes, loops, operators and hoisted variables: one green
    // square each.
    Case checks{
        "checks", {read_file(std::string(PEL_TEST_DATA) + "/actionscript/checks.as")}, false, {}};
    // Nineteen squares fit in a row and rows go upwards: check 0 is probed at (6, 85), check 18 at
    // (186, 85), check 19 at (6, 70) and check 30 at (116, 70). The count and this grid must match
    // what checks.as draws.
    for (int i = 0; i < 31; ++i)
        checks.probes.push_back({6 + 10 * (i % 19), 85 - 15 * (i / 19), kGreen});
    // "none" and "shown" run no script and show the unchanged square, which gives "move" and
    // "hide" something to differ from.
    return {
        checks,
        {"none", {}, false, {{25, 25, kBlue}, {75, 25, kWhite}}},
        {"move", {"_root._x += 50;"}, false, {{25, 25, kWhite}, {75, 25, kBlue}}},
        {"shown", {}, true, {{25, 25, kBlue}}},
        {"hide", {"_root.logo._visible = false;"}, true, {{25, 25, kWhite}, {75, 25, kWhite}}},
        {"draw", {kDrawing}, false, {{25, 25, kBlue}, {125, 75, kRed}, {125, 25, kWhite}}},
        {"prototypes",
         {kPrototypes},
         false,
         {{110, 70, kRed},
          {140, 70, kGreen},
          {170, 70, kBlack},
          {125, 70, kWhite},
          {110, 50, kWhite},
          {25, 25, kBlue}}},
        // Both files run, in the order given: 50, then doubled.
        {"order",
         {"_root._x = 50;", "_root._x *= 2;"},
         false,
         {{75, 25, kWhite}, {125, 25, kBlue}}},
        // The example runs to its end: the line after it moves the stage.
        {"pan_zoom",
         {pan_zoom + "\n_root._x += 50;\n"},
         false,
         {{25, 25, kWhite}, {75, 25, kBlue}}},
    };
}

// Each channel may be off by up to 59, which leaves room for rendering differences while the
// colours used here stay distinct: any two of them differ by 255 in at least one channel.
bool near(const std::uint8_t *px, Rgb c) {
    return std::abs(px[0] - c.r) < 60 && std::abs(px[1] - c.g) < 60 && std::abs(px[2] - c.b) < 60;
}

// Works in two passes: all cases are converted first, then rendered in one batch, and only then
// are the pictures read. A failed conversion ends the test before anything is rendered.
TEST(Player, ScriptsChangeThePicture) {
    PEL_SKIP_WITHOUT_RENDER_TOOLS();
    TempDir dir;
    const std::string in = dir.write("in.svg", kSquareSvg);
    const std::vector<Case> all = cases();
    std::vector<std::pair<std::string, std::string>> jobs;
    for (const Case &c : all) {
        std::vector<std::string> args;
        if (c.sprites) args.push_back("--sprites");
        // The options follow the order of the vector, which the "order" case depends on: 50
        // doubled gives 100, while the reverse order would give 50.
        for (std::size_t i = 0; i < c.scripts.size(); ++i) {
            args.push_back("--asf");
            args.push_back(dir.write(c.name + std::to_string(i) + ".as", c.scripts[i]));
        }
        args.push_back(in);
        args.push_back(dir.file(c.name + ".swf"));
        const auto r = run_pel(args);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        jobs.emplace_back(dir.file(c.name + ".swf"), dir.file(c.name + ".png"));
    }
    const auto rendered = testsupport::render_batch("swf-render", jobs, dir.path());
    PEL_SKIP_UNLESS_STARTED(rendered);
    ASSERT_EQ(rendered.process.status, 0) << rendered.process.err;
    for (const Case &c : all) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgb;
        ASSERT_TRUE(testsupport::read_png_rgb(dir.file(c.name + ".png"), w, h, rgb));
        // The size is settled before the probes are used, as their offsets are valid only for a
        // picture of 200 x 100.
        ASSERT_EQ(w, 200);
        ASSERT_EQ(h, 100);
        for (const Probe &p : c.probes) {
            // Rows follow each other without padding, three bytes a pixel: (75, 25) is at (25 *
            // 200 + 75) * 3 = 15225.
            const std::uint8_t *px = &rgb[(static_cast<std::size_t>(p.y) * w + p.x) * 3];
            EXPECT_TRUE(near(px, p.color))
                << "at " << p.x << "," << p.y << ": " << int(px[0]) << " " << int(px[1]) << " "
                << int(px[2]) << ", expected " << p.color.r << " " << p.color.g << " " << p.color.b;
        }
    }
}

} // namespace
