/*
 * Cuts UTF-8 source into tokens, one per next() call. Each call first skips spaces and comments,
 * noting whether a line ended, then picks a reader by the first character. peek() looks without
 * moving, while get() advances the offset, line and column together, so positions in error
 * messages stay right. Words such as if or var come out as plain Ident tokens. The first malformed
 * token throws through fail(); at the end of the source next() keeps returning End.
 */
#include "lexer.h"

#include "common/utf8.h"
#include "error.h"

#include <charconv>
#include <cstring>

namespace actionscript::detail {

namespace {

bool is_line_end(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

bool is_space(char32_t c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == 0xA0 || c == 0xFEFF;
}

// A character from 0x80 up that is no space or line end may form a name, including a stray byte
// that peek() reads as Latin-1.
bool is_name_start(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' ||
           (c >= 0x80 && !is_line_end(c) && !is_space(c));
}

bool is_digit(char32_t c) {
    return c >= '0' && c <= '9';
}

// Returns -1 for a non-digit, also for the 0 that peek() gives at the end, so digit loops stop
// there.
int hex_value(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Control characters are shown by number, so a zero byte reads as U+0000; the rest appear in
// quotes.
std::string describe(char32_t c) {
    std::string s;
    if (c < 0x20 || c == 0x7F) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
        return buf;
    }
    append_utf8(s, c);
    return "'" + s + "'";
}

} // namespace

// The lead byte tells the length and each later byte carries 6 bits: U+20AC becomes E2 82 AC.
void append_utf8(std::string &out, char32_t cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD; // a lone surrogate has no UTF-8 form
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

Lexer::Lexer(std::string_view source) : src_(source) {
    // The byte order mark is stepped over without get(), so the first character stays at column 1.
    if (src_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

// At the end it returns 0 with length 0. A zero byte in the source also returns 0, but with length
// 1, so loops that must tell them apart test pos_ as well.
char32_t Lexer::peek(std::size_t at, std::size_t *length) const {
    if (length) *length = 0;
    if (at >= src_.size()) return 0;
    const auto b = static_cast<unsigned char>(src_[at]);
    if (length) *length = 1;
    if (b < 0x80) return b;
    char32_t cp;
    const std::size_t n = pel::utf8_decode(
        reinterpret_cast<const unsigned char *>(src_.data()) + at, src_.size() - at, &cp);
    // A byte that is no UTF-8 stands for itself.
    if (n == 0) return b;
    if (length) *length = n;
    return cp;
}

char32_t Lexer::get() {
    std::size_t n;
    char32_t c = peek(pos_, &n);
    pos_ += n;
    // A CR LF pair counts as one line end and is returned as the CR.
    if (c == '\r' && peek(pos_) == '\n') ++pos_;
    if (is_line_end(c)) {
        ++line_;
        column_ = 1;
    } else {
        ++column_;
    }
    return c;
}

// The result feeds newline_before, which lets the parser end a statement without a semicolon; a
// line end inside a block comment counts as well.
bool Lexer::skip_space_and_comments() {
    bool newline = false;
    while (pos_ < src_.size()) {
        char32_t c = peek(pos_);
        if (is_space(c)) {
            get();
        } else if (is_line_end(c)) {
            get();
            newline = true;
        } else if (c == '/' && peek(pos_ + 1) == '/') {
            // The line end itself is left for the next round, which records it.
            while (pos_ < src_.size() && !is_line_end(peek(pos_)))
                get();
        } else if (c == '/' && peek(pos_ + 1) == '*') {
            const int line = line_, column = column_;
            get();
            get();
            for (;;) {
                if (pos_ >= src_.size()) fail(line, column, "unterminated comment");
                char32_t d = get();
                if (is_line_end(d)) newline = true;
                if (d == '*' && peek(pos_) == '/') {
                    get();
                    break;
                }
            }
        } else {
            break;
        }
    }
    return newline;
}

Token Lexer::next() {
    Token t;
    t.newline_before = skip_space_and_comments();
    t.line = line_;
    t.column = column_;
    if (pos_ >= src_.size()) return t;
    char32_t c = peek(pos_);
    // Tested before punctuation so that .5 is a number and not a dot.
    if (is_digit(c) || (c == '.' && is_digit(peek(pos_ + 1)))) {
        read_number(t);
    } else if (c == '"' || c == '\'') {
        get();
        read_string(t, c);
    } else if (is_name_start(c)) {
        read_name(t);
    } else if (c == '\\') {
        fail(t.line, t.column, "unexpected character '\\'");
    } else {
        read_punct(t);
    }
    return t;
}

void Lexer::read_number(Token &t) {
    t.kind = Tok::Number;
    const std::size_t start = pos_;
    if (peek(pos_) == '0' && (peek(pos_ + 1) == 'x' || peek(pos_ + 1) == 'X')) {
        get();
        get();
        if (hex_value(peek(pos_)) < 0)
            fail(t.line, t.column, "expected hexadecimal digits after '0x'");
        // Summed as a double, so long literals cannot overflow an integer: 0x1F gives 1 * 16 + 15
        // = 31.
        double v = 0;
        while (hex_value(peek(pos_)) >= 0)
            v = v * 16 + hex_value(get());
        t.number = v;
    } else {
        if (peek(pos_) == '0' && is_digit(peek(pos_ + 1)))
            fail(t.line, t.column, "octal literals are not supported");
        while (is_digit(peek(pos_)))
            get();
        if (peek(pos_) == '.') {
            get();
            while (is_digit(peek(pos_)))
                get();
        }
        if (peek(pos_) == 'e' || peek(pos_) == 'E') {
            // Looks past an optional sign before consuming the e, so the error for 1e+ points at
            // the e.
            std::size_t at = pos_ + 1;
            if (peek(at) == '+' || peek(at) == '-') ++at;
            if (!is_digit(peek(at))) fail(line_, column_, "expected digits in the exponent");
            get();
            if (peek(pos_) == '+' || peek(pos_) == '-') get();
            while (is_digit(peek(pos_)))
                get();
        }
        const char *first = src_.data() + start, *last = src_.data() + pos_;
        auto r = std::from_chars(first, last, t.number);
        // from_chars leaves the number unset on a range error; by the sign after the e, 1e400
        // becomes infinity and 1e-400 becomes 0.
        if (r.ec == std::errc::result_out_of_range) {
            // Past the double range: infinity, or 0 for a large negative exponent.
            const std::string_view text(first, static_cast<std::size_t>(last - first));
            const std::size_t e = text.find_first_of("eE");
            const bool tiny =
                e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
            t.number = tiny ? 0.0 : __builtin_huge_val();
        }
    }
    // 3px is one mistake here, not a number followed by a name.
    char32_t after = peek(pos_);
    if (is_name_start(after) || is_digit(after))
        fail(line_, column_, "unexpected " + describe(after) + " after a number");
}

void Lexer::read_string(Token &t, char32_t quote) {
    t.kind = Tok::String;
    for (;;) {
        // Tested on each round, the closing quote's included, so no accepted string passes the
        // limit.
        if (t.text.size() > kMaxStringBytes)
            fail(t.line, t.column, "string longer than 65000 bytes");
        if (pos_ >= src_.size() || is_line_end(peek(pos_)))
            fail(t.line, t.column, "unterminated string");
        // Position of the backslash, for errors about its digits.
        const int line = line_, column = column_;
        char32_t c = get();
        if (c == quote) return;
        if (c != '\\') {
            append_utf8(t.text, c);
            continue;
        }
        if (pos_ >= src_.size()) fail(t.line, t.column, "unterminated string");
        char32_t e = get();
        switch (e) {
        case 'n':
            t.text += '\n';
            break;
        case 'r':
            t.text += '\r';
            break;
        case 't':
            t.text += '\t';
            break;
        case 'b':
            t.text += '\b';
            break;
        case 'f':
            t.text += '\f';
            break;
        case 'x':
        case 'u': {
            const int digits = e == 'x' ? 2 : 4;
            char32_t v = 0;
            for (int i = 0; i < digits; ++i) {
                int h = hex_value(peek(pos_));
                if (h < 0)
                    fail(line, column,
                         std::string("expected ") + (e == 'x' ? "2" : "4") +
                             " hexadecimal digits after '\\" + static_cast<char>(e) + "'");
                get();
                v = v * 16 + static_cast<char32_t>(h);
            }
            // A surrogate pair written as two escapes is one character.
            if (e == 'u' && v >= 0xD800 && v <= 0xDBFF && peek(pos_) == '\\' &&
                peek(pos_ + 1) == 'u') {
                char32_t low = 0;
                bool ok = true;
                for (int i = 0; i < 4 && ok; ++i) {
                    int h = hex_value(peek(pos_ + 2 + i));
                    ok = h >= 0;
                    low = low * 16 + static_cast<char32_t>(h < 0 ? 0 : h);
                }
                if (ok && low >= 0xDC00 && low <= 0xDFFF) {
                    for (int i = 0; i < 6; ++i)
                        get();
                    v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                }
            }
            append_utf8(t.text, v);
            break;
        }
        default:
            if (is_line_end(e)) fail(t.line, t.column, "unterminated string");
            append_utf8(t.text, e); // \\ \' \" and any other character stand for themselves
            break;
        }
    }
}

// Digits may follow the first character, which next() has already checked.
void Lexer::read_name(Token &t) {
    t.kind = Tok::Ident;
    while (pos_ < src_.size()) {
        char32_t c = peek(pos_);
        if (!is_name_start(c) && !is_digit(c)) break;
        append_utf8(t.text, get());
        if (t.text.size() > kMaxStringBytes) fail(t.line, t.column, "name longer than 65000 bytes");
    }
}

void Lexer::read_punct(Token &t) {
    t.kind = Tok::Punct;
    // Longer operators come before their own prefixes because the first match wins: with > in
    // front, >>>= would be cut into four tokens.
    static const char *const ops[] = {
        ">>>=", "===", "!==", ">>>", "<<=", ">>=", "==", "!=", "<=", ">=", "&&", "||", "++",
        "--",   "+=",  "-=",  "*=",  "/=",  "%=",  "&=", "|=", "^=", "<<", ">>", "{",  "}",
        "(",    ")",   "[",   "]",   ".",   ";",   ",",  "<",  ">",  "+",  "-",  "*",  "/",
        "%",    "&",   "|",   "^",   "!",   "~",   "?",  ":",  "=",  "#"};
    const std::string_view rest = src_.substr(pos_);
    for (const char *op : ops) {
        const std::size_t n = std::strlen(op);
        if (rest.substr(0, n) == op) {
            t.text.assign(op, n);
            for (std::size_t i = 0; i < n; ++i)
                get();
            return;
        }
    }
    fail(t.line, t.column, "unexpected character " + describe(peek(pos_)));
}

} // namespace actionscript::detail
