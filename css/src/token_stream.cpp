/*
 * Gives the parser look-ahead over the tokenizer, with comments dropped. One token is cached under
 * the offset it was read from, so moving the tokenizer elsewhere makes the cache miss and the
 * token is scanned again.
 */
#include "parser_impl.h"

namespace css {

bool token_is_delim(const Token &t, char c) {
    return t.type == TokenType::Delim && t.value.size() == 1 && t.value[0] == c;
}

const Token &TokenStream::peek() {
    if (valid_ && cached_at_ == t_.pos.offset) return cached_;
    InputPos saved = t_.pos;
    do {
        tknzr_scan(t_, cached_);
    } while (cached_.type == TokenType::Comment);
    after_ = t_.pos;
    t_.pos = saved;
    cached_at_ = saved.offset;
    valid_ = true;
    return cached_;
}

Token TokenStream::next() {
    peek();
    t_.pos = after_;
    valid_ = false;
    return std::move(cached_);
}

Token TokenStream::peek_second() {
    InputPos saved = t_.pos;
    next();
    Token second = peek();
    t_.pos = saved;
    // The cache now holds the second token under its own offset, so the next peek rescans the
    // first.
    return second;
}

void TokenStream::skip_s() {
    while (peek().type == TokenType::S)
        next();
}

} // namespace css
