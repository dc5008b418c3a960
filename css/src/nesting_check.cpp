#include "brackets.h"
#include "fatal.h"
#include "parser_impl.h"

namespace css {

namespace {

void take(Brackets &open, TokenType type, int max) {
    open.take(type);
    if (static_cast<long>(open.depth()) > max) throw Fatal{Status::LimitExceeded};
}

bool ieq(unsigned char c, char lower) {
    return (c | 0x20) == lower;
}

// The check on the bytes themselves, for text whose every bracket character is a bracket token
// of its own (a '(' after a name opens a function, which waits for the same closer): plain
// ASCII without quotes, escapes, comments or url(. False as soon as a byte breaks that rule;
// what came before it is tokenized the same either way, so a throw here is the tokenizer's.
bool check_plain(const Tokenizer &t, int max) {
    Brackets open;
    const unsigned char *b = t.buf;
    std::size_t start = t.pos.offset;
    for (std::size_t i = start; i < t.len; ++i) {
        switch (b[i]) {
        case 0:
        case '"':
        case '\'':
        case '\\':
            return false;
        case '/':
            if (i + 1 < t.len && b[i + 1] == '*') return false;
            break;
        case '(':
            if (i >= start + 3 && ieq(b[i - 3], 'u') && ieq(b[i - 2], 'r') && ieq(b[i - 1], 'l'))
                return false;
            take(open, TokenType::LParen, max);
            break;
        case '{':
            take(open, TokenType::LBrace, max);
            break;
        case '[':
            take(open, TokenType::LBracket, max);
            break;
        case ')':
            open.take(TokenType::RParen);
            break;
        case '}':
            open.take(TokenType::RBrace);
            break;
        case ']':
            open.take(TokenType::RBracket);
            break;
        default:
            if (b[i] >= 0x80) return false;
            break;
        }
    }
    return true;
}

} // namespace

void check_nesting(const Tokenizer &t, int max) {
    // Most sheets are plain: a pass over their bytes stands for a second tokenization.
    if (check_plain(t, max)) return;
    Tokenizer scan = t;
    Token tok;
    Brackets open;
    for (;;) {
        tknzr_scan(scan, tok);
        if (tok.type == TokenType::End) return;
        take(open, tok.type, max);
    }
}

} // namespace css
