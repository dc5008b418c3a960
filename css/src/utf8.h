#pragma once

#include <cstddef>

namespace css {

// Decodes one UTF-8 sequence of at most n bytes (n > 0) at p. Returns its length, or 0 for
// an overlong form, a surrogate, a value above U+10FFFF or a truncated sequence. NUL
// decodes as U+FFFD.
std::size_t utf8_decode(const unsigned char *p, std::size_t n, char32_t *cp);

// Appends the UTF-8 form of cp.
template <class Out> void utf8_append(Out &out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace css
