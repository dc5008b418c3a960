#include "bridge_test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace bridgetest;

namespace {

// Every element carries an id; the use copies the defs' rect and group.
const char *const kFixture =
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"
    " id='root' xml:lang='en-GB'>"
    "<g id='g1' class='a  b'>"
    "<rect id='r1' class='a' width='1' height='1'/><circle id='c1' r='1'/><rect id='r2' lang='fr' "
    "class='x-y' width='1' height='1'/>"
    "</g>"
    "<g id='g2'><text id='t1'>hi<tspan id='ts1'>x</tspan><tspan id='ts2'>y</tspan></text></g>"
    "<defs id='d1'><g id='src'><rect id='src_r' class='copied' width='1' height='1'/></g></defs>"
    "<use id='u1' xlink:href='#src'/>"
    "<style id='st'>%SEL%{fill:red}</style>"
    "</svg>";

struct SelectorCase {
    const char *selector;
    const char *matched; // ids of the originals that the rule reaches, in document order
};

const SelectorCase kSelectorCases[] = {
    {"rect", "r1 r2 src_r"},
    {"*", "root g1 r1 c1 r2 g2 t1 ts1 ts2 d1 src src_r u1 st"},
    {"#r1", "r1"},
    {"rect#r1", "r1"},
    {"circle#r1", ""},
    {".a", "g1 r1"},
    {".b", "g1"},
    {".a.b", "g1"},
    {".x", ""}, // class tokens match whole
    {"[class]", "g1 r1 r2 src_r"},
    {"[class=a]", "r1"},
    {"[class~=b]", "g1"},
    {"[class|=x]", "r2"},
    {"[lang|=en]", "root"}, // xml:lang read by its local name
    {"[id=\"c1\"]", "c1"},
    {"rect:first-child", "r1 src_r"},
    {"tspan:first-child", "ts1"}, // the text before it is no element
    {"circle:first-child", ""},
    {":lang(en)", "root g1 r1 c1 g2 t1 ts1 ts2 d1 src src_r u1 st"},
    {":lang(fr)", "r2"},
    {"g rect", "r1 r2 src_r"},
    {"svg rect", "r1 r2 src_r"},
    {"g > rect", "r1 r2 src_r"},
    {"svg > rect", ""},
    {"svg > g > rect", "r1 r2"},
    {"defs rect", "src_r"},
    {"rect + circle", "c1"},
    {"circle + rect", "r2"},
    {"rect + rect", ""},
    {"tspan + tspan", "ts2"},
    {"defs + use", "u1"},
    // Clones are invisible: the use is never the parent of what it copies.
    {"use rect", ""},
    {"use > g", ""},
    {"use g rect", ""},
    {"rect:hover", ""},
    {"rect:unknown", ""},
    // One invalid selector drops the whole rule.
    {"circle, rect[", ""},
    {"circle, svg|rect", ""},
    {"circle ~ rect", ""},
};

void PrintTo(const SelectorCase &c, std::ostream *os) {
    *os << c.selector;
}

class Selection : public ::testing::TestWithParam<SelectorCase> {};

TEST_P(Selection, MatchesOverTheXmlTree) {
    std::string text = kFixture;
    text.replace(text.find("%SEL%"), 5, GetParam().selector);
    Doc d = new_doc();
    ASSERT_EQ(svgdoc_parse_buffer(d.get(), text.data(), text.size()), SVGDOC_STATUS_SUCCESS)
        << GetParam().selector;
    EXPECT_EQ(ids_with(d.get(), "fill"), GetParam().matched) << GetParam().selector;
}

INSTANTIATE_TEST_SUITE_P(Selectors, Selection, ::testing::ValuesIn(kSelectorCases));

// A copy carries the declarations of the node it copies, and so its computed style.
TEST(Selection, ClonesShareTheDeclarationsOfTheirOriginals) {
    std::string text = kFixture;
    text.replace(text.find("%SEL%"), 5, ".copied");
    Doc d = new_doc();
    ASSERT_EQ(svgdoc_parse_buffer(d.get(), text.data(), text.size()), SVGDOC_STATUS_SUCCESS);
    svgdoc_xml_node_t *original = node(d.get(), "src_r");
    ASSERT_NE(original, nullptr);
    int clones = 0;
    for (svgdoc_xml_node_t *n : element_nodes(d.get())) {
        if (!n->shared || id_of(n) != "src_r") continue;
        ++clones;
        EXPECT_EQ(text_of(css_record(n).css_props, css_record(n).css_prop_count), "fill=red");
        EXPECT_EQ(n->style->fill.kind, SVGDOC_PAINT_COLOR);
        EXPECT_EQ(n->style->fill.color.rgb, 0xff0000u);
    }
    EXPECT_EQ(clones, 1);
}

} // namespace

namespace {

using namespace bridgetest;

// Elements selected alike hold one block of declarations, whatever made them alike; every
// element still reads its own list, through evictions of the blocks kept for sharing.
TEST(Selection, ElementsSelectedAlikeShareOneBlock) {
    std::string body = "<style>.a{fill:red} .b{fill:blue;stroke:red} #x{fill:green}</style>"
                       "<rect id='a1' class='a' width='1' height='1'/><rect id='b1' class='b' "
                       "width='1' height='1'/><rect id='a2' class='a' width='1' height='1'/>"
                       "<rect id='x' class='a' width='1' height='1'/><rect id='b2' class='b' "
                       "width='1' height='1'/>";
    // More distinct lists than are kept for sharing, each matched twice, far apart.
    std::string rules, rects;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 600; ++i) {
            std::string n = std::to_string(i);
            if (pass == 0) rules += ".c" + n + "{stroke-width:" + n + "}";
            rects += "<rect id='p" + std::to_string(pass) + "_" + n + "' class='c" + n +
                     "' width='1' height='1'/>";
        }
    body += "<rect id='ab' class='a b' width='1' height='1'/><style>" + rules + "</style>" + rects;
    svgdoc_status_t status;
    Doc d = parse_body(body, &status);
    ASSERT_EQ(status, SVGDOC_STATUS_SUCCESS);
    auto props = [&](const std::string &id) { return css_of(d.get(), id); };
    auto block = [&](const std::string &id) { return css_record(node(d.get(), id)).css_props; };
    EXPECT_EQ(props("a1"), "fill=red");
    EXPECT_EQ(props("a2"), "fill=red");
    EXPECT_EQ(props("b2"), "fill=blue; stroke=red");
    EXPECT_EQ(props("x"), "fill=green");
    EXPECT_EQ(props("ab"), "fill=blue; stroke=red");
    EXPECT_EQ(block("a1"), block("a2"));
    EXPECT_EQ(block("b1"), block("b2"));
    EXPECT_NE(block("a1"), block("b1"));
    EXPECT_NE(block("a1"), block("x"));
    EXPECT_EQ(block("ab"), block("b1"));
    for (int i = 0; i < 600; ++i) {
        std::string n = std::to_string(i);
        for (const char *pass : {"p0_", "p1_"})
            ASSERT_EQ(props(pass + n), "stroke-width=" + n) << pass << n;
    }
}

} // namespace
