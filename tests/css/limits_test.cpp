/*
 * Checks the bounds kept on input: nesting depth, size in bytes and compounds per selector, each
 * at its last allowed value and one past it. Breaking one of the first two makes the whole parse
 * return LimitExceeded, while a selector that is too long costs only its own ruleset and the parse
 * still returns Ok. A last test sets long descendant selectors against a deep tree and checks the
 * answer. Inputs are mostly built with repeat, and ruleset_count shows what survived in a sheet.
 */
#include "css_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using csstest::Decl;

// A count of zero or less gives an empty string.
std::string repeat(const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Counts the statements at the top level whatever their kind, without looking inside them. A null
// head counts as 0.
int ruleset_count(css::StyleSheet *sheet) {
    int n = 0;
    for (css::Statement *s = css::stylesheet_statements(sheet); s; s = css::statement_next(s))
        ++n;
    return n;
}

// 64 levels of nesting pass, 65 fail, wherever they are.
TEST(CssLimits, NestingDepth) {
    // Braces, square brackets, parentheses and functions share one count. In a{x:f(...} the brace
    // takes one level, so 63 functions reach 64 and 64 go over; inside @media two braces are open,
    // so 63 parentheses already make 65. Brackets left open at the end of the input are counted
    // too. The 200 closed rules pass because each is only 3 deep.
    struct Case {
        std::string sheet;
        css::Status status;
    } cases[] = {
        {repeat("{", 64) + repeat("}", 64), css::Status::Ok},
        {repeat("{", 65) + repeat("}", 65), css::Status::LimitExceeded},
        {repeat("[", 64), css::Status::Ok},
        {repeat("[", 65), css::Status::LimitExceeded},
        {"a{x:" + repeat("f(", 63) + "1" + repeat(")", 63) + "}", css::Status::Ok},
        {"a{x:" + repeat("f(", 64) + "1" + repeat(")", 64) + "}", css::Status::LimitExceeded},
        {"@media print{a{x:" + repeat("(", 63) + "}}", css::Status::LimitExceeded},
        {repeat("(", 100000), css::Status::LimitExceeded},
        // Closed constructs do not add up.
        {repeat("a{x:f(g(1))} ", 200), css::Status::Ok},
        {repeat("a{x:f(} ", 100), css::Status::Ok},
    };
    for (const Case &c : cases) {
        css::StyleSheet *sheet = nullptr;
        EXPECT_EQ(csstest::build_sheet(c.sheet, &sheet), c.status) << c.sheet.substr(0, 80);
        css::stylesheet_destroy(sheet);
    }
    std::vector<Decl> decls;
    // A style attribute has no braces around it, so all 64 levels are left for the value.
    EXPECT_EQ(
        csstest::parse_style_attribute("x:" + repeat("f(", 64) + "1" + repeat(")", 64), &decls),
        css::Status::Ok);
    EXPECT_EQ(
        csstest::parse_style_attribute("x:" + repeat("f(", 65) + "1" + repeat(")", 65), &decls),
        css::Status::LimitExceeded);
    EXPECT_EQ(csstest::parse_style_attribute("x:" + repeat("f(", 100000), &decls),
              css::Status::LimitExceeded);
}

// Brackets inside strings, comments, escapes and url() open nothing; text that is not plain
// ASCII is still counted, and a fault met first is the one reported.
TEST(CssLimits, NestingCountsOnlyBracketTokens) {
    // One level over the limit by itself, so an Ok row that contains it shows that those braces
    // were not counted.
    const std::string deep = repeat("{", 65);
    // curl( ends like url( but is an ordinary function: with the brace and 64 times f( it makes 66
    // levels. In the row that starts with 60 parentheses, one brace and three square brackets
    // bring the depth to 64; the closing brace ends them as well, back to 60, and four more
    // parentheses reach 64 again.
    struct Case {
        std::string sheet;
        css::Status status;
    } cases[] = {
        {"a{x:'" + deep + "'}", css::Status::Ok},
        {"a{x:\"" + repeat("(", 65) + "\"}", css::Status::Ok},
        {"/*" + deep + "*/ a{x:1}", css::Status::Ok},
        {"a{x:url(" + repeat("[", 65) + ")}", css::Status::Ok},
        {"a{x:URL(" + repeat("{", 65) + ")}", css::Status::Ok},
        {"a" + repeat("\\{", 65) + "{x:1}", css::Status::Ok},
        {"a/b{x:1}" + deep, css::Status::LimitExceeded},
        {"\xC3\xA9{x:1}" + deep, css::Status::LimitExceeded},
        {"'x'" + deep, css::Status::LimitExceeded},
        {"a{x:curl(" + repeat("f(", 64) + "}", css::Status::LimitExceeded},
        // A stray closer closes nothing; a closer ends what its own construct opened.
        {repeat("{", 64) + ")]" + "{", css::Status::LimitExceeded},
        {repeat("(", 60) + "{" + repeat("[", 3) + "}" + repeat("(", 4), css::Status::Ok},
        {deep + "\xFF", css::Status::LimitExceeded},
        {"\xFF" + deep, css::Status::EncodingError},
    };
    for (const Case &c : cases) {
        css::StyleSheet *sheet = nullptr;
        EXPECT_EQ(csstest::build_sheet(c.sheet, &sheet), c.status) << c.sheet.substr(0, 80);
        css::stylesheet_destroy(sheet);
    }
}

TEST(CssLimits, InputSize) {
    css::ParserLimits small;
    small.max_input = 12;
    const std::string at = "a{fill:red} "; // 12 bytes
    const std::string above = at + " ";
    css::StyleSheet *sheet = nullptr;
    EXPECT_EQ(csstest::build_sheet(at, &sheet, &small), css::Status::Ok);
    EXPECT_EQ(ruleset_count(sheet), 1);
    css::stylesheet_destroy(sheet);
    EXPECT_EQ(csstest::build_sheet(above, &sheet, &small), css::Status::LimitExceeded);
    // The input is refused as a whole: the ruleset that would fit into the first 12 bytes is not
    // kept either.
    EXPECT_EQ(ruleset_count(sheet), 0);
    css::stylesheet_destroy(sheet);

    std::vector<Decl> decls;
    // White space counts towards the size: "fill:red;" has 9 bytes, so three blanks reach 12 and a
    // fourth goes over. An attribute of nothing but blanks is refused in the same way.
    EXPECT_EQ(csstest::parse_style_attribute("fill:red;   ", &decls, &small), css::Status::Ok);
    EXPECT_EQ(csstest::parse_style_attribute("fill:red;    ", &decls, &small),
              css::Status::LimitExceeded);
    EXPECT_EQ(csstest::parse_style_attribute("             ", &decls, &small),
              css::Status::LimitExceeded);

    // The default limit: one byte above 52,428,800 is refused before any work.
    std::string huge(52428801, ' ');
    EXPECT_EQ(csstest::build_sheet(huge, &sheet), css::Status::LimitExceeded);
    css::stylesheet_destroy(sheet);
}

TEST(CssLimits, CompoundsPerSelector) {
    // rulesets is what the long selector itself should leave. The b rule after it always adds one,
    // so 32 compounds give 2 rulesets and 33 give 1.
    struct Case {
        int compounds;
        int rulesets;
    } cases[] = {{32, 1}, {33, 0}};
    for (const Case &c : cases) {
        // One compound is already present, so the loop starts at 1. Descendant and child steps
        // alternate: four compounds give "g g > g g".
        std::string sel = "g";
        for (int i = 1; i < c.compounds; ++i)
            sel += (i % 2 ? " g" : " > g");
        css::StyleSheet *sheet = nullptr;
        EXPECT_EQ(csstest::build_sheet(sel + "{x:1} b{y:2}", &sheet), css::Status::Ok);
        EXPECT_EQ(ruleset_count(sheet), c.rulesets + 1) << c.compounds;
        css::stylesheet_destroy(sheet);
    }
}

// Deep chains of descendant selectors over a deep tree finish (failed pairs are remembered)
// and give the right answer.
TEST(CssLimits, DescendantChainsOnDeepTree) {
    csstest::Node root;
    root.name = "g";
    csstest::Node *n = &root;
    for (int i = 0; i < 200; ++i)
        n = n->add("g");
    // The leaf has 201 g elements above it, the root included, which leaves many ways to place 30
    // descendant steps.
    csstest::Node *leaf = n->add("rect", {{"id", "leaf"}});
    // The tree has no text element, so this selector fails whichever ancestors its steps settle
    // on. The other rule needs only g ancestors and must match.
    std::string miss = repeat("g ", 30) + "text rect{x:1}";
    std::string hit = repeat("g ", 30) + "rect{y:2}";
    css::StyleSheet *sheet = nullptr;
    ASSERT_EQ(csstest::build_sheet(miss + hit, &sheet), css::Status::Ok);
    std::vector<Decl> got;
    EXPECT_EQ(csstest::select(sheet, leaf, &got), css::Status::Ok);
    EXPECT_EQ(got, (std::vector<Decl>{{"y", "2", false}}));
    css::stylesheet_destroy(sheet);
}

} // namespace
