/*
 * Checks which nodes a selector matches and which declaration wins when several rules set one
 * property. Two tables carry most of it: matched runs a selector over a new Fixture and returns
 * the ids it hits, and the cascade table compares the complete ordered list for one node. The
 * other tests cover specificity numbers, a sheet changed between two selections, bad arguments and
 * text nodes, and author, user and user-agent sheets together. Where a test builds its own
 * cascade, that cascade takes over the sheets' references, so the test destroys the cascade and
 * not the sheets.
 */
#include "css_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using csstest::Decl;
using csstest::Node;

// svg#root xml:lang=en-US
//   g#g1.a.b        (text) rect#r1.a (text) circle#c1.b.c[fill=red] rect#r2.A[title][hreflang]
//   g#g2 lang=fr    rect#r3.a  <clone g#k1 <clone rect#k2>>  circle#c2
//   text#t1 lang=de-CH  (text)
struct Fixture {
    Node root;
    Fixture() {
        root.name = "svg";
        root.attrs = {{"id", "root"}, {"lang", "en-US"}};
        Node *g1 = root.add("g", {{"id", "g1"}, {"class", "a b"}});
        g1->add_text();
        g1->add("rect", {{"id", "r1"}, {"class", "a"}});
        g1->add_text();
        // The blanks and the tab belong to the attribute value, so .b and .c match this node only
        // when the value is split at white space.
        g1->add("circle", {{"id", "c1"}, {"class", " b\tc "}, {"fill", "red"}});
        g1->add("rect", {{"id", "r2"}, {"class", "A"}, {"title", "x y z"}, {"hreflang", "en-GB"}});
        Node *g2 = root.add("g", {{"id", "g2"}, {"lang", "fr"}});
        g2->add("rect", {{"id", "r3"}, {"class", "a"}});
        // The final true marks a clone. k1 stands between r3 and c2, so "rect + circle" reaches c2
        // only if clones are passed over when looking for the previous sibling.
        Node *k1 = g2->add("g", {{"id", "k1"}}, true);
        k1->add("rect", {{"id", "k2"}, {"class", "a"}}, true);
        g2->add("circle", {{"id", "c2"}});
        Node *t1 = root.add("text", {{"id", "t1"}, {"lang", "de-CH"}});
        t1->add_text();
    }
    // Element nodes a document would select: not clones, in document order.
    std::vector<Node *> elements() {
        std::vector<Node *> out;
        std::function<void(Node *)> walk = [&](Node *n) {
            // Returning here leaves out everything below a clone as well, not just the clone
            // itself.
            if (n->clone || n->name.empty()) return;
            out.push_back(n);
            for (auto &k : n->children)
                walk(k.get());
        };
        walk(&root);
        return out;
    }
    // Searches depth first through every node, clones and text included, and gives null when no
    // node has the id. The pointer is good only as long as this Fixture lives.
    Node *by_id(const std::string &id) {
        std::function<Node *(Node *)> find = [&](Node *n) -> Node * {
            if (n->id() == id) return n;
            for (auto &k : n->children)
                if (Node *f = find(k.get())) return f;
            return nullptr;
        };
        return find(&root);
    }
};

// Ids of the elements that the sheet gives declaration "hit".
std::string matched(const std::string &selector) {
    Fixture f;
    css::StyleSheet *sheet = nullptr;
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns a string.
    EXPECT_EQ(csstest::build_sheet(selector + " { hit: 1 }", &sheet), css::Status::Ok);
    std::string ids;
    for (Node *n : f.elements()) {
        std::vector<Decl> decls;
        EXPECT_EQ(csstest::select(sheet, n, &decls), css::Status::Ok);
        // Joins the ids with single blanks in document order, as in "r1 r3", which is the form the
        // table uses.
        for (const Decl &d : decls)
            if (d.name == "hit") ids += (ids.empty() ? "" : " ") + n->id();
    }
    css::stylesheet_destroy(sheet);
    return ids;
}

// An empty ids means that the sheet parsed with status Ok but gave no element the declaration.
struct SelectorCase {
    const char *selector;
    const char *ids;
};

