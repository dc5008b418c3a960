// How a text element collects its runs: anonymous runs for character data, tspans flattened
// into the text's child list, white space as the XML layer hands it over, and the
// position attributes.

#include "doc_fixture.h"

#include "document/document_record.h"
#include "elements/text.h"
#include "svgdoc/document.h"
#include "svgdoc/element.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using docfix::Doc;
using docfix::parse_body;

// One child of the text as "tspan:text" or "run:text"; an empty tspan gives "tspan:".
std::vector<std::string> runs_of(const std::string &body) {
    svgdoc_status_t st = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_body(body, &st);
    EXPECT_EQ(st, 0) << body;
    if (st != 0) return {"parse failed"};
    svgdoc_element_t *text = docfix::find(d->root, "t");
    EXPECT_NE(text, nullptr);
    if (!text) return {};
    std::vector<std::string> out;
    const svgdoc_element_list_t &c = text->data.children;
    for (int i = 0; i < c.count; ++i) {
        const svgdoc_element_t *e = c.items[i];
        if (!svgdoc_text_child_is_run(e)) {
            out.push_back("other");
            continue;
        }
        std::string kind = e->data.run_node ? "run:" : "tspan:";
        EXPECT_EQ(e->data.text_size,
                  e->data.text ? static_cast<int>(std::strlen(e->data.text)) : 0);
        out.push_back(kind + (e->data.text ? e->data.text : ""));
    }
    return out;
}

struct BuildCase {
    const char *body;
    std::vector<std::string> runs;
};

TEST(TextBuild, ChildrenAndTheirText) {
    const BuildCase cases[] = {
        {"<text id='t'>Hello</text>", {"run:Hello"}},
        {"<text id='t'>one<tspan>two</tspan>three</text>", {"run:one", "tspan:two", "run:three"}},
        // A nested tspan follows its enclosing one; the text after it goes back to the outer.
        {"<text id='t'><tspan>left<tspan>mid</tspan>right</tspan></text>",
         {"tspan:leftright", "tspan:mid"}},
        {"<text id='t'><tspan/>x</text>", {"tspan:", "run:x"}},
        // Blanks collapse; a newline is dropped; an end next to no sibling node is trimmed, also
        // inside a tspan.
        {"<text id='t'>  a  \t b  </text>", {"run:a b"}},
        {"<text id='t'>a\nb</text>", {"run:ab"}},
        {"<text id='t'>a <tspan> b </tspan> c </text>", {"run:a ", "tspan:b", "run: c"}},
        {"<text id='t' xml:space='preserve'>\ta\nb  </text>", {"run: a b  "}},
        // Character data that leaves nothing makes no run.
        {"<text id='t'>\n   </text>", {}},
        {"<text id='t'>\n  <tspan>a</tspan>\n</text>", {"tspan:a"}},
        {"<text id='t'>a<rect width='1' height='1'/>b</text>", {"run:a", "other", "run:b"}},
        {"<text id='t'>caf\xc3\xa9</text>", {"run:caf\xc3\xa9"}},
    };
    for (const BuildCase &c : cases)
        EXPECT_EQ(runs_of(c.body), c.runs) << c.body;
}

// A run has a node of its own whose style comes from the text; it has no attributes.
TEST(TextBuild, RunsInheritTheTextStyleAndHaveNoAttributes) {
    svgdoc_status_t st = SVGDOC_STATUS_SUCCESS;
    Doc d = parse_body("<text id='t' fill='red' x='5'>a</text>", &st);
    ASSERT_EQ(st, 0);
    svgdoc_element_t *text = docfix::find(d->root, "t");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->data.children.count, 1);
    const svgdoc_element_t *run = text->data.children.items[0];
    ASSERT_NE(run->node, nullptr);
    EXPECT_EQ(run->node, run->data.run_node);
    EXPECT_EQ(run->node->parent, text->node);
    EXPECT_EQ(run->node->attributes, nullptr);
    EXPECT_EQ(run->id, nullptr);
    EXPECT_EQ(run->data.has_x, 0);
    EXPECT_EQ(run->data.x.value, 0);
}

