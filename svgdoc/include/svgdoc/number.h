#pragma once

#include "svgdoc/status.h"

// Locale-independent number reading and the scanners for lists of numbers and angles.

// Reads the number at the start of text with '.' as decimal point whatever the locale.
// *end (when end is not null) is set after it, or to text when there is no number.
// Infinite, NaN and overflowing values count as no number.
double svgdoc_ascii_strtod(const char *text, const char **end);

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
