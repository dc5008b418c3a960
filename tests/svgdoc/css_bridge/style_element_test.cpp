/*
 * Parses documents with rules in style elements and checks which declarations reach the element
 * with id a. The table rows must all parse with success and differ only in the list that css_of
 * gives. The last two tests cover text that the CSS library rejects: once inside a document, where
 * the status and the style element are recorded, and once through a sheet object that the test
 * creates, parses into and frees itself.
 */
#include "bridge_test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace bridgetest;

namespace {

// One document body and the declarations expected on its target. A property is listed once, with
// the value that won, a trailing ! marks an important one, and an empty string means that no rule
// reached the target.
struct SheetCase {
    const char *what;
    const char *body; // inside the svg root; the target is #a
    const char *expected;
};

// What the rules of style elements leave on the target node, in list order.
const SheetCase kSheetCases[] = {
    {"rule before the element", "<style>rect{fill:red}</style><rect id='a' width='1' height='1'/>",
     "fill=red"},
    {"style element after the element",
     "<rect id='a' width='1' height='1'/><style>rect{fill:red}</style>", "fill=red"},
    {"CDATA text",
     "<style><![CDATA[rect>x, rect{fill:red}]]></style><rect id='a' width='1' height='1'/>",
     "fill=red"},
    {"text split by a comment",
     "<style>rect{fill:<!-- x -->red}</style><rect id='a' width='1' height='1'/>", "fill=red"},
    {"two style elements, the later wins",
     "<style>rect{fill:red}</style><rect id='a' width='1' "
     "height='1'/><style>rect{fill:blue}</style>",
     "fill=blue"},
    {"font-face adds no rule",
     "<style>@font-face{font-family:x;fill:green} rect{stroke:red}</style><rect id='a' width='1' "
     "height='1'/>",
     "stroke=red"},
    {"media print applies like any other",
     "<style>@media print{rect{fill:red}}</style><rect id='a' width='1' height='1'/>", "fill=red"},
    {"page properties dropped",
     "<style>@page{fill:green} @page :first{fill:green} rect{stroke:red}</style><rect id='a' "
     "width='1' height='1'/>",
     "stroke=red"},
    {"style outside the SVG namespace ignored",
     "<x:style xmlns:x='urn:x'>rect{fill:red}</x:style><rect id='a' width='1' height='1'/>", ""},
    {"malformed declaration skipped, the others stay",
     "<style>rect{fill:red; stroke:; opacity:0.5}</style><rect id='a' width='1' height='1'/>",
     "fill=red; opacity=0.5"},
    {"unterminated block still applies",
     "<style>rect{fill:red</style><rect id='a' width='1' height='1'/>", "fill=red"},
    {"value rendered as text",
     "<style>rect{fill:url(\"#g\");font-family:'A B', serif}</style><rect id='a' width='1' "
     "height='1'/>",
     "fill=url(#g); font-family='A B', serif"},
    {"important kept",
     "<style>rect{fill:red !important}</style><rect id='a' width='1' height='1'/>", "fill=red!"},
    {"empty style element", "<style></style><rect id='a' width='1' height='1'/>", ""},
    {"no match", "<style>circle{fill:red}</style><rect id='a' width='1' height='1'/>", ""},
};

// Prints the description in place of the struct's bytes when GoogleTest shows the parameter.
void PrintTo(const SheetCase &c, std::ostream *os) {
    *os << c.what;
}

class StyleElement : public ::testing::TestWithParam<SheetCase> {};

TEST_P(StyleElement, DeliversTheRulesToTheNode) {
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_body(GetParam().body, &s);
    // Success is required of the malformed and unterminated rows too: a style element recovers
    // from a bad declaration, while a style attribute fails the document over it.
    ASSERT_EQ(s, SVGDOC_STATUS_SUCCESS) << GetParam().what;
    EXPECT_EQ(css_of(d.get(), "a"), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Sheets, StyleElement, ::testing::ValuesIn(kSheetCases));

// Only what the library cannot parse at all fails the document (XML already keeps
// invalid UTF-8 out, so nesting beyond the bound); the failure is recorded at the style
// element.
TEST(StyleElement, UnparsableTextFailsTheDocument) {
    // The 70 open parentheses nest 70 levels deep in one value, which is past the bound.
    const std::string body = "<rect id='a' width='1' height='1'/><style>rect{fill:f" +
                             std::string(70, '(') + "}</style>";
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_body(body, &s);
    EXPECT_EQ(s, SVGDOC_STATUS_CSS_PARSE_ERROR);
    EXPECT_EQ(svgdoc_get_status(d.get()), SVGDOC_STATUS_CSS_PARSE_ERROR);
    const char *element = svgdoc_get_error_element(d.get());
    // The rect comes first and is what the rule selects, yet the error has to name the element
    // that holds the text.
    EXPECT_STREQ(element ? element : "", "style");
}

// Failures of the library reach the caller as 22 and leave nothing behind (ASan).
TEST(StyleElement, SheetParseFailuresAreCssParseErrors) {
    // The byte FF never occurs in UTF-8. It can be tried only on the sheet parser itself, as the
    // XML parser would refuse the document first. Both texts open with a good rule, so the failure
    // comes when there is already something to release.
    const std::string texts[] = {
        "rect{fill:red} path{fill:red; stroke:\xFF}",
        "rect{fill:red} path{fill:red; stroke:f" + std::string(70, '(') + "}",
    };
    for (const std::string &text : texts) {
        svgdoc_css_sheet_t *sheet = nullptr;
        ASSERT_EQ(svgdoc_css_sheet_new(&sheet), SVGDOC_STATUS_SUCCESS);
        EXPECT_EQ(
            svgdoc_css_sheet_parse(sheet, nullptr, text.data(), static_cast<int>(text.size())),
            SVGDOC_STATUS_CSS_PARSE_ERROR);
        // The sheet still belongs to the caller after a failed parse and is freed like any other.
        svgdoc_css_sheet_free(sheet);
    }
    // Freeing a null sheet has to be accepted.
    svgdoc_css_sheet_free(nullptr);
}

} // namespace
