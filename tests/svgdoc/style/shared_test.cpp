// Computed styles shared between nodes: equal styles are one record of the document's,
// unequal ones never are, and changing one node's style leaves the others' alone.

#include "style_support.h"

#include "document/document_record.h"
#include "style/style_table.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using docfix::Doc;
using docfix::parse_body;

const svgdoc_style_t *style_of(svgdoc_t *d, const char *id) {
    svgdoc_element_t *e = docfix::find(d->root, id);
    EXPECT_NE(e, nullptr) << id;
    return e ? e->node->style : nullptr;
}

struct SharingCase {
    const char *name;
    const char *a; // attributes of the element with id a
    const char *b; // attributes of the element with id b
    bool shared;
};

TEST(SharedStyle, EqualStylesAreOneRecordAndUnequalOnesNever) {
    const SharingCase cases[] = {
        {"nothing set", "", "", true},
        {"same attributes", "fill='red' stroke='#00f' stroke-width='2'",
         "stroke-width='2' stroke='blue' fill='#ff0000'", true},
        {"attribute and declaration", "fill='red'", "style='fill:red'", true},
        {"one colour apart", "fill='red'", "fill='#fe0000'", false},
        {"set against inherited", "fill='black'", "", false}, // the mark differs
        {"family texts equal", "font-family='serif'", "font-family='serif'", true},
        {"family texts differ", "font-family='serif'", "font-family='Serif'", false},
        {"dash values equal", "stroke-dasharray='1'", "stroke-dasharray='1,1'", true},
        {"dash values differ", "stroke-dasharray='1 2'", "stroke-dasharray='1 3'", false},
        {"dash none against empty", "stroke-dasharray='none'", "", false},
        // Gradients of the same stops are still two elements: compared as references.
        {"gradients apart", "fill='url(#g1)'", "fill='url(#g2)'", false},
        {"same gradient", "fill='url(#g1)'", "fill='url(#g1)'", true},
    };
    const std::string defs = "<defs><linearGradient id='g1'><stop offset='0'/></linearGradient>"
                             "<linearGradient id='g2'><stop offset='0'/></linearGradient></defs>";
    for (const SharingCase &c : cases) {
        svgdoc_status_t st;
        Doc d = parse_body(defs + "<rect id='a' width='1' height='1' " + c.a +
                               "/><rect id='b' width='1' height='1' " + c.b + "/>",
                           &st);
        ASSERT_EQ(st, 0) << c.name;
        const svgdoc_style_t *a = style_of(d.get(), "a");
        const svgdoc_style_t *b = style_of(d.get(), "b");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a == b, c.shared) << c.name;
        EXPECT_FALSE(docfix::find(d->root, "a")->node->owns_style) << c.name;
    }
}

TEST(SharedStyle, ManyElementsOfOneLookHoldOneStyle) {
    std::string body = "<g fill='red'>";
    for (int i = 0; i < 500; ++i)
        body +=
            i % 2 ? "<rect width='1' height='1' stroke='blue'/>" : "<rect width='1' height='1'/>";
    body += "</g>";
    svgdoc_status_t st;
    Doc d = parse_body(body, &st);
    ASSERT_EQ(st, 0);
    // The root, the group, and the two looks of the rectangles.
    EXPECT_EQ(svgdoc_style_table_size(d->styles), 4);
}

// A node whose style is changed after it is computed gets a style of its own: the nodes
// that shared the old one keep it.
TEST(SharedStyle, ChangingOneNodesStyleLeavesTheOthersAlone) {
    svgdoc_status_t st;
    Doc d = parse_body("<mask id='m' display='none'/><g id='g' display='none'/>", &st);
    ASSERT_EQ(st, 0);
    const svgdoc_style_t *mask = style_of(d.get(), "m");
    const svgdoc_style_t *group = style_of(d.get(), "g");
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(mask->display, 1); // a mask is drawn when referenced, whatever it says
    EXPECT_EQ(group->display, 0);
    EXPECT_NE(mask, group);
}

// The copies a use makes of its target share the target's style when they compute the
// same one, and hold their own otherwise.
TEST(SharedStyle, UseClonesShareTheStylesOfTheDocument) {
    svgdoc_status_t st;
    Doc d = parse_body("<rect id='r' width='1' height='1' fill='red'/><use id='u' xlink:href='#r'/>"
                       "<use id='v' xlink:href='#r' stroke='blue'/>",
                       &st);
    ASSERT_EQ(st, 0);
    const svgdoc_style_t *original = style_of(d.get(), "r");
    svgdoc_element_t *u = docfix::find(d->root, "u");
    svgdoc_element_t *v = docfix::find(d->root, "v");
    ASSERT_NE(u, nullptr);
    ASSERT_NE(v, nullptr);
    const svgdoc_xml_node_t *copy = u->node->first_child;
    const svgdoc_xml_node_t *stroked = v->node->first_child;
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(stroked, nullptr);
    EXPECT_EQ(copy->style, original);
    EXPECT_NE(stroked->style, original);
    EXPECT_EQ(stroked->style->stroke.kind, SVGDOC_PAINT_COLOR);
    EXPECT_EQ(stroked->style->fill.color.rgb, 0xff0000u);
}

// A family text outlives the style it came from: the table holds the shared records, a
// node's own copy holds its text, and each lets go of it on its own.
TEST(SharedStyle, AnEditedStyleIsTheNodesOwnUntilCommitted) {
    svgdoc_t *doc = nullptr;
    ASSERT_EQ(svgdoc_create(&doc), 0);
    svgdoc_xml_node_t *a = nullptr, *b = nullptr;
    ASSERT_EQ(svgdoc_xml_node_new(&a, SVGDOC_XML_ELEMENT), 0);
    ASSERT_EQ(svgdoc_xml_node_new(&b, SVGDOC_XML_ELEMENT), 0);
    EXPECT_EQ(a->style, svgdoc_style_initial());
    ASSERT_EQ(svgdoc_style_parse_font_family(a, nullptr, "serif"), 0);
    ASSERT_EQ(svgdoc_style_parse_font_family(b, nullptr, "serif"), 0);
    EXPECT_TRUE(a->owns_style);
    EXPECT_NE(a->style, b->style);
    EXPECT_EQ(svgdoc_style_initial()->font_family, nullptr); // the initial style is untouched
    ASSERT_EQ(svgdoc_style_commit(a, doc), 0);
    ASSERT_EQ(svgdoc_style_commit(b, doc), 0);
    EXPECT_FALSE(a->owns_style);
    EXPECT_EQ(a->style, b->style);
    // Changing a again copies the shared record; b keeps the family it had.
    ASSERT_EQ(svgdoc_style_parse_font_family(a, nullptr, "monospace"), 0);
    EXPECT_NE(a->style, b->style);
    EXPECT_STREQ(b->style->font_family, "serif");
    svgdoc_xml_node_free(a);
    EXPECT_STREQ(b->style->font_family, "serif");
    svgdoc_xml_node_free(b);
    svgdoc_destroy(doc);
}

} // namespace
