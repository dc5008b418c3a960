/*
 * Reads numbers with '.' as decimal point in any locale, and builds the scanners for number lists
 * and angles on that. A number is first tried as a short decimal in one pass. What that refuses is
 * measured, copied with the locale's decimal point in place of the '.', and converted by the C
 * library, after which the stop position in the copy is mapped back to the text. The scanners
 * recognize a missing number by an end position that has not moved.
 */
#include "base/number.h"

#include "base/ascii.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace {

// Measures a number in the syntax strtod accepts in the "C" locale (infinities and NaN
// excepted); returns its end, or text when there is none. *point is set to the '.' or null.
const char *measure_number(const char *text, const char **point) {
    const char *p = text;
    *point = nullptr;
    while (svgdoc_ascii_isspace(*p))
        ++p;
    if (*p == '+' || *p == '-') ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        const char *q = p + 2;
        const char *dot = nullptr;
        bool digits = false;
        while (svgdoc_ascii_isxdigit(*q)) {
            ++q;
            digits = true;
        }
        if (*q == '.') {
            dot = q++;
            while (svgdoc_ascii_isxdigit(*q)) {
                ++q;
                digits = true;
            }
        }
        if (digits) {
            // The exponent counts only when digits follow it; otherwise the number ends before the
            // 'p'.
            if (*q == 'p' || *q == 'P') {
                const char *e = q + 1;
                if (*e == '+' || *e == '-') ++e;
                if (svgdoc_ascii_isdigit(*e)) {
                    while (svgdoc_ascii_isdigit(*e))
                        ++e;
                    q = e;
                }
            }
            *point = dot;
            return q;
        }
        // "0x" without hexadecimal digits reads as the number 0 followed by 'x'.
        return p + 1;
    }
    const char *q = p;
    const char *dot = nullptr;
    bool digits = false;
    while (svgdoc_ascii_isdigit(*q)) {
        ++q;
        digits = true;
    }
    if (*q == '.') {
        dot = q++;
        while (svgdoc_ascii_isdigit(*q)) {
            ++q;
            digits = true;
        }
    }
    // A lone sign or point is no number. The result is text itself, not p, so skipped white space
    // is not consumed either.
    if (!digits) return text;
    // As with 'p' above, "1.5e+" is measured as "1.5", and the 'e' is left for the caller.
    if (*q == 'e' || *q == 'E') {
        const char *e = q + 1;
        if (*e == '+' || *e == '-') ++e;
        if (svgdoc_ascii_isdigit(*e)) {
            while (svgdoc_ascii_isdigit(*e))
                ++e;
            q = e;
        }
    }
    *point = dot;
    return q;
}

// Converts the measured number through a copy that has the locale's decimal point.
double convert_copy(const char *text, const char *number_end, const char *point,
                    const char *locale_point, const char **end) {
    size_t len = static_cast<size_t>(number_end - text);
    size_t lp = std::strlen(locale_point);
    // The one byte of '.' gives way to the lp bytes of the locale's point. White space before the
    // number is part of the copy, so offsets in both strings agree up to the point.
    size_t copy_len = point ? len - 1 + lp : len;
    char small[128];
    // The strict comparison leaves room for the terminator; only longer copies go to the heap.
    char *copy = copy_len < sizeof small ? small : static_cast<char *>(std::malloc(copy_len + 1));
    if (!copy) {
        *end = text; // no memory: read as no number
        return 0.0;
    }
    if (point) {
        size_t before = static_cast<size_t>(point - text);
        std::memcpy(copy, text, before);
        std::memcpy(copy + before, locale_point, lp);
        std::memcpy(copy + before + lp, point + 1, len - before - 1);
    } else {
        std::memcpy(copy, text, len);
    }
    copy[copy_len] = '\0';
    char *stop = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // pass for an overflow.
    errno = 0;
    double v = std::strtod(copy, &stop);
    size_t consumed = static_cast<size_t>(stop - copy);
    // Past the point, offsets in the copy are lp - 1 too large. With a two-byte point, "1.5e3"
    // becomes 6 bytes; consuming all 6 maps back to 6 - 2 + 1 = 5. A stop inside the point maps to
    // the '.' itself.
    if (point && consumed > static_cast<size_t>(point - text))
        consumed = consumed >= static_cast<size_t>(point - text) + lp
                       ? consumed - lp + 1
                       : static_cast<size_t>(point - text);
    *end = text + consumed;
    if (copy != small) std::free(copy);
    return v;
}

} // namespace

