/*
 * Reads one declaration from the token stream by recursive descent. read_declaration takes the
 * name, the colon and an optional "!important", and leaves the value to read_expr, which collects
 * terms and the operators between them. read_expr calls read_term for each term, and read_term
 * calls read_expr again for the arguments of a function, with the depth raised by one. A result of
 * None means that no term starts here, which the caller may accept, while Fail ends the whole
 * declaration.
 */
#include "ascii.h"
#include "fatal.h"
#include "parser_impl.h"

namespace css {

namespace {

bool is_numeric(TokenType t) {
    return t == TokenType::Number || t == TokenType::Percentage || t == TokenType::Dimension;
}

enum class TermResult { Ok, None, Fail };

TermResult read_expr(TokenStream &ts, const ParserLimits &limits, int depth,
                     std::vector<TermItem> &out);

TermResult read_term(TokenStream &ts, const ParserLimits &limits, int depth, TermItem &item) {
    const Token &first = ts.peek();
    if (token_is_delim(first, '+') || token_is_delim(first, '-')) {
        // A sign belongs to a term only when a number follows directly. In "- 5" the second token
        // is a blank, so the result is None and the sign is left unread.
        if (!is_numeric(ts.peek_second().type)) return TermResult::None;
        item.sign = ts.next().value[0];
    }
    const Token &t = ts.peek();
    switch (t.type) {
    case TokenType::Number:
        item.kind = TermKind::Number;
        break;
    case TokenType::Percentage:
        item.kind = TermKind::Percentage;
        break;
    case TokenType::Dimension:
        item.kind = TermKind::Dimension;
        break;
    case TokenType::String:
        item.kind = TermKind::String;
        break;
    case TokenType::Ident:
        item.kind = TermKind::Ident;
        break;
    case TokenType::Uri:
        item.kind = TermKind::Uri;
        break;
    case TokenType::Hash:
        item.kind = TermKind::Hash;
        break;
    case TokenType::UnicodeRange:
        item.kind = TermKind::UnicodeRange;
        break;
    case TokenType::Function:
        item.kind = TermKind::Function;
        break;
    case TokenType::BadString:
    case TokenType::BadUri:
        return TermResult::Fail;
    default:
        return TermResult::None;
    }
    // Taken by value so that its strings can be moved into the item.
    Token tok = ts.next();
    item.text = std::move(tok.value);
    item.unit = std::move(tok.unit);
    item.quote = tok.quote;
    if (item.kind != TermKind::Function) return TermResult::Ok;
    // Checked before recursing, which bounds the stack. With max_nesting 1 and a starting depth of
    // 0, f(1) passes, but in f(g(1)) the inner function gives 2 > 1 and throws.
    if (depth + 1 > limits.max_nesting) throw Fatal{Status::LimitExceeded};
    // None is accepted here, so a function may have no arguments.
    if (read_expr(ts, limits, depth + 1, item.args) == TermResult::Fail) return TermResult::Fail;
    ts.skip_s();
    TokenType end = ts.peek().type;
    if (end == TokenType::End) return TermResult::Ok; // end of input closes the function
    if (end != TokenType::RParen) return TermResult::Fail;
    ts.next();
    return TermResult::Ok;
}

// Ok with at least one term, None when empty, Fail on a broken term or a dangling operator.
TermResult read_expr(TokenStream &ts, const ParserLimits &limits, int depth,
                     std::vector<TermItem> &out) {
    TermOp op = TermOp::None;
    bool pending_op = false;
    for (;;) {
        ts.skip_s();
        TermItem item;
        TermResult r = read_term(ts, limits, depth, item);
        if (r == TermResult::Fail) return r;
        if (r == TermResult::None) {
            // An operator has been consumed, so a term must follow: "a," fails while "a" is
            // complete.
            if (pending_op) return TermResult::Fail;
            return out.empty() ? TermResult::None : TermResult::Ok;
        }
        item.op = op;
        out.push_back(std::move(item));
        ts.skip_s();
        const Token &t = ts.peek();
        pending_op = token_is_delim(t, ',') || token_is_delim(t, '/');
        // The operator is stored on the term after it: "a, b c" yields a with None, b with Comma
        // and c with None.
        op = !pending_op ? TermOp::None : t.value[0] == ',' ? TermOp::Comma : TermOp::Slash;
        if (pending_op) ts.next();
    }
}

} // namespace

Status read_declaration(TokenStream &ts, const ParserLimits &limits, int depth, std::string &name,
                        std::unique_ptr<Term> &value, bool &important) {
    ts.skip_s();
    if (ts.peek().type != TokenType::Ident) return Status::ParseError;
    std::string prop = ts.next().value;
    ts.skip_s();
    if (ts.peek().type != TokenType::Colon) return Status::ParseError;
    ts.next();
    auto term = std::make_unique<Term>();
    // None is an error here too, because a declaration needs at least one term.
    if (read_expr(ts, limits, depth, term->items) != TermResult::Ok) return Status::ParseError;
    bool imp = false;
    ts.skip_s();
    if (token_is_delim(ts.peek(), '!')) {
        ts.next();
        ts.skip_s();
        const Token &t = ts.peek();
        // Blanks are skipped after the "!" and case is ignored, so "! IMPORTANT" counts as well.
        if (t.type != TokenType::Ident || !ascii_ieq(t.value, "important"))
            return Status::ParseError;
        ts.next();
        ts.skip_s();
        imp = true;
    }
    // The outputs are written only once everything has been read, so a failure leaves the caller's
    // values alone.
    name = std::move(prop);
    value = std::move(term);
    important = imp;
    return Status::Ok;
}

} // namespace css
