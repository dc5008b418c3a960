/*
 * Checks the tokenizer on its own, below the level of rules and selectors. tokens() pulls tokens
 * until the status is no longer Ok and prints them as one line, which the table test compares with
 * the expected text. Other tests use the final status to tell a normal end from an encoding error,
 * or call the tokenizer directly to check line numbers, single characters and rewinding. Every
 * tokenizer is obtained from a parser, and the tests destroy only the parser.
 */
#include "css/token.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new token type. The "?" after it is reached only by a value outside the listed ones.
const char *kind(css::TokenType t) {
    using T = css::TokenType;
    switch (t) {
    case T::Ident:
        return "IDENT";
    case T::AtKeyword:
        return "AT";
    case T::String:
        return "STRING";
    case T::BadString:
        return "BAD_STRING";
    case T::Hash:
        return "HASH";
    case T::Number:
        return "NUM";
    case T::Percentage:
        return "PCT";
    case T::Dimension:
        return "DIM";
    case T::Uri:
        return "URI";
    case T::BadUri:
        return "BAD_URI";
    case T::UnicodeRange:
        return "URANGE";
    case T::Cdo:
        return "CDO";
    case T::Cdc:
        return "CDC";
    case T::Includes:
        return "~=";
    case T::DashMatch:
        return "|=";
    case T::Colon:
        return ":";
    case T::Semicolon:
        return ";";
    case T::LBrace:
        return "{";
    case T::RBrace:
        return "}";
    case T::LParen:
        return "(";
    case T::RParen:
        return ")";
    case T::LBracket:
        return "[";
    case T::RBracket:
        return "]";
    case T::Function:
        return "FUNC";
    case T::S:
        return "S";
    case T::Comment:
        return "COMMENT";
    case T::Delim:
        return "DELIM";
    case T::End:
        return "END";
    }
    return "?";
}

// Every token of text as KIND or KIND(value) or KIND(value|unit), blank separated.
std::string tokens(const std::string &text, css::Status *last = nullptr) {
    css::Parser *p = css::parser_new_from_buf(reinterpret_cast<const unsigned char *>(text.data()),
                                              text.size(), css::Encoding::Utf8, false);
    css::Tokenizer *t = css::parser_get_tknzr(p);
    std::string out;
    css::Token tok;
    css::Status s;
    // The first status other than Ok ends the loop and is what the caller gets through last:
    // EndOfInput after a complete run, EncodingError after invalid bytes.
    while ((s = css::tknzr_next_token(t, &tok)) == css::Status::Ok) {
        if (!out.empty()) out += ' ';
        out += kind(tok.type);
        using T = css::TokenType;
        // Strings and URIs show their value even when it is empty, so "url()" prints as URI(). The
        // other listed types need a non-empty value, and a type not listed, such as BadUri, prints
        // its bare name.
        bool shows_value =
            tok.type == T::String || tok.type == T::Uri ||
            (!tok.value.empty() &&
             (tok.type == T::Ident || tok.type == T::AtKeyword || tok.type == T::BadString ||
              tok.type == T::Hash || tok.type == T::Number || tok.type == T::Percentage ||
              tok.type == T::Dimension || tok.type == T::UnicodeRange || tok.type == T::Function ||
              tok.type == T::Delim));
        if (shows_value) {
            out += '(' + tok.value;
            if (!tok.unit.empty()) out += '|' + tok.unit;
            out += ')';
        }
    }
    if (last) *last = s;
    css::parser_destroy(p);
    return out;
}

struct TokenCase {
    const char *input;
    const char *expected;
};

const TokenCase kTokenCases[] = {
    {"rect", "IDENT(rect)"},
    {"-vendor-x --x -", "IDENT(-vendor-x) S IDENT(--x) S DELIM(-)"},
    {"@media @-x", "AT(media) S AT(-x)"},
    {"@ 1", "DELIM(@) S NUM(1)"},
    {"\"a\\\"b\" 'c'", "STRING(a\"b) S STRING(c)"},
    {"\"line\\\ncontinued\"", "STRING(linecontinued)"},
    {"\"broken\nx", "BAD_STRING(broken) S IDENT(x)"},
    {"\"open at end", "STRING(open at end)"},
    {"#F00 #-a #", "HASH(F00) S HASH(-a) S DELIM(#)"},
    {"12 .5 1.25 1.", "NUM(12) S NUM(.5) S NUM(1.25) S NUM(1) DELIM(.)"},
    {"50% 1e3 12foo 3px", "PCT(50) S DIM(1|e3) S DIM(12|foo) S DIM(3|px)"},
    {"-5px +3", "DELIM(-) DIM(5|px) S DELIM(+) NUM(3)"},
    {"url( \"x\" ) url(a/b.css) URL(c)", "URI(x) S URI(a/b.css) S URI(c)"},
    {"url(  spaced  ) url()", "URI(spaced) S URI()"},
    {"url(a b) x", "BAD_URI S IDENT(x)"},
    {"url(a\"b) x", "BAD_URI S IDENT(x)"},
    {"url(\\)) url(open", "URI()) S URI(open)"},
    {"U+0025-00FF u+4?? u+", "URANGE(U+0025-00FF) S URANGE(u+4?"
                             "?) S IDENT(u) DELIM(+)"},
    {"<!-- --> <!-", "CDO S CDC S DELIM(<) DELIM(!) DELIM(-)"},
    {"~= |= ~ |", "~= S |= S DELIM(~) S DELIM(|)"},
    {":;{}()[]", ": ; { } ( ) [ ]"},
    {"rgb( f(", "FUNC(rgb) S FUNC(f)"},
    {"a/* c */b /* open", "IDENT(a) COMMENT IDENT(b) S COMMENT"},
    {"\\41 B \\000041x \\26 \\! \\", "IDENT(AB) S IDENT(Ax) S IDENT(&!) S DELIM(\\)"},
    {"\\0  \\110000  \\D800", "IDENT(\xEF\xBF\xBD) S IDENT(\xEF\xBF\xBD) S IDENT(\xEF\xBF\xBD)"},
    {"\\41\r\nx", "IDENT(Ax)"},
    {"caf\xC3\xA9 \xE2\x82\xAC", "IDENT(caf\xC3\xA9) S IDENT(\xE2\x82\xAC)"},
    {"\xEF\xBB\xBFrect", "IDENT(rect)"},
    {"* > + , . = ! /", "DELIM(*) S DELIM(>) S DELIM(+) S DELIM(,) S DELIM(.) S DELIM(=) S "
                        "DELIM(!) S DELIM(/)"},
};

