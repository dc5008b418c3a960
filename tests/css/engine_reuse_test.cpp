// One selection engine kept for a whole tree, as a document uses it: what one node's
// selection leaves behind must never leak into the next one's, whichever way the results
// are read and whether attributes are copied or lent.

#include "css_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using csstest::Decl;
using csstest::Node;

// Raised by kCounting and set back to zero for each way of reading, so a count belongs to one
// engine alone.
int g_get_attribute_calls = 0;

// Lends a pointer into the node's own attribute list, so there is nothing to free. The pointer
// holds only while attrs stays unchanged, which is the case once Tree's constructor is done. A
// missing attribute gives null.
const char *peek_attribute(css::XmlNode n, const char *name) {
    // Bound by reference on purpose of lifetime: with a copied pair the returned pointer would
    // dangle as soon as the function ends.
    for (const auto &[k, v] : static_cast<Node *>(n)->attrs)
        if (k == name) return v.c_str();
    return nullptr;
}

// The test tree's interface, counting the attribute copies asked for.
const css::NodeInterface kCounting = [] {
    // Starts from the shared interface and swaps one callback, which still forwards to the
    // original, so the engine sees the same tree and the same values.
    css::NodeInterface ni = csstest::kNodeInterface;
    ni.get_attribute = [](css::XmlNode n, const char *name) -> char * {
        ++g_get_attribute_calls;
        return csstest::kNodeInterface.get_attribute(n, name);
    };
    return ni;
}();

// svg#root > g#top.layer > a chain of 24 nested g.deep (the innermost #bottom), each level
// also holding rect.leaf#lN[title=tN]; a text node and a circle.c#last close the root.
struct Tree {
    Node root;
    // The named nodes in document order, parents before children, 52 in all: the root, #top, 24
    // pairs of rect and g, #inner and #last. The entries point into this object, the first at root
    // itself, so a Tree must not be copied or moved while they are in use.
    std::vector<Node *> elements;
    Tree() {
        root.name = "svg";
        root.attrs = {{"id", "root"}, {"lang", "en"}};
        Node *g = root.add("g", {{"id", "top"}, {"class", "layer"}});
        // g steps down one level at the end of each pass, so a rect is the first child of its
        // parent and the next g is its sibling. For example #l0 lies in #top and #l1 in #d0, and
        // after the last pass g is #bottom, which receives #inner.
        for (int i = 0; i < 24; ++i) {
            std::string n = std::to_string(i);
            g->add("rect",
                   {{"id", "l" + n}, {"class", i % 2 ? "leaf odd" : "leaf"}, {"title", "t" + n}});
            g = g->add("g", {{"class", "deep"}, {"id", i == 23 ? "bottom" : "d" + n}});
        }
        g->add("rect", {{"id", "inner"}, {"class", "leaf"}});
        root.add_text();
        root.add("circle", {{"id", "last"}, {"class", "c"}});
        std::function<void(Node *)> walk = [&](Node *n) {
            // A node without a name is a text node; it is left out because this list feeds the
            // element comparisons.
            if (n->name.empty()) return;
            elements.push_back(n);
            for (auto &k : n->children)
                walk(k.get());
        };
        walk(&root);
    }
};

// The rules overlap so that neighbouring nodes get different results. For #l3, the id rule
// replaces the red fill from rect with rgb(1, 2, 3), and .odd replaces the blue stroke from .leaf,
// being equally specific but later in the sheet.
const char *kSheet = "rect { fill: red }"
                     ".leaf { stroke: blue }"
                     ".odd { stroke: green; opacity: 0.5 !important }"
                     "#l3 { fill: rgb(1, 2, 3) }"
                     "#top > rect { stroke-width: 2 }"
                     "#top .deep rect.leaf { stroke-linecap: round }"
                     "#bottom rect { font-size: 7px }"
                     ".layer .deep .deep .deep .deep g#bottom > rect { visibility: hidden }"
                     "rect[title=t5] { fill: url(#g) }"
                     "rect:first-child { display: inline }"
                     "circle:lang(en) { fill: \"quoted\" }"
                     "svg g, circle.c { color: #abc }";

// Copies the names and value texts out, so the result stays usable after the caller destroys the
// list. A null list gives an empty vector.
std::vector<Decl> read_list(css::PropList *list) {
    std::vector<Decl> out;
    for (css::PropList *p = list; p; p = css::prop_list_get_next(p)) {
        css::Declaration *d = nullptr;
        css::prop_list_get_decl(p, &d);
        out.push_back(
            {css::string_peek_raw_str(d->property), csstest::term_text(d->value), d->important});
    }
    return out;
}

