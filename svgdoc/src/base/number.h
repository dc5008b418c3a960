#pragma once

#include "base/ascii.h"
#include "svgdoc/status.h"

#include <cstdint>

// Locale-independent number reading and the scanners for lists of numbers and angles.

// Reads the number at the start of text with '.' as decimal point whatever the locale.
// *end (when end is not null) is set after it, or to text when there is no number.
// Infinite, NaN and overflowing values count as no number.
double svgdoc_ascii_strtod(const char *text, const char **end);

// The common case of svgdoc_ascii_strtod in one pass: a plain decimal of at most 15 digits
// and no exponent ("12", "-3.25", the 1 of "1em"), whose digits form an exact integer that
// one division by an exact power of ten rounds correctly, as strtod would. False, with
// *value and *end untouched, for anything else (hexadecimal, exponents, longer mantissas, no
// number), which svgdoc_ascii_strtod then reads. The _here form reads from text itself, for
// scanners that skipped the white space already.
//
// With convert false only *end is set: the same verdict and end without the value, for
// checkers that must agree with a later conversion. Every number this form takes is
// finite, so no verdict depends on a value.
template <bool convert>
inline bool svgdoc_short_decimal_here(const char *text, double *value, const char **end) {
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *p = text;
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char *first = p;
    // Unsigned: a long digit run wraps harmlessly before it is refused.
    std::uint64_t mantissa = 0;
    while (static_cast<unsigned>(*p - '0') < 10u) {
        if constexpr (convert) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        ++p;
    }
    int digits = static_cast<int>(p - first);
    int fraction = 0;
    if (*p == '.') {
        const char *start = ++p;
        while (static_cast<unsigned>(*p - '0') < 10u) {
            if constexpr (convert) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
            ++p;
        }
        fraction = static_cast<int>(p - start);
        digits += fraction;
    } else if (digits == 1 && first[0] == '0' && (*p == 'x' || *p == 'X')) {
        return false;
    }
    if (digits == 0 || digits > 15) return false;
    // An 'e' starts an exponent only when digits follow ("1e5"); "1em" is 1 and a unit.
    if (*p == 'e' || *p == 'E') {
        const char *e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (static_cast<unsigned>(*e - '0') < 10u) return false;
    }
    if constexpr (convert) {
        double v = static_cast<double>(static_cast<std::int64_t>(mantissa));
        if (fraction > 0) v /= powers[fraction];
        *value = negative ? -v : v;
    } else {
        (void)value;
        (void)negative;
    }
    *end = p;
    return true;
}

inline bool svgdoc_read_short_decimal_here(const char *text, double *value, const char **end) {
    return svgdoc_short_decimal_here<true>(text, value, end);
}

inline bool svgdoc_read_short_decimal(const char *text, double *value, const char **end) {
    while (svgdoc_ascii_isspace(*text))
        ++text;
    return svgdoc_read_short_decimal_here(text, value, end);
}

// Cursor functions: advance *cursor in place.
void svgdoc_scan_skip_spaces(const char **cursor);
void svgdoc_scan_skip_char(const char **cursor, char c);
const char *svgdoc_scan_skip_separators(const char **cursor, char separator);

// 0 when count numbers were read (separated by white space and/or commas),
// SVGDOC_STATUS_END_OF_NUMBERS when fewer were found. end may be null.
svgdoc_status_t svgdoc_scan_numbers(const char *text, double *numbers, int count, const char **end);
// Reads as many numbers as follow into a new array (caller frees it with free()).
svgdoc_status_t svgdoc_scan_number_list(const char *text, double **numbers, int *count,
                                        const char **end);
// A number with an optional unit deg, grad or rad, in degrees; 17 no number, 5 bad unit.
svgdoc_status_t svgdoc_scan_angle(const char *text, double *degrees);
