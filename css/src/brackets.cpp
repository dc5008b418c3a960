/*
 * Keeps a stack of the closers that open brackets wait for, so that a closer is matched from the
 * innermost opener outwards.
 */
#include "brackets.h"

namespace css {

TokenType closer_of(TokenType t) {
    switch (t) {
    case TokenType::LBrace:
        return TokenType::RBrace;
    case TokenType::LParen:
    case TokenType::Function:
        return TokenType::RParen;
    case TokenType::LBracket:
        return TokenType::RBracket;
    default:
        return TokenType::End;
    }
}

bool is_closer(TokenType t) {
    return t == TokenType::RBrace || t == TokenType::RParen || t == TokenType::RBracket;
}

void Brackets::take(TokenType t) {
    TokenType c = closer_of(t);
    if (c != TokenType::End) {
        open_.push_back(c);
        return;
    }
    if (!is_closer(t)) return;
    for (std::size_t i = open_.size(); i-- > 0;) {
        if (open_[i] == t) {
            // Cutting at i drops the match and everything above it: with "( [" open, ")" matches
            // at index 0 and empties the stack.
            open_.resize(i);
            return;
        }
    }
}

} // namespace css