double svgdoc_ascii_strtod(const char *text, const char **end) {
    if (!text) return 0.0;
    {
        double v = 0.0;
        const char *stop = text;
        if (svgdoc_read_short_decimal(text, &v, &stop)) {
            errno = 0;
            if (end) *end = stop;
            return v;
        }
    }
    const char *point = nullptr;
    const char *number_end = measure_number(text, &point);
    const char *stop = text;
    double v = 0.0;
    if (number_end != text) {
        const struct lconv *lc = std::localeconv();
        const char *locale_point =
            lc && lc->decimal_point && *lc->decimal_point ? lc->decimal_point : ".";
        // Convert only the measured characters so that a locale's own decimal point
        // (a comma, say) in the text can never be taken as part of the number.
        v = convert_copy(text, number_end, point, locale_point, &stop);
        int saved_errno = errno;
        // ERANGE is reported for underflow as well, so the size of the value decides: "1e400" is
        // refused as no number, while "1e-400" is kept as zero or a tiny value.
        if (stop != text && (!std::isfinite(v) || (saved_errno == ERANGE && std::fabs(v) > 1.0))) {
            v = 0.0;
            stop = text;
        }
        // After an overflow errno stays ERANGE, whereas text without a number leaves it 0.
        errno = saved_errno;
    } else {
        errno = 0;
    }
    if (end) *end = stop;
    return v;
}

void svgdoc_scan_skip_spaces(const char **cursor) {
    while (svgdoc_ascii_isspace(**cursor))
        ++*cursor;
}

void svgdoc_scan_skip_char(const char **cursor, char c) {
    // The test for '\0' keeps the loop from matching the terminator and running past the end of
    // the text.
    while (**cursor == c && c != '\0')
        ++*cursor;
}

// Takes white space and separators in any mix and number, so "1,,2" scans like "1 2". A separator
// of '\0' skips white space only.
const char *svgdoc_scan_skip_separators(const char **cursor, char separator) {
    while (svgdoc_ascii_isspace(**cursor) || (**cursor == separator && separator != '\0'))
        ++*cursor;
    return *cursor;
}

// Numbers read before a shortfall stay stored. With count 3, "10, 20 x" stores 10 and 20 and sets
// *end to the 'x', since the separators before the missing number are already skipped.
svgdoc_status_t svgdoc_scan_numbers(const char *text, double *numbers, int count,
                                    const char **end) {
    const char *p = text;
    for (int i = 0; i < count; ++i) {
        svgdoc_scan_skip_separators(&p, ',');
        const char *after = p;
        double v = 0.0;
        if (*p && svgdoc_read_short_decimal(p, &v, &after))
            errno = 0;
        else if (*p)
            v = svgdoc_ascii_strtod(p, &after);
        if (after == p) {
            if (end) *end = p;
            return SVGDOC_STATUS_END_OF_NUMBERS;
        }
        numbers[i] = v;
        p = after;
    }
    if (end) *end = p;
    return SVGDOC_STATUS_SUCCESS;
}

// The array is allocated before the first number is read, so an empty list succeeds with a count
// of 0 and an array that still has to be freed.
svgdoc_status_t svgdoc_scan_number_list(const char *text, double **numbers, int *count,
                                        const char **end) {
    *numbers = nullptr;
    *count = 0;
    int capacity = 0;
    const char *p = text;
    for (;;) {
        if (*count == capacity) {
            // Room grows 5, 10, 20 and so on.
            int grown = capacity == 0 ? 5 : capacity * 2;
            if (grown < capacity) {
                if (end) *end = p;
                return SVGDOC_STATUS_NO_MEMORY;
            }
            void *bigger = std::realloc(*numbers, sizeof(double) * static_cast<size_t>(grown));
            // A failed realloc leaves the old block in *numbers, with *count numbers in it, for
            // the caller to free.
            if (!bigger) {
                if (end) *end = p;
                return SVGDOC_STATUS_NO_MEMORY;
            }
            *numbers = static_cast<double *>(bigger);
            capacity = grown;
        }
        const char *after = p;
        svgdoc_status_t s = svgdoc_scan_numbers(p, *numbers + *count, 1, &after);
        p = after;
        // Running out of numbers is the normal end of a list and counts as success.
        if (s == SVGDOC_STATUS_END_OF_NUMBERS) break;
        if (s != SVGDOC_STATUS_SUCCESS) {
            if (end) *end = p;
            return s;
        }
        ++*count;
    }
    if (end) *end = p;
    return SVGDOC_STATUS_SUCCESS;
}

// The unit must follow the number directly, in lower case, and end the text: "100grad" gives 100 *
// 360 / 400 = 90, while "90 deg" is an invalid value. *degrees is written only on success.
svgdoc_status_t svgdoc_scan_angle(const char *text, double *degrees) {
    const char *rest = text;
    double v = svgdoc_ascii_strtod(text, &rest);
    if (rest == text) return SVGDOC_STATUS_PARSE_ERROR;
    if (*rest == '\0' || std::strcmp(rest, "deg") == 0)
        *degrees = v;
    else if (std::strcmp(rest, "grad") == 0)
        *degrees = v * 360.0 / 400.0;
    else if (std::strcmp(rest, "rad") == 0)
        *degrees = v * 180.0 / std::numbers::pi;
    else
        return SVGDOC_STATUS_INVALID_VALUE;
    return SVGDOC_STATUS_SUCCESS;
}
