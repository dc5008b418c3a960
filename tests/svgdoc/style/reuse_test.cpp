// Elements written alike take the style computed for the first of them; every difference
// in what a computation reads (the parent's style, the texts, a reference that resolves
// later) must still give each its own result.

#include "style_support.h"

#include "document/document_record.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using docfix::Doc;
using docfix::parse_body;

const svgdoc_xml_node_t *node_of(svgdoc_t *d, const char *id) {
    svgdoc_element_t *e = docfix::find(d->root, id);
    EXPECT_NE(e, nullptr) << id;
    return e ? e->node : nullptr;
}

struct ReuseCase {
    const char *name;
    const char *body; // holds the elements a and b
    uint32_t fill_a, fill_b;
    bool same_record;
};

TEST(StyleReuse, ElementsWrittenAlikeDifferWhereTheirInputsDo) {
    const ReuseCase cases[] = {
        {"alike",
         "<rect width='1' height='1' id='a' fill='#102030'/><rect width='1' height='1' id='b' "
         "fill='#102030'/>",
         0x102030, 0x102030, true},
        {"spaces around the value",
         "<rect width='1' height='1' id='a' fill=' #102030 '/><rect width='1' height='1' id='b' "
         "fill='#102030'/>",
         0x102030, 0x102030, true},
        {"inherit under other parents",
         "<g fill='red'><rect width='1' height='1' id='a' fill='inherit'/></g><g fill='blue'><rect "
         "width='1' height='1' id='b' "
         "fill='inherit'/></g>",
         0xff0000, 0x0000ff, false},
        {"current colour under other parents",
         "<g color='red'><rect width='1' height='1' id='a' fill='currentColor'/></g><g "
         "color='lime'><rect width='1' height='1' id='b' "
         "fill='currentColor'/></g>",
         0xff0000, 0x00ff00, false},
        {"style attributes apart",
         "<rect width='1' height='1' id='a' style='fill:#010203'/><rect width='1' height='1' "
         "id='b' style='fill:#040506'/>",
         0x010203, 0x040506, false},
        {"sheet rules apart",
         "<style>.p{fill:#010203}.q{fill:#040506}</style><rect width='1' height='1' id='a' "
         "class='p'/><rect width='1' height='1' id='b' "
         "class='q'/>",
         0x010203, 0x040506, false},
        {"important against normal",
         "<style>.p{fill:#010203 !important}.q{fill:#010203}</style><rect width='1' height='1' "
         "id='a' class='p' "
         "style='fill:#040506'/><rect width='1' height='1' id='b' class='q' style='fill:#040506'/>",
         0x010203, 0x040506, false},
        {"attribute against declaration of another property",
         "<rect width='1' height='1' id='a' fill='#010203' stroke='red'/><rect width='1' "
         "height='1' id='b' fill='#010203' "
         "style='stroke:red'/>",
         0x010203, 0x010203, true},
    };
    for (const ReuseCase &c : cases) {
        svgdoc_status_t st;
        Doc d = parse_body(c.body, &st);
        ASSERT_EQ(st, 0) << c.name;
        const svgdoc_xml_node_t *a = node_of(d.get(), "a");
        const svgdoc_xml_node_t *b = node_of(d.get(), "b");
        ASSERT_TRUE(a && b) << c.name;
        EXPECT_EQ(a->style->fill.color.rgb, c.fill_a) << c.name;
        EXPECT_EQ(b->style->fill.color.rgb, c.fill_b) << c.name;
        EXPECT_EQ(a->style == b->style, c.same_record) << c.name;
        EXPECT_FALSE(b->owns_style) << c.name;
    }
}

// A rule's reference to an element further down is dropped for the elements before it and
// holds for those after it, although both are written alike.
TEST(StyleReuse, AReferenceThatFailedIsResolvedAgainLater) {
    svgdoc_status_t st;
    Doc d = parse_body(
        "<style>.x{fill:url(#later)}</style><rect width='1' height='1' id='a' class='x'/>"
        "<linearGradient id='later'><stop offset='0'/></linearGradient>"
        "<rect width='1' height='1' id='b' class='x'/><rect width='1' height='1' id='c' "
        "class='x'/>",
        &st);
    ASSERT_EQ(st, 0);
    const svgdoc_xml_node_t *a = node_of(d.get(), "a");
    const svgdoc_xml_node_t *b = node_of(d.get(), "b");
    const svgdoc_xml_node_t *c = node_of(d.get(), "c");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->style->fill.kind, SVGDOC_PAINT_COLOR);
    EXPECT_EQ(b->style->fill.kind, SVGDOC_PAINT_GRADIENT);
    EXPECT_EQ(c->style, b->style);
}

// A key that outgrows its buffer on one text must stay too long through the texts after
// it; such elements are computed each time and still get their own values.
TEST(StyleReuse, InputsTooLongToKeepAreComputedEachTime) {
    const std::string rect = "<rect width='1' height='1' font-family='" + std::string(700, 'f') +
                             "' class='p' style='stroke:#0a0b0c'";
    svgdoc_status_t st;
    Doc d = parse_body("<style>.p{fill:#010203}</style>" + rect + " id='a' stroke-width='2'/>" +
                           rect + " id='b' stroke-width='3'/>",
                       &st);
    ASSERT_EQ(st, 0);
    const svgdoc_xml_node_t *a = node_of(d.get(), "a");
    const svgdoc_xml_node_t *b = node_of(d.get(), "b");
    ASSERT_TRUE(a && b);
    for (const svgdoc_xml_node_t *n : {a, b}) {
        EXPECT_EQ(n->style->fill.color.rgb, 0x010203u);
        EXPECT_EQ(n->style->stroke.color.rgb, 0x0a0b0cu);
    }
    EXPECT_NE(a->style, b->style);
}

// The value texts are trimmed in place whether the style was computed or taken over.
TEST(StyleReuse, TakenOverStylesTrimTheirAttributesToo) {
    svgdoc_status_t st;
    Doc d = parse_body("<rect width='1' height='1' id='a' fill='red '/><rect width='1' height='1' "
                       "id='b' fill='red '/>",
                       &st);
    ASSERT_EQ(st, 0);
    for (const char *id : {"a", "b"}) {
        const svgdoc_xml_node_t *n = node_of(d.get(), id);
        ASSERT_NE(n, nullptr);
        const char *fill = nullptr;
        for (int i = 0; i < n->attributes->count; ++i)
            if (svgdoc_xml_qname_compare_svg(n->attributes->items[i].name, "fill") == 0)
                fill = n->attributes->items[i].value;
        EXPECT_STREQ(fill, "red") << id;
    }
}

} // namespace