struct PositionCase {
    const char *attributes;
    double x, y, dx, dy;
    int has_x, has_y;
    svgdoc_length_unit_t x_unit = SVGDOC_LENGTH_UNIT_PX;
};

TEST(TextBuild, TspanPositions) {
    const PositionCase cases[] = {
        {"", 0, 0, 0, 0, 0, 0},
        {"x='10 20 30'", 10, 0, 0, 0, 1, 0},
        {"y='2.5'", 0, 2.5, 0, 0, 0, 1},
        {"x='0'", 0, 0, 0, 0, 1, 0},
        {"dx='-1' dy='1e1'", 0, 0, -1, 10, 0, 0},
        {"x=' 7 ' y='1,2'", 7, 1, 0, 0, 1, 1},
        {"x='2em'", 2, 0, 0, 0, 1, 0, SVGDOC_LENGTH_UNIT_EM},
        // After a first number the rest of a list names no unit: px, whatever follows.
        {"x='1em 2'", 1, 0, 0, 0, 1, 0},
    };
    for (const PositionCase &c : cases) {
        SCOPED_TRACE(c.attributes);
        svgdoc_status_t st = SVGDOC_STATUS_SUCCESS;
        Doc d = parse_body(std::string("<text><tspan id='s' ") + c.attributes + ">a</tspan></text>",
                           &st);
        ASSERT_EQ(st, 0);
        svgdoc_element_t *s = docfix::find(d->root, "s");
        ASSERT_NE(s, nullptr);
        EXPECT_DOUBLE_EQ(s->data.x.value, c.x);
        EXPECT_EQ(s->data.x.unit, c.x_unit);
        EXPECT_EQ(s->data.x.orientation, SVGDOC_ORIENTATION_HORIZONTAL);
        EXPECT_EQ(s->data.dy.orientation, SVGDOC_ORIENTATION_VERTICAL);
        EXPECT_DOUBLE_EQ(s->data.y.value, c.y);
        EXPECT_DOUBLE_EQ(s->data.dx.value, c.dx);
        EXPECT_DOUBLE_EQ(s->data.dy.value, c.dy);
        EXPECT_EQ(s->data.has_x, c.has_x);
        EXPECT_EQ(s->data.has_y, c.has_y);
    }
}

struct FailCase {
    const char *body;
    svgdoc_status_t status;
    const char *element;
    const char *property; // null: none recorded
};

TEST(TextBuild, Failures) {
    const FailCase cases[] = {
        {"<text x='abc'>a</text>", SVGDOC_STATUS_PARSE_ERROR, "text", "x"},
        {"<text dy='-'>a</text>", SVGDOC_STATUS_PARSE_ERROR, "text", "dy"},
        {"<text><tspan y='z'>a</tspan></text>", SVGDOC_STATUS_PARSE_ERROR, "tspan", "y"},
        {"<text><tspan dx=''>a</tspan></text>", SVGDOC_STATUS_PARSE_ERROR, "tspan", "dx"},
        {"<g><tspan>a</tspan></g>", SVGDOC_STATUS_PARSE_ERROR, "tspan", nullptr},
    };
    for (const FailCase &c : cases) {
        SCOPED_TRACE(c.body);
        svgdoc_status_t st = SVGDOC_STATUS_SUCCESS;
        Doc d = parse_body(c.body, &st);
        EXPECT_EQ(st, c.status);
        EXPECT_EQ(svgdoc_get_status(d.get()), c.status);
        const char *element = svgdoc_get_error_element(d.get());
        EXPECT_STREQ(element ? element : "", c.element);
        const char *property = svgdoc_get_error_property(d.get());
        if (c.property)
            EXPECT_STREQ(property ? property : "", c.property);
        else
            EXPECT_EQ(property, nullptr);
    }
}

} // namespace
