#pragma once

#include "css/css.h"
#include "css/token.h"

namespace css {

struct Tokenizer {
    const unsigned char *buf = nullptr;
    std::size_t len = 0;
    std::size_t begin = 0; // after a BOM
    InputPos pos{0, 1, 1};
    std::size_t max_input = ParserLimits{}.max_input;
    bool owns_buffer = false;
};

inline constexpr char32_t kEof = 0xFFFFFFFF;

// Decodes a sequence that is not plain ASCII; throws Fatal on bad UTF-8.
char32_t tknzr_cp_at_slow(const Tokenizer &, std::size_t off, std::size_t *n);

// The code point at byte offset off (kEof at the end) and its length; throws Fatal on bad
// UTF-8. Inline for the common ASCII case.
inline char32_t tknzr_cp_at(const Tokenizer &t, std::size_t off, std::size_t *n) {
    if (off >= t.len) {
        *n = 0;
        return kEof;
    }
    unsigned char b = t.buf[off];
    if (b != 0 && b < 0x80) {
        *n = 1;
        return b;
    }
    return tknzr_cp_at_slow(t, off, n);
}
// Consumes one code point, keeping line and column.
void tknzr_advance(Tokenizer &);
// Scans one token, comments included; type End at the end. Throws Fatal.
void tknzr_scan(Tokenizer &, Token &);
// Throws Fatal(LimitExceeded) when the input is above the tokenizer's limit.
void tknzr_check_size(const Tokenizer &);

} // namespace css
