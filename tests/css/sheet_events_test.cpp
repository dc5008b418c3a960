/*
 * Parses whole style sheets and compares the callbacks the parser fires with an expected
 * transcript. events() installs a handler whose callbacks each append a short tag to a string
 * reached through app_data, and the table test compares that string with the one beside each
 * sheet. The handler has to be set before the parse, and what app_data points to has to live until
 * the parse returns. Further tests cover the returned status, parsing without a handler, and an
 * import callback that parses a second sheet during the first.
 */
#include "css_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// One lives on the stack of events() for a single parse. The handler holds only a bare pointer to
// it, so it may not go away before parser_parse returns.
struct Transcript {
    std::string text;
    int selector_lists_alive = 0;
    // Selector list of the latest start_selector call, null before the first. It is compared by
    // address only and never dereferenced.
    css::Selector *open = nullptr;
    bool mismatched_end = false;
};

// The cast is unchecked, so this helper and add() fit only a handler whose app_data was set to a
// Transcript, as events() does.
Transcript &tr(css::DocHandler *h) {
    return *static_cast<Transcript *>(h->app_data);
}

// The blank goes in front of every tag but the first, so a transcript has none at its end and can
// be compared whole.
void add(css::DocHandler *h, const std::string &s) {
    std::string &t = tr(h).text;
    if (!t.empty()) t += ' ';
    t += s;
}

// The caller has to free the buffer from selector_to_string, so its text is copied into r first. A
// null result needs no branch at the release, since free accepts null.
std::string sel_text(const css::Selector *s) {
    char *c = css::selector_to_string(s);
    std::string r = c ? c : "<null>";
    std::free(c);
    return r;
}

std::string str(const css::String *s) {
    return s ? css::string_peek_raw_str(s) : "<none>";
}

// Every event of a sheet parse, e.g. "S[rect] P[fill=red] E[rect]".
std::string events(const std::string &sheet, css::Status *status = nullptr) {
    Transcript t;
    css::Parser *p = css::parser_new_from_buf(reinterpret_cast<const unsigned char *>(sheet.data()),
                                              sheet.size(), css::Encoding::Utf8, false);
    css::DocHandler *handler = css::doc_handler_new();
    handler->app_data = &t;
    handler->charset = [](css::DocHandler *h, const css::String *n) { add(h, "C[" + str(n) + "]"); };
    handler->import_style = [](css::DocHandler *h, const css::String *media, const css::String *uri) {
        add(h, "I[" + str(uri) + "|" + str(media) + "]");
    };
    handler->start_selector = [](css::DocHandler *h, css::Selector *s) {
        tr(h).open = s;
        add(h, "S[" + sel_text(s) + "]");
    };
    handler->end_selector = [](css::DocHandler *h, css::Selector *s) {
        // A callback doesn't know the text of its sheet, so a wrong list only raises a flag here,
        // and events() reports it with the sheet once the parse is over.
        if (s != tr(h).open) tr(h).mismatched_end = true;
        add(h, "E");
    };
    handler->property = [](css::DocHandler *h, const css::String *n, css::Term *v, bool imp) {
        add(h, "P[" + str(n) + "=" + csstest::term_text(v) + (imp ? "!" : "") + "]");
    };
    handler->start_font_face = [](css::DocHandler *h) { add(h, "FF{"); };
    handler->end_font_face = [](css::DocHandler *h) { add(h, "}FF"); };
    handler->start_media = [](css::DocHandler *h, const css::String *m) { add(h, "M[" + str(m) + "]{"); };
    handler->end_media = [](css::DocHandler *h) { add(h, "}M"); };
    handler->start_page = [](css::DocHandler *h, const css::String *ps) {
        add(h, "PG[" + str(ps) + "]{");
    };
    handler->end_page = [](css::DocHandler *h) { add(h, "}PG"); };
    // Only the EXPECT macros fit here: a failing ASSERT returns without a value, which doesn't
    // compile in a function that returns a string.
    EXPECT_EQ(css::parser_set_sac_handler(p, handler), css::Status::Ok);
    css::Status s = css::parser_parse(p);
    if (status) *status = s;
    css::parser_destroy(p);
    EXPECT_FALSE(t.mismatched_end) << sheet;
    return t.text;
}

