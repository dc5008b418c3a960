/*
 * Turns the lead byte into a length, a first group of bits and a smallest allowed value, then
 * folds in the continuation bytes and checks the result.
 */
#include "utf8.h"

namespace css {

std::size_t utf8_decode(const unsigned char *p, std::size_t n, char32_t *cp) {
    unsigned char b = p[0];
    if (b < 0x80) {
        *cp = b == 0 ? 0xFFFD : b;
        return 1;
    }
    std::size_t len;
    char32_t v, min;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2, v = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, v = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, v = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (n < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        v = (v << 6) | (p[i] & 0x3F);
    }
    // E0 80 AF folds to 0x2F, below the three-byte minimum 0x800, so it is refused.
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    *cp = v;
    return len;
}

} // namespace css