// The counterpart of read_list for the array form. It takes the text kept by the term instead of a
// new rendering, so holding both to the same expected lists also compares the two renderings. When
// n is 0 the loop does not touch list, which is then null.
std::vector<Decl> read_array(css::Declaration *const *list, std::size_t n) {
    std::vector<Decl> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back({css::string_peek_raw_str(list[i]->property),
                       css::term_peek_string(list[i]->value), list[i]->important});
    return out;
}

TEST(CssEngineReuse, OneEngineForAllNodesGivesWhatFreshEnginesGive) {
    Tree t;
    css::StyleSheet *sheet = nullptr;
    ASSERT_EQ(csstest::build_sheet(kSheet, &sheet), css::Status::Ok);
    std::vector<std::vector<Decl>> fresh;
    // One separate csstest::select call for each node gives the reference answers. They are stored
    // at the same index as in elements, which the comparisons below rely on.
    for (Node *n : t.elements) {
        fresh.emplace_back();
        ASSERT_EQ(csstest::select(sheet, n, &fresh.back()), css::Status::Ok) << n->id();
    }
    // The fixture reaches what it is meant to: deep descendant and child chains.
    EXPECT_EQ(fresh.back(),
              (std::vector<Decl>{{"fill", "\"quoted\"", false}, {"color", "#abc", false}}));
    // #inner gets this declaration only through the long chain from .layer over four .deep steps
    // to g#bottom. If that selector matched nowhere, the comparisons below could still agree with
    // each other and prove little.
    bool inner_hidden = false;
    for (std::size_t i = 0; i < t.elements.size(); ++i)
        if (t.elements[i]->id() == "inner")
            for (const Decl &d : fresh[i])
                inner_hidden |= d == Decl{"visibility", "hidden", false};
    EXPECT_TRUE(inner_hidden);

    // The cascade takes over one reference to the sheet. This extra one is what the
    // stylesheet_destroy at the end gives back.
    css::stylesheet_ref(sheet);
    css::Cascade *cascade = css::cascade_new(sheet, nullptr, nullptr);
    struct Way {
        const char *name;
        // peek lends attributes instead of copying them, and array picks the call that returns an
        // array over the one that returns a list. filter and stable go straight to the engine's
        // switches, which may change how it works but not what it answers.
        bool peek, array, filter, stable;
    } ways[] = {
        {"copies, list", false, false, true, false},
        {"copies, array", false, true, true, false},
        {"lent, list", true, false, true, false},
        {"lent, array", true, true, true, false},
        {"lent, array, unfiltered", true, true, false, false},
        {"lent, array, stable tree", true, true, true, true},
        {"copies, list, stable tree", false, false, true, true},
    };
    for (const Way &w : ways) {
        css::SelEng *e = css::sel_eng_new();
        css::sel_eng_set_node_iface(e, &kCounting);
        css::sel_eng_set_ancestor_filter(e, w.filter);
        css::sel_eng_set_stable_tree(e, w.stable);
        if (w.peek) css::sel_eng_set_attribute_peek(e, peek_attribute);
        g_get_attribute_calls = 0;
        // Twice over, and backwards once, so no result depends on the previous node.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t k = 0; k < t.elements.size(); ++k) {
                // The first pass goes forward, the second mirrors the index: with 52 elements, k =
                // 0 picks 51 and k = 51 picks 0.
                std::size_t i = pass ? t.elements.size() - 1 - k : k;
                std::vector<Decl> got;
                if (w.array) {
                    css::Declaration *const *list = nullptr;
                    // Starts at a wrong count, so a call that found nothing and left n alone would
                    // fail the check on list and n below.
                    std::size_t n = 99;
                    ASSERT_EQ(
                        css::sel_eng_get_matched_declarations(e, cascade, t.elements[i], &list, &n),
                        css::Status::Ok);
                    // An empty result is a null list together with a zero count; one without the
                    // other is an error.
                    EXPECT_EQ(list == nullptr, n == 0);
                    got = read_array(list, n);
                } else {
                    css::PropList *list = nullptr;
                    ASSERT_EQ(css::sel_eng_get_matched_properties_from_cascade(
                                  e, cascade, t.elements[i], &list),
                              css::Status::Ok);
                    got = read_list(list);
                    // The list form belongs to the caller and is destroyed for each node, after
                    // read_list has copied from it. The array branch has nothing to release.
                    css::prop_list_destroy(list);
                }
                EXPECT_EQ(got, fresh[i])
                    << w.name << ", pass " << pass << ", #" << t.elements[i]->id();
            }
        }
        // Lending must replace copying altogether, down to zero calls. The copying ways must show
        // some calls, or that zero would prove nothing.
        if (w.peek)
            EXPECT_EQ(g_get_attribute_calls, 0) << w.name;
        else
            EXPECT_GT(g_get_attribute_calls, 0) << w.name;
        // Checked before sel_eng_destroy, so a copy that the engine held on to until its own end
        // would be noticed.
        EXPECT_EQ(csstest::g_live_attribute_copies, 0) << w.name;
        css::sel_eng_destroy(e);
    }
    css::cascade_destroy(cascade);
    css::stylesheet_destroy(sheet);
}