struct EventCase {
    const char *sheet;
    const char *events;
};

// Brackets shield what they enclose during recovery: in "a{x:(1;2); y:[}]; z:3}" neither the inner
// ";" nor the inner "}" ends a declaration, so x and y are dropped and z stays. Imports remain
// allowed after a skipped rule such as "@unknown{}" or "b~c{}", but a ruleset or @media that
// reaches the handler ends them. The byte order mark is a literal of its own because the "a" after
// it is a hex digit and would be read as part of the last \x escape.
const EventCase kEvents[] = {
    // Rulesets and declarations.
    {"rect{fill:red}", "S[rect] P[fill=red] E"},
    {"rect , .a>g { fill : red ; ; stroke:blue; }", "S[rect, .a > g] P[fill=red] P[stroke=blue] E"},
    {"a{x:1 !important;y:2}", "S[a] P[x=1!] P[y=2] E"},
    {"a{}", "S[a] E"},
    {"a{;;}", "S[a] E"},
    // Malformed declarations are skipped to ';' or '}', the others stay.
    {"a{fill red; stroke:blue}", "S[a] P[stroke=blue] E"},
    {"a{fill:red stroke:blue; x:1}", "S[a] P[x=1] E"},
    {"a{x:(1;2); y:[}]; z:3}", "S[a] P[z=3] E"},
    {"a{x:'bad\n; y:1}", "S[a] P[y=1] E"},
    {"a{x:'bad\n'; y:1}", "S[a] E"}, // the second quote opens a string to the end
    {"a{x:f(1; y:1}", "S[a] P[y=1] E"},
    {"a{x:!important; y:1}", "S[a] P[y=1] E"},
    {"a{@foo {b:c} x:1; y:2}", "S[a] P[y=2] E"},
    {"a{x:1 !imp; y:2}", "S[a] P[y=2] E"},
    {"a{x:{1}; y:2} b{z:3}", "S[a] P[y=2] E S[b] P[z=3] E"},
    // Invalid selectors drop the whole ruleset, block included.
    {"a, b~c {x:1} d{y:2}", "S[d] P[y=2] E"},
    {"ns|a {x:1} d{y:2}", "S[d] P[y=2] E"},
    {"a:nth-child(2n+1) {x:1} d{y:2}", "S[d] P[y=2] E"},
    {"a:not(b) {x:1}", "S[a:not(b)] P[x=1] E"},
    {"a, {x:1} d{y:2}", "S[d] P[y=2] E"},
    {"a.{x:1} d{y:2}", "S[d] P[y=2] E"},
    {"[a=]{x:1} d{y:2}", "S[d] P[y=2] E"},
    {"a{x:1} {y:2} d{z:3}", "S[a] P[x=1] E S[d] P[z=3] E"},
    {"a {x: {1; 2}} d{z:3}", "S[a] E S[d] P[z=3] E"},
    // Stray tokens at top level start a malformed rule that ends with the next block.
    {"} a{x:1} b{y:2}", "S[b] P[y=2] E"},
    {"; a{x:1} b{y:2}", "S[b] P[y=2] E"},
    // Selector forms kept (printed back) and specificity-relevant parts.
    {"*{x:1}", "S[*] P[x=1] E"},
    {"a#b.c[d][e=f][g~=\"h\"][i|=j]:first-child:lang(en){x:1}",
     "S[a#b.c[d][e=\"f\"][g~=\"h\"][i|=\"j\"]:first-child:lang(en)] P[x=1] E"},
    {"a:hover, p::before, p:first-line{x:1}", "S[a:hover, p::before, p::first-line] P[x=1] E"},
    {"a b>c+d{x:1}", "S[a b > c + d] P[x=1] E"},
    // @media rules come through like any other; nested at-rules are skipped.
    {"@media print { a{x:1} @page{y:2} b{z:3} } c{w:4}",
     "M[print]{ S[a] P[x=1] E S[b] P[z=3] E }M S[c] P[w=4] E"},
    {"@media screen and (min-width: 10px) { a{x:1} }",
     "M[screen and (min-width: 10px)]{ S[a] P[x=1] E }M"},
    {"@media print { ; a{x:1} b{y:2} }", "M[print]{ S[b] P[y=2] E }M"},
    {"@media print; a{x:1}", "S[a] P[x=1] E"},
    // @page and @font-face.
    {"@page :first { margin: 1in } a{x:1}", "PG[first]{ P[margin=1in] }PG S[a] P[x=1] E"},
    {"@page { size: a4 }", "PG[<none>]{ P[size=a4] }PG"},
    {"@font-face { font-family: 'X'; src: url(x.svg) }",
     "FF{ P[font-family='X'] P[src=url(x.svg)] }FF"},
    // @import only before other rules; media lists passed on as text.
    {"@import \"a.css\"; @import url(b.css) print, screen; a{x:1} @import 'c.css';",
     "I[a.css|] I[b.css|print, screen] S[a] P[x=1] E"},
    {"@import 'a.css'; @media print{} @import 'b.css';", "I[a.css|] M[print]{ }M"},
    {"@unknown{} @import 'a.css';", "I[a.css|]"},
    {"x{y:1}@import 'a.css';", "S[x] P[y=1] E"},
    {"b~c{} @import 'a.css';", "I[a.css|]"},
    {"@import ; @import 1px; a{x:1}", "S[a] P[x=1] E"},
    {"@import 'a.css' { x } a{x:1}", "S[a] P[x=1] E"},
    {"@import 'a.css'", "I[a.css|]"},
    // @charset only first; elsewhere an unknown at-rule.
    {"@charset \"UTF-8\"; a{x:1}", "C[UTF-8] S[a] P[x=1] E"},
    {"a{x:1} @charset \"UTF-8\"; b{y:2}", "S[a] P[x=1] E S[b] P[y=2] E"},
    {"@charset \"UTF-8\"; @import 'a.css';", "C[UTF-8] I[a.css|]"},
    // Unknown at-rules skipped to ';' or past their block.
    {"@foo bar; a{x:1}", "S[a] P[x=1] E"},
    {"@foo bar { a{x:1} } b{y:2}", "S[b] P[y=2] E"},
    {"@foo (;) { ; } b{y:2}", "S[b] P[y=2] E"},
    // End of input closes everything.
    {"rect{fill:red", "S[rect] P[fill=red] E"},
    {"rect{fill:rgb(1,2", "S[rect] P[fill=rgb(1, 2)] E"},
    {"rect{font-family:'Open", "S[rect] P[font-family='Open'] E"},
    {"rect{fill:red} /* open", "S[rect] P[fill=red] E"},
    {"@media print { a{x:1", "M[print]{ S[a] P[x=1] E }M"},
    {"a", ""},
    // CDO and CDC between statements are ignored.
    {"<!-- a{x:1} --> b{y:2}", "S[a] P[x=1] E S[b] P[y=2] E"},
    // Comments between tokens.
    {"/*1*/a/*2*/{/*3*/x/*4*/:/*5*/1/*6*/}", "S[a] P[x=1] E"},
    {"a/**/b{x:1} c{y:2}", "S[c] P[y=2] E"},
    {"", ""},
    {"\xEF\xBB\xBF"
     "a{x:1}",
     "S[a] P[x=1] E"},
};

