// The driver with --asf: scripts compiled into DoAction tags of frame 1,
// before anything drawn, in command-line order; a script with an error fails
// the run with the compiler's message.
#include "listing.h"
#include "process.h"
#include "swfread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::read_file;
using testsupport::run_pel;
using testsupport::run_process;
using testsupport::TempDir;

using astest::kSquareSvg;

// Runs the command-line program on small scripts and an SVG, then checks the exit status, the
// error text and the SWF it wrote. A run's output goes through read_movie, which parses the file
// and flattens it into tag codes, script listings and parser warnings that the tests compare with
// exact text. Each test works in its own TempDir. The status is asserted before an output is
// parsed, because a failed run may leave no new movie to read.
std::string pan_zoom() {
    return std::string(PEL_SOURCE_DIR) + "/examples/pan_zoom.as";
}

// Tag codes of the top level in order, and the DoAction listings.
struct Read {
    std::vector<int> codes;
    std::vector<std::string> actions;
    std::vector<std::string> warnings;
};

Read read_movie(const std::string &path) {
    const swfread::Movie m = swfread::parse_file(path);
    Read r;
    r.warnings = m.warnings;
    for (const auto &t : m.tags) {
        r.codes.push_back(t.code);
        // Tags without actions yield a null pointer and add nothing here, so an index into actions
        // counts scripts, not tags, and does not line up with codes.
        if (const auto *a = t.action()) r.actions.push_back(swfread::disassemble(*a));
    }
    return r;
}

TEST(Driver, ScriptsGoToFrameOneBeforeTheDrawingInTheirOrder) {
    TempDir dir;
    const std::string in = dir.write("in.svg", kSquareSvg);
    const std::string a = dir.write("a.as", "stop();\n");
    const std::string b = dir.write("b.as", "_root._x += 50;\n");
    const std::string out = dir.file("out.swf");
    const auto r = run_pel({"--asf", a, "--asf", b, in, out});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Read m = read_movie(out);
    // The streamed front() is evaluated only when the check fails, so it is never called on an
    // empty vector.
    EXPECT_TRUE(m.warnings.empty()) << m.warnings.front();
    ASSERT_EQ(m.actions.size(), 2u);
    EXPECT_EQ(m.actions[0], "Stop\n");
    // StoreRegister keeps _root on the stack as well as in r0. The stack then holds object, name,
    // object, name: GetMember uses up the top pair, and SetMember uses the lower pair with the
    // sum, so _root is looked up once.
    EXPECT_EQ(m.actions[1], "ConstantPool \"_root\", \"_x\"\nPush constant c0\nGetVariable\n"
                            "StoreRegister r0\nPush constant c1, register r0, constant c1\n"
                            "GetMember\nPush int 50\nAdd2\nSetMember\n");
    // FileAttributes, the two DoActions, then the shape, its placement and one frame.
    const std::vector<int> codes = {
        swfread::kFileAttributes, swfread::kDoAction,  swfread::kDoAction, swfread::kDefineShape4,
        swfread::kPlaceObject2,   swfread::kShowFrame, swfread::kEnd};
    EXPECT_EQ(m.codes, codes);

    // The shared dumper, which shares no code with either side, reads the same.
    const std::string dump = std::string(PEL_SHARED_TOOLS) + "/swf-dump";
    // Where the dumper is not installed, this cross-check is skipped and the test still passes on
    // the checks above.
    if (std::filesystem::exists(dump)) {
        const auto d = run_process({dump, out, "--actions", "--strict"});
        EXPECT_EQ(d.status, 0) << d.out << d.err;
        EXPECT_NE(d.out.find("Stop"), std::string::npos) << d.out;
        EXPECT_NE(d.out.find("\"strings\": [\"_root\", \"_x\"]"), std::string::npos) << d.out;
    }
}

TEST(Driver, AScriptFromStandardInputRunsToo) {
    TempDir dir;
    const std::string a = dir.write("a.as", "play();");
    // The "-" takes the place of the input path, and the SVG text is passed as the second argument
    // of run_pel.
    const auto r = run_pel({"--asf", a, "-", dir.file("out.swf")}, kSquareSvg);
    ASSERT_EQ(r.status, 0) << r.err;
    const Read m = read_movie(dir.file("out.swf"));
    ASSERT_EQ(m.actions.size(), 1u);
    EXPECT_EQ(m.actions[0], "Play\n");
}

TEST(Driver, ACompileErrorNamesTheLineAndColumnAndEndsTheRun) {
    TempDir dir;
    const std::string in = dir.write("in.svg", kSquareSvg);
    const std::string good = dir.write("good.as", "stop();\n");
    const std::string bad = dir.write("pan_zoom.as", "stop();\n\nvar zoomer = new Zoomer(_root;\n");
    // The output path already holds "old", so the last check can show that a failed run leaves an
    // existing file untouched, even though the first script is valid.
    const std::string out = dir.write("out.swf", "old");
    const auto r = run_pel({"--asf", good, "--asf", bad, in, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Warning: (ming) line 3, column 30: expected ')' after the arguments\n"
                     "Failed to compile action code from '" +
                         bad + "'\n");
    EXPECT_EQ(read_file(out), "old");
}

TEST(Driver, ThePanAndZoomExampleCompiles) {
    TempDir dir;
    const std::string in = dir.write("in.svg", kSquareSvg);
    const auto r = run_pel({"--asf", pan_zoom(), in, dir.file("out.swf")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Read m = read_movie(dir.file("out.swf"));
    ASSERT_EQ(m.actions.size(), 1u);
    const std::string &a = m.actions[0];
    // Position 0, not merely found: the constant pool has to open the listing, ahead of code that
    // refers to it by index.
    EXPECT_EQ(a.find("ConstantPool \"target\", \"min\", \"max\", \"goal\", \"dragging\""), 0u) << a;
    EXPECT_EQ(a.find("<malformed>"), std::string::npos);
    // The constructor, three methods, four mouse handlers, the key and the frame handler.
    std::size_t functions = 0;
    // Restarting at + 1 steps past the match just counted; without it the loop would find the same
    // one forever.
    for (std::size_t at = a.find("DefineFunction2"); at != std::string::npos;
         at = a.find("DefineFunction2", at + 1))
        ++functions;
    EXPECT_EQ(functions, 10u);
    // Four registers are r0 to r3, so the two parameters in r2 and r3 take the highest ones.
    EXPECT_NE(a.find("DefineFunction2 \"Zoomer\" (r2:target, r3:limits) registers 4 flags 0x0029"),
              std::string::npos);
    EXPECT_NE(a.find("Trace\n"), std::string::npos);
}

} // namespace
