/*
 * The public entry points of the parser: they set up the input, run the grammar and turn
 * exceptions into status codes, since none may leave a noexcept function. The parser owns its
 * handler, and its buffer too when told to take it. The tokenizer inside the parser holds the
 * reading position, so successive calls continue where the last one stopped.
 */
#include "fatal.h"
#include "parser_impl.h"
#include "string_impl.h"

#include <cstdlib>
#include <new>

namespace css {

Parser *parser_new_from_buf(const unsigned char *buf, std::size_t len, Encoding,
                            bool take_buffer) noexcept {
    // A null buffer is accepted only as empty input. When null is returned, the buffer remains the
    // caller's.
    if (!buf && len) return nullptr;
    Parser *p = new (std::nothrow) Parser;
    if (!p) return nullptr;
    Tokenizer &t = p->tk;
    t.buf = buf;
    t.len = buf ? len : 0;
    t.owns_buffer = take_buffer && buf;
    if (t.len >= 3 && buf[0] == 0xEF && buf[1] == 0xBB && buf[2] == 0xBF) t.begin = 3;
    t.pos = InputPos{t.begin, 1, 1};
    t.max_input = p->limits.max_input;
    return p;
}

void parser_set_limits(Parser *p, const ParserLimits &limits) noexcept {
    if (!p) return;
    p->limits = limits;
    // The tokenizer has its own copy of the input limit, which must follow the parser's.
    p->tk.max_input = limits.max_input;
}

Status parser_set_sac_handler(Parser *p, DocHandler *h) noexcept {
    if (!p || !h) return Status::BadParam;
    // Setting the same handler again must not destroy it.
    if (p->handler != h) doc_handler_destroy(p->handler);
    p->handler = h;
    return Status::Ok;
}

Status parser_parse(Parser *p) noexcept {
    if (!p) return Status::BadParam;
    try {
        parse_sheet(*p);
        return Status::Ok;
    } catch (const Fatal &f) {
        return f.status;
    } catch (const std::bad_alloc &) {
        return Status::NoMemory;
    }
}

Status parser_try_to_skip_spaces_and_comments(Parser *p) noexcept {
    if (!p) return Status::BadParam;
    InputPos saved = p->tk.pos;
    try {
        tknzr_check_size(p->tk);
        Token tok;
        for (;;) {
            InputPos before = p->tk.pos;
            tknzr_scan(p->tk, tok);
            if (tok.type != TokenType::S && tok.type != TokenType::Comment) {
                // The token that ended the run has been scanned already; going back leaves it for
                // the next reader.
                p->tk.pos = before;
                return Status::Ok;
            }
        }
    } catch (const Fatal &f) {
        // After a failure the position is as it was before the call, even if some blanks had been
        // passed.
        p->tk.pos = saved;
        return f.status;
    } catch (const std::bad_alloc &) {
        p->tk.pos = saved;
        return Status::NoMemory;
    }
}

Status parser_parse_declaration(Parser *p, String **name, Term **value, bool *important) noexcept {
    if (!p || !name || !value || !important) return Status::BadParam;
    *name = nullptr;
    *value = nullptr;
    try {
        tknzr_check_size(p->tk);
        TokenStream ts(p->tk);
        std::string n;
        std::unique_ptr<Term> v;
        bool imp = false;
        Status s = read_declaration(ts, p->limits, 0, n, v, imp);
        if (s != Status::Ok) return s;
        // This allocation can throw, so it comes before either release: until then n and v are
        // still freed automatically.
        auto str = std::make_unique<String>(String{std::move(n)});
        *name = str.release();
        *value = v.release();
        *important = imp;
        return Status::Ok;
    } catch (const Fatal &f) {
        return f.status;
    } catch (const std::bad_alloc &) {
        return Status::NoMemory;
    }
}

Tokenizer *parser_get_tknzr(Parser *p) noexcept {
    return p ? &p->tk : nullptr;
}

void parser_destroy(Parser *p) noexcept {
    if (!p) return;
    doc_handler_destroy(p->handler);
    // A buffer handed over must come from malloc or a relative, since it is released with free.
    if (p->tk.owns_buffer) std::free(const_cast<unsigned char *>(p->tk.buf));
    delete p;
}

} // namespace css
