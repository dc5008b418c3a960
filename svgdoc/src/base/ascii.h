/*
 * Answers character class questions by looking up a byte in a shared table of bit masks and
 * testing one class bit. The inline predicates all go through the same lookup, and the case, digit
 * and comparison functions are defined out of line.
 */
#pragma once

#include <cstddef>

// ASCII character classes and case functions that never depend on the process locale.

enum : unsigned short {
    // One bit per class, so that a single table entry can hold several classes at once.
    SVGDOC_ASCII_ALNUM = 1 << 0,
    SVGDOC_ASCII_ALPHA = 1 << 1,
    SVGDOC_ASCII_CNTRL = 1 << 2,
    SVGDOC_ASCII_DIGIT = 1 << 3,
    SVGDOC_ASCII_GRAPH = 1 << 4,
    SVGDOC_ASCII_LOWER = 1 << 5,
    SVGDOC_ASCII_PRINT = 1 << 6,
    SVGDOC_ASCII_PUNCT = 1 << 7,
    SVGDOC_ASCII_SPACE = 1 << 8,
    SVGDOC_ASCII_UPPER = 1 << 9,
    SVGDOC_ASCII_XDIGIT = 1 << 10,
};

extern const unsigned short svgdoc_ascii_classes[256];

// The cast keeps a negative plain char inside the table: -23 indexes entry 233. With several bits
// in cls, one match is enough.
inline bool svgdoc_ascii_is(int c, unsigned short cls) {
    return (svgdoc_ascii_classes[static_cast<unsigned char>(c)] & cls) != 0;
}
// White space of every parser: tab, line feed, form feed, carriage return, blank.
inline bool svgdoc_ascii_isspace(int c) {
    return svgdoc_ascii_is(c, SVGDOC_ASCII_SPACE);
}
inline bool svgdoc_ascii_isdigit(int c) {
    return svgdoc_ascii_is(c, SVGDOC_ASCII_DIGIT);
}
inline bool svgdoc_ascii_isalpha(int c) {
    return svgdoc_ascii_is(c, SVGDOC_ASCII_ALPHA);
}
inline bool svgdoc_ascii_isxdigit(int c) {
    return svgdoc_ascii_is(c, SVGDOC_ASCII_XDIGIT);
}
inline bool svgdoc_ascii_isupper(int c) {
    return svgdoc_ascii_is(c, SVGDOC_ASCII_UPPER);
}
inline bool svgdoc_ascii_islower(int c) {
    return svgdoc_ascii_is(c, SVGDOC_ASCII_LOWER);
}

int svgdoc_ascii_tolower(int c);
int svgdoc_ascii_toupper(int c);
int svgdoc_ascii_digit_value(int c);
int svgdoc_ascii_xdigit_value(int c);
int svgdoc_ascii_strcasecmp(const char *a, const char *b);
int svgdoc_ascii_strncasecmp(const char *a, const char *b, size_t n);
