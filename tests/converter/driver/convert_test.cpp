/*
 * Converts small SVG documents with the program in its own process and reads the resulting movies
 * back to check their structure, frame size and contents. Documents are built by the svg helper,
 * packed by gzip where compressed input is wanted, and passed in as a file, a file URI, an HTTP
 * address or standard input. Finished movies are read from a file or from captured standard output
 * and go through expect_valid_movie before a test looks at its own details. Frame bounds are in
 * twips, 20 to a pixel, which is why pixel expectations are multiplied by 20. Failing runs are
 * judged by exit status and error text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <zlib.h>

#include "http_server.h"
#include "process.h"
#include "swfread.h"

using testsupport::read_file;
using testsupport::run_pel;
using testsupport::run_process;
using testsupport::TempDir;

namespace {

// Both arguments are pasted in unescaped, so callers must pass well-formed attribute and element
// text. The root tag is followed directly by the body, which keeps line numbers predictable.
std::string svg(const std::string &attrs, const std::string &body = "") {
    return "<svg xmlns='http://www.w3.org/2000/svg' " + attrs + ">" + body + "</svg>\n";
}

// Compresses in one call, which works because the buffer is large enough from the start. The
// window value 31 is 15 for the largest window plus 16, which asks zlib for a gzip wrapper instead
// of its own.
std::string gzip(const std::string &data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    // compressBound allows for the smaller zlib wrapper, so the extra 64 bytes leave room for the
    // gzip header and trailer. Without enough room Z_FINISH could not complete in a single call.
    std::string out(compressBound(data.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // The buffer was sized for the worst case; cutting it to total_out removes the unused zero
    // bytes, which would otherwise follow the gzip stream as garbage.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Views the string's bytes as unsigned without copying them, for movies captured from standard
// output.
swfread::Movie parse_bytes(const std::string &bytes) {
    return swfread::parse(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
}

// Every movie must be a well-formed one-frame SWF 8 at 25 frames per second.
void expect_valid_movie(const swfread::Movie &m) {
    // A fatal assertion leaves this helper but not the test that called it, so the caller goes on
    // to its own checks even when the movie could not be parsed.
    ASSERT_TRUE(m.ok) << m.error;
    for (const auto &problem : swfread::check_movie(m))
        ADD_FAILURE() << problem;
    // This signature marks an uncompressed movie. The trace test relies on that too when it looks
    // for the start of the movie by these letters.
    EXPECT_EQ(m.header.signature, "FWS");
    EXPECT_EQ(m.header.version, 8);
    EXPECT_DOUBLE_EQ(m.header.frame_rate(), 25.0);
    EXPECT_EQ(m.header.frame_count, 1);
    EXPECT_EQ(m.frames, 1u);
    // Guards the indexing below: size() - 2 would wrap around on a movie with fewer than two tags.
    ASSERT_GE(m.tags.size(), 3u);
    EXPECT_EQ(m.tags.front().code, 69) << "FileAttributes first";
    EXPECT_EQ(m.tags[m.tags.size() - 2].code, 1) << "ShowFrame before End";
    EXPECT_EQ(m.tags.back().code, 0);
}

// The options go before the input name on the command line. Sizes may be fractional and are
// rounded to whole twips when compared.
struct SizeCase {
    const char *name;
    std::string document;
    std::vector<std::string> options;
    double width, height; // pixels
};

void PrintTo(const SizeCase &c, std::ostream *os) {
    *os << c.name;
}

class MovieSize : public ::testing::TestWithParam<SizeCase> {};

// Standard error must be empty as well, so a conversion that succeeds with a warning fails this
// test.
TEST_P(MovieSize, FrameFollowsTheRootElement) {
    const SizeCase &c = GetParam();
    TempDir dir;
    std::vector<std::string> args = c.options;
    args.push_back(dir.write("in.svg", c.document));
    args.push_back(dir.file("out.swf"));
    const auto r = run_pel(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto m = swfread::parse_file(dir.file("out.swf"));
    expect_valid_movie(m);
    EXPECT_EQ(m.header.frame.xmin, 0);
    EXPECT_EQ(m.header.frame.ymin, 0);
    // Rounding happens after scaling to twips: 1cm is 90 / 2.54 = 35.433 pixels, times 20 is
    // 708.66, so the frame must be 709 high.
    EXPECT_EQ(m.header.frame.xmax, std::lround(c.width * 20));
    EXPECT_EQ(m.header.frame.ymax, std::lround(c.height * 20));
}

// Absolute units are taken at 90 pixels to the inch: 2in is 180, 72pt is 90 and 1pc is 15. With
// nothing drawn, percentages are taken of the default 450 by 450, so 50% gives 225 and 10% gives
// 45. The last row leaves out the height, which then counts as the full 450 and is not derived
// from the view box.
INSTANTIATE_TEST_SUITE_P(
    Table, MovieSize,
    ::testing::Values(
        SizeCase{"pixels", svg("width='200' height='100'"), {}, 200, 100},
        SizeCase{"absolute_units", svg("width='2in' height='1cm'"), {}, 180, 90 / 2.54},
        SizeCase{"points_and_picas", svg("width='72pt' height='1pc'"), {}, 90, 15},
        SizeCase{"absent_nothing_drawn", svg(""), {}, 450, 450},
        SizeCase{"percent_nothing_drawn", svg("width='50%' height='10%'"), {}, 225, 45},
        SizeCase{"dsize", svg(""), {"--dsize", "100x200"}, 100, 200},
        SizeCase{"view_box_percent", svg("width='50%' viewBox='0 0 10 10'"), {}, 225, 450}),
    [](const ::testing::TestParamInfo<SizeCase> &test_info) {
        return std::string(test_info.param.name);
    });

// With "-" as the single name the movie goes to standard output. Standard input has no file
// extension, so compression has to be recognised from the data.
TEST(Convert, StandardInputPlainAndGzipToStandardOutput) {
    const std::string doc = svg("width='40' height='30'");
    for (const std::string &input : {doc, gzip(doc)}) {
        const auto r = run_pel({"-"}, input);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto m = parse_bytes(r.out);
        expect_valid_movie(m);
        EXPECT_EQ(m.header.frame.xmax, 800);
        EXPECT_EQ(m.header.frame.ymax, 600);
    }
}

// Spaces are tested in both forms: escaped as %20 in the URI and literal in the plain name. The
// plain name is relative, so it is found only because the run works inside the temporary
// directory.
TEST(Convert, GzipFileAndFileUri) {
    TempDir dir;
    const std::string doc = svg("width='10' height='20'");
    const std::string gz = dir.write("pic.svgz", gzip(doc));
    const std::string plain = dir.write("my pic.svg", doc);
    for (const std::string &input :
         {gz, std::string("file://") + dir.path() + "/my%20pic.svg", std::string("my pic.svg")}) {
        const auto r = run_pel({input, dir.file("out.swf")}, "", dir.path());
        ASSERT_EQ(r.status, 0) << input << ": " << r.err;
        const auto m = swfread::parse_file(dir.file("out.swf"));
        expect_valid_movie(m);
        EXPECT_EQ(m.header.frame.ymax, 400);
    }
}

// Trace text and movie share one stream, so the movie has to be cut out before parsing. The trace
// must be finished before the first movie byte appears.
TEST(Convert, TraceThenMovieOnStandardOutput) {
    const auto r = run_pel({"--trace", "-"}, svg("width='10' height='10'"));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string head = "in_document()\n";
    ASSERT_EQ(r.out.rfind(head, 0), 0u) << r.out.substr(0, 200);
    const auto fws = r.out.find("FWS");
    ASSERT_NE(fws, std::string::npos);
    // "out_document()\n" is 15 characters long, so this takes the text right before the signature.
    // The earlier check that the output starts with the 14-character opening line and the search
    // result together keep the offset within the string.
    EXPECT_EQ(r.out.substr(fws - 15, 15), "out_document()\n");
    expect_valid_movie(parse_bytes(r.out.substr(fws)));
}

struct FailureCase {
    const char *name;
    std::string document;
    std::string err; // the whole of standard error, IN for the input name
};

void PrintTo(const FailureCase &c, std::ostream *os) {
    *os << c.name;
}

class ConvertFailure : public ::testing::TestWithParam<FailureCase> {};

// The output file exists before the run and must keep its contents. Counting two directory
// entries, the input and that output, shows that a partly written file was not left beside them.
TEST_P(ConvertFailure, ReportsStatusAndLocationAndLeavesTheOutputAsItWas) {
    const FailureCase &c = GetParam();
    TempDir dir;
    const std::string in = dir.write("in.svg", c.document);
    const std::string out = dir.write("out.swf", "previous movie");
    const auto r = run_pel({in, out});
    EXPECT_EQ(r.status, 1);
    std::string expected = c.err;
    const auto pos = expected.find("IN");
    // Replaces the first IN and no later one, so an expected text can name the input once. A text
    // without the placeholder is compared as it stands.
    if (pos != std::string::npos) expected.replace(pos, 2, in);
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(read_file(out), "previous movie");
    EXPECT_EQ(dir.entries().size(), 2u) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConvertFailure,
    ::testing::Values(
        FailureCase{"tag_mismatch", "<svg xmlns='http://www.w3.org/2000/svg'>\n<g>\n</svg>",
                    "svg document parse failed: xml tag mismatch\nerror at line 3\n"
                    "Failed to convert svg document 'IN'\n"},
        FailureCase{"root_not_svg", "<html/>",
                    "svg document parse failed: document root is not svg element\n"
                    "error at line 0\nFailed to convert svg document 'IN'\n"},
        FailureCase{"no_namespace", "<svg/>",
                    "svg document parse failed: missing svg namespace declaration\n"
                    "error at line 0\nFailed to convert svg document 'IN'\n"},
        FailureCase{"duplicate_id",
                    "<svg xmlns='http://www.w3.org/2000/svg'>\n<g id='a'/>\n<g id='a'/></svg>",
                    "svg document parse failed: duplicate element identifier\n"
                    "error at line 3, element 'g'\nFailed to convert svg document 'IN'\n"},
        FailureCase{"external_document",
                    "<svg xmlns='http://www.w3.org/2000/svg' "
                    "xmlns:xlink='http://www.w3.org/1999/xlink'>\n<use xlink:href='none.svg#x'/>"
                    "</svg>",
                    "svg document parse failed: external document error\n"
                    "external document error: file not found\n"
                    "error at line 2, element 'use', property 'href'\n"
                    "Failed to convert svg document 'IN'\n"},
        FailureCase{"empty", "",
                    "svg document parse failed: empty document\nerror at line 1\n"
                    "Failed to convert svg document 'IN'\n"}),
    [](const ::testing::TestParamInfo<FailureCase> &test_info) {
        return std::string(test_info.param.name);
    });

// Lines are counted across every piece the input arrives in: a document of a few hundred
// kilobytes, read from a file or standard input, plain or compressed, reports a fault near
// its end at its own line, for a fault that expat finds and for one found in an element.
TEST(Convert, FaultLinesPastManyReadPiecesPlainAndGzip) {
    std::string body = "\n";
    for (int i = 0; i < 20000; ++i)
        body += "<rect width='1' height='1'/>\r\n<!-- a comment\nover two lines -->\n";
    // Comes to 60002, the line on which the tail begins.
    const long last = 2 + 20000 * 3; // the line the loop ends on
    // In the first tail the closing tag stands two lines further down, on 60004. In the second a
    // lone \r separates the two elements and must count as a line end, which puts the duplicate on
    // 60003.
    const struct {
        const char *name;
        std::string tail;
        std::string message;
    } faults[] = {
        {"tag mismatch", "<g>\n\n</svg>\n",
         "svg document parse failed: xml tag mismatch\nerror at line " + std::to_string(last + 2) +
             "\n"},
        {"duplicate id", "<g id='a'/>\r<g id='a'/>\n</svg>\n",
         "svg document parse failed: duplicate element identifier\nerror at line " +
             std::to_string(last + 1) + ", element 'g'\n"},
    };
    TempDir dir;
    for (const auto &f : faults) {
        const std::string doc = "<svg xmlns='http://www.w3.org/2000/svg'>" + body + f.tail;
        // A round adds 64 bytes, so the body is about 1.28 million bytes. The check keeps the
        // document from shrinking until it might be read in one piece, which would make the test
        // pointless.
        ASSERT_GT(doc.size(), 1000000u);
        const std::string plain = dir.write("in.svg", doc);
        const std::string gz = dir.write("in.svgz", gzip(doc));
        for (const std::string &in : {plain, gz}) {
            const auto r = run_pel({in, dir.file("out.swf")});
            EXPECT_EQ(r.status, 1) << f.name << " " << in;
            EXPECT_EQ(r.err, f.message + "Failed to convert svg document '" + in + "'\n")
                << f.name << " " << in;
        }
        // The same documents through standard input must give the same lines, but the closing
        // message has no file name to show.
        for (const std::string &input : {doc, gzip(doc)}) {
            const auto r = run_pel({"-"}, input);
            EXPECT_EQ(r.status, 1) << f.name;
            EXPECT_EQ(r.err, f.message + "Failed to convert svg document\n") << f.name;
        }
    }
}

// The closing message is 31 characters with its newline. Requiring more than 31 keeps the
// subtraction from wrapping and also demands some text before it.
TEST(Convert, StandardInputFailureNamesNoFile) {
    const auto r = run_pel({"-"}, "<svg");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("svg document parse failed: "), std::string::npos);
    EXPECT_TRUE(r.err.size() > 31 &&
                r.err.compare(r.err.size() - 31, 31, "Failed to convert svg document\n") == 0)
        << r.err;
}

// Half of the compressed bytes keep the gzip header but lose the end of the data and its checksum.
// The run must fail with nothing on standard output, not convert what it managed to unpack.
TEST(Convert, TruncatedGzipIsAnError) {
    const std::string gz = gzip(svg("width='10' height='10'", std::string(2000, ' ')));
    const auto r = run_pel({"-"}, gz.substr(0, gz.size() / 2));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(Convert, HttpUri) {
    TempDir dir;
    TestHttpServer server;
    server.add("/remote.svg", http_route(200, svg("width='64' height='32'")));
    ASSERT_TRUE(server.start());
    // The program is started through env so that both spellings of the proxy exception are set. A
    // proxy configured on the machine would otherwise be asked for the loopback address and the
    // test server would not be reached.
    const auto r = run_process({"/usr/bin/env", "no_proxy=127.0.0.1", "NO_PROXY=127.0.0.1",
                                PEL_BINARY, server.url("/remote.svg"), dir.file("out.swf")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto m = swfread::parse_file(dir.file("out.swf"));
    expect_valid_movie(m);
    EXPECT_EQ(m.header.frame.xmax, 64 * 20);
}

// libcurl, libcairo and FreeType (with what they link) are opened by the run that needs them,
// not loaded at every start; the dynamic loader's own log tells which files a run opened.
TEST(Convert, OptionalLibrariesAreOpenedOnlyByTheRunsThatUseThem) {
    // The rectangle in the plain document makes sure that ordinary drawing happens without the
    // optional libraries, not just an empty conversion.
    TempDir dir;
    TestHttpServer server;
    server.add("/remote.svg", http_route(200, svg("width='8' height='8'")));
    ASSERT_TRUE(server.start());
    const std::string plain =
        dir.write("plain.svg", svg("width='8' height='8'", "<rect width='4' height='4'/>"));
    const std::string pattern =
        dir.write("pattern.svg", svg("width='8' height='8'",
                                     "<pattern id='p' width='2' height='2' "
                                     "patternUnits='userSpaceOnUse'><rect width='1' height='1'/>"
                                     "</pattern><rect width='8' height='8' fill='url(#p)'/>"));
    const struct {
        const char *name;
        std::vector<std::string> args;
        std::vector<std::string> opened; // the optional libraries the run opens
    } cases[] = {
        {"plain document", {plain, dir.file("a.swf")}, {}},
        // cairo links FreeType itself.
        {"pattern fill", {pattern, dir.file("b.swf")}, {"libcairo", "libfreetype"}},
        {"network document", {server.url("/remote.svg"), dir.file("c.swf")}, {"libcurl"}},
        {"font file",
         {"--font-info", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
         {"libfreetype"}},
    };
    for (const auto &c : cases) {
        // With glibc, LD_DEBUG=files makes the loader report the files it handles on standard
        // error, mixed with the program's own messages. That is why standard error is searched
        // here and not compared whole.
        std::vector<std::string> argv = {"/usr/bin/env", "LD_DEBUG=files", "no_proxy=127.0.0.1",
                                         "NO_PROXY=127.0.0.1", PEL_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto r = run_process(argv);
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
        // Each library is checked in both directions, so a case fails when it opens one it didn't
        // list as well as when a listed one stays closed. The search stops at the base name, which
        // lets it match whatever version suffix follows.
        for (const char *library : {"libcurl", "libcairo", "libfreetype"}) {
            const bool opened = r.err.find(std::string("file=") + library) != std::string::npos;
            const bool expected =
                std::find(c.opened.begin(), c.opened.end(), library) != c.opened.end();
            EXPECT_EQ(opened, expected) << c.name << ": " << library;
        }
    }
}

} // namespace

namespace {

// Content-extent sizes need drawn shapes; rectangles give exact extents.
struct ExtentCase {
    // The sizes are the expected frame in pixels, not the size of the rectangle in the body.
    const char *name;
    std::string body;
    double width, height;
};

void PrintTo(const ExtentCase &c, std::ostream *os) {
    *os << c.name;
}

class ContentExtent : public ::testing::TestWithParam<ExtentCase> {};

// The root element has no width or height. Such a document gets the default 450 by 450 when it
// draws nothing, so a frame that matches the rectangle shows that the drawn extent was used
// instead.
TEST_P(ContentExtent, PercentageSizesFollowTheDrawing) {
    const ExtentCase &c = GetParam();
    TempDir dir;
    const auto r = run_pel({dir.write("in.svg", svg("", c.body)), dir.file("out.swf")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto m = swfread::parse_file(dir.file("out.swf"));
    expect_valid_movie(m);
    EXPECT_EQ(m.header.frame.xmax, std::lround(c.width * 20));
    EXPECT_EQ(m.header.frame.ymax, std::lround(c.height * 20));
}

// Worked through for the width: from 10 to 10 + 80 the right edge gives 90; from -10 to 90 the
// whole extent gives 100; from -90 to -10 the left edge gives 90, although the rectangle is just
// 80 wide. Heights follow the same three rules and give 25, 30 and 40.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentExtent,
    ::testing::Values(
        // From 0 or more: the right (bottom) edge.
        ExtentCase{"positive", "<rect x='10' y='5' width='80' height='20' fill='red'/>", 90, 25},
        // Starting below 0 and ending at 0 or more: the whole extent.
        ExtentCase{"straddling", "<rect x='-10' y='-5' width='100' height='30' fill='red'/>", 100,
                   30},
        // Wholly below 0: minus the left (top) edge.
        ExtentCase{"negative", "<rect x='-90' y='-40' width='80' height='20' fill='red'/>", 90,
                   40}),
    [](const ::testing::TestParamInfo<ExtentCase> &test_info) {
        return std::string(test_info.param.name);
    });

// Checks wrapping from the outside in: the top-level placements first, then the character behind
// each one, then the contents of the movie clip.
TEST(Convert, SpritesWrapIdentifiedElements) {
    TempDir dir;
    const std::string doc = svg("width='100' height='100'",
                                "<rect id='box' x='10' y='10' width='30' height='30' fill='red'/>"
                                "<circle cx='70' cy='70' r='20' fill='blue'/>");
    const auto r = run_pel({"--sprites", dir.write("in.svg", doc), dir.file("out.swf")});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto m = swfread::parse_file(dir.file("out.swf"));
    expect_valid_movie(m);
    const auto places = swfread::placements(m.tags);
    // The count must be exactly two before the list is indexed. It also shows that the wrapped
    // rectangle is not placed a second time outside its movie clip.
    ASSERT_EQ(places.size(), 2u);
    // The rectangle sits in a movie clip named after its id; the circle is placed as it is.
    const swfread::Tag *first = swfread::find_character(m, places[0]->character_id);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->sprite(), nullptr) << first->name;
    EXPECT_TRUE(places[0]->has_name);
    EXPECT_EQ(places[0]->name, "box");
    const auto inner = swfread::placements(first->sprite()->tags);
    // The movie clip holds a single placement, and its character is the rectangle's shape; the
    // name belongs to the outer placement.
    ASSERT_EQ(inner.size(), 1u);
    const swfread::Tag *rect = swfread::find_character(m, inner[0]->character_id);
    ASSERT_NE(rect, nullptr);
    EXPECT_NE(rect->shape(), nullptr);
    const swfread::Tag *second = swfread::find_character(m, places[1]->character_id);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->shape(), nullptr) << "an element without an id is not wrapped";
    EXPECT_FALSE(places[1]->has_name);
}

} // namespace
