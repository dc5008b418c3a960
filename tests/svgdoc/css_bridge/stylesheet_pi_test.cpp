/*
 * Checks which xml-stylesheet instructions bring a sheet into a document, and that the others are
 * passed over without failing it. Each row gives the text before, inside and after the root
 * element. The test first writes the sheets to a temporary directory, then puts its path in place
 * of %DIR%, parses the document from there and compares the declarations on the target. The last
 * test parses from memory, where a base directory has to be set for a relative href.
 */
#include "bridge_test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace bridgetest;

namespace {

// One document in three pieces. The prolog and epilog are std::string because pi builds many of
// them at run time, some by joining two instructions.
struct PiCase {
    const char *what;
    std::string prolog; // %DIR% stands for the directory of the document and its sheets
    std::string body;   // inside the svg root; the target is #a
    const char *expected;
    // This stays last and has a default, so that rows without an epilog can leave it out.
    std::string epilog = {}; // after the root
};

// Prints the description in place of the struct's bytes when GoogleTest shows the parameter.
void PrintTo(const PiCase &c, std::ostream *os) {
    *os << c.what;
}

// s.css gives rect a red fill; t.css a blue stroke.
const PiCase kPiCases[] = {
    {"found", pi("s.css"), "<rect id='a' width='1' height='1'/>", "fill=red"},
    {"double quotes and extra pseudo-attributes",
     "<?xml-stylesheet title=\"t\" type=\"text/css\" media=\"print\" href=\"s.css\"?>",
     "<rect id='a' width='1' height='1'/>", "fill=red"},
    {"alternate sheets load as well",
     "<?xml-stylesheet alternate='yes' title='x' type='text/css' href='s.css'?>",
     "<rect id='a' width='1' height='1'/>", "fill=red"},
    {"absolute file URI", pi("file://%DIR%/s.css"), "<rect id='a' width='1' height='1'/>",
     "fill=red"},
    {"data URI", pi("data:text/css,rect%7Bfill:red%7D"), "<rect id='a' width='1' height='1'/>",
     "fill=red"},
    {"two sheets in order", pi("s.css") + pi("t.css"), "<rect id='a' width='1' height='1'/>",
     "fill=red; stroke=blue"},
    {"instruction after the root element", "", "<rect id='a' width='1' height='1'/>", "fill=red",
     pi("s.css")},
    {"another type", "<?xml-stylesheet type='text/xsl' href='s.css'?>",
     "<rect id='a' width='1' height='1'/>", ""},
    {"type in another case", "<?xml-stylesheet type='TEXT/CSS' href='s.css'?>",
     "<rect id='a' width='1' height='1'/>", ""},
    {"no type", "<?xml-stylesheet href='s.css'?>", "<rect id='a' width='1' height='1'/>", ""},
    {"empty href", "<?xml-stylesheet type='text/css' href=''?>",
     "<rect id='a' width='1' height='1'/>", ""},
    {"no href", "<?xml-stylesheet type='text/css'?>", "<rect id='a' width='1' height='1'/>", ""},
    {"unclosed pseudo-attribute", "<?xml-stylesheet type='text/css' href='s.css?>",
     "<rect id='a' width='1' height='1'/>", ""},
    {"pseudo-attribute without value", "<?xml-stylesheet type='text/css' href='s.css' bad?>",
     "<rect id='a' width='1' height='1'/>", ""},
    {"other target", "<?xml-style type='text/css' href='s.css'?>",
     "<rect id='a' width='1' height='1'/>", ""},
    {"missing file", pi("missing.css"), "<rect id='a' width='1' height='1'/>", ""},
    {"unparsable href", pi("http://[::1"), "<rect id='a' width='1' height='1'/>", ""},
    {"sheet with invalid UTF-8 ignored", pi("bad.css") + pi("t.css"),
     "<rect id='a' width='1' height='1'/>", "stroke=blue"},
};

class StylesheetInstruction : public ::testing::TestWithParam<PiCase> {};

TEST_P(StylesheetInstruction, LoadsTextCssSheetsAndIgnoresEveryProblem) {
    TempDir dir;
    dir.write("s.css", "rect{fill:red}");
    dir.write("t.css", "rect{stroke:blue}");
    // C3 opens a two-byte UTF-8 sequence, and 28 cannot continue it. The rect rule ahead of it is
    // well formed, so a row that expects no fill from this sheet shows that the whole sheet is
    // dropped, not just the bad rule.
    dir.write("bad.css", "rect{fill:red} circle{fill:\xC3\x28}");
    std::string prolog = GetParam().prolog;
    for (size_t at; (at = prolog.find("%DIR%")) != std::string::npos;)
        prolog.replace(at, 5, dir.path());
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_file(dir, prolog, GetParam().body, &s, GetParam().epilog);
    // A missing file or a broken href must leave the status at success, so an ignored instruction
    // shows only as an empty list below.
    ASSERT_EQ(s, SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(css_of(d.get(), "a"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Instructions, StylesheetInstruction, ::testing::ValuesIn(kPiCases));

// A document read from memory resolves relative hrefs against its base directory.
TEST(StylesheetInstruction, RelativeHrefFollowsTheBaseDirectory) {
    TempDir dir;
    dir.write("s.css", "rect{fill:red}");
    Doc d = new_doc();
    // A buffer has no location of its own, so this directory is what s.css is looked up in. It is
    // set ahead of the parse.
    ASSERT_EQ(svgdoc_set_base_directory(d.get(), dir.path().c_str()), SVGDOC_STATUS_SUCCESS);
    std::string text = pi("s.css") + svg_open + "<rect id='a' width='1' height='1'/></svg>";
    ASSERT_EQ(svgdoc_parse_buffer(d.get(), text.data(), text.size()), SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(css_of(d.get(), "a"), "fill=red");
}

} // namespace