TEST(CssTokenizer, TokenTable) {
    for (const TokenCase &c : kTokenCases) {
        css::Status last;
        EXPECT_EQ(tokens(c.input, &last), c.expected) << "input: " << c.input;
        EXPECT_EQ(last, css::Status::EndOfInput) << "input: " << c.input;
    }
}

TEST(CssTokenizer, NulIsReplacementCharacterInsideNames) {
    // The explicit length 3 keeps the NUL and the "b" in the string, as a plain literal would stop
    // at the NUL. In the expected text "b" stands apart because it is a hex digit and would extend
    // the \xBD escape.
    EXPECT_EQ(tokens(std::string("a\0b", 3)), "IDENT(a\xEF\xBF\xBD"
                                              "b)");
}

TEST(CssTokenizer, InvalidUtf8IsAnEncodingError) {
    const char *bad[] = {
        "a\xC0\x80",         // overlong NUL
        "a\xE0\x80\xAF",     // overlong '/'
        "a\xED\xA0\x80",     // surrogate
        "a\xF4\x90\x80\x80", // above U+10FFFF
        "a\xE2\x82",         // truncated
        "a\x80",             // lone continuation byte
    };
    for (const char *text : bad) {
        css::Status last;
        tokens(text, &last);
        EXPECT_EQ(last, css::Status::EncodingError) << text;
    }
}

TEST(CssTokenizer, LinesCountCrLfCrLfAndFfAsOneNewlineEach) {
    std::string text = "a\r\nb\rc\nd\fe";
    css::Parser *p = css::parser_new_from_buf(reinterpret_cast<const unsigned char *>(text.data()),
                                              text.size(), css::Encoding::Utf8, false);
    css::Tokenizer *t = css::parser_get_tknzr(p);
    css::Token tok;
    std::vector<std::pair<std::string, unsigned>> idents;
    while (css::tknzr_next_token(t, &tok) == css::Status::Ok)
        if (tok.type == css::TokenType::Ident) idents.push_back({tok.value, tok.start.line});
    std::vector<std::pair<std::string, unsigned>> want = {
        {"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}};
    EXPECT_EQ(idents, want);
    css::parser_destroy(p);
}

TEST(CssTokenizer, CharactersAndPositions) {
    std::string text = "\xC3\xA9;\nz";
    css::Parser *p = css::parser_new_from_buf(reinterpret_cast<const unsigned char *>(text.data()),
                                              text.size(), css::Encoding::Utf8, false);
    css::Tokenizer *t = css::parser_get_tknzr(p);
    css::InputPos start;
    ASSERT_EQ(css::tknzr_get_cur_pos(t, &start), css::Status::Ok);
    char32_t c = 0;
    // Peeking must not consume: the read that follows has to return the same character, or the
    // second read below would not yield ";".
    ASSERT_EQ(css::tknzr_peek_char(t, &c), css::Status::Ok);
    EXPECT_EQ(c, U'\u00E9');
    ASSERT_EQ(css::tknzr_read_char(t, &c), css::Status::Ok);
    ASSERT_EQ(css::tknzr_read_char(t, &c), css::Status::Ok);
    EXPECT_EQ(c, U';');
    ASSERT_EQ(css::tknzr_read_char(t, &c), css::Status::Ok);
    css::InputPos pos;
    css::tknzr_get_cur_pos(t, &pos);
    EXPECT_EQ(pos.offset, 4u);
    EXPECT_EQ(pos.line, 2u);
    EXPECT_EQ(pos.column, 1u);
    ASSERT_EQ(css::tknzr_read_char(t, &c), css::Status::Ok);
    EXPECT_EQ(css::tknzr_peek_char(t, &c), css::Status::EndOfInput);
    EXPECT_EQ(css::tknzr_read_char(t, &c), css::Status::EndOfInput);
    // Rewinding has to work even after the end of input was reported, so that state may not stick.
    ASSERT_EQ(css::tknzr_set_cur_pos(t, &start), css::Status::Ok);
    ASSERT_EQ(css::tknzr_peek_char(t, &c), css::Status::Ok);
    EXPECT_EQ(c, U'\u00E9');
    // The text has 5 bytes, so offset 6 lies one past its end position and has to be refused.
    css::InputPos beyond{text.size() + 1, 1, 1};
    EXPECT_EQ(css::tknzr_set_cur_pos(t, &beyond), css::Status::BadParam);
    css::parser_destroy(p);
}

} // namespace
