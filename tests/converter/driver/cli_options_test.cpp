/*
 * Runs the command-line program with chosen arguments and compares its exit status, its standard
 * error and, where it matters, its files with fixed expectations. A table of option rows goes
 * through one parameterised test, which swaps the words IN and OUT for paths in a fresh temporary
 * directory before the run. The separate tests after it cover what a row can't express, such as
 * messages that hold a temporary path, an output file that must keep its old contents, and font
 * descriptions on standard output. Messages are compared as literal text, so rewording one in the
 * program means changing it here too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"

using testsupport::read_file;
using testsupport::run_pel;
using testsupport::TempDir;

namespace {

// Draws nothing, so a successful run depends on the options and not on fonts or shapes. The tests
// also compare the input file with this text after a run.
const char *kSmallSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'></svg>\n";

// Searching backwards from position 0 can match at the very start and nowhere else, so usage text
// printed after an error message does not count.
bool starts_with_usage(const std::string &err) {
    return err.rfind("Usage: ", 0) == 0;
}

// Trailing newlines are dropped first, otherwise the text after the final newline would be empty.
// For example "a\nb\n" gives "b", a single line gives itself, and empty input gives an empty
// string.
std::string last_line(const std::string &err) {
    std::string s = err;
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    const auto pos = s.rfind('\n');
    return pos == std::string::npos ? s : s.substr(pos + 1);
}

// One run of the program and what it must report. The usage flag is checked in both directions:
// false means that standard error must not begin with the usage text.
struct OptionCase {
    const char *name;
    std::vector<std::string> args; // "IN" and "OUT" stand for a real input and output file
    int status;
    const char *last; // last line of standard error, or null to skip the check
    bool usage;       // the usage text comes first
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// OptionCase. Failures then show the row's name instead of a dump of its bytes.
void PrintTo(const OptionCase &c, std::ostream *os) {
    *os << c.name;
}

class CliOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CliOptions, StatusMessageAndUsage) {
    const OptionCase &c = GetParam();
    TempDir dir;
    const std::string in = dir.write("in.svg", kSmallSvg);
    std::vector<std::string> args;
    // A placeholder is replaced when it is the whole argument. OUT becomes a path that has not
    // been created yet, while IN names the file written just above.
    for (const auto &a : c.args)
        args.push_back(a == "IN" ? in : a == "OUT" ? dir.file("out.swf") : a);
    const auto r = run_pel(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.last) {
        // One side is a std::string, so the characters are compared and not the pointers.
        EXPECT_EQ(last_line(r.err), c.last);
    }
    EXPECT_EQ(starts_with_usage(r.err), c.usage) << r.err;
    EXPECT_EQ(read_file(in), kSmallSvg) << "the input is never touched";
}

// Builds argument lists around the limit of 32 files: 33 times {"--asf", "a.as"} followed by
// {"IN"} gives 67 arguments. The tail comes last so that the positional names follow the repeated
// options.
const std::vector<std::string> repeat(std::vector<std::string> unit, int times,
                                      std::vector<std::string> tail) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), unit.begin(), unit.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// The limits are tested from both sides. Row asf_33 must fail on the count, while asf_32_accepted
// gets past the count and fails later, on reading a script that doesn't exist. Row
// font_32_accepted succeeds outright although the test creates no f.ttf. Numbers may carry
// trailing text, so "5abc" passes as a cubic threshold while "x" and "0" fail. Row
// three_positionals skips the message because it would hold a temporary path. The row name becomes
// the test name, so it must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CliOptions,
    ::testing::Values(
        OptionCase{"help", {"-h"}, 0, nullptr, true},
        OptionCase{"help_after_options", {"--trace", "--cubic", "5", "--help"}, 0, nullptr, true},
        OptionCase{
            "cubic_zero", {"--cubic", "0", "IN"}, 1, "Invalid cubic threshold value '0'", true},
        OptionCase{"cubic_negative",
                   {"--cubic", "-3", "IN"},
                   1,
                   "Invalid cubic threshold value '-3'",
                   true},
        OptionCase{
            "cubic_text", {"--cubic", "x", "IN"}, 1, "Invalid cubic threshold value 'x'", true},
        OptionCase{"cubic_overflow",
                   {"--cubic", "99999999999", "IN"},
                   1,
                   "Invalid cubic threshold value '99999999999'",
                   true},
        OptionCase{"cubic_prefix", {"--cubic", "5abc", "IN", "OUT"}, 0, nullptr, false},
        OptionCase{"cubic_missing", {"--cubic"}, 1, "Missing argument for '--cubic'", true},
        OptionCase{"pat_res_zero",
                   {"--pat-res", "0", "IN"},
                   1,
                   "Invalid pattern bitmap resolution factor '0'",
                   true},
        OptionCase{"pat_res_nan",
                   {"--pat-res", "nan", "IN"},
                   1,
                   "Invalid pattern bitmap resolution factor 'nan'",
                   true},
        OptionCase{"pat_res_inf",
                   {"--pat-res", "inf", "IN"},
                   1,
                   "Invalid pattern bitmap resolution factor 'inf'",
                   true},
        OptionCase{"pat_res_ok", {"--pat-res", "1.5", "IN", "OUT"}, 0, nullptr, false},
        OptionCase{
            "dsize_zero", {"--dsize", "100x0", "IN"}, 1, "Invalid default size '100x0'", true},
        OptionCase{"dsize_single", {"--dsize", "100", "IN"}, 1, "Invalid default size '100'", true},
        OptionCase{
            "dsize_inf", {"--dsize", "infx5", "IN"}, 1, "Invalid default size 'infx5'", true},
        OptionCase{"dsize_ok", {"--dsize", "100x200", "IN", "OUT"}, 0, nullptr, false},
        OptionCase{"dsize_missing", {"--dsize"}, 1, "Missing argument for '--dsize'", true},
        OptionCase{"font_bad_style",
                   {"--font", "Sans", "BX", "f.ttf", "IN"},
                   1,
                   "Invalid font <style> 'BX'",
                   true},
        OptionCase{"font_nonsense_is_normal",
                   {"--font", "Sans", "Nonsense", "f.ttf", "IN", "OUT"},
                   0,
                   nullptr,
                   false},
        OptionCase{
            "font_missing", {"--font", "Sans", "N"}, 1, "Missing arguments for '--font'", true},
        OptionCase{"default_font_missing",
                   {"--default-font"},
                   1,
                   "Missing arguments for '--default-font'",
                   true},
        OptionCase{"asf_missing", {"--asf"}, 1, "Missing argument for '--asf'", true},
        OptionCase{
            "font_info_missing", {"--font-info"}, 1, "Missing argument for '--font-info'", true},
        OptionCase{"asf_33", repeat({"--asf", "a.as"}, 33, {"IN"}), 1,
                   "Number of actionscript files exceeds hardcoded maximum 32", false},
        OptionCase{"asf_32_accepted", repeat({"--asf", "no-such.as"}, 32, {"IN", "OUT"}), 1,
                   "Failed to read actionscript file 'no-such.as'", false},
        OptionCase{"font_33", repeat({"--font", "F", "N", "f.ttf"}, 33, {"IN"}), 1,
                   "Number of font files exceeds hardcoded maximum 32", false},
        OptionCase{"font_32_accepted", repeat({"--font", "F", "N", "f.ttf"}, 32, {"IN", "OUT"}), 0,
                   nullptr, false},
        OptionCase{"three_positionals", {"IN", "OUT", "extra"}, 1, nullptr, true},
        OptionCase{"no_positional", {"--trace"}, 1, "Missing parameters", true},
        OptionCase{"unknown_option", {"--verbose", "IN"}, 1, "Unknown option '--verbose'", true},
        OptionCase{"sprites_spelling", {"--create-sprites", "IN", "OUT"}, 0, nullptr, false},
        OptionCase{"missing_input",
                   {"no-such-file.svg", "OUT"},
                   1,
                   "Failed to convert svg document 'no-such-file.svg'",
                   false}),
    [](const ::testing::TestParamInfo<OptionCase> &test_info) { return std::string(test_info.param.name); });

// An empty command line counts as a request for help and exits with 0, unlike the table row with
// --trace alone, which exits with 1 for missing parameters.
TEST(Cli, NoArgumentsPrintsUsageAndExamples) {
    const auto r = run_pel({});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(starts_with_usage(r.err));
    EXPECT_NE(r.err.find("\nExamples:\n"), std::string::npos);
    EXPECT_NE(r.err.find("--create-sprites          Create a sprite"), std::string::npos);
    EXPECT_NE(r.err.find("(default 450.0x450.0)"), std::string::npos);
}

// With three names the first one is reported, not the surplus third. Fixed names are used here so
// that the whole message can be compared, and none of the files needs to exist.
TEST(Cli, ThreePositionalsNameTheInputAsUnknown) {
    const auto r = run_pel({"a.svg", "b.swf", "c"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(last_line(r.err), "Unknown option 'a.svg'");
}

// The two arguments differ as strings but name one file, so a plain comparison of the names would
// miss the clash and the conversion would destroy its own input.
TEST(Cli, OutputNamingTheInputIsRefused) {
    TempDir dir;
    const std::string in = dir.write("same.svg", kSmallSvg);
    // Another spelling of the same file must be caught too.
    const auto r = run_pel({in, dir.path() + "/./same.svg"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(last_line(r.err),
              "Refusing to overwrite the input file '" + dir.path() + "/./same.svg'");
    EXPECT_EQ(read_file(in), kSmallSvg);
}

// The match is anchored at the start and stops after "writing: ", because what follows is the
// system's reason and its wording is not fixed here.
TEST(Cli, UnwritableOutputIsReported) {
    TempDir dir;
    const std::string in = dir.write("in.svg", kSmallSvg);
    const auto r = run_pel({in, dir.path() + "/no/such/dir/out.swf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("Failed to open SWF file '" + dir.path() +
                              "/no/such/dir/out.swf' for "
                              "writing: ",
                          0),
              0u)
        << r.err;
}

// On Linux /dev/full opens normally and refuses writes with a "no space left" error, so this
// failure can't be noticed at opening time, only when the data is written out.
TEST(Cli, FullDiskIsAFailure) {
    TempDir dir;
    const std::string in = dir.write("in.svg", kSmallSvg);
    const auto r = run_pel({in, "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("failed to output movie to file\n"), std::string::npos) << r.err;
}

// The first script line is valid and the second has one parenthesis too many open. Counting from 1
// in "trace(('hi');", the semicolon is column 13, where the closing parenthesis was expected. The
// output file exists beforehand, so the last check would notice a run that truncated it before
// compiling the scripts.
TEST(Cli, ScriptsThatDoNotCompileFailTheRunAndLeaveTheOutputAsItWas) {
    TempDir dir;
    const std::string in = dir.write("in.svg", kSmallSvg);
    const std::string as = dir.write("pan.as", "trace('hi');\ntrace(('hi');\n");
    const std::string out = dir.write("out.swf", "old contents");
    const auto r = run_pel({"--asf", as, in, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Warning: (ming) line 2, column 13: expected ')' after the arguments\n"
                     "Failed to compile action code from '" + as + "'\n");
    EXPECT_EQ(read_file(out), "old contents");
}

// Two messages are expected: one for the failed open, whose system reason is left unchecked, and a
// last line that names the script.
TEST(Cli, MissingScriptIsReported) {
    TempDir dir;
    const std::string in = dir.write("in.svg", kSmallSvg);
    const auto r = run_pel({"--asf", dir.file("none.as"), in, dir.file("out.swf")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("fopen('" + dir.file("none.as") + "') failed: "), std::string::npos);
    EXPECT_EQ(last_line(r.err), "Failed to read actionscript file '" + dir.file("none.as") + "'");
}

// The line printed for a font has the shape that --font takes: quoted family, style letters,
// quoted path. The Oblique file must come out as I, the same letter as italic.
TEST(Cli, FontInfoLinesInTheFontOptionForm) {
    struct Case {
        const char *file;
        const char *line;
    } cases[] = {
        {"DejaVuSans.ttf", "\"DejaVu Sans\" N"},
        {"DejaVuSans-Bold.ttf", "\"DejaVu Sans\" B"},
        {"DejaVuSerif-BoldItalic.ttf", "\"DejaVu Serif\" BI"},
        {"DejaVuSans-Oblique.ttf", "\"DejaVu Sans\" I"},
    };
    for (const auto &c : cases) {
        const std::string path = std::string("/usr/share/fonts/truetype/dejavu/") + c.file;
        // Whatever follows the font file is never examined.
        const auto r = run_pel({"--font-info", path, "--bogus", "x", "y", "z"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string(c.line) + " \"" + path + "\"\n");
    }
}

TEST(Cli, FontInfoOfAFontDefinitionFile) {
    TempDir dir;
    // One glyph: the offset table, an empty outline, the code table.
    const std::string glyph("\x01\x00\x04\x00\x06\x00\x10\x00\x41", 9);
    // The zero bytes are appended as single characters because a C string literal would end at the
    // first of them; the glyph string is built with an explicit length of 9 for the same reason.
    // The 5 is the length of the name "Mingo" that follows it.
    std::string fdb = std::string("fdb") + '\0' + char(3) + '\0' + char(5) + "Mingo" + glyph;
    const std::string path = dir.write("f.fdb", fdb);
    const auto r = run_pel({"--font-info", path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "\"Mingo\" BI \"" + path + "\"\n");
}

// Three kinds of bad path must give the same message and leave standard output empty: a file that
// isn't a font, a missing file, and a directory.
TEST(Cli, FontInfoFailures) {
    TempDir dir;
    const std::string junk = dir.write("junk.ttf", "not a font at all");
    for (const std::string &path : {junk, dir.file("missing.ttf"), dir.path()}) {
        const auto r = run_pel({"--font-info", path});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Failed to print font info for '" + path + "'\n");
        EXPECT_EQ(r.out, "");
    }
    // An invalid option before it fails first.
    const auto r =
        run_pel({"--cubic", "0", "--font-info", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    // Options take effect in order, so the bad cubic value ends the run before the font line,
    // which would otherwise be valid, is printed.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
}

} // namespace