// Element names, classes and attribute values are compared by exact case: RECT and [fill=Red]
// match nothing, .A only r2. :lang ignores case, is inherited from ancestors and matches whole
// parts before a dash, so de fits de-CH while d does not. Text nodes do not count as children: r1
// is a first child although text stands before it. A part that is not supported, such as b~c,
// voids the whole list, so even the plain rect beside it matches nothing.
const SelectorCase kSelectors[] = {
    {"rect", "r1 r2 r3"},
    {"RECT", ""},
    {"*", "root g1 r1 c1 r2 g2 r3 c2 t1"},
    {"#c1", "c1"},
    {"circle#c1", "c1"},
    {"rect#c1", ""},
    {".a", "g1 r1 r3"},
    {".c", "c1"},
    {".a.b", "g1"},
    {".A", "r2"},
    {"[fill]", "c1"},
    {"[fill=red]", "c1"},
    {"[fill=Red]", ""},
    {"[class=a]", "r1 r3"},
    {"[title~=y]", "r2"},
    {"[title~=\"x y\"]", ""},
    {"[title~=\"\"]", ""},
    {"[hreflang|=en]", "r2"},
    {"[hreflang|=\"en-GB\"]", "r2"},
    {"[hreflang|=e]", ""},
    {":first-child", "root g1 r1 r3"},
    {"rect:first-child", "r1 r3"},
    {"circle:first-child", ""},
    {":lang(en)", "root g1 r1 c1 r2"},
    {":lang(EN-us)", "root g1 r1 c1 r2"},
    {":lang(fr)", "g2 r3 c2"},
    {":lang(de)", "t1"},
    {":lang(d)", ""},
    {"g rect", "r1 r2 r3"},
    {"svg rect", "r1 r2 r3"},
    {"svg > rect", ""},
    {"g > rect", "r1 r2 r3"},
    {"svg > g > circle", "c1 c2"},
    {"#g1 > .b", "c1"},
    {"g g", ""},
    {"rect + circle", "c1 c2"}, // across a text node and across a clone
    {"circle + rect", "r2"},
    {"g + g", "g2"},
    {"g + text", "t1"},
    {"svg circle + rect", "r2"},
    {"#g2 circle:lang(fr)", "c2"},
    {"svg g + g rect", "r3"},
    {"#root rect, circle", "r1 c1 r2 r3 c2"},
    {"rect:hover", ""},
    {"a:link, rect:focus, :active, :visited", ""},
    {"rect::before, rect:first-line, rect:unknown", ""},
    {"rect, b~c", ""},
    {"rect, ns|c", ""},
};

TEST(CssSelection, SelectorTable) {
    // The counter is shared with other tests, so it is cleared here to make the final check speak
    // for this table alone.
    csstest::g_live_attribute_copies = 0;
    for (const SelectorCase &c : kSelectors)
        EXPECT_EQ(matched(c.selector), c.ids) << "selector: " << c.selector;
    EXPECT_EQ(csstest::g_live_attribute_copies, 0) << "attribute copies not freed";
}

// list is the complete result for the node in its expected order, so a missing, extra or misplaced
// declaration fails the row. An empty list means that no rule applies.
struct CascadeCase {
    const char *sheet;
    const char *node;
    std::vector<Decl> list;
};

// In "#r1{a:1} rect{b:2} .a{c:3} rect{d:4}" the result is b, d, c, a: the two type rules in sheet
// order, then the class, then the id. Property names keep their case, so Fill and fill are two
// properties and both stay. marker does not remove marker-start either; only their order in the
// list tells which one ranks higher.
const CascadeCase kCascade[] = {
    {"rect{fill:red} rect{fill:blue}", "r1", {{"fill", "blue", false}}},
    {"#r1{fill:red} rect{fill:blue}", "r1", {{"fill", "red", false}}},
    {"#r1{fill:red} rect{fill:blue !important}", "r1", {{"fill", "blue", true}}},
    {"rect{fill:blue !important} #r1{fill:red !important}", "r1", {{"fill", "red", true}}},
    {"rect{fill:red !important} rect{fill:blue !important}", "r1", {{"fill", "blue", true}}},
    {"rect{fill:red !important} rect{fill:blue}", "r1", {{"fill", "red", true}}},
    {"rect{fill:red; fill:blue}", "r1", {{"fill", "blue", false}}},
    {"rect{Fill:red; fill:blue}", "r1", {{"Fill", "red", false}, {"fill", "blue", false}}},
    // A ruleset matching through several of its selectors takes the highest.
    {"rect, #r1 {fill:red} .a{fill:blue}", "r1", {{"fill", "red", false}}},
    {"rect, #r1 {fill:red} .a{fill:blue}", "r3", {{"fill", "blue", false}}},
    // The list rises by (specificity, order) of the winners.
    {"#r1{a:1} rect{b:2} .a{c:3} rect{d:4}",
     "r1",
     {{"b", "2", false}, {"d", "4", false}, {"c", "3", false}, {"a", "1", false}}},
    {"rect{marker-start:url(#m1)} .a{marker:url(#m2)}",
     "r1",
     {{"marker-start", "url(#m1)", false}, {"marker", "url(#m2)", false}}},
    {".a{marker-start:url(#m1)} rect{marker:url(#m2)}",
     "r1",
     {{"marker", "url(#m2)", false}, {"marker-start", "url(#m1)", false}}},
    {"rect{marker:url(#m2)} rect{marker-start:url(#m1)}",
     "r1",
     {{"marker", "url(#m2)", false}, {"marker-start", "url(#m1)", false}}},
    // Rules inside @media count where they stand.
    {"@media print{ rect{fill:red} } rect{fill:blue}", "r1", {{"fill", "blue", false}}},
    {"rect{fill:blue} @media print{ rect{fill:red} }", "r1", {{"fill", "red", false}}},
    {"@font-face{fill:red} @page{fill:red}", "r1", {}},
    {"*{x:1} .a{x:2}", "r1", {{"x", "2", false}}},
    {"*{x:1} .a{x:2}", "r2", {{"x", "1", false}}},
    {"circle{x:1}", "r1", {}},
    {"#c1.b.c{x:1} .c.b#c1{x:2}", "c1", {{"x", "2", false}}},
    {"#c1.b.c{x:1} .c#c1{x:2}", "c1", {{"x", "1", false}}},
};

