#include "css_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

// The fast rejection of rules by the ancestors' names, ids and classes must never change what
// matches: random trees against random sheets give the same declarations with and without it.
// So must sharing what was read of the ancestors between siblings of a tree that stays as it
// is. It must also reject: many rules whose ancestors are absent cost about one walk up the tree.

namespace {

using csstest::Decl;
using csstest::Node;

const char *const kNames[] = {"g", "rect", "circle", "text", "svg"};
const char *const kWords[] = {"a", "b", "c", "A", "x-y"};

std::string pick(std::mt19937 &r, const char *const *from, int n) {
    return from[r() % n];
}

void grow(Node *parent, std::mt19937 &r, int depth) {
    int kids = depth > 12 ? 0 : static_cast<int>(r() % 4);
    for (int i = 0; i < kids; ++i) {
        if (r() % 6 == 0) parent->add_text();
        std::vector<std::pair<std::string, std::string>> attrs;
        if (r() % 3 == 0) attrs.push_back({"id", pick(r, kWords, 5)});
        if (r() % 2 == 0) {
            // Classes with the separators a document may use, duplicates included.
            std::string cls;
            int words = 1 + static_cast<int>(r() % 3);
            for (int w = 0; w < words; ++w)
                cls += (r() % 2 ? " " : "\t") + pick(r, kWords, 5);
            attrs.push_back({"class", cls});
        }
        if (r() % 5 == 0) attrs.push_back({"title", "t"});
        Node *k = parent->add(pick(r, kNames, 5), attrs, r() % 9 == 0);
        grow(k, r, depth + 1);
    }
}

std::string compound(std::mt19937 &r) {
    std::string s;
    if (r() % 2) s += pick(r, kNames, 5);
    if (r() % 4 == 0) s += "#" + pick(r, kWords, 5);
    for (int c = static_cast<int>(r() % 3); c > 0; --c)
        s += "." + pick(r, kWords, 5);
    if (r() % 8 == 0) s += ":first-child";
    if (r() % 8 == 0) s += "[title]";
    return s.empty() ? "*" : s;
}

std::string random_sheet(std::mt19937 &r, int rules) {
    const char *const joins[] = {" ", " > ", " + "};
    std::string sheet;
    for (int i = 0; i < rules; ++i) {
        std::string sel = compound(r);
        for (int k = static_cast<int>(r() % 4); k > 0; --k)
            sel = compound(r) + joins[r() % 3] + sel;
        sheet += sel + " { p" + std::to_string(i) + ": 1 }\n";
    }
    return sheet;
}

void all_elements(Node *n, std::vector<Node *> &out) {
    if (!n->name.empty()) out.push_back(n);
    for (auto &k : n->children)
        all_elements(k.get(), out);
}

TEST(AncestorFilter, SameDeclarationsAsWithoutIt) {
    int matched = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 r(seed);
        Node root;
        root.name = "svg";
        grow(&root, r, 0);
        css::StyleSheet *sheet = nullptr;
        ASSERT_EQ(csstest::build_sheet(random_sheet(r, 60), &sheet), css::Status::Ok);
        std::vector<Node *> nodes;
        all_elements(&root, nodes);
        // One engine for the whole walk in document order, told that the tree stays as it is:
        // siblings share what was read of their ancestors.
        css::stylesheet_ref(sheet);
        css::Cascade *cascade = css::cascade_new(sheet, nullptr, nullptr);
        css::SelEng *walk = css::sel_eng_new();
        css::sel_eng_set_node_iface(walk, &csstest::kNodeInterface);
        css::sel_eng_set_stable_tree(walk, true);
        for (Node *n : nodes) {
            std::vector<Decl> with, without, walked;
            ASSERT_EQ(csstest::select(sheet, n, &with, true), css::Status::Ok);
            ASSERT_EQ(csstest::select(sheet, n, &without, false), css::Status::Ok);
            ASSERT_EQ(with, without) << "seed " << seed << ", node " << n->name << "#" << n->id();
            css::Declaration *const *list = nullptr;
            std::size_t count = 0;
            ASSERT_EQ(css::sel_eng_get_matched_declarations(walk, cascade, n, &list, &count),
                      css::Status::Ok);
            for (std::size_t i = 0; i < count; ++i)
                walked.push_back({css::string_peek_raw_str(list[i]->property),
                                  csstest::term_text(list[i]->value), list[i]->important});
            ASSERT_EQ(walked, without) << "seed " << seed << ", node " << n->name << "#" << n->id();
            matched += static_cast<int>(with.size());
        }
        css::sel_eng_destroy(walk);
        css::cascade_destroy(cascade);
        css::stylesheet_destroy(sheet);
    }
    EXPECT_GT(matched, 1000); // the sheets do match, so the comparison means something
    EXPECT_EQ(csstest::g_live_attribute_copies, 0);
}

long g_parent_calls = 0;

TEST(AncestorFilter, RulesWhoseAncestorsAreAbsentAreRejectedWithoutAWalk) {
    // 200 nested groups without classes, a rect at the bottom, 500 rules that need a class.
    Node root;
    root.name = "svg";
    Node *n = &root;
    for (int i = 0; i < 200; ++i)
        n = n->add("g", {{"id", "g" + std::to_string(i)}});
    Node *leaf = n->add("rect", {{"class", "c7"}});
    std::string text = ".c7 rect { hit: 1 }\n";
    for (int i = 0; i < 500; ++i)
        text += "g .c" + std::to_string(i) + " rect { p" + std::to_string(i) + ": 1 }\n";
    css::StyleSheet *sheet = nullptr;
    ASSERT_EQ(csstest::build_sheet(text, &sheet), css::Status::Ok);

    css::NodeInterface counting = csstest::kNodeInterface;
    static css::XmlNode (*parent)(css::XmlNode) = csstest::kNodeInterface.parent;
    counting.parent = [](css::XmlNode x) {
        ++g_parent_calls;
        return parent(x);
    };
    for (bool filter : {true, false}) {
        g_parent_calls = 0;
        std::vector<Decl> decls;
        ASSERT_EQ(csstest::select(sheet, leaf, &decls, filter, &counting), css::Status::Ok);
        EXPECT_TRUE(decls.empty()); // the rect's own class is not an ancestor's
        if (filter)
            EXPECT_LE(g_parent_calls, 2 * 201);
        else
            EXPECT_GE(g_parent_calls, 500 * 200); // what the filter saves
    }
    css::stylesheet_destroy(sheet);

    // A rule that matches at the parent looks no further up than the matcher itself does.
    ASSERT_EQ(csstest::build_sheet("g rect { hit: 1 }", &sheet), css::Status::Ok);
    g_parent_calls = 0;
    std::vector<Decl> decls;
    ASSERT_EQ(csstest::select(sheet, leaf, &decls, true, &counting), css::Status::Ok);
    EXPECT_EQ(decls.size(), 1u);
    EXPECT_LE(g_parent_calls, 4);
    css::stylesheet_destroy(sheet);
}

} // namespace
