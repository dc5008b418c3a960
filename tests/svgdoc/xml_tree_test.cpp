/*
 * Exercises the svgdoc XML tree through its C calls and then looks straight into the node fields
 * to see who shares, owns or borrows what. The fixture opens one tree per test, and its start,
 * text and end helpers move that tree's current position, so the order of calls in a test spells
 * out the nesting of the document. A start that succeeds hands its name and attribute list to the
 * tree, while one that fails leaves them with the caller. Tests that lend URIs to the tree tear it
 * down before freeing them and set it up again, because the fixture's own teardown still follows.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The helpers that return a value use EXPECT rather than ASSERT, since a fatal assertion needs a
// function returning void. A test that goes on to dereference a returned node therefore has to
// check it for itself.
struct tree_fixture : ::testing::Test {
    svgdoc_xml_tree_t tree{};
    void SetUp() override { ASSERT_EQ(svgdoc_xml_tree_init(&tree), 0); }
    void TearDown() override { svgdoc_xml_tree_deinit(&tree); }

    // Opens an element at the current position and leaves it open until end() is called. The
    // result is null when the tree refuses the element, so a test can expect a refusal without
    // seeing the status.
    svgdoc_xml_node_t *
    start(int ns, const char *local,
          std::initializer_list<std::pair<int, std::pair<const char *, const char *>>> attrs = {}) {
        svgdoc_xml_qname_t *name = nullptr;
        svgdoc_xml_qname_new(&name, ns, local);
        svgdoc_xml_attr_list_t *list = nullptr;
        // With no attributes the list stays null, and the tree takes that as an element without
        // any.
        if (attrs.size()) {
            svgdoc_xml_attr_list_new(&list, static_cast<int>(attrs.size()));
            int i = 0;
            for (const auto &[ans, nv] : attrs)
                svgdoc_xml_attr_init(&list->items[i++], ans, nv.first, nv.second);
        }
        svgdoc_xml_node_t *node = nullptr;
        svgdoc_status_t s = svgdoc_xml_tree_start_element(&tree, name, list, &node);
        // Ownership passes only on success, so after a refusal both parts have to be freed here or
        // they would leak.
        if (s != 0) {
            svgdoc_xml_qname_free(name);
            svgdoc_xml_attr_list_free(list);
        }
        return node;
    }
    void end() { EXPECT_EQ(svgdoc_xml_tree_end_element(&tree, nullptr), 0); }
    // The length is passed explicitly, so an empty string is a real call with zero bytes. The node
    // returned may be one that an earlier call already made.
    svgdoc_xml_node_t *text(const std::string &bytes) {
        svgdoc_xml_node_t *node = nullptr;
        EXPECT_EQ(
            svgdoc_xml_tree_append_text(&tree, bytes.data(), static_cast<int>(bytes.size()), &node),
            0);
        return node;
    }
    static std::string normalised(const svgdoc_xml_node_t *node,
                                  svgdoc_status_t expect = SVGDOC_STATUS_SUCCESS) {
        char *buf = nullptr;
        int len = -1;
        EXPECT_EQ(svgdoc_xml_node_text(node, &buf, &len), expect);
        std::string out = buf ? std::string(buf, static_cast<size_t>(len)) : "<none>";
        std::free(buf);
        return out;
    }
};

TEST_F(tree_fixture, BuiltInAndForeignNamespaceIds) {
    // The null namespace has id 0 but is not counted, so the three built-in URIs hold ids 1 to 3
    // and the first foreign one gets 4.
    ASSERT_EQ(tree.namespace_count, 3);
    const struct {
        const char *uri;
        int id;
    } cases[] = {{nullptr, 0},           {SVGDOC_NS_SVG_URI, 1},
                 {SVGDOC_NS_XML_URI, 2}, {SVGDOC_NS_XLINK_URI, 3},
                 {"urn:first", 4},       {"urn:second", 5},
                 {"urn:first", 4},       {"http://www.w3.org/2000/svg/", 6}};
    // The rows run in order on one tree, so the ids depend on the rows before. The second
    // "urn:first" finds its old id 4 and uses up no number. URIs are compared exactly: the SVG
    // address with a slash added is a stranger and gets 6.
    for (const auto &c : cases) {
        int id = -1;
        EXPECT_EQ(svgdoc_xml_tree_namespace_id(&tree, c.uri, &id), 0);
        EXPECT_EQ(id, c.id) << (c.uri ? c.uri : "none");
    }
}

// Text between children, as in the text element examples of the model.
TEST_F(tree_fixture, NormalisationOfTextRuns) {
    // By default newlines vanish, tabs count as spaces, runs of spaces shrink to one, and a space
    // is dropped at the start of the first run and at the end of the last. So " Hello  " before a
    // child gives "Hello ", and "a\nb" gives "ab" with no space between. With "preserve" nothing
    // is dropped, but tab and newline each become a space: " Hello \t\n" ends in three spaces.
    const struct {
        const char *space;  // xml:space on the text element, or null
        const char *before; // first run
        const char *inner;  // text inside a child element
        const char *after;  // last run
        const char *first, *middle, *last;
    } cases[] = {
        {nullptr, " Hello  ", "w", " ", "Hello ", "w", "<none>"},
        {"preserve", " Hello \t\n", "w", " ", " Hello   ", "w", " "},
        {nullptr, " \xC3\xA9 ", "x", "", "\xC3\xA9 ", "x", "<none>"},
        {nullptr, "a\nb", " x ", "\n\n", "ab", "x", "<none>"},
        {nullptr, "\t\r a \r", "y", "  z  ", "a ", "y", " z"},
        {"default", "  ", "   ", "q", "<none>", "<none>", "q"},
        {"default", "a ", " \xC3\xA9 ", " b", "a ", "\xC3\xA9", " b"},
    };
    for (const auto &c : cases) {
        // A tree takes only one root, so each row needs a tree of its own. The last one is left
        // for the fixture to release.
        svgdoc_xml_tree_deinit(&tree);
        ASSERT_EQ(svgdoc_xml_tree_init(&tree), 0);
        if (c.space)
            start(SVGDOC_NS_SVG, "text", {{SVGDOC_NS_XML, {"space", c.space}}});
        else
            start(SVGDOC_NS_SVG, "text");
        svgdoc_xml_node_t *first = text(c.before);
        start(SVGDOC_NS_SVG, "tspan");
        svgdoc_xml_node_t *middle = text(c.inner);
        end();
        svgdoc_xml_node_t *last = text(c.after);
        end();
        // The texts are read only once the element is complete, because the result depends on the
        // neighbours. The run inside the child has none and loses the spaces at both ends, while
        // the first run keeps its last space thanks to the child after it.
        EXPECT_EQ(normalised(first), c.first) << c.before;
        EXPECT_EQ(normalised(middle), c.middle) << c.inner;
        EXPECT_EQ(normalised(last), c.last) << c.after;
    }
}

TEST_F(tree_fixture, InvalidUtf8FailsNormalisation) {
    start(SVGDOC_NS_SVG, "text");
    // The byte C3 announces a sequence of two bytes, but the text ends there. Appending still
    // succeeds, as bytes are not checked on the way in; the error shows only when the text is
    // read, and no buffer is handed out then.
    svgdoc_xml_node_t *t = text("ok\xC3");
    end();
    EXPECT_EQ(normalised(t, SVGDOC_STATUS_XML_INVALID_TOKEN), "<none>");
}

TEST(Utf8, SequenceLengthsAndDecoding) {
    // A failure gives length 0 and code 0xD800. The last row yields the same code with length 3,
    // so a caller has to judge by the length and not by the code. For E2 82 AC the payload bits
    // are 2, 02 and 2C, which make 0x2000 + 0x80 + 0x2C = 0x20AC; with only two of those bytes
    // available the sequence is refused.
    const struct {
        const char *bytes;
        size_t available;
        int length;
        unsigned code;
    } cases[] = {
        {"A", 1, 1, 'A'},
        {"\xC3\xA9", 2, 2, 0xE9},
        {"\xC3\xA9", 1, 0, 0xD800},
        {"\xC3(", 2, 0, 0xD800},
        {"\xE2\x82\xAC", 3, 3, 0x20AC},
        {"\xE2\x82", 2, 0, 0xD800},
        {"\xF0\x9F\x98\x80", 4, 4, 0x1F600},
        {"\xF8\x80\x80\x80", 4, 0, 0xD800},
        {"\x80", 1, 0, 0xD800},
        {"\xC0\x80", 2, 2, 0},          // overlong forms are not refused
        {"\xED\xA0\x80", 3, 3, 0xD800}, // a surrogate decodes as itself
    };
    for (const auto &c : cases) {
        const auto *b = reinterpret_cast<const unsigned char *>(c.bytes);
        EXPECT_EQ(svgdoc_utf8_sequence_length(b, c.available), c.length) << c.bytes;
        // Starting from -1 shows that decoding stores a length on failure too, namely 0.
        int len = -1;
        EXPECT_EQ(svgdoc_utf8_decode(b, c.available, &len), c.code) << c.bytes;
        EXPECT_EQ(len, c.length);
    }
}

TEST_F(tree_fixture, TextCollectsAcrossCallsAndAChildSplitsIt) {
    start(SVGDOC_NS_SVG, "text");
    svgdoc_xml_node_t *a = text("ab");
    // The second call adds to the open text node instead of making another, so the same pointer
    // comes back.
    EXPECT_EQ(text("cd"), a);
    EXPECT_EQ(svgdoc_xml_tree_current_text(&tree), a);
    // While text is being collected the current node is the text itself, and the current element
    // is its parent.
    EXPECT_EQ(svgdoc_xml_tree_current_element(&tree), a->parent);
    start(SVGDOC_NS_SVG, "tspan");
    end();
    svgdoc_xml_node_t *b = text(""); // an empty call still makes the node
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(b->text_size, 0);
    end();
    EXPECT_EQ(std::string(a->text, a->text_size), "abcd");
    // Closing the root leaves no current node, although the finished nodes can still be read.
    EXPECT_EQ(tree.current, nullptr);
}

// An element node's style declarations and a text node's characters share their place in
// the node: each kind gives back only its own, and the tree releases both, and any set
// in place of others (the leak checker sees any that stays).
TEST_F(tree_fixture, ElementsKeepDeclarationsWhereTextNodesKeepText) {
    svgdoc_xml_node_t *style = start(SVGDOC_NS_SVG, "style");
    ASSERT_NE(style, nullptr);
    svgdoc_xml_node_t *chars = text(" rect { fill: red } ");
    ASSERT_NE(chars, nullptr);
    end();
    const std::string decls = "fill: red; stroke: blue";
    EXPECT_EQ(style->css, nullptr);
    ASSERT_EQ(svgdoc_xml_node_set_declarations(&tree, style, 0, nullptr, 0), 0);
    EXPECT_EQ(style->css, nullptr); // none made for nothing
    // The declarations from the attribute are set twice, with the other kind set in between. The
    // third call therefore has to release the first list and leave the second alone.
    for (int from_attribute : {1, 0, 1}) {
        svgdoc_css_declaration_t *list = nullptr;
        int count = 0;
        ASSERT_EQ(svgdoc_css_parse_style_attribute(&list, &count, decls.data(),
                                                   static_cast<int>(decls.size())),
                  0);
        // The list is not freed here, as the node takes it over.
        ASSERT_EQ(svgdoc_xml_node_set_declarations(&tree, style, from_attribute, list, count), 0);
    }
    ASSERT_NE(style->css, nullptr);
    // Two and not four: setting a kind again replaces its declarations and does not add to them.
    // The two kinds are counted separately.
    EXPECT_EQ(style->css->style_decl_count, 2);
    EXPECT_EQ(style->css->css_prop_count, 2);
    // The element's slot now holds declarations, so the reader has to go by the node's kind before
    // taking that slot for characters.
    EXPECT_EQ(normalised(style), "<none>");
    EXPECT_EQ(normalised(chars), "rect { fill: red }");
    // The stored text keeps its outer spaces, 20 bytes in all, after a read that returned 18.
    // Normalising works on a copy.
    EXPECT_EQ(chars->text_size, 20);
}

TEST_F(tree_fixture, StructuralMisuseFails) {
    // With no element open there is nothing to close and no place for text.
    EXPECT_EQ(svgdoc_xml_tree_end_element(&tree, nullptr), SVGDOC_STATUS_PARSE_ERROR);
    EXPECT_EQ(svgdoc_xml_tree_append_text(&tree, "x", 1, nullptr), SVGDOC_STATUS_PARSE_ERROR);
    ASSERT_NE(start(SVGDOC_NS_SVG, "svg"), nullptr);
    end();
    EXPECT_EQ(start(SVGDOC_NS_SVG, "svg"), nullptr); // a second root
    // The refused root must not have been linked in as a sibling of the first.
    EXPECT_EQ(tree.root->next, nullptr);
}

TEST_F(tree_fixture, XmlSpaceIsInheritedUntilReset) {
    // No end() comes between these calls, so the four elements are nested, each inside the one
    // before. Spaces around the word "preserve" do not matter. The unknown word "bogus" does not
    // turn preserving on, and its parent is already at the default.
    svgdoc_xml_node_t *root =
        start(SVGDOC_NS_SVG, "svg", {{SVGDOC_NS_XML, {"space", " preserve "}}});
    svgdoc_xml_node_t *g = start(SVGDOC_NS_SVG, "g");
    svgdoc_xml_node_t *off = start(SVGDOC_NS_SVG, "g", {{SVGDOC_NS_XML, {"space", "default"}}});
    svgdoc_xml_node_t *inner = start(SVGDOC_NS_SVG, "g", {{SVGDOC_NS_XML, {"space", "bogus"}}});
    EXPECT_EQ(root->preserve_space, 1);
    EXPECT_EQ(g->preserve_space, 1);
    EXPECT_EQ(off->preserve_space, 0);
    EXPECT_EQ(inner->preserve_space, 0);
}

TEST_F(tree_fixture, XmlBaseResolvesAgainstInheritedBase) {
    svgdoc_uri_t *doc_base = nullptr;
    ASSERT_EQ(svgdoc_uri_parse("http://example.com/a/doc.svg", &doc_base), 0);
    // The tree only borrows this URI; the test frees it at the end.
    tree.base_uri = doc_base;
    svgdoc_xml_node_t *root = start(SVGDOC_NS_SVG, "svg", {{SVGDOC_NS_XML, {"base", "sub/"}}});
    svgdoc_xml_node_t *child =
        start(SVGDOC_NS_SVG, "g", {{SVGDOC_NS_XML, {"base", "deeper/x.svg"}}});
    svgdoc_xml_node_t *plain = start(SVGDOC_NS_SVG, "g");
    ASSERT_TRUE(root && child && plain);
    char *text = nullptr;
    ASSERT_EQ(svgdoc_uri_to_string(svgdoc_xml_node_base_uri(root), &text), 0);
    // Resolving drops the last segment of the base: "/a/doc.svg" with "sub/" gives "/a/sub/". The
    // child then starts from that result and not from the document's address.
    EXPECT_STREQ(text, "http://example.com/a/sub/");
    std::free(text);
    ASSERT_EQ(svgdoc_uri_to_string(svgdoc_xml_node_base_uri(child), &text), 0);
    EXPECT_STREQ(text, "http://example.com/a/sub/deeper/x.svg");
    std::free(text);
    // An element without xml:base holds the very same URI object as its parent, and the flag
    // checked next keeps it from being freed twice.
    EXPECT_EQ(svgdoc_xml_node_base_uri(plain), svgdoc_xml_node_base_uri(child));
    EXPECT_EQ(plain->owns_base_uri, 0);
    // The order matters: the tree goes first, while the URI it points to still exists. It is then
    // set up again so that the fixture's teardown finds a valid tree.
    svgdoc_xml_tree_deinit(&tree);
    svgdoc_uri_free(doc_base);
    svgdoc_xml_tree_init(&tree);
}

TEST_F(tree_fixture, FailedStartLeavesTreeAsBefore) {
    svgdoc_xml_node_t *root = start(SVGDOC_NS_SVG, "svg");
    svgdoc_xml_node_t *t = text("abc");
    svgdoc_xml_qname_t *name = nullptr;
    svgdoc_xml_qname_new(&name, SVGDOC_NS_SVG, "g");
    svgdoc_xml_attr_list_t *list = nullptr;
    svgdoc_xml_attr_list_new(&list, 1);
    svgdoc_xml_attr_init(&list->items[0], SVGDOC_NS_XML, "base", "::not a uri::");
    // No base to resolve against, and not a URI either: the call fails.
    EXPECT_NE(svgdoc_xml_tree_start_element(&tree, name, list, nullptr), 0);
    // The open text node is still current, so the failed call did not even end the run of text.
    EXPECT_EQ(tree.current, t);
    EXPECT_EQ(root->first_child, t);
    EXPECT_EQ(t->next, nullptr);
    EXPECT_STREQ(name->local, "g"); // still the caller's
    svgdoc_xml_qname_free(name);
    svgdoc_xml_attr_list_free(list);
}

TEST_F(tree_fixture, SetAttributeOnOwnAndBorrowedLists) {
    svgdoc_xml_node_t *root = start(SVGDOC_NS_SVG, "svg");
    svgdoc_xml_node_t *only = start(SVGDOC_NS_SVG, "g", {{SVGDOC_NS_SVG, {"id", "a"}}});
    end();
    svgdoc_xml_node_t *src = start(
        SVGDOC_NS_SVG, "symbol",
        {{SVGDOC_NS_SVG, {"a", "1"}}, {SVGDOC_NS_SVG, {"b", "2"}}, {SVGDOC_NS_SVG, {"c", "3"}}});
    end();
    ASSERT_TRUE(root && only && src);

    // A null value removes the attribute. When the last one goes the list goes too, and the
    // pointer is null again.
    EXPECT_EQ(svgdoc_xml_node_set_attribute(only, SVGDOC_NS_SVG, "id", nullptr), 0);
    EXPECT_EQ(only->attributes, nullptr);
    // Removing what is not there counts as success, even with no list at all. The next call then
    // has to make a new list from nothing.
    EXPECT_EQ(svgdoc_xml_node_set_attribute(only, SVGDOC_NS_SVG, "gone", nullptr), 0);
    EXPECT_EQ(svgdoc_xml_node_set_attribute(only, SVGDOC_NS_SVG, "x", "0"), 0);
    EXPECT_STREQ(svgdoc_xml_node_attribute(only, "x"), "0");

    svgdoc_xml_node_t *copy = nullptr;
    ASSERT_EQ(svgdoc_xml_node_clone(&copy, root, src), 0);
    // The clone starts out with the source's own list. The first change has to give it a private
    // copy, or the source would change with it.
    EXPECT_EQ(copy->attributes, src->attributes);
    // Removal does not keep the order: from a, b, c the last entry fills the gap, which leaves c,
    // b.
    EXPECT_EQ(svgdoc_xml_node_set_attribute(copy, SVGDOC_NS_SVG, "a", nullptr), 0);
    EXPECT_EQ(svgdoc_xml_node_set_attribute(copy, SVGDOC_NS_SVG, "b", "20"), 0);
    EXPECT_EQ(svgdoc_xml_node_set_name(copy, SVGDOC_NS_SVG, "svg"), 0);
    // The copy moved the last attribute into the removed one's place.
    ASSERT_EQ(copy->attributes->count, 2);
    EXPECT_STREQ(copy->attributes->items[0].name->local, "c");
    EXPECT_STREQ(svgdoc_xml_node_attribute(copy, "b"), "20");
    EXPECT_STREQ(svgdoc_xml_node_local_name(copy), "svg");
    // The source is untouched.
    ASSERT_EQ(src->attributes->count, 3);
    EXPECT_STREQ(svgdoc_xml_node_attribute(src, "a"), "1");
    EXPECT_STREQ(svgdoc_xml_node_attribute(src, "b"), "2");
    EXPECT_STREQ(svgdoc_xml_node_local_name(src), "symbol");
}

TEST_F(tree_fixture, CloneBorrowsAndKeepsShape) {
    svgdoc_xml_node_t *root = start(SVGDOC_NS_SVG, "svg");
    svgdoc_xml_node_t *g = start(SVGDOC_NS_SVG, "g", {{SVGDOC_NS_SVG, {"id", "g"}}});
    // A line number set by hand, so that the clone can be seen to carry it over.
    svgdoc_xml_node_set_line(g, 3);
    start(SVGDOC_NS_SVG, "text");
    text("hi");
    end();
    start(SVGDOC_NS_SVG, "rect");
    end();
    end();
    end();
    svgdoc_xml_node_t *copy = nullptr;
    // The clone is appended to the given parent even though that element is already closed, so it
    // becomes the next sibling of g.
    ASSERT_EQ(svgdoc_xml_node_clone(&copy, root, g), 0);
    EXPECT_EQ(g->next, copy);
    EXPECT_EQ(copy->parent, root);
    EXPECT_EQ(copy->shared, 1);
    // The name is borrowed, so the source has to outlive the clone.
    EXPECT_EQ(copy->owns_name, 0);
    EXPECT_EQ(copy->name, g->name);
    EXPECT_EQ(copy->line, 3);
    const svgdoc_xml_node_t *t = copy->first_child;
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(svgdoc_xml_node_local_name(t), "text");
    ASSERT_NE(t->first_child, nullptr);
    // Borrowing goes all the way down: the cloned text node points at the same characters as the
    // original.
    EXPECT_EQ(t->first_child->text, g->first_child->first_child->text);
    ASSERT_NE(t->next, nullptr);
    EXPECT_STREQ(svgdoc_xml_node_local_name(t->next), "rect");
    EXPECT_EQ(svgdoc_xml_node_previous_sibling(t->next), t);
}

TEST(XmlTree, VeryDeepTreesFreeAndCloneWithoutRecursion) {
    // Far deeper than the parser accepts: freeing and cloning must not use the stack per level.
    svgdoc_xml_node_t *top = nullptr;
    // These nodes are made one by one outside any tree, so the test frees them itself.
    ASSERT_EQ(svgdoc_xml_node_new(&top, SVGDOC_XML_ELEMENT), 0);
    svgdoc_xml_node_t *n = top;
    for (int i = 0; i < 200000; ++i) {
        svgdoc_xml_node_t *c = nullptr;
        ASSERT_EQ(svgdoc_xml_node_new(&c, i % 2 ? SVGDOC_XML_TEXT : SVGDOC_XML_ELEMENT), 0);
        // A text node takes no children, so the next node goes to its parent. Elements and texts
        // take turns, so an element below the top gets a text first and then the next element,
        // which is what makes the chain deep.
        if (n->kind == SVGDOC_XML_TEXT) n = n->parent;
        svgdoc_xml_node_append_child(n, c);
        n = c;
    }
    svgdoc_xml_node_t *copy = nullptr;
    ASSERT_EQ(svgdoc_xml_node_clone(&copy, nullptr, top), 0);
    int depth = 0;
    // The deeper element comes after the text among its siblings, so following the first child
    // would stop early.
    auto last_child = [](const svgdoc_xml_node_t *c) {
        const svgdoc_xml_node_t *last = c->first_child;
        while (last && last->next)
            last = last->next;
        return last;
    };
    for (const svgdoc_xml_node_t *c = copy; c; c = last_child(c))
        ++depth;
    EXPECT_EQ(depth, 100002); // the top, 100000 elements and the last text
    // The copy goes first because it still borrows from the original.
    svgdoc_xml_node_free(copy);
    svgdoc_xml_node_free(top);
}

} // namespace

namespace {

// The parser's nodes and attribute lists live in the tree's storage: records of every
// size, over many blocks and past the size of one, stay apart, aligned and intact until
// the tree goes, and a list let go of early costs nothing.
TEST_F(tree_fixture, RecordsInTheTreesStorageStayApartAndIntact) {
    // Makes a list of two attributes, the second with a null value, which has to stay null and not
    // turn into an empty string.
    auto list_of = [this](const std::string &value) {
        const int ns[2] = {SVGDOC_NS_SVG, SVGDOC_NS_SVG};
        const char *locals[2] = {"id", "d"};
        const char *values[2] = {value.c_str(), nullptr};
        svgdoc_xml_attr_list_t *list = nullptr;
        EXPECT_EQ(svgdoc_xml_tree_attr_list_new_packed(&tree, &list, 2, ns, locals, values), 0);
        return list;
    };
    ASSERT_NE(start(SVGDOC_NS_SVG, "svg"), nullptr);
    const std::string huge(3 << 20, 'h'); // larger than any block
    std::vector<std::pair<svgdoc_xml_node_t *, std::string>> made;
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 0 to 96 and the letter changes with each step, so a record that spills
        // into its neighbour would show up as wrong letters. The huge value sits in the middle,
        // which puts ordinary records on both sides of it.
        std::string value =
            i == 1500 ? huge : std::string(static_cast<size_t>(i % 97), 'a' + i % 26);
        svgdoc_xml_attr_list_t *list = list_of(value);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->in_arena);
        svgdoc_xml_qname_t *name = nullptr;
        ASSERT_EQ(svgdoc_xml_qname_new(&name, SVGDOC_NS_SVG, "g"), 0);
        svgdoc_xml_node_t *node = nullptr;
        ASSERT_EQ(svgdoc_xml_tree_start_element(&tree, name, list, &node), 0);
        EXPECT_TRUE(node->in_arena);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(node) % alignof(svgdoc_xml_node_t), 0u);
        EXPECT_EQ(node->style, svgdoc_style_initial());
        EXPECT_EQ(node->line, -1);
        made.emplace_back(node, value);
        end();
        svgdoc_xml_attr_list_free(list_of("let go")); // stays until the tree goes
    }
    // Checked only after everything has been made, since damage to an early record would come from
    // a later one.
    for (const auto &[node, value] : made) {
        ASSERT_EQ(node->attributes->count, 2);
        EXPECT_EQ(std::string(node->attributes->items[0].value), value);
        EXPECT_STREQ(node->attributes->items[1].name->local, "d");
        EXPECT_EQ(node->attributes->items[1].value, nullptr);
        EXPECT_EQ(svgdoc_xml_node_local_name(node), std::string("g"));
    }
    // A list of the tree can still be changed one attribute at a time.
    svgdoc_xml_node_t *first = made.front().first;
    ASSERT_EQ(svgdoc_xml_node_set_attribute(first, SVGDOC_NS_SVG, "id", "changed"), 0);
    EXPECT_STREQ(svgdoc_xml_node_attribute(first, "id"), "changed");
    EXPECT_EQ(std::string(made.back().first->attributes->items[0].value), made.back().second);
}

// A list of the tree's storage cannot grow where it is: adding an attribute moves it to
// one of its own, with every earlier attribute, again and again.
TEST_F(tree_fixture, TreeListsGrowIntoListsOfTheirOwn) {
    ASSERT_NE(start(SVGDOC_NS_SVG, "svg"), nullptr);
    const int ns[2] = {SVGDOC_NS_SVG, SVGDOC_NS_XLINK};
    const char *locals[2] = {"fill", "href"};
    const char *values[2] = {"red", "#a-rather-long-reference-to-somewhere"};
    svgdoc_xml_attr_list_t *list = nullptr;
    ASSERT_EQ(svgdoc_xml_tree_attr_list_new_packed(&tree, &list, 2, ns, locals, values), 0);
    svgdoc_xml_qname_t *name = nullptr;
    ASSERT_EQ(svgdoc_xml_qname_new(&name, SVGDOC_NS_SVG, "use"), 0);
    svgdoc_xml_node_t *node = nullptr;
    ASSERT_EQ(svgdoc_xml_tree_start_element(&tree, name, list, &node), 0);
    const std::vector<std::string> added = {"x", "y", "width", "height", "data-a", "data-b"};
    // The value is a temporary that is gone after the statement, so the checks below also show
    // that the setter took a copy.
    for (const std::string &local : added)
        ASSERT_EQ(svgdoc_xml_node_set_attribute(node, SVGDOC_NS_SVG, local.c_str(),
                                                (local + "!").c_str()),
                  0);
    EXPECT_NE(node->attributes, list);
    EXPECT_FALSE(node->attributes->in_arena);
    // The two attributes from the start plus the six added.
    ASSERT_EQ(node->attributes->count, 8);
    EXPECT_STREQ(svgdoc_xml_node_attribute(node, "fill"), "red");
    // Lookup goes by local name alone, so "href" is found without naming its namespace.
    EXPECT_STREQ(svgdoc_xml_node_attribute(node, "href"), values[1]);
    EXPECT_EQ(node->attributes->items[1].name->ns, SVGDOC_NS_XLINK);
    for (const std::string &local : added)
        EXPECT_EQ(svgdoc_xml_node_attribute(node, local.c_str()), local + "!");
    EXPECT_EQ(svgdoc_xml_node_set_attribute(node, SVGDOC_NS_SVG, "fill", nullptr), 0);
    EXPECT_EQ(node->attributes->count, 7);
    EXPECT_EQ(svgdoc_xml_node_attribute(node, "fill"), nullptr);
}

// Nodes share their parent's URIs; a base of a node's own changes neither the parent nor
// the siblings, and the root takes the tree's.
TEST_F(tree_fixture, UrisAreSharedUntilANodeSetsItsOwn) {
    svgdoc_uri_t *doc = nullptr, *base = nullptr, *other = nullptr;
    ASSERT_EQ(svgdoc_uri_parse("http://example.com/d.svg", &doc), 0);
    ASSERT_EQ(svgdoc_uri_parse("http://example.com/b/", &base), 0);
    ASSERT_EQ(svgdoc_uri_parse("http://example.com/o/", &other), 0);
    tree.base_uri = base;
    tree.document_uri = doc;
    svgdoc_xml_node_t *root = start(SVGDOC_NS_SVG, "svg");
    svgdoc_xml_node_t *a = start(SVGDOC_NS_SVG, "g");
    end();
    text("between");
    svgdoc_xml_node_t *b = start(SVGDOC_NS_SVG, "g");
    svgdoc_xml_node_t *inner = start(SVGDOC_NS_SVG, "rect");
    ASSERT_TRUE(root && a && b && inner);
    EXPECT_EQ(svgdoc_xml_node_base_uri(root), base);
    EXPECT_EQ(svgdoc_xml_node_document_uri(root), doc);
    EXPECT_EQ(a->uris, root->uris);
    EXPECT_EQ(inner->uris, root->uris);
    // The node gets a base of its own but keeps the shared document URI. The test still owns the
    // new URI and frees it below.
    ASSERT_EQ(svgdoc_xml_node_set_base_uri(b, other, 0), 0);
    EXPECT_EQ(svgdoc_xml_node_base_uri(b), other);
    EXPECT_EQ(svgdoc_xml_node_document_uri(b), doc);
    EXPECT_EQ(svgdoc_xml_node_base_uri(root), base);
    EXPECT_EQ(svgdoc_xml_node_base_uri(a), base);
    // Made before the change: still the parent's of its making.
    EXPECT_EQ(svgdoc_xml_node_base_uri(inner), base);
    // Closes the rect, so that the next element becomes a child of b and takes its new base.
    end();
    svgdoc_xml_node_t *later = start(SVGDOC_NS_SVG, "rect");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(svgdoc_xml_node_base_uri(later), other);
    // The children in order, with the text between, whatever came last.
    EXPECT_EQ(root->first_child, a);
    EXPECT_EQ(a->next->kind, SVGDOC_XML_TEXT);
    EXPECT_EQ(a->next->next, b);
    EXPECT_EQ(b->previous, a->next);
    EXPECT_EQ(b->first_child, inner);
    EXPECT_EQ(inner->next, later);
    EXPECT_EQ(later->previous, inner);
    // The nodes still point at these URIs, so the tree has to go before they are freed.
    svgdoc_xml_tree_deinit(&tree);
    svgdoc_uri_free(doc);
    svgdoc_uri_free(base);
    svgdoc_uri_free(other);
    svgdoc_xml_tree_init(&tree);
}

struct shared_value_fixture : tree_fixture {
    // A list of the tree's storage with one attribute per given value, named a, b, c...
    svgdoc_xml_attr_list_t *packed(const std::vector<std::string> &texts) {
        std::vector<int> ns(texts.size(), SVGDOC_NS_SVG);
        std::vector<std::string> names;
        std::vector<const char *> locals, values;
        for (size_t i = 0; i < texts.size(); ++i)
            names.push_back(std::string(1, static_cast<char>('a' + i)));
        // The names are complete before any pointer to them is taken. A growing vector moves its
        // strings, and a short string keeps its characters inside itself, so pointers taken in the
        // first loop could be left dangling.
        for (size_t i = 0; i < texts.size(); ++i) {
            locals.push_back(names[i].c_str());
            values.push_back(texts[i].c_str());
        }
        // The arrays and names above are gone once this returns, so the list cannot rely on them.
        svgdoc_xml_attr_list_t *list = nullptr;
        EXPECT_EQ(svgdoc_xml_tree_attr_list_new_packed(&tree, &list, static_cast<int>(texts.size()),
                                                       ns.data(), locals.data(), values.data()),
                  0);
        return list;
    }
    // The element is closed at once, so repeated calls make siblings under whatever element is
    // open.
    svgdoc_xml_node_t *element(const std::vector<std::string> &texts) {
        svgdoc_xml_qname_t *name = nullptr;
        EXPECT_EQ(svgdoc_xml_qname_new(&name, SVGDOC_NS_SVG, "g"), 0);
        svgdoc_xml_node_t *node = nullptr;
        EXPECT_EQ(svgdoc_xml_tree_start_element(&tree, name, packed(texts), &node), 0);
        end();
        return node;
    }
};

TEST_F(shared_value_fixture, EqualShortValuesShareOneTextThatReadsBackExactly) {
    // Every length up to 15, each with one byte changed in every place: texts that differ
    // in any single byte must stay apart, and each must read back whole.
    const std::string base = "0123456789abcdefg";
    // A text of length n brings n variants, so there are 120 + 15 = 135 texts. The letter Z does
    // not occur in the base, so each variant really differs.
    std::vector<std::string> texts;
    for (size_t length = 1; length <= 15; ++length) {
        texts.push_back(base.substr(0, length));
        for (size_t at = 0; at < length; ++at) {
            std::string t = base.substr(0, length);
            t[at] = 'Z';
            texts.push_back(t);
        }
    }
    std::vector<svgdoc_xml_attr_list_t *> first, second;
    for (const std::string &t : texts) {
        first.push_back(packed({t}));
        second.push_back(packed({t}));
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(std::string(first[i]->items[0].value), texts[i]);
        // Comparing the pointers and not the characters is what proves the sharing.
        EXPECT_EQ(first[i]->items[0].value, second[i]->items[0].value);
        if (i > 0) {
            EXPECT_NE(first[i]->items[0].value, first[i - 1]->items[0].value);
        }
    }
    // Longer texts, empty ones and ones the getters would trim keep copies of their own.
    const char *const own[] = {"0123456789abcdef", "", "2 ", "#fff\t", "\n"};
    for (const char *t : own) {
        SCOPED_TRACE(t);
        svgdoc_xml_attr_list_t *a = packed({t});
        svgdoc_xml_attr_list_t *b = packed({t});
        EXPECT_STREQ(a->items[0].value, t);
        EXPECT_NE(a->items[0].value, b->items[0].value);
    }
}

TEST_F(shared_value_fixture, AFullTableLeavesLaterValuesTheirOwnCopies) {
    std::vector<std::pair<svgdoc_xml_attr_list_t *, std::string>> made;
    // The word "same" is entered in the first round and has to be found again in all later ones,
    // however many new values arrive. For the numbered values only the content is checked, not
    // whether they were shared.
    for (int i = 0; i < 1000; ++i) {
        std::string t = "v" + std::to_string(i);
        made.emplace_back(packed({t, "same"}), t);
    }
    for (const auto &[list, t] : made) {
        EXPECT_EQ(std::string(list->items[0].value), t);
        // The first texts took their slots before the table filled.
        EXPECT_EQ(list->items[1].value, made.front().first->items[1].value);
    }
}

TEST_F(shared_value_fixture, NoReaderOrWriterChangesAnotherElementsValue) {
    ASSERT_NE(start(SVGDOC_NS_SVG, "svg"), nullptr);
    svgdoc_xml_node_t *one = element({"5", " 7 ", " 3"});
    svgdoc_xml_node_t *two = element({"5", " 7 ", " 3"});
    ASSERT_TRUE(one && two);
    // These two are shared, so a write through one element would show in the other. The middle
    // value ends in a space and is left out, as it has a copy per element.
    ASSERT_EQ(one->attributes->items[0].value, two->attributes->items[0].value);
    ASSERT_EQ(one->attributes->items[2].value, two->attributes->items[2].value);

    // The getters trim in place: the trimmed texts are the element's own.
    const char *text = nullptr;
    EXPECT_EQ(svgdoc_attr_get_string(one->attributes, "b", &text, nullptr), 0);
    EXPECT_STREQ(text, "7");
    EXPECT_EQ(svgdoc_attr_get_string(one->attributes, "c", &text, nullptr), 0);
    EXPECT_STREQ(text, "3");
    double number = 0;
    EXPECT_EQ(svgdoc_attr_get_number(one->attributes, "a", &number, 0), 0);
    EXPECT_EQ(number, 5);
    EXPECT_STREQ(two->attributes->items[1].value, " 7 ");
    EXPECT_STREQ(two->attributes->items[2].value, " 3");

    // Setting a value on an element, or on a clone borrowing its list, leaves the rest.
    EXPECT_EQ(svgdoc_xml_node_set_attribute(one, SVGDOC_NS_SVG, "a", "6"), 0);
    svgdoc_xml_node_t *copy = nullptr;
    // A clone without a parent belongs to no tree, so the test has to free it.
    ASSERT_EQ(svgdoc_xml_node_clone(&copy, nullptr, two), 0);
    EXPECT_EQ(svgdoc_xml_node_set_attribute(copy, SVGDOC_NS_SVG, "a", "8"), 0);
    EXPECT_STREQ(svgdoc_xml_node_attribute(one, "a"), "6");
    EXPECT_STREQ(svgdoc_xml_node_attribute(copy, "a"), "8");
    EXPECT_STREQ(svgdoc_xml_node_attribute(two, "a"), "5");
    // A new element with the same value still reads "5", so neither change was written into the
    // shared text.
    EXPECT_STREQ(element({"5"})->attributes->items[0].value, "5");
    svgdoc_xml_node_free(copy);
}

} // namespace
