/*
 * Checks the functions through which CSS selection reads an XML tree, on nodes built by hand. The
 * HandTree fixture mixes ordinary elements, a text node and clones, which are marked by the shared
 * flag. The tests first compare the pointers and texts the functions return, then check the table
 * that lists them, and last run real selectors over the same tree. Null nodes are tested without
 * the fixture.
 */
#include "bridge_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace bridgetest;

namespace {

// A tree built by hand, with clone nodes (use copies) where no document can put them:
//   svg > [clone rect, rect#e1, text, clone g > [rect#in_clone], circle#e2, clone circle]
class HandTree : public ::testing::Test {
  protected:
    // The order of the calls is the order of the siblings, which the walk tests depend on. A
    // failed ASSERT returns from here and skips the test body, but TearDown still runs, so root is
    // created first.
    void SetUp() override {
        root = element("svg", nullptr);
        // A clone of the same name in front of e1, so that a walk which counted it would deny e1
        // its place as first child.
        element("rect", root, true);
        e1 = element("rect", root);
        svgdoc_xml_attr_list_t *attrs = nullptr;
        ASSERT_EQ(svgdoc_xml_attr_list_new(&attrs, 3), SVGDOC_STATUS_SUCCESS);
        ASSERT_EQ(svgdoc_xml_attr_init(&attrs->items[0], SVGDOC_NS_NONE, "id", "e1"), 0);
        ASSERT_EQ(svgdoc_xml_attr_init(&attrs->items[1], SVGDOC_NS_XML, "lang", "en"), 0);
        // An attribute that is present but has a null value, which must read as empty text and not
        // as absent.
        ASSERT_EQ(svgdoc_xml_attr_init(&attrs->items[2], SVGDOC_NS_NONE, "class", nullptr), 0);
        e1->attributes = attrs;
        // Hands the list to the node, so the test does not free it separately.
        e1->owns_attributes = 1;
        // Text is a sibling in the walk although it is not an element, so it lies between e1 and
        // e2.
        ASSERT_EQ(svgdoc_xml_node_new(&text, SVGDOC_XML_TEXT), SVGDOC_STATUS_SUCCESS);
        svgdoc_xml_node_append_child(root, text);
        clone = element("g", root, true);
        in_clone = element("rect", clone, true);
        e2 = element("circle", root);
        ASSERT_EQ(svgdoc_xml_node_set_attribute(e2, SVGDOC_NS_NONE, "id", "e2"), 0);
        element("circle", root, true);
    }
    // Children are appended under root, so freeing it is the one release the fixture makes.
    void TearDown() override { svgdoc_xml_node_free(root); }

    // Uses EXPECT because ASSERT needs a function returning void and this one returns the node. A
    // null parent leaves the node detached, as for the root.
    svgdoc_xml_node_t *element(const char *name, svgdoc_xml_node_t *parent, bool is_clone = false) {
        svgdoc_xml_node_t *n = nullptr;
        EXPECT_EQ(svgdoc_xml_node_new(&n, SVGDOC_XML_ELEMENT), SVGDOC_STATUS_SUCCESS);
        EXPECT_EQ(svgdoc_xml_node_set_name(n, SVGDOC_NS_SVG, name), SVGDOC_STATUS_SUCCESS);
        n->shared = is_clone ? 1 : 0;
        if (parent) svgdoc_xml_node_append_child(parent, n);
        return n;
    }

    // The value comes back as an allocated copy, which is moved into a string and released with
    // its matching function. "(none)" stands for an absent attribute and an empty string for one
    // without a value.
    std::string attribute(svgdoc_xml_node_t *n, const char *name) {
        char *copy = svgdoc_css_node_get_attribute(n, name);
        if (!copy) return "(none)";
        std::string r = copy;
        svgdoc_css_node_free_attribute(copy);
        return r;
    }

    // Runs the whole path for one node: parse the rules into a new sheet, select, and turn the
    // result into text.
    std::string select(const std::string &rules, svgdoc_xml_node_t *n) {
        svgdoc_css_sheet_t *sheet = nullptr;
        EXPECT_EQ(svgdoc_css_sheet_new(&sheet), SVGDOC_STATUS_SUCCESS);
        EXPECT_EQ(
            svgdoc_css_sheet_parse(sheet, nullptr, rules.data(), static_cast<int>(rules.size())),
            SVGDOC_STATUS_SUCCESS);
        svgdoc_css_declaration_t *decls = nullptr;
        int count = 0;
        EXPECT_EQ(svgdoc_css_select(&decls, &count, n, sheet), SVGDOC_STATUS_SUCCESS);
        // Taken as text before the declarations and the sheet are freed.
        std::string r = text_of(decls, count);
        svgdoc_css_declarations_free(decls, count);
        svgdoc_css_sheet_free(sheet);
        return r;
    }

