#pragma once

// Token-level access to a parser's input, for tools and tests that look below the grammar.

#include "css/css.h"

#include <string>

namespace css {

enum class TokenType {
    Ident,
    AtKeyword,
    String,
    BadString,
    Hash,
    Number,
    Percentage,
    Dimension,
    Uri,
    BadUri,
    UnicodeRange,
    Cdo,
    Cdc,
    Includes,
    DashMatch,
    Colon,
    Semicolon,
    LBrace,
    RBrace,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Function,
    S,
    Comment,
    Delim,
    End,
};

// value: the unescaped name (Ident, AtKeyword without '@', Hash without '#', Function without
// '('), the unescaped text (String, Uri), the digits as written (Number, Percentage,
// Dimension), the text as written (UnicodeRange, S, Comment), or the character (Delim).
struct Token {
    TokenType type = TokenType::End;
    std::string value;
    std::string unit; // Dimension only, unescaped
    char quote = 0;   // String only
    InputPos start{};
    InputPos end{};
};

// Reads the next token, comments included; EndOfInput (type End) at the end.
Status tknzr_next_token(Tokenizer *, Token *) noexcept;

} // namespace css
