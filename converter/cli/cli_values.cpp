/*
 * Turns option arguments into numbers and style flags, returning nonzero only for accepted values.
 * Outputs may be changed even on refusal, so callers must test the result first.
 */
#include "cli.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

int pel_cli_parse_font_style(const char *text, int *bold, int *italic, int *oblique) {
    *bold = *italic = *oblique = 0;
    const char *p = text;
    if (*p == 'B') {
        *bold = 1;
        ++p;
    }
    if (*p == 'I') {
        *italic = 1;
        return 1;
    }
    if (*p == 'O') {
        *oblique = 1;
        return 1;
    }
    // After B, only the end of the text is left to accept: "B" passes, "BX" does not.
    if (*bold) return *p == '\0';
    return text[0] == 'N';
}

int pel_cli_parse_size(const char *text, float *width, float *height) {
    // Both numbers must convert, so "100x" gives 1 and is refused.
    const int n = std::sscanf(text, "%fx%f\n", width, height);
    return n == 2 && std::isfinite(*width) && std::isfinite(*height) && *width > 0.0f &&
           *height > 0.0f;
}

int pel_cli_parse_cubic(const char *text, int *value) {
    // Read like "%d" (leading blanks, a sign, digits; the rest ignored), but refuse overflow.
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || v > INT_MAX || v < INT_MIN) return 0;
    *value = static_cast<int>(v);
    // Zero and negative values are stored but refused.
    return v > 0;
}

int pel_cli_parse_resolution(const char *text, double *value) {
    const int n = std::sscanf(text, "%lf", value);
    return n == 1 && std::isfinite(*value) && *value > 0.0;
}
