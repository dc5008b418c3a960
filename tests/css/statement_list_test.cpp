/*
 * Checks that linked lists of statements and declarations can be cut in the middle and then
 * extended. Each test destroys an element together with its tail, confirms that the remaining list
 * ends at the cut, and appends again. The statement test also runs a selection over the joined
 * list to show that matching reaches the moved rulesets.
 */
#include "css_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes the first property of each statement, so every statement has to be a ruleset with at least
// one declaration; nothing here checks for null.
std::vector<std::string> names(css::StyleSheet *sheet) {
    std::vector<std::string> out;
    for (css::Statement *s = css::stylesheet_statements(sheet); s; s = css::statement_next(s))
        out.push_back(css::string_peek_raw_str(css::statement_ruleset_get_decls(s)->property));
    return out;
}

// Statements and declarations cut from the middle of a list leave it sound for appending.
TEST(CssStatementList, CutAndAppendAgain) {
    css::StyleSheet *sheet = nullptr;
    ASSERT_EQ(csstest::build_sheet("a{p1:1} a{p2:1} a{p3:1}", &sheet), css::Status::Ok);
    css::Statement *second = css::statement_next(css::stylesheet_statements(sheet));
    css::statement_destroy(second); // frees the second and the third
    EXPECT_EQ(names(sheet), (std::vector<std::string>{"p1"}));

    css::StyleSheet *more = nullptr;
    ASSERT_EQ(csstest::build_sheet("a{p4:1} a{p5:1}", &more), css::Status::Ok);
    css::Statement *moved = css::stylesheet_statements(more);
    // Detaches the statements before they join the other sheet. Otherwise both sheets would hold
    // them, and the two destroy calls at the end would reach the same nodes.
    css::stylesheet_set_statements(more, nullptr);
    css::stylesheet_set_statements(sheet,
                                   css::statement_append(css::stylesheet_statements(sheet), moved));
    EXPECT_EQ(names(sheet), (std::vector<std::string>{"p1", "p4", "p5"}));

    csstest::Node rect;
    rect.name = "a";
    std::vector<csstest::Decl> got;
    ASSERT_EQ(csstest::select(sheet, &rect, &got), css::Status::Ok);
    EXPECT_EQ(got, (std::vector<csstest::Decl>{
                       {"p1", "1", false}, {"p4", "1", false}, {"p5", "1", false}}));
    css::stylesheet_destroy(more);
    css::stylesheet_destroy(sheet);
}

TEST(CssStatementList, DeclarationsCutAndAppendAgain) {
    css::StyleSheet *holder = nullptr;
    ASSERT_EQ(csstest::build_sheet("a{v:1}", &holder), css::Status::Ok);
    css::Term *value = css::statement_ruleset_get_decls(css::stylesheet_statements(holder))->value;
    css::Declaration *list = nullptr;
    for (const char *n : {"a", "b", "c", "d"})
        list = css::declaration_append2(list, css::string_new(n, 1), value);
    ASSERT_NE(css::declaration_get_from_list(list, 3), nullptr); // remembered position
    // Index 2 is "c", so "c" and "d" go and the count drops from 4 to 2. The lookup above had
    // reached "d", now freed, so later lookups may not start from it.
    css::declaration_destroy(css::declaration_get_from_list(list, 2));
    EXPECT_EQ(css::declaration_nr_props(list), 2);
    EXPECT_EQ(css::declaration_get_from_list(list, 2), nullptr);
    list = css::declaration_append2(list, css::string_new("e", 1), value);
    EXPECT_EQ(css::declaration_nr_props(list), 3);
    EXPECT_STREQ(css::string_peek_raw_str(css::declaration_get_from_list(list, 2)->property), "e");
    css::declaration_destroy(list);
    css::stylesheet_destroy(holder);
}

} // namespace