TEST(CssSelection, CascadeTable) {
    for (const CascadeCase &c : kCascade) {
        // A new tree for every row, so that nothing carries over from the sheet before.
        Fixture f;
        css::StyleSheet *sheet = nullptr;
        ASSERT_EQ(csstest::build_sheet(c.sheet, &sheet), css::Status::Ok) << c.sheet;
        std::vector<Decl> got;
        EXPECT_EQ(csstest::select(sheet, f.by_id(c.node), &got), css::Status::Ok);
        EXPECT_EQ(got, c.list) << c.sheet << " on " << c.node;
        css::stylesheet_destroy(sheet);
    }
}

TEST(CssSelection, Specificity) {
    std::string many(300, 'x');
    // 300 class conditions, more than the 255 that fit into the part of the number kept for them.
    std::string classes;
    for (int i = 0; i < 300; ++i)
        classes += ".c";
    // The number has one byte for each rank: ids at the top, then classes, attributes and
    // pseudo-classes, then element names and pseudo-elements. a[b]:first-child has two of the
    // middle rank and one of the lowest, giving 0x000201. Counts add up over the compounds, so "a
    // b > c + d" gives 4. The 300 classes stop at 0xFF instead of carrying into the id byte, so no
    // number of classes outranks an id.
    struct Case {
        std::string selector;
        long specificity;
    } cases[] = {
        {"*", 0},
        {"rect", 0x000001},
        {"#a", 0x010000},
        {"#a#b", 0x020000},
        {".a.b", 0x000200},
        {"a[b]:first-child", 0x000201},
        {"a:hover", 0x000101},
        {"p::before", 0x000002},
        {"p:first-letter", 0x000002},
        {"a b > c + d", 0x000004},
        {"*:lang(en)", 0x000100},
        {classes, 0x00FF00},
    };
    for (const Case &c : cases) {
        css::StyleSheet *sheet = nullptr;
        ASSERT_EQ(csstest::build_sheet(c.selector + "{x:1}", &sheet), css::Status::Ok);
        css::Selector *sel = css::statement_ruleset_get_sel_list(css::stylesheet_statements(sheet));
        ASSERT_NE(sel, nullptr) << c.selector;
        EXPECT_EQ(css::selector_specificity(sel, 0), c.specificity) << c.selector;
        css::stylesheet_destroy(sheet);
    }
}

// Rules appended after a first selection are seen by the next one.
TEST(CssSelection, SheetChangesAfterSelectionAreSeen) {
    Fixture f;
    css::StyleSheet *sheet = nullptr;
    ASSERT_EQ(csstest::build_sheet("rect{fill:red}", &sheet), css::Status::Ok);
    std::vector<Decl> first;
    // This selection has to come before the change: it gives the library the chance to store
    // something about the sheet that the append must then make out of date.
    ASSERT_EQ(csstest::select(sheet, f.by_id("r1"), &first), css::Status::Ok);
    css::StyleSheet *more = nullptr;
    ASSERT_EQ(csstest::build_sheet("#r1{fill:blue}", &more), css::Status::Ok);
    // Move the second sheet's ruleset over, as an import would add it.
    css::Statement *st = css::stylesheet_statements(more);
    // The statement is detached first so that it has one owner; otherwise destroying both sheets
    // would free it twice.
    css::stylesheet_set_statements(more, nullptr);
    // The returned head can be ignored, since the sheet already has a first statement and that one
    // stays the head.
    css::statement_append(css::stylesheet_statements(sheet), st);
    std::vector<Decl> second;
    ASSERT_EQ(csstest::select(sheet, f.by_id("r1"), &second), css::Status::Ok);
    EXPECT_EQ(first, (std::vector<Decl>{{"fill", "red", false}}));
    // The added id rule outranks the type rule, so the fill turns from red to blue.
    EXPECT_EQ(second, (std::vector<Decl>{{"fill", "blue", false}}));
    css::stylesheet_destroy(sheet);
    css::stylesheet_destroy(more);
}

