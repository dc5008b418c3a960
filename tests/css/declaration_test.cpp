/*
 * Runs declaration text through the CSS parser and checks what comes out, at two levels. Two
 * tables drive whole style attributes through parse_style_attribute: one compares the rendered
 * value, the other the status and the list of declarations. The remaining tests call the parser
 * and the declaration list functions directly, to pin down where reading stops and who owns names
 * and values afterwards. They release by hand what the calls gave them, so the order of the
 * destroy and unref calls at their ends matters.
 */
#include "css_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using csstest::Decl;
using csstest::parse_style_attribute;

// The expected text is a normal form rather than a copy of the source: rgb(100%,0%,0%) comes back
// with a space after each comma, and url("#g") loses its quotes.
struct TextCase {
    const char *declaration;
    const char *text;
};

// What the value parsers read: terms rendered close to the source.
const TextCase kValueTexts[] = {
    {"fill: currentColor", "currentColor"},
    {"fill-rule: evenodd", "evenodd"},
    {"x: -5px", "-5px"},
    {"x: +5", "+5"},
    {"x: .5", ".5"},
    {"x: 1.50", "1.50"},
    {"x: 50%", "50%"},
    {"x: 1.2em", "1.2em"},
    {"x: 12foo", "12foo"},
    {"x: 1e3", "1e3"},
    {"fill: #F00", "#F00"},
    {"fill: #AbCdEf12", "#AbCdEf12"},
    {"font-family: 'Times New Roman'", "'Times New Roman'"},
    {"font-family: 'A', \"B\", c", "'A', \"B\", c"},
    {"x: 'it\\'s'", "'it\\'s'"},
    {"x: \"say \\\"hi\\\"\"", "\"say \\\"hi\\\"\""},
    {"fill: url(\"#g\")", "url(#g)"},
    {"fill: url( '#g' ) red", "url(#g) red"},
    {"fill: url(#g)", "url(#g)"},
    {"fill: url(a\\)b)", "url(a)b)"},
    {"fill: rgb(255, 0, 0)", "rgb(255, 0, 0)"},
    {"fill: rgb(100%,0%,0%)", "rgb(100%, 0%, 0%)"},
    {"clip: rect(1px, 2px, auto, 4px)", "rect(1px, 2px, auto, 4px)"},
    {"x: f(g(1) h(2 3))", "f(g(1) h(2 3))"},
    {"x: f()", "f()"},
    {"unicode-range: U+0025-00FF", "U+0025-00FF"},
    {"font-family: Arial,sans-serif", "Arial, sans-serif"},
    {"font: 12px/1.5 serif", "12px/1.5 serif"},
    {"x: a  /* c */  b", "a b"},
    {"x: \\72 ed", "red"},
    {"x: r\\65 d", "red"},
    {"fill: red !important", "red"},
    {"fill: red ! /* c */ IMPORTANT", "red"},
    {"x: 1 -2", "1 -2"},
};

TEST(CssValueText, RenderedAsWritten) {
    for (const TextCase &c : kValueTexts) {
        std::vector<Decl> got;
        ASSERT_EQ(parse_style_attribute(c.declaration, &got), css::Status::Ok) << c.declaration;
        // ASSERT rather than EXPECT, since got[0] below would read past the end of an empty
        // vector.
        ASSERT_EQ(got.size(), 1u) << c.declaration;
        EXPECT_EQ(got[0].value, c.text) << c.declaration;
    }
}

// One style attribute with the status and declarations it must give. Rows that expect ParseError
// leave decls empty, and that field is then not compared.
struct ListCase {
    const char *text;
    css::Status status;
    std::vector<Decl> decls;
};

// Style attributes through the bridge's loop: strict, one bad declaration fails it all.
const ListCase kLists[] = {
    {"", css::Status::Ok, {}},
    {" ; ; ", css::Status::Ok, {}},
    {"/* only */", css::Status::Ok, {}},
    {"fill:red;;", css::Status::Ok, {{"fill", "red", false}}},
    {"fill:red;;stroke:blue;",
     css::Status::Ok,
     {{"fill", "red", false}, {"stroke", "blue", false}}},
    {"/*a*/fill/*b*/:/*c*/red/*d*/;/*e*/stroke:blue/*f*/",
     css::Status::Ok,
     {{"fill", "red", false}, {"stroke", "blue", false}}},
    {"fill:red !important", css::Status::Ok, {{"fill", "red", true}}},
    {"Fill:red", css::Status::Ok, {{"Fill", "red", false}}},
    {"-inkscape-font:x;--custom:1",
     css::Status::Ok,
     {{"-inkscape-font", "x", false}, {"--custom", "1", false}}},
    {"fill red", css::Status::ParseError, {}},
    {"fill:red stroke:blue", css::Status::ParseError, {}},
    {"fill:", css::Status::ParseError, {}},
    {"fill: ;", css::Status::ParseError, {}},
    {"fill:red}", css::Status::ParseError, {}},
    {"fill:red !imp", css::Status::ParseError, {}},
    {"fill:red !", css::Status::ParseError, {}},
    {":red", css::Status::ParseError, {}},
    {"fill:'a\nb'", css::Status::ParseError, {}},
    {"fill:url(a b)", css::Status::ParseError, {}},
    {"fill:f(a;b)", css::Status::ParseError, {}},
    {"font-family:a,", css::Status::ParseError, {}},
    {"fill:- 1", css::Status::ParseError, {}},
    {"fill:f(1", css::Status::Ok, {{"fill", "f(1)", false}}},
    {"font-family:'open", css::Status::Ok, {{"font-family", "'open'", false}}},
};