TEST(CssEngineReuse, DeclarationArrayBadCallsAndTextNodes) {
    Tree t;
    css::StyleSheet *sheet = nullptr;
    ASSERT_EQ(csstest::build_sheet("*{x:1}", &sheet), css::Status::Ok);
    // The cascade takes the sheet's only reference, so this test ends without a
    // stylesheet_destroy.
    css::Cascade *c = css::cascade_new(sheet, nullptr, nullptr);
    css::SelEng *e = css::sel_eng_new();
    css::Declaration *const *list = nullptr;
    std::size_t n = 0;
    EXPECT_EQ(css::sel_eng_get_matched_declarations(e, c, &t.root, &list, &n),
              css::Status::BadParam); // no node interface yet
    css::sel_eng_set_node_iface(e, &csstest::kNodeInterface);
    // From here on the interface is set and each failing call has a single null argument, so
    // BadParam can be traced to that argument.
    EXPECT_EQ(css::sel_eng_get_matched_declarations(e, c, &t.root, nullptr, &n),
              css::Status::BadParam);
    EXPECT_EQ(css::sel_eng_get_matched_declarations(e, c, &t.root, &list, nullptr),
              css::Status::BadParam);
    EXPECT_EQ(css::sel_eng_get_matched_declarations(e, nullptr, &t.root, &list, &n),
              css::Status::BadParam);
    ASSERT_EQ(css::sel_eng_get_matched_declarations(e, c, &t.root, &list, &n), css::Status::Ok);
    ASSERT_EQ(n, 1u);
    // A text node right after a match: nothing, not the previous node's declarations.
    Node *text = t.root.children[1].get();
    // The root's children are #top, the text node and #last. This stops the test if that layout
    // changes and index 1 is no longer text.
    ASSERT_TRUE(text->name.empty());
    // Both outputs are stale now: n is 5 and list still holds the root's result. The call has to
    // overwrite the two of them, even though it has nothing to return.
    n = 5;
    EXPECT_EQ(css::sel_eng_get_matched_declarations(e, c, text, &list, &n), css::Status::Ok);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(n, 0u);
    css::sel_eng_destroy(e);
    css::cascade_destroy(c);
}

// The kept text of a value is the one term_to_string renders, made once.
TEST(CssEngineReuse, PeekedValueTextIsTheRenderedOne) {
    const char *values[] = {"red",          "rgb(1, 2, 3)", "\"a b\"", "url(x.png)",
                            "1px -2em 50%", "a, b / c",     "#fff"};
    Tree t;
    for (const char *v : values) {
        css::StyleSheet *sheet = nullptr;
        ASSERT_EQ(csstest::build_sheet(std::string("svg{p:") + v + "}", &sheet), css::Status::Ok);
        css::Cascade *c = css::cascade_new(sheet, nullptr, nullptr);
        css::SelEng *e = css::sel_eng_new();
        css::sel_eng_set_node_iface(e, &csstest::kNodeInterface);
        css::Declaration *const *list = nullptr;
        std::size_t n = 0;
        ASSERT_EQ(css::sel_eng_get_matched_declarations(e, c, &t.root, &list, &n), css::Status::Ok);
        ASSERT_EQ(n, 1u) << v;
        const char *first = css::term_peek_string(list[0]->value);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, csstest::term_text(list[0]->value)) << v;
        // Both sides are plain char pointers, so EXPECT_EQ compares addresses: the second call
        // must hand back the same buffer, not just equal text.
        EXPECT_EQ(css::term_peek_string(list[0]->value), first) << v;
        css::sel_eng_destroy(e);
        css::cascade_destroy(c);
    }
    EXPECT_EQ(css::term_peek_string(nullptr), nullptr);
}

} // namespace
