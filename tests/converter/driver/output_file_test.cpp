/*
 * Runs the pel command line as a child process in fresh temporary directories and checks what is
 * left on disk afterwards. The tests write small inputs, start the binary through run_pel or a
 * shell line, then compare exit status, messages, file contents and the sorted directory listing.
 * The two tables of cases use placeholder words as arguments, which are swapped for real paths
 * once the directory exists. Listings taken before a run serve as the reference, so a stray
 * temporary file fails a test as surely as a damaged movie does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "process.h"
#include "swfread.h"

// The movie file: written whole or not at all, never over a file the run reads.

using testsupport::read_file;
using testsupport::run_pel;
using testsupport::run_process;
using testsupport::TempDir;

namespace {

// The width of 20 matters: expect_movie checks for the frame width that follows from it.
const std::string kSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><rect width='5' "
    "height='5'/></svg>\n";

// Trailing newlines go first, so that "a\nb\n\n" gives "b" and not an empty line. Text without an
// inner newline comes back whole, and empty text stays empty.
std::string last_line(std::string s) {
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    const auto pos = s.rfind('\n');
    return pos == std::string::npos ? s : s.substr(pos + 1);
}

// Directory order is not defined, so listings are sorted before they are compared with each other
// or with a literal list. Literal lists must be written in sorted order too.
std::vector<std::string> sorted_entries(const TempDir &dir) {
    auto names = dir.entries();
    std::sort(names.begin(), names.end());
    return names;
}

// SWF measures in twips, 20 to a pixel, so the 20 pixel wide documents give xmax 20 * 20 = 400. A
// document of another width can't be checked with this. Failures here don't stop the calling test.
void expect_movie(const std::string &path) {
    const auto m = swfread::parse_file(path);
    EXPECT_TRUE(m.ok) << m.error;
    EXPECT_EQ(m.header.frame.xmax, 400);
}

// One command line that must fail. Besides the placeholders listed below, AS stands for a script
// that does not compile.
struct FailingRun {
    const char *name;
    std::vector<std::string> args; // IN: a good document, BAD: a broken one, OUT: the output
};

class FailedRun : public ::testing::TestWithParam<FailingRun> {};

TEST_P(FailedRun, LeavesAnOldOutputAsItWasAndCreatesNoNewOne) {
    // Both states are needed: with an old movie the danger is losing its contents, without one it
    // is leaving a partial new file.
    for (const bool old : {true, false}) {
        SCOPED_TRACE(old ? "over an old movie" : "no old movie");
        TempDir dir;
        const std::string in = dir.write("in.svg", kSvg);
        // The svg element is never closed, so the document is not well-formed.
        const std::string bad = dir.write("bad.svg", "<svg xmlns='http://www.w3.org/2000/svg'>");
        const std::string script = dir.write("bad.as", "this is ( not a script");
        const std::string out = dir.file("out.swf");
        if (old) dir.write("out.swf", "old movie");
        // Taken after the inputs and the old movie are written, so a difference later can come
        // only from the run.
        const auto before = sorted_entries(dir);
        std::vector<std::string> args;
        // Words that are no placeholder pass through unchanged. Thus "none.svg" and "none.as"
        // reach pel as names of files this test never writes.
        for (const auto &a : GetParam().args)
            args.push_back(a == "IN"    ? in
                           : a == "BAD" ? bad
                           : a == "OUT" ? out
                           : a == "AS"  ? script
                                        : a);
        const auto r = run_pel(args);
        EXPECT_EQ(r.status, 1) << r.err;
        // Without an old movie this is also the check that no out.swf appeared, since the listing
        // before the run did not have it.
        EXPECT_EQ(sorted_entries(dir), before) << r.err;
        if (old) {
            EXPECT_EQ(read_file(out), "old movie");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedRun,
    ::testing::Values(FailingRun{"broken_document", {"BAD", "OUT"}},
                      FailingRun{"missing_input", {"none.svg", "OUT"}},
                      FailingRun{"script_does_not_compile", {"--asf", "AS", "IN", "OUT"}},
                      FailingRun{"missing_script", {"--asf", "none.as", "IN", "OUT"}},
                      FailingRun{"broken_document_with_script", {"--asf", "AS", "BAD", "OUT"}}),
    [](const ::testing::TestParamInfo<FailingRun> &test_info) { return std::string(test_info.param.name); });

TEST(OutputFile, ASuccessfulRunReplacesTheFileKeepingItsModeAndLinks) {
    TempDir dir;
    const std::string in = dir.write("in.svg", kSvg);
    const std::string out = dir.write("out.swf", "old movie");
    // Set with chmod because the umask does not affect it, so the starting mode is known whatever
    // environment the test runs in.
    ASSERT_EQ(chmod(out.c_str(), 0640), 0);
    // The link's target is relative and is resolved from the link's own directory, so it names the
    // out.swf beside it.
    std::filesystem::create_symlink("out.swf", dir.file("link.swf"));
    const auto r = run_pel({in, dir.file("link.swf")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.swf")));
    // Reads the target and not the link: the new movie must have gone through the link into the
    // file it names.
    expect_movie(out);
    struct stat info;
    ASSERT_EQ(stat(out.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits together with the
    // set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(sorted_entries(dir), (std::vector<std::string>{"in.svg", "link.swf", "out.swf"}));
    // Run as root, another user's file stays theirs.
    if (geteuid() == 0) {
        // Only root may give a file away, hence the check above. The ids just have to differ from
        // root's, so that a replacement file left with the owner of the process would show.
        ASSERT_EQ(chown(out.c_str(), 65534, 65534), 0);
        ASSERT_EQ(run_pel({in, out}).status, 0);
        ASSERT_EQ(stat(out.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
    }
    // A new file gets the usual mode of a new file, 0666 less the umask.
    const auto fresh = run_process({"/bin/sh", "-c", "umask 027; exec \"$0\" \"$1\" \"$2\"",
                                    PEL_BINARY, in, dir.file("new.swf")});
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    ASSERT_EQ(stat(dir.file("new.swf").c_str(), &info), 0);
    // 0666 & ~027 is 0640. It equals the mode set by chmod earlier, but here no old file exists to
    // take it from.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    expect_movie(dir.file("new.swf"));
}

TEST(OutputFile, AnOutputThatIsNoRegularFileIsWrittenDirectly) {
    TempDir dir;
    const std::string in = dir.write("in.svg", kSvg);
    // A pipe can't be replaced by renaming a finished file over it without cutting off its reader,
    // so it shows whether pel writes into the output itself.
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    // The shell reads the pipe while pel writes into it.
    const auto r = run_process({"/bin/sh", "-c",
                                "cat \"$2\" > \"$3\" & \"$0\" \"$1\" \"$2\"; s=$?; wait; exit $s",
                                PEL_BINARY, in, dir.file("pipe"), dir.file("copy.swf")});
    // The shell keeps pel's status in s before it waits for cat. The wait is needed so that
    // copy.swf is complete when it is parsed, and the exit hands on pel's result instead of cat's.
    ASSERT_EQ(r.status, 0) << r.err;
    expect_movie(dir.file("copy.swf"));
    EXPECT_EQ(sorted_entries(dir), (std::vector<std::string>{"copy.swf", "in.svg", "pipe"}));
}

TEST(OutputFile, ARunEndedByASignalLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string out = dir.write("out.swf", "old movie");
    // Opening a pipe for reading blocks until a writer appears. The shell opens it on descriptor 3
    // and keeps it open, so pel gets past the open but never sees the end of its input.
    ASSERT_EQ(mkfifo(dir.file("input").c_str(), 0600), 0);
    // pel waits on an input that never ends; once its temporary file is there, it is told
    // to stop.
    const auto r = run_process(
        {"/bin/sh", "-c",
         "\"$0\" - \"$1\" < \"$2\" & pid=$!; exec 3> \"$2\"; i=0; "
         "while [ $i -lt 300 ] && ! ls -a \"$3\" | grep -q '^\\.out\\.swf\\.'; do sleep 0.1; "
         "i=$((i+1)); done; kill -TERM $pid; wait $pid; echo $?",
         PEL_BINARY, out, dir.file("input"), dir.path()});
    // A shell reports death by a signal as 128 plus its number, and SIGTERM is 15, so 143. An
    // ordinary exit after catching the signal would print another number. The polling loop gives
    // up after 300 rounds of 0.1 seconds, about 30 seconds, and sends the signal anyway.
    EXPECT_EQ(r.out, "143\n") << r.err;
    EXPECT_EQ(read_file(out), "old movie");
    EXPECT_EQ(sorted_entries(dir), (std::vector<std::string>{"input", "out.swf"}));
}

struct ReadFileCase {
    const char *name;
    // IN is the document, OUT the file that the run reads and must not overwrite; URI and
    // HOSTURI are the document as file: URIs.
    std::vector<std::string> args;
    const char *protected_name; // the file that OUT names
    // Only emptiness is tested: a non-empty value connects in.svg, whatever the word says.
    std::string stdin_file;     // "IN" to give the document on standard input
};

class ReadFileAsOutput : public ::testing::TestWithParam<ReadFileCase> {};

TEST_P(ReadFileAsOutput, IsRefusedAndLeftUntouched) {
    const ReadFileCase &c = GetParam();
    TempDir dir;
    const std::string xlink = "xmlns:xlink='http://www.w3.org/1999/xlink'";
    dir.write("in.svg", kSvg);
    dir.write("sheet.css", "rect { fill: blue }\n");
    dir.write("imported.css", "rect { stroke: red }\n");
    // One document serves two cases: it reads sheet.css through the processing instruction and
    // imported.css through the @import rule.
    dir.write("styled.svg", "<?xml-stylesheet href='sheet.css' type='text/css'?>\n"
                            "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                            "<style>@import url(imported.css);</style><rect width='5' "
                            "height='5'/></svg>\n");
    dir.write("other.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect id='r' width='5' "
                           "height='5'/></svg>\n");
    dir.write("uses.svg", "<svg xmlns='http://www.w3.org/2000/svg' " + xlink +
                              " width='20' height='10'><use xlink:href='other.svg#r'/></svg>\n");
    // A private copy, since the run is told to write over it. The test needs this system font to
    // be installed.
    dir.write("font.ttf", read_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    dir.write("pan.as", "stop();\n");
    const std::string target = dir.file(c.protected_name);
    const std::string before = read_file(target);
    // Guards the comparison after the run: an empty file would match an emptied one and prove
    // nothing.
    ASSERT_FALSE(before.empty());
    const auto entries = sorted_entries(dir);
    std::vector<std::string> args;
    // OUT can occur twice, once as the file to read and once as the output, as in the font and
    // script cases. Relative words such as "styled.svg" stay as they are.
    for (const auto &a : c.args) {
        if (a == "IN")
            args.push_back(dir.file("in.svg"));
        else if (a == "OUT")
            args.push_back(target);
        else if (a == "URI")
            args.push_back("file://" + dir.path() + "/in.svg");
        else if (a == "HOSTURI")
            args.push_back("file://localhost" + dir.path() + "/in.svg");
        else
            args.push_back(a);
    }
    // run_process takes the program as its first argument. It is used here because the run needs
    // the temporary directory for its relative names and, in one case, a file on standard input.
    args.insert(args.begin(), PEL_BINARY);
    const auto r =
        run_process(args, "", dir.path(), c.stdin_file.empty() ? "" : dir.file("in.svg"));
    EXPECT_EQ(r.status, 1) << r.err;
    // The message names the output as it was given, an absolute path, even when the same file was
    // read through a relative name, a URI or standard input.
    EXPECT_EQ(last_line(r.err), "Refusing to overwrite the input file '" + target + "'");
    EXPECT_EQ(read_file(target), before);
    EXPECT_EQ(sorted_entries(dir), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadFileAsOutput,
    ::testing::Values(
        ReadFileCase{"input_by_name", {"IN", "OUT"}, "in.svg", ""},
        ReadFileCase{"input_as_file_uri", {"URI", "OUT"}, "in.svg", ""},
        ReadFileCase{"input_as_localhost_uri", {"HOSTURI", "OUT"}, "in.svg", ""},
        ReadFileCase{"input_on_standard_input", {"-", "OUT"}, "in.svg", "IN"},
        ReadFileCase{"style_sheet", {"styled.svg", "OUT"}, "sheet.css", ""},
        ReadFileCase{"imported_sheet", {"styled.svg", "OUT"}, "imported.css", ""},
        ReadFileCase{"external_document", {"uses.svg", "OUT"}, "other.svg", ""},
        ReadFileCase{"font", {"--font", "F", "N", "OUT", "IN", "OUT"}, "font.ttf", ""},
        ReadFileCase{"default_font", {"--default-font", "OUT", "IN", "OUT"}, "font.ttf", ""},
        ReadFileCase{"script", {"--asf", "OUT", "IN", "OUT"}, "pan.as", ""}),
    [](const ::testing::TestParamInfo<ReadFileCase> &test_info) {
        // The case name becomes part of the test name, so it must be unique in the table and hold
        // only letters, digits and underscores.
        return std::string(test_info.param.name);
    });

TEST(OutputFile, ClosedStandardDescriptorsNeverReceiveTheRunsFiles) {
    TempDir dir;
    const std::string in = dir.write("in.svg", kSvg);
    // The font warning goes to descriptor 2, which must not be the movie.
    for (const char *closed : {"2>&-", "0<&- 2>&-", "1>&- 2>&-"}) {
        SCOPED_TRACE(closed);
        const std::string out = dir.file("out.swf");
        const auto r = run_process(
            {"/bin/sh", "-c", std::string("exec \"$0\" --font F N \"$1\" \"$2\" \"$3\" ") + closed,
             PEL_BINARY, dir.file("none.ttf"), in, out});
        // Nothing is said about r.err, as descriptor 2 is closed in all these runs.
        EXPECT_EQ(r.status, 0);
        const std::string movie = read_file(out);
        EXPECT_EQ(movie.find("Warning"), std::string::npos);
        expect_movie(out);
    }
    // A movie meant for a standard output that is closed is lost: that is a failure.
    const auto r = run_process({"/bin/sh", "-c", "exec \"$0\" \"$1\" >&-", PEL_BINARY, in});
    // No output name is given, so the movie goes to standard output. Descriptor 2 stays open here,
    // which lets the message below be read.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(last_line(r.err), "failed to output movie to file");
}

TEST(OutputFile, AFontFileThatCannotBeUsedIsReportedOnceAndTextFallsBack) {
    TempDir dir;
    const std::string doc =
        dir.write("in.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><text "
                            "font-family='F' y='8'>Hi</text></svg>\n");
    const std::string junk = dir.write("junk.ttf", "not a font");
    // The length is given because the literal holds zero bytes, and a string made from it without
    // a length would end at the first one.
    const std::string junk_fdb =
        dir.write("junk.fdb", std::string("fdb\0\0\0\x05Mingo\xff\xff\x01", 13));
    // The options come before the document and the output on the command line; warned is the path
    // expected in the message.
    struct Case {
        const char *what;
        std::vector<std::string> options;
        std::string warned;
    } cases[] = {
        {"missing", {"--font", "F", "N", dir.file("none.ttf")}, dir.file("none.ttf")},
        {"no font", {"--font", "F", "N", junk, "--font", "F", "B", junk}, junk},
        {"junk body", {"--font", "F", "N", junk_fdb}, junk_fdb},
        {"default", {"--default-font", junk}, junk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.options;
        args.push_back(doc);
        args.push_back(dir.file("out.swf"));
        const auto r = run_pel(args);
        EXPECT_EQ(r.status, 0) << r.err;
        // Comparing the whole of standard error also proves the count: the "no font" case names
        // the same file for two styles and must still warn once.
        EXPECT_EQ(r.err, "Warning: cannot use font file '" + c.warned + "'\n");
        // The text falls back to a device font: a text field, no static text.
        const auto m = swfread::parse_file(dir.file("out.swf"));
        ASSERT_TRUE(m.ok) << m.error;
        bool field = false, static_text = false;
        for (const auto &t : m.tags) {
            // Tag 37 defines an editable text field, tags 11 and 33 the two forms of static text.
            // The flags gather over the whole movie, so the position of the tags doesn't matter.
            field = field || t.code == 37;
            static_text = static_text || t.code == 11 || t.code == 33;
        }
        EXPECT_TRUE(field);
        EXPECT_FALSE(static_text);
    }
}

} // namespace