TEST(CssSheetEvents, EventTable) {
    for (const EventCase &c : kEvents) {
        // Filled by events() in the next statement, so the transcript check has to come first.
        // Malformed sheets have to end in Ok too, since recovery is not failure.
        css::Status s;
        EXPECT_EQ(events(c.sheet, &s), c.events) << "sheet: " << c.sheet;
        EXPECT_EQ(s, css::Status::Ok) << "sheet: " << c.sheet;
    }
}

TEST(CssSheetEvents, OnlyEncodingLimitsAndMemoryFailAParse) {
    // \xC3 opens a two-byte UTF-8 sequence, but the "}" after it is no continuation byte, and \xFF
    // occurs in no valid UTF-8. The last sheet is junk in plain ASCII and has to pass, which
    // separates bad syntax from bad encoding.
    struct Case {
        std::string sheet;
        css::Status status;
    } cases[] = {
        {"a{x:1} b{y:\xC3}", css::Status::EncodingError},
        {"a{x:'\xFF'}", css::Status::EncodingError},
        {"} } ] ) ;;; @x", css::Status::Ok},
    };
    for (const Case &c : cases) {
        css::Status s;
        events(c.sheet, &s);
        EXPECT_EQ(s, c.status) << c.sheet;
    }
}

// A null buffer of length 0 is an empty sheet; a null handler parses silently.
TEST(CssSheetEvents, EmptyBufferAndNoHandler) {
    css::Parser *p = css::parser_new_from_buf(nullptr, 0, css::Encoding::Utf8, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(css::parser_parse(p), css::Status::Ok);
    css::parser_destroy(p);
    // A length of 3 promises bytes that a null pointer can't supply, so no parser is made and
    // there is none to destroy.
    EXPECT_EQ(css::parser_new_from_buf(nullptr, 3, css::Encoding::Utf8, false), nullptr);

    const std::string text = "a{x:1}";
    p = css::parser_new_from_buf(reinterpret_cast<const unsigned char *>(text.data()), text.size(),
                                 css::Encoding::Utf8, false);
    EXPECT_EQ(css::parser_parse(p), css::Status::Ok);
    css::parser_destroy(p);
}

// An import handler may parse another sheet at once, inside the outer parse.
TEST(CssSheetEvents, ImportHandlerParsesNestedSheet) {
    struct Ctx {
        css::StyleSheet *sheet = nullptr;
        std::string order;
    } ctx;
    const std::string outer = "@import 'inner'; b{y:2}";
    css::Parser *p = css::parser_new_from_buf(reinterpret_cast<const unsigned char *>(outer.data()),
                                              outer.size(), css::Encoding::Utf8, false);
    css::DocHandler *handler = css::doc_handler_new();
    handler->app_data = &ctx;
    handler->import_style = [](css::DocHandler *h, const css::String *, const css::String *uri) {
        auto *c = static_cast<Ctx *>(h->app_data);
        c->order += std::string("import ") + css::string_peek_raw_str(uri) + ";";
        // The inner sheet is parsed to its end before this callback returns, while the outer parse
        // is still under way. The result is kept in ctx so that the test can destroy it
        // afterwards.
        EXPECT_EQ(csstest::build_sheet("a{x:1}", &c->sheet), css::Status::Ok);
        c->order += std::to_string(css::declaration_nr_props(
                        css::statement_ruleset_get_decls(css::stylesheet_statements(c->sheet)))) +
                    ";";
    };
    // Only the outer sheet may report here. If the inner rule arrived too, the log would hold a
    // second "outer rule;" and the comparison below would fail.
    handler->start_selector = [](css::DocHandler *h, css::Selector *s) {
        static_cast<Ctx *>(h->app_data)->order += "outer rule;";
    };
    css::parser_set_sac_handler(p, handler);
    EXPECT_EQ(css::parser_parse(p), css::Status::Ok);
    css::parser_destroy(p);
    EXPECT_EQ(ctx.order, "import inner;1;outer rule;");
    css::stylesheet_destroy(ctx.sheet);
}

} // namespace
