/*
 * Builds a 256-entry table of class masks at compile time and implements case conversion, digit
 * values and case-insensitive comparison on top of it. Each entry combines the bits of all classes
 * its character belongs to, so a test needs one lookup and one AND. Bytes from 128 on belong to no
 * class, so the case functions return them unchanged.
 */
#include "base/ascii.h"

namespace {

// For example, 'F' gets UPPER, ALPHA, ALNUM, XDIGIT, PRINT and GRAPH, a blank gets SPACE and PRINT
// but not GRAPH, and a tab gets SPACE and CNTRL.
constexpr unsigned short classes_of(int c) {
    unsigned short m = 0;
    bool digit = c >= '0' && c <= '9';
    bool upper = c >= 'A' && c <= 'Z';
    bool lower = c >= 'a' && c <= 'z';
    bool alpha = upper || lower;
    if (digit) m |= SVGDOC_ASCII_DIGIT;
    if (upper) m |= SVGDOC_ASCII_UPPER;
    if (lower) m |= SVGDOC_ASCII_LOWER;
    if (alpha) m |= SVGDOC_ASCII_ALPHA;
    if (alpha || digit) m |= SVGDOC_ASCII_ALNUM;
    if (digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) m |= SVGDOC_ASCII_XDIGIT;
    // Vertical tab (11) is deliberately not white space.
    if (c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ') m |= SVGDOC_ASCII_SPACE;
    if ((c >= 0 && c <= 31) || c == 127) m |= SVGDOC_ASCII_CNTRL;
    if (c >= 32 && c <= 126) m |= SVGDOC_ASCII_PRINT;
    if (c >= 33 && c <= 126) {
        m |= SVGDOC_ASCII_GRAPH;
        if (!alpha && !digit) m |= SVGDOC_ASCII_PUNCT;
    }
    return m;
}

struct table_t {
    unsigned short v[256];
};

constexpr table_t make_table() {
    table_t t{};
    for (int c = 0; c < 256; ++c)
        t.v[c] = classes_of(c);
    return t;
}

constexpr table_t table = make_table();

} // namespace

// Copied element by element from the constexpr table, so the array is filled before any dynamic
// initializer runs.
const unsigned short svgdoc_ascii_classes[256] = {
#define R8(i)                                                                                      \
    table.v[i], table.v[i + 1], table.v[i + 2], table.v[i + 3], table.v[i + 4], table.v[i + 5],    \
        table.v[i + 6], table.v[i + 7]
#define R64(i)                                                                                     \
    R8(i), R8(i + 8), R8(i + 16), R8(i + 24), R8(i + 32), R8(i + 40), R8(i + 48), R8(i + 56)
    R64(0), R64(64), R64(128), R64(192)
#undef R64
#undef R8
};

int svgdoc_ascii_tolower(int c) {
    return svgdoc_ascii_isupper(c) ? c - 'A' + 'a' : c;
}

int svgdoc_ascii_toupper(int c) {
    return svgdoc_ascii_islower(c) ? c - 'a' + 'A' : c;
}

int svgdoc_ascii_digit_value(int c) {
    return svgdoc_ascii_isdigit(c) ? c - '0' : -1;
}

// 'c' gives 12 and '7' gives 7; a character that is no hexadecimal digit gives -1 through the
// decimal case.
int svgdoc_ascii_xdigit_value(int c) {
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return svgdoc_ascii_digit_value(c);
}

// A null on either side compares equal to anything. Otherwise the result is the difference of the
// first lower-cased bytes that differ: "AB" against "abc" gives 0 - 'c', which is -99.
int svgdoc_ascii_strcasecmp(const char *a, const char *b) {
    if (!a || !b) return 0;
    for (;; ++a, ++b) {
        int ca = svgdoc_ascii_tolower(static_cast<unsigned char>(*a));
        int cb = svgdoc_ascii_tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

int svgdoc_ascii_strncasecmp(const char *a, const char *b, size_t n) {
    if (!a || !b) return 0;
    // Stops at the terminator even when n is larger; an n of 0 compares equal.
    for (size_t i = 0; i < n; ++i) {
        int ca = svgdoc_ascii_tolower(static_cast<unsigned char>(a[i]));
        int cb = svgdoc_ascii_tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb || ca == 0) return ca - cb;
    }
    return 0;
}
