#pragma once

#include "css/token.h"

#include <vector>

namespace css {

// The closer an opener waits for ('{', '(', '[' and functions), or End for other tokens.
TokenType closer_of(TokenType t);
bool is_closer(TokenType t);

// Open brackets while tokens are consumed: a closer ends everything opened inside its own
// construct; a stray closer is ignored. The parser's recovery and the nesting check agree
// through this one rule.
class Brackets {
  public:
    void take(TokenType t);
    bool outside() const { return open_.empty(); }
    std::size_t depth() const { return open_.size(); }

  private:
    std::vector<TokenType> open_;
};

} // namespace css
