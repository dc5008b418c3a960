/*
 * Parses a small document for each row of a table and checks what the style rules did to one
 * rectangle at three points: the declarations the sheet left on the node, those its style
 * attribute left, and the computed fill. The two lists are compared as text, so the order of
 * entries and the marks for important ones count too. A separate test checks that a parent's rule
 * acts through inheritance and leaves no declarations on the child.
 */
#include "bridge_test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace bridgetest;

namespace {

struct CascadeCase {
    const char *what;
    const char *sheet;
    const char *style;   // the target's style attribute, or null
    const char *css;     // what the sheet leaves on the node, in list order
    const char *inline_; // what the style attribute leaves
    // Rows whose rules set no fill on the target expect 0x000001, the value of its presentation
    // attribute.
    unsigned fill;       // the computed fill colour
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CascadeCase. It makes a failing row show its description instead of raw bytes.
void PrintTo(const CascadeCase &c, std::ostream *os) {
    *os << c.what;
}

// Target: <rect id='a' class='c' fill='#000001' width='1' height='1'> inside <g id='g'>.
const CascadeCase kCascadeCases[] = {
    {"sheet over presentation attribute", "rect{fill:#00ff00}", nullptr, "fill=#00ff00", "",
     0x00ff00},
    {"later wins among equals", "rect{fill:red} rect{fill:blue}", nullptr, "fill=blue", "",
     0x0000ff},
    {"higher specificity wins whatever the order", "#a{fill:red} rect{fill:blue}", nullptr,
     "fill=red", "", 0xff0000},
    {"class beats type", "rect.c{fill:red} rect{fill:blue}", nullptr, "fill=red", "", 0xff0000},
    {"important beats specificity", "rect{fill:red !important} #a{fill:blue}", nullptr, "fill=red!",
     "", 0xff0000},
    {"later important wins among importants",
     "rect{fill:red !important} rect{fill:blue !important}", nullptr, "fill=blue!", "", 0x0000ff},
    {"rising precedence, one entry per property",
     "#a{fill:red} rect{fill:blue;stroke:green} .c{opacity:0.5}", nullptr,
     "stroke=green; opacity=0.5; fill=red", "", 0xff0000},
    {"shorthand below its longhand", "#a{marker-start:url(#m1)} rect{marker:url(#m2)}", nullptr,
     "marker=url(#m2); marker-start=url(#m1)", "", 0x000001},
    {"longhand below its shorthand", "rect{marker-start:url(#m1)} #a{marker:url(#m2)}", nullptr,
     "marker-start=url(#m1); marker=url(#m2)", "", 0x000001},
    {"style attribute over a normal sheet rule", "#a{fill:blue}", "fill:red", "fill=blue",
     "fill=red", 0xff0000},
    {"inline important is normal: the sheet's normal rule still loses", "#a{fill:blue}",
     "fill:red !important", "fill=blue", "fill=red", 0xff0000},
    {"inline important is normal: a sheet important wins", "rect{fill:blue !important}",
     "fill:red !important", "fill=blue!", "fill=red", 0x0000ff},
    {"a parent rule does not override the child's attribute", "g{fill:red}", nullptr, "", "",
     0x000001},
};

class Cascade : public ::testing::TestWithParam<CascadeCase> {};

TEST_P(Cascade, DeliversTheOrderTheComputedStyleNeeds) {
    const CascadeCase &c = GetParam();
    // The row's texts are pasted into the XML unescaped, so a sheet or style must not contain a
    // raw < or &, nor a style a single quote.
    std::string body = std::string("<style>") + c.sheet +
                       "</style><g id='g'><rect id='a' class='c' fill='#000001'";
    // A null style leaves the attribute out altogether instead of writing an empty one.
    if (c.style) body += std::string(" style='") + c.style + "'";
    body += " width='1' height='1'/></g>";
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_body(body, &s);
    ASSERT_EQ(s, SVGDOC_STATUS_SUCCESS);
    // The order is part of the expectation. In the rising precedence row the type rule comes
    // first, then the class, then the id, whose red fill replaces the blue one: stroke=green;
    // opacity=0.5; fill=red.
    EXPECT_EQ(css_of(d.get(), "a"), c.css);
    EXPECT_EQ(inline_of(d.get(), "a"), c.inline_);
    svgdoc_xml_node_t *n = node(d.get(), "a");
    ASSERT_NE(n, nullptr);
    // Checked first because the colour below says something about the fill only when the paint is
    // a plain colour.
    ASSERT_EQ(n->style->fill.kind, SVGDOC_PAINT_COLOR);
    EXPECT_EQ(n->style->fill.color.rgb, c.fill);
}

INSTANTIATE_TEST_SUITE_P(Rules, Cascade, ::testing::ValuesIn(kCascadeCases));

// The fill on the parent reaches the child only through inheritance: the parent's rule
// is not copied onto the child's node.
TEST(Cascade, ParentRulesStayOnTheParent) {
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_body(
        "<style>g{fill:red}</style><g id='g'><rect id='a' width='1' height='1'/></g>", &s);
    ASSERT_EQ(s, SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(css_of(d.get(), "g"), "fill=red");
    // The empty text also proves the node was found, since css_of() answers "(no node)" for an
    // unknown id.
    EXPECT_EQ(css_of(d.get(), "a"), "");
    svgdoc_xml_node_t *n = node(d.get(), "a");
    ASSERT_NE(n, nullptr);
    // This rectangle has no fill attribute, so red can come only from the group.
    EXPECT_EQ(n->style->fill.color.rgb, 0xff0000u);
}

} // namespace
