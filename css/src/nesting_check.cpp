#include "brackets.h"
#include "fatal.h"
#include "parser_impl.h"

namespace css {

void check_nesting(const Tokenizer &t, int max) {
    Tokenizer scan = t;
    Token tok;
    Brackets open;
    for (;;) {
        tknzr_scan(scan, tok);
        if (tok.type == TokenType::End) return;
        open.take(tok.type);
        if (static_cast<long>(open.depth()) > max) throw Fatal{Status::LimitExceeded};
    }
}

} // namespace css
