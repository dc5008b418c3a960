#pragma once

#include "svgdoc/status.h"

// A length as written in the document; engines resolve it to user units with
// svgdoc_length_resolve, against bases of their own.

enum svgdoc_length_unit_t : int {
    SVGDOC_LENGTH_UNIT_CM = 0,
    SVGDOC_LENGTH_UNIT_EM = 1,
    SVGDOC_LENGTH_UNIT_EX = 2,
    SVGDOC_LENGTH_UNIT_IN = 3,
    SVGDOC_LENGTH_UNIT_MM = 4,
    SVGDOC_LENGTH_UNIT_PC = 5,
    SVGDOC_LENGTH_UNIT_PERCENT = 6,
    SVGDOC_LENGTH_UNIT_PT = 7,
    SVGDOC_LENGTH_UNIT_PX = 8,
};

enum svgdoc_length_orientation_t : int {
    SVGDOC_ORIENTATION_HORIZONTAL = 0,
    SVGDOC_ORIENTATION_VERTICAL = 1,
    SVGDOC_ORIENTATION_OTHER = 2,
};

struct svgdoc_length_t {
    double value;
    svgdoc_length_unit_t unit;
    svgdoc_length_orientation_t orientation;
};

svgdoc_status_t svgdoc_length_init(svgdoc_length_t *length, double value, svgdoc_length_unit_t unit,
                                   svgdoc_length_orientation_t orientation);
// Value in px, orientation other.
svgdoc_status_t svgdoc_length_init_px(svgdoc_length_t *length, double value);
// Value 0 px; the orientation is kept.
svgdoc_status_t svgdoc_length_clear(svgdoc_length_t *length);
// Whole-text parse: 17 when the text does not start with a number; an unknown suffix is px.
svgdoc_status_t svgdoc_length_parse(svgdoc_length_t *length, const char *text);
// Parses a length at the start of text; *end is set after its unit.
svgdoc_status_t svgdoc_length_parse_prefix(svgdoc_length_t *length, const char *text,
                                           const char **end);

// What a length resolves against, as each engine knows it.
struct svgdoc_length_bases_t {
    double dpi;       // px per inch
    double scale;     // applied to px and the absolute units
    double font_size; // em; ex is half of it
    double width;     // horizontal percentages
    double height;    // vertical percentages; others take the normalised diagonal
};

// The length in user units. One unit table for every engine.
double svgdoc_length_resolve(const svgdoc_length_t *length, const svgdoc_length_bases_t *bases);
