#pragma once

#include "css/css.h"
#include "css/token.h"
#include "term_impl.h"
#include "tokenizer_impl.h"

#include <memory>
#include <string>

namespace css {

struct Parser {
    Tokenizer tk;
    DocHandler *handler = nullptr;
    ParserLimits limits;
};

// The grammar's view of the input: tokens with comments dropped, one token of look-ahead.
// Anyone may move the tokenizer in between (the look-ahead is keyed by position).
class TokenStream {
  public:
    explicit TokenStream(Tokenizer &t) : t_(t) {}
    const Token &peek();
    Token next();
    // The token after the next one, without consuming either.
    Token peek_second();
    void skip_s();
    Tokenizer &tokenizer() { return t_; }

  private:
    Tokenizer &t_;
    Token cached_;
    std::size_t cached_at_ = 0;
    InputPos after_{};
    bool valid_ = false;
};

bool token_is_delim(const Token &t, char c);

// Reads one declaration at the current position (leading blanks skipped). Ok, or ParseError
// with the offending token not consumed; depth is the nesting already open around it.
// Throws Fatal and std::bad_alloc.
Status read_declaration(TokenStream &ts, const ParserLimits &limits, int depth, std::string &name,
                        std::unique_ptr<Term> &value, bool &important);

// Fails with Fatal(LimitExceeded) when brackets, blocks and functions nest deeper than max
// anywhere from the tokenizer's position on; the position is left unchanged.
void check_nesting(const Tokenizer &t, int max);

// Parses a whole sheet, firing the handler's events. Throws Fatal and std::bad_alloc.
void parse_sheet(Parser &p);

} // namespace css