    svgdoc_xml_node_t *root = nullptr, *e1 = nullptr, *text = nullptr, *clone = nullptr,
                      *in_clone = nullptr, *e2 = nullptr;
};

TEST_F(HandTree, WalksPastClones) {
    EXPECT_EQ(svgdoc_css_node_parent(e1), root);
    // Steps over the clone group in between, to the nearest parent that is not a clone.
    EXPECT_EQ(svgdoc_css_node_parent(in_clone), root);
    EXPECT_EQ(svgdoc_css_node_parent(root), nullptr);
    EXPECT_EQ(svgdoc_css_node_first_child(root), e1);
    // Its single child is a clone too, so nothing remains to be shown.
    EXPECT_EQ(svgdoc_css_node_first_child(clone), nullptr);
    EXPECT_EQ(svgdoc_css_node_first_child(e1), nullptr);
    EXPECT_EQ(svgdoc_css_node_previous_sibling(e1), nullptr);
    EXPECT_EQ(svgdoc_css_node_next_sibling(e1), text);
    // The clone group between the text and e2 is skipped. From e2 the walk ends in null, as what
    // follows is a clone.
    EXPECT_EQ(svgdoc_css_node_next_sibling(text), e2);
    EXPECT_EQ(svgdoc_css_node_previous_sibling(e2), text);
    EXPECT_EQ(svgdoc_css_node_next_sibling(e2), nullptr);
}

TEST_F(HandTree, NamesKindsAndAttributes) {
    EXPECT_STREQ(svgdoc_css_node_local_name(e1), "rect");
    EXPECT_EQ(svgdoc_css_node_local_name(text), nullptr);
    EXPECT_EQ(svgdoc_css_node_is_element(e1), 1);
    EXPECT_EQ(svgdoc_css_node_is_element(text), 0);
    EXPECT_EQ(attribute(e1, "id"), "e1");
    EXPECT_EQ(attribute(e1, "lang"), "en"); // any namespace
    EXPECT_EQ(attribute(e1, "class"), "");  // present without value
    EXPECT_EQ(attribute(e1, "style"), "(none)");
    EXPECT_EQ(attribute(text, "id"), "(none)");
    EXPECT_EQ(attribute(root, "id"), "(none)");
}

// Addresses are compared, so a function placed in the wrong slot is noticed even where the
// signatures agree.
TEST_F(HandTree, TableHoldsTheOperationsInSlotOrder) {
    const css::NodeInterface &t = svgdoc_css_node_interface;
    EXPECT_EQ(t.parent, &svgdoc_css_node_parent);
    EXPECT_EQ(t.first_child, &svgdoc_css_node_first_child);
    EXPECT_EQ(t.next_sibling, &svgdoc_css_node_next_sibling);
    EXPECT_EQ(t.previous_sibling, &svgdoc_css_node_previous_sibling);
    EXPECT_EQ(t.local_name, &svgdoc_css_node_local_name);
    EXPECT_EQ(t.get_attribute, &svgdoc_css_node_get_attribute);
    EXPECT_EQ(t.free_attribute, &svgdoc_css_node_free_attribute);
    EXPECT_EQ(t.is_element, &svgdoc_css_node_is_element);
}

// Selectors see the tree as the walk shows it: a clone in front changes no first child,
// one between two siblings no adjacency.
TEST_F(HandTree, SelectorsIgnoreClones) {
    // Local to the test because the targets are nodes of the fixture, which exist only after
    // SetUp. Adjacency also passes over text: rect + circle matches e2 although the text and the
    // clone group lie between, while g + circle finds nothing because that group is a clone.
    struct Case {
        const char *rules;
        svgdoc_xml_node_t *target;
        const char *expected;
    } cases[] = {
        {"rect:first-child{fill:red}", e1, "fill=red"},
        {"rect + circle{fill:red}", e2, "fill=red"},
        {"g + circle{fill:red}", e2, ""},
        {"svg > circle{fill:red}", e2, "fill=red"},
        {":lang(en){fill:red}", e1, "fill=red"},
        {"[class]{fill:red}", e1, "fill=red"},
        {"#e2{fill:red}", e2, "fill=red"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(select(c.rules, c.target), c.expected) << c.rules;
}

// A null node has no relatives, no name and no attributes and is no element; freeing a null
// attribute must be harmless.
TEST(NodeInterface, NullNodesAreNobody) {
    EXPECT_EQ(svgdoc_css_node_parent(nullptr), nullptr);
    EXPECT_EQ(svgdoc_css_node_first_child(nullptr), nullptr);
    EXPECT_EQ(svgdoc_css_node_next_sibling(nullptr), nullptr);
    EXPECT_EQ(svgdoc_css_node_previous_sibling(nullptr), nullptr);
    EXPECT_EQ(svgdoc_css_node_local_name(nullptr), nullptr);
    EXPECT_EQ(svgdoc_css_node_get_attribute(nullptr, "id"), nullptr);
    EXPECT_EQ(svgdoc_css_node_is_element(nullptr), 0);
    svgdoc_css_node_free_attribute(nullptr);
}

} // namespace