TEST(CssDeclarationList, StyleAttributeLoop) {
    for (const ListCase &c : kLists) {
        std::vector<Decl> got;
        EXPECT_EQ(parse_style_attribute(c.text, &got), c.status) << c.text;
        // After an error the content of got is left unchecked, so a partly filled list is neither
        // required nor ruled out.
        if (c.status == css::Status::Ok) {
            EXPECT_EQ(got, c.decls) << c.text;
        }
    }
}

// The declaration reader stops before what cannot continue the value, so the caller decides.
TEST(CssDeclarationList, ParseDeclarationStopsBeforeStrayText) {
    const std::string text = "fill : red } rest";
    css::Parser *p = css::parser_new_from_buf(reinterpret_cast<const unsigned char *>(text.data()),
                                              text.size(), css::Encoding::Utf8, false);
    css::String *name = nullptr;
    css::Term *value = nullptr;
    // Starts as true, so the EXPECT_FALSE below proves that the call wrote the flag.
    bool important = true;
    ASSERT_EQ(css::parser_parse_declaration(p, &name, &value, &important), css::Status::Ok);
    EXPECT_STREQ(css::string_peek_raw_str(name), "fill");
    EXPECT_EQ(csstest::term_text(value), "red");
    EXPECT_FALSE(important);
    // The next unread character is the brace, not the space before it: the reader has already
    // passed the white space after "red".
    char32_t c = 0;
    ASSERT_EQ(css::tknzr_peek_char(css::parser_get_tknzr(p), &c), css::Status::Ok);
    EXPECT_EQ(c, U'}');
    css::string_destroy(name);
    EXPECT_TRUE(css::term_unref(value)); // handed out with no reference: freed at once
    css::parser_destroy(p);
}

TEST(CssDeclarationList, ListCallsKeepOrderAndOwnership) {
    css::Term *value = nullptr;
    {
        // The text and the parser both end with this block while value is used further on, so the
        // term must not depend on either of them.
        const std::string text = "a:1";
        css::Parser *p =
            css::parser_new_from_buf(reinterpret_cast<const unsigned char *>(text.data()),
                                     text.size(), css::Encoding::Utf8, false);
        css::String *name = nullptr;
        bool imp = false;
        ASSERT_EQ(css::parser_parse_declaration(p, &name, &value, &imp), css::Status::Ok);
        css::string_destroy(name);
        css::parser_destroy(p);
    }
    // The term arrives with no reference of its own. This one carries it through
    // declaration_destroy, so that the final term_unref can tell whether any other reference was
    // left.
    css::term_ref(value); // held by the test
    css::Declaration *list = nullptr;
    const int n = 1000;
    for (int i = 0; i < n; ++i) {
        std::string name = "p" + std::to_string(i);
        // The first pass has no list yet and makes the head; later passes append to it. Each name
        // passes to its declaration, while the single value term is shared by all 1000.
        css::Declaration *head =
            list ? css::declaration_append2(list, css::string_new(name.data(), name.size()), value)
                 : css::declaration_new(nullptr, css::string_new(name.data(), name.size()), value);
        ASSERT_NE(head, nullptr);
        // Appending gives back the head, not the new node, which is why index 0 below is still p0.
        list = head;
    }
    EXPECT_EQ(css::declaration_nr_props(list), n);
    // The last index is smaller than the one before it, so a lookup that could only walk on from
    // its previous position would fail here.
    for (int i : {0, 1, 2, 500, 999, 3}) {
        css::Declaration *d = css::declaration_get_from_list(list, i);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(css::string_peek_raw_str(d->property), "p" + std::to_string(i));
    }
    // Valid indexes run from 0 to 999; one past the end and a negative index both give null.
    EXPECT_EQ(css::declaration_get_from_list(list, n), nullptr);
    EXPECT_EQ(css::declaration_get_from_list(list, -1), nullptr);
    css::declaration_destroy(list);
    EXPECT_TRUE(css::term_unref(value)); // the list dropped all its references
}

TEST(CssDeclarationList, FailedNewLeavesTheNameWithTheCaller) {
    css::String *name = css::string_new("fill", 4);
    // The null value is what makes this fail: the null first argument is accepted in the test
    // above.
    EXPECT_EQ(css::declaration_new(nullptr, name, nullptr), nullptr);
    // Reading the name after the failure, and destroying it below, is right only because the
    // failed call did not take it.
    EXPECT_STREQ(css::string_peek_raw_str(name), "fill");
    css::String *copy = css::string_dup(name);
    css::string_destroy(name);
    // The original is already gone here, so the copy must hold its own text.
    EXPECT_STREQ(css::string_peek_raw_str(copy), "fill");
    css::string_destroy(copy);
}

} // namespace
