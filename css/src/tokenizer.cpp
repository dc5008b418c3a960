/*
 * Splits UTF-8 style sheet text into tokens, one per call of tknzr_scan. The scan looks a few code
 * points ahead to choose a kind, then a consume function moves the cursor and collects the text
 * with escapes resolved. Movement goes through tknzr_advance, which keeps offset, line and column
 * in step. Bad encoding and oversized input are thrown as Fatal; the noexcept functions at the end
 * turn that into a Status.
 */
#include "ascii.h"
#include "common/utf8.h"
#include "fatal.h"
#include "tokenizer_impl.h"

#include <new>

namespace css {

namespace {

bool is_ws(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool is_newline(char32_t c) {
    return c == '\n' || c == '\r' || c == '\f';
}
bool is_digit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool is_hex(char32_t c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Expects a character that passed is_hex; 'b' gives 98 - 97 + 10 = 11.
int hex_value(char32_t c) {
    if (is_digit(c)) return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    return static_cast<int>(c - 'A' + 10);
}
bool is_nmstart(char32_t c) {
    // kEof is ruled out first so that the open-ended range from 0x80 cannot take it in.
    return c != kEof && (c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80);
}
bool is_nmchar(char32_t c) {
    return is_nmstart(c) || is_digit(c) || c == '-';
}

// Reads ahead without moving: the code point k positions after the cursor.
class Look {
  public:
    explicit Look(const Tokenizer &t) : t_(t) {}
    char32_t at(int k) const {
        // Code points differ in length, so the k-th is found by decoding from the cursor each
        // time. Once the end is met, larger k give kEof too.
        std::size_t off = t_.pos.offset, n = 0;
        char32_t c = kEof;
        for (int i = 0; i <= k; ++i) {
            c = tknzr_cp_at(t_, off, &n);
            if (c == kEof) return kEof;
            off += n;
        }
        return c;
    }

  private:
    const Tokenizer &t_;
};

char32_t peek(const Tokenizer &t, int k = 0) {
    return Look(t).at(k);
}

// A backslash before a newline or at the end of input is not an escape.
bool valid_escape_at(const Tokenizer &t, int k) {
    if (peek(t, k) != '\\') return false;
    char32_t c = peek(t, k + 1);
    return c != kEof && !is_newline(c);
}

bool starts_ident_at(const Tokenizer &t, int k) {
    char32_t c = peek(t, k);
    if (is_nmstart(c) || valid_escape_at(t, k)) return true;
    if (c == '-') {
        char32_t d = peek(t, k + 1);
        // After one hyphen a name needs a letter, a second hyphen or an escape: "-a" and "--"
        // start one, "-5" does not.
        return is_nmstart(d) || d == '-' || valid_escape_at(t, k + 1);
    }
    return false;
}

void append_current(Tokenizer &t, std::string &out) {
    std::size_t n = 0;
    char32_t c = tknzr_cp_at(t, t.pos.offset, &n);
    // A NUL byte decodes as U+FFFD and is written in that form. A U+FFFD really present in the
    // input has a nonzero first byte and is copied as it stands.
    if (c == 0xFFFD && t.buf[t.pos.offset] == 0)
        pel::utf8_append(out, c);
    else
        out.append(reinterpret_cast<const char *>(t.buf + t.pos.offset), n);
    tknzr_advance(t);
}

// At a valid escape: consumes it and appends the character it stands for.
void consume_escape(Tokenizer &t, std::string &out) {
    tknzr_advance(t); // the backslash
    char32_t c = peek(t);
    if (!is_hex(c)) {
        append_current(t, out);
        return;
    }
    char32_t v = 0;
    // Six digits at most, so v stays within 0xFFFFFF and cannot overflow. "\41" gives 4 * 16 + 1 =
    // 65, 'A'; in "\0000411" the last 1 is ordinary text.
    for (int i = 0; i < 6 && is_hex(peek(t)); ++i) {
        v = v * 16 + static_cast<char32_t>(hex_value(peek(t)));
        tknzr_advance(t);
    }
    // One blank after the digits ends the escape and is swallowed, with CR LF counting as one:
    // "\41 b" reads as "Ab".
    char32_t w = peek(t);
    if (w == '\r' && peek(t, 1) == '\n') {
        tknzr_advance(t);
        tknzr_advance(t);
    } else if (is_ws(w)) {
        tknzr_advance(t);
    }
    // Zero, surrogates and values beyond Unicode have no character to encode.
    if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) v = 0xFFFD;
    pel::utf8_append(out, v);
}

// May append nothing, so callers that need a name check its start beforehand.
void consume_name(Tokenizer &t, std::string &out) {
    for (;;) {
        char32_t c = peek(t);
        if (is_nmchar(c))
            append_current(t, out);
        else if (valid_escape_at(t, 0))
            consume_escape(t, out);
        else
            return;
    }
}

void consume_newline(Tokenizer &t) {
    if (peek(t) == '\r' && peek(t, 1) == '\n') tknzr_advance(t);
    tknzr_advance(t);
}

// After the opening quote. End of input closes the string.
void consume_string(Tokenizer &t, char32_t quote, Token &tok) {
    tok.type = TokenType::String;
    tok.quote = static_cast<char>(quote);
    for (;;) {
        char32_t c = peek(t);
        if (c == kEof) return;
        if (c == quote) {
            tknzr_advance(t);
            return;
        }
        if (is_newline(c)) {
            // The newline stays unread and begins the next token.
            tok.type = TokenType::BadString;
            return;
        }
        if (c == '\\') {
            char32_t d = peek(t, 1);
            if (d == kEof) {
                // A backslash as the last character is dropped, and the next round closes the
                // string.
                tknzr_advance(t);
            } else if (is_newline(d)) {
                // An escaped newline joins two lines and adds nothing to the value.
                tknzr_advance(t);
                consume_newline(t);
            } else {
                consume_escape(t, tok.value);
            }
            continue;
        }
        append_current(t, tok.value);
    }
}

void consume_bad_uri_rest(Tokenizer &t, Token &tok) {
    tok.type = TokenType::BadUri;
    tok.value.clear();
    for (;;) {
        char32_t c = peek(t);
        if (c == kEof) return;
        if (c == ')') {
            tknzr_advance(t);
            return;
        }
        // Escapes are consumed as a unit so that the ')' in "\)" does not end the skip.
        if (valid_escape_at(t, 0)) {
            std::string ignored;
            consume_escape(t, ignored);
        } else {
            tknzr_advance(t);
        }
    }
}

void skip_ws(Tokenizer &t) {
    while (is_ws(peek(t)))
        tknzr_advance(t);
}

// After "url(".
void consume_uri(Tokenizer &t, Token &tok) {
    tok.type = TokenType::Uri;
    skip_ws(t);
    char32_t c = peek(t);
    if (c == '"' || c == '\'') {
        tknzr_advance(t);
        // A separate token keeps the string's type and quote out of tok, which stays a Uri.
        Token s;
        consume_string(t, c, s);
        if (s.type == TokenType::BadString) {
            consume_bad_uri_rest(t, tok);
            return;
        }
        tok.value = std::move(s.value);
        skip_ws(t);
        c = peek(t);
        if (c == ')')
            tknzr_advance(t);
        else if (c != kEof)
            consume_bad_uri_rest(t, tok);
        return;
    }
    for (;;) {
        c = peek(t);
        if (c == kEof) return;
        if (c == ')') {
            tknzr_advance(t);
            return;
        }
        if (is_ws(c)) {
            // Blanks may stand only before the ')': "url(a )" gives "a", while "url(a b)" is a
            // BadUri.
            skip_ws(t);
            c = peek(t);
            if (c == ')')
                tknzr_advance(t);
            else if (c != kEof)
                consume_bad_uri_rest(t, tok);
            return;
        }
        // Blanks were handled above, so the test below 0x20 meets just the other control
        // characters.
        if (c == '"' || c == '\'' || c == '(' || c < 0x20 || c == 0x7F) {
            consume_bad_uri_rest(t, tok);
            return;
        }
        if (c == '\\') {
            if (!valid_escape_at(t, 0)) {
                consume_bad_uri_rest(t, tok);
                return;
            }
            consume_escape(t, tok.value);
            continue;
        }
        append_current(t, tok.value);
    }
}

void consume_number(Tokenizer &t, Token &tok) {
    while (is_digit(peek(t)))
        append_current(t, tok.value);
    // The point is taken only with a digit after it, so "1." is the number 1 followed by a Delim.
    // A leading sign is not part of the number either; it comes as a Delim before it.
    if (peek(t) == '.' && is_digit(peek(t, 1))) {
        append_current(t, tok.value);
        while (is_digit(peek(t)))
            append_current(t, tok.value);
    }
    if (peek(t) == '%') {
        tknzr_advance(t);
        tok.type = TokenType::Percentage;
    } else if (starts_ident_at(t, 0)) {
        // There is no exponent form: "1e3" becomes the value "1" with the unit "e3".
        tok.type = TokenType::Dimension;
        consume_name(t, tok.unit);
    } else {
        tok.type = TokenType::Number;
    }
}

void consume_unicode_range(Tokenizer &t, Token &tok) {
    tok.type = TokenType::UnicodeRange;
    append_current(t, tok.value); // u
    append_current(t, tok.value); // +
    for (int i = 0; i < 6 && (is_hex(peek(t)) || peek(t) == '?'); ++i)
        append_current(t, tok.value);
    // The hyphen belongs to the range only if a hex digit follows, as in "U+0025-00FF".
    if (peek(t) == '-' && is_hex(peek(t, 1))) {
        append_current(t, tok.value);
        for (int i = 0; i < 6 && is_hex(peek(t)); ++i)
            append_current(t, tok.value);
    }
}

void consume_ident_like(Tokenizer &t, Token &tok) {
    consume_name(t, tok.value);
    if (peek(t) != '(') {
        tok.type = TokenType::Ident;
        return;
    }
    tknzr_advance(t);
    // The name is compared after its escapes are resolved and without regard to case, so "URL("
    // and "\75 rl(" both start a url. For other functions the '(' is consumed but left out of the
    // value.
    if (ascii_ieq(tok.value, "url")) {
        tok.value.clear();
        consume_uri(t, tok);
    } else {
        tok.type = TokenType::Function;
    }
}

TokenType punctuation(char32_t c) {
    switch (c) {
    case ':':
        return TokenType::Colon;
    case ';':
        return TokenType::Semicolon;
    case '{':
        return TokenType::LBrace;
    case '}':
        return TokenType::RBrace;
    case '(':
        return TokenType::LParen;
    case ')':
        return TokenType::RParen;
    case '[':
        return TokenType::LBracket;
    case ']':
        return TokenType::RBracket;
    default:
        // End serves as the answer for characters that are not punctuation; tknzr_scan tests for
        // it.
        return TokenType::End;
    }
}

} // namespace

void tknzr_check_size(const Tokenizer &t) {
    if (t.len > t.max_input) throw Fatal{Status::LimitExceeded};
}

char32_t tknzr_cp_at_slow(const Tokenizer &t, std::size_t off, std::size_t *n) {
    char32_t c;
    *n = pel::utf8_decode(t.buf + off, t.len - off, &c);
    // A length of 0 marks bytes that do not decode, and reading cannot go on past them.
    if (*n == 0) throw Fatal{Status::EncodingError};
    // NUL stands for U+FFFD in CSS.
    return c == 0 ? 0xFFFD : c;
}

void tknzr_advance(Tokenizer &t) {
    std::size_t n = 0;
    char32_t c = tknzr_cp_at(t, t.pos.offset, &n);
    if (c == kEof) return;
    // CR LF counts as one line break: the CR moves to the next line, and the LF after it changes
    // the offset alone. Columns count code points, not bytes.
    bool after_cr = t.pos.offset > 0 && t.buf[t.pos.offset - 1] == '\r';
    t.pos.offset += n;
    if (c == '\r' || c == '\f' || (c == '\n' && !after_cr)) {
        ++t.pos.line;
        t.pos.column = 1;
    } else if (c != '\n') {
        ++t.pos.column;
    }
}

void tknzr_scan(Tokenizer &t, Token &tok) {
    // The caller may pass the same token again, so what the last scan left is cleared first.
    tok.value.clear();
    tok.unit.clear();
    tok.quote = 0;
    tok.start = t.pos;
    char32_t c = peek(t);
    if (c == kEof) {
        tok.type = TokenType::End;
    } else if (is_ws(c)) {
        tok.type = TokenType::S;
        while (is_ws(peek(t)))
            append_current(t, tok.value);
    } else if (c == '/' && peek(t, 1) == '*') {
        tok.type = TokenType::Comment;
        append_current(t, tok.value);
        append_current(t, tok.value);
        for (;;) {
            char32_t d = peek(t);
            if (d == kEof) break;
            if (d == '*' && peek(t, 1) == '/') {
                append_current(t, tok.value);
                append_current(t, tok.value);
                break;
            }
            append_current(t, tok.value);
        }
    } else if (c == '"' || c == '\'') {
        tknzr_advance(t);
        consume_string(t, c, tok);
    } else if (c == '#' && (is_nmchar(peek(t, 1)) || valid_escape_at(t, 1))) {
        tknzr_advance(t);
        tok.type = TokenType::Hash;
        consume_name(t, tok.value);
    } else if (c == '@' && starts_ident_at(t, 1)) {
        tknzr_advance(t);
        tok.type = TokenType::AtKeyword;
        consume_name(t, tok.value);
    } else if (is_digit(c) || (c == '.' && is_digit(peek(t, 1)))) {
        consume_number(t, tok);
    } else if (c == '<' && peek(t, 1) == '!' && peek(t, 2) == '-' && peek(t, 3) == '-') {
        tok.type = TokenType::Cdo;
        for (int i = 0; i < 4; ++i)
            tknzr_advance(t);
    } else if (c == '-' && peek(t, 1) == '-' && peek(t, 2) == '>') {
        // Tested ahead of names, because "--" would otherwise start an identifier.
        tok.type = TokenType::Cdc;
        for (int i = 0; i < 3; ++i)
            tknzr_advance(t);
    } else if ((c == 'u' || c == 'U') && peek(t, 1) == '+' &&
               (is_hex(peek(t, 2)) || peek(t, 2) == '?')) {
        // Also tested ahead of names, since 'u' could start one.
        consume_unicode_range(t, tok);
    } else if (starts_ident_at(t, 0)) {
        consume_ident_like(t, tok);
    } else if (c == '~' && peek(t, 1) == '=') {
        tok.type = TokenType::Includes;
        tknzr_advance(t);
        tknzr_advance(t);
    } else if (c == '|' && peek(t, 1) == '=') {
        tok.type = TokenType::DashMatch;
        tknzr_advance(t);
        tknzr_advance(t);
    } else if (punctuation(c) != TokenType::End) {
        tok.type = punctuation(c);
        append_current(t, tok.value);
    } else {
        tok.type = TokenType::Delim;
        append_current(t, tok.value);
    }
    tok.end = t.pos;
}

Status tknzr_next_token(Tokenizer *t, Token *tok) noexcept {
    if (!t || !tok) return Status::BadParam;
    // A failed scan may stop partway through a token; restoring the position makes the call leave
    // the cursor where it was.
    InputPos saved = t->pos;
    try {
        tknzr_check_size(*t);
        tknzr_scan(*t, *tok);
        return tok->type == TokenType::End ? Status::EndOfInput : Status::Ok;
    } catch (const Fatal &f) {
        t->pos = saved;
        return f.status;
    } catch (const std::bad_alloc &) {
        t->pos = saved;
        return Status::NoMemory;
    }
}

Status tknzr_get_cur_pos(Tokenizer *t, InputPos *pos) noexcept {
    if (!t || !pos) return Status::BadParam;
    *pos = t->pos;
    return Status::Ok;
}

Status tknzr_set_cur_pos(Tokenizer *t, const InputPos *pos) noexcept {
    // The offset may equal the length, which places the cursor at the end of input.
    if (!t || !pos || pos->offset < t->begin || pos->offset > t->len) return Status::BadParam;
    t->pos = *pos;
    return Status::Ok;
}

Status tknzr_peek_char(Tokenizer *t, char32_t *c) noexcept {
    if (!t || !c) return Status::BadParam;
    try {
        tknzr_check_size(*t);
        std::size_t n = 0;
        char32_t v = tknzr_cp_at(*t, t->pos.offset, &n);
        if (v == kEof) return Status::EndOfInput;
        *c = v;
        return Status::Ok;
    } catch (const Fatal &f) {
        return f.status;
    }
}

Status tknzr_read_char(Tokenizer *t, char32_t *c) noexcept {
    // The peek does the null and size checks and fills in c, so the cursor moves only when there
    // was a character to read.
    Status s = tknzr_peek_char(t, c);
    if (s == Status::Ok) {
        try {
            tknzr_advance(*t);
        } catch (const Fatal &f) {
            return f.status;
        }
    }
    return s;
}

} // namespace css