TEST(CssSelection, BadCallsAndTextNodes) {
    Fixture f;
    css::StyleSheet *sheet = nullptr;
    ASSERT_EQ(csstest::build_sheet("*{x:1}", &sheet), css::Status::Ok);
    std::vector<Decl> got;
    // The first child of g1 is a text node. It gives Ok with no declarations, although * matches
    // every element.
    EXPECT_EQ(csstest::select(sheet, f.by_id("g1")->children[0].get(), &got), css::Status::Ok);
    EXPECT_TRUE(got.empty());

    css::Cascade *c = css::cascade_new(sheet, nullptr, nullptr);
    css::SelEng *e = css::sel_eng_new();
    // Starts as a pointer that is neither null nor valid, so the null check below proves that the
    // failing call reset it.
    css::PropList *list = reinterpret_cast<css::PropList *>(1);
    EXPECT_EQ(css::sel_eng_get_matched_properties_from_cascade(e, c, &f.root, &list),
              css::Status::BadParam); // no node interface yet
    EXPECT_EQ(list, nullptr);
    css::sel_eng_set_node_iface(e, &csstest::kNodeInterface);
    // The interface is in place now, so the null node, and in the next call the null cascade, is
    // what causes BadParam.
    EXPECT_EQ(css::sel_eng_get_matched_properties_from_cascade(e, c, nullptr, &list),
              css::Status::BadParam);
    EXPECT_EQ(css::sel_eng_get_matched_properties_from_cascade(e, nullptr, &f.root, &list),
              css::Status::BadParam);
    EXPECT_EQ(css::sel_eng_get_matched_properties_from_cascade(e, c, &f.root, &list),
              css::Status::Ok);
    ASSERT_NE(list, nullptr);
    // One rule with one property gives a list of exactly one entry.
    EXPECT_EQ(css::prop_list_get_next(list), nullptr);
    css::prop_list_destroy(list);
    css::sel_eng_destroy(e);
    css::cascade_destroy(c); // took over the only reference
}

} // namespace

namespace {

// With user and user-agent sheets, CSS 2.1 origins rank: user agent, user, author, author
// !important, user !important.
TEST(CssSelection, OriginsRankAsCss21) {
    // Origin is compared before specificity: in the second row the user's plain rect rule beats
    // the user agent's #r1. With !important the order of author and user turns round, so in the
    // last row the user's rect rule beats the author's #r1.
    struct Case {
        const char *author, *user, *ua;
        Decl winner;
    } cases[] = {
        {"rect{fill:a}", "rect{fill:u}", "rect{fill:ua}", {"fill", "a", false}},
        {"", "rect{fill:u}", "#r1{fill:ua}", {"fill", "u", false}},
        {"rect{fill:a}", "#r1{fill:u}", "", {"fill", "a", false}},
        {"rect{fill:a}", "rect{fill:u !important}", "", {"fill", "u", true}},
        {"rect{fill:a !important}", "#r1{fill:u}", "", {"fill", "a", true}},
        {"#r1{fill:a !important}", "rect{fill:u !important}", "", {"fill", "u", true}},
    };
    for (const Case &c : cases) {
        Fixture f;
        css::StyleSheet *sheets[3] = {};
        // Same order as the arguments of cascade_new: author, user, user agent.
        const char *texts[3] = {c.author, c.user, c.ua};
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(csstest::build_sheet(texts[i], &sheets[i]), css::Status::Ok);
        css::Cascade *cascade = css::cascade_new(sheets[0], sheets[1], sheets[2]);
        css::SelEng *e = css::sel_eng_new();
        css::sel_eng_set_node_iface(e, &csstest::kNodeInterface);
        css::PropList *list = nullptr;
        ASSERT_EQ(
            css::sel_eng_get_matched_properties_from_cascade(e, cascade, f.by_id("r1"), &list),
            css::Status::Ok);
        ASSERT_NE(list, nullptr);
        // The losing declarations must be gone from the list, not merely placed behind the winner.
        EXPECT_EQ(css::prop_list_get_next(list), nullptr);
        css::Declaration *d = nullptr;
        css::prop_list_get_decl(list, &d);
        // The outer parentheses are needed: the preprocessor does not treat braces as grouping and
        // would split the macro's arguments at the commas inside them.
        EXPECT_EQ((Decl{css::string_peek_raw_str(d->property), csstest::term_text(d->value),
                        d->important}),
                  c.winner)
            << c.author << " | " << c.user << " | " << c.ua;
        css::prop_list_destroy(list);
        css::sel_eng_destroy(e);
        css::cascade_destroy(cascade); // holds the only references
    }
}

} // namespace
