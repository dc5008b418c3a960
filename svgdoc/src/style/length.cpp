/*
 * Parses a number with an optional unit and later resolves it against the dpi, scale, font size
 * and viewport size. Two parsers share one suffix table: one compares the whole rest of the text
 * with a unit, the other reads a length at the front of a longer text and reports where it ended.
 * Neither sets the orientation, so a length must be initialized before a percentage is resolved.
 */
#include "svgdoc/length.h"

#include "base/number.h"

#include <cmath>
#include <cstring>

namespace {

struct suffix_t {
    const char *text;
    svgdoc_length_unit_t unit;
};

// Order matters: the first match wins.
const suffix_t two_letter_suffixes[] = {
    {"px", SVGDOC_LENGTH_UNIT_PX}, {"pt", SVGDOC_LENGTH_UNIT_PT}, {"in", SVGDOC_LENGTH_UNIT_IN},
    {"cm", SVGDOC_LENGTH_UNIT_CM}, {"mm", SVGDOC_LENGTH_UNIT_MM}, {"pc", SVGDOC_LENGTH_UNIT_PC},
    {"em", SVGDOC_LENGTH_UNIT_EM}, {"ex", SVGDOC_LENGTH_UNIT_EX},
};

} // namespace

svgdoc_status_t svgdoc_length_init(svgdoc_length_t *length, double value, svgdoc_length_unit_t unit,
                                   svgdoc_length_orientation_t orientation) {
    length->value = value;
    length->unit = unit;
    length->orientation = orientation;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_length_init_px(svgdoc_length_t *length, double value) {
    return svgdoc_length_init(length, value, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_OTHER);
}

// The orientation is kept, so the length still resolves percentages along the same axis.
svgdoc_status_t svgdoc_length_clear(svgdoc_length_t *length) {
    length->value = 0.0;
    length->unit = SVGDOC_LENGTH_UNIT_PX;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_length_parse(svgdoc_length_t *length, const char *text) {
    if (!text) return SVGDOC_STATUS_PARSE_ERROR;
    const char *rest = text;
    double v = svgdoc_ascii_strtod(text, &rest);
    // No number was read; the length has not been touched yet and keeps its old value.
    if (rest == text) return SVGDOC_STATUS_PARSE_ERROR;
    svgdoc_length_unit_t unit = SVGDOC_LENGTH_UNIT_PX;
    for (const suffix_t &s : two_letter_suffixes) {
        if (std::strcmp(rest, s.text) == 0) {
            unit = s.unit;
            break;
        }
    }
    if (std::strcmp(rest, "%") == 0) unit = SVGDOC_LENGTH_UNIT_PERCENT;
    length->value = v;
    length->unit = unit;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_length_parse_prefix(svgdoc_length_t *length, const char *text,
                                           const char **end) {
    if (!text) return SVGDOC_STATUS_PARSE_ERROR;
    const char *rest = text;
    double v = svgdoc_ascii_strtod(text, &rest);
    if (rest == text) return SVGDOC_STATUS_PARSE_ERROR;
    svgdoc_length_unit_t unit = SVGDOC_LENGTH_UNIT_PX;
    // Without a unit the end is right after the number: "10 20" gives 10 px and stops at the
    // space.
    const char *stop = rest;
    bool matched = false;
    for (const suffix_t &s : two_letter_suffixes) {
        // Only two characters are compared, so text may follow the unit: "10px,20" stops at the
        // comma.
        if (std::strncmp(rest, s.text, 2) == 0) {
            unit = s.unit;
            stop = rest + 2;
            matched = true;
            break;
        }
    }
    if (!matched && rest[0] == '%') {
        unit = SVGDOC_LENGTH_UNIT_PERCENT;
        stop = rest + 1;
    }
    length->value = v;
    length->unit = unit;
    if (end) *end = stop;
    return SVGDOC_STATUS_SUCCESS;
}

double svgdoc_length_resolve(const svgdoc_length_t *length, const svgdoc_length_bases_t *bases) {
    const double v = length->value;
    const double dpi = bases->dpi;
    switch (length->unit) {
    case SVGDOC_LENGTH_UNIT_CM:
        return v * dpi / 2.54 * bases->scale;
    // The font size is the whole base here; unlike the absolute units, em and ex are not
    // multiplied by scale. With a font size of 16, 2ex gives 16.
    case SVGDOC_LENGTH_UNIT_EM:
        return v * bases->font_size;
    case SVGDOC_LENGTH_UNIT_EX:
        return v * bases->font_size / 2.0;
    case SVGDOC_LENGTH_UNIT_IN:
        return v * dpi * bases->scale;
    case SVGDOC_LENGTH_UNIT_MM:
        return v * dpi / 25.4 * bases->scale;
    case SVGDOC_LENGTH_UNIT_PC:
        return v * dpi / 6.0 * bases->scale;
    case SVGDOC_LENGTH_UNIT_PERCENT: {
        const double w = bases->width;
        const double h = bases->height;
        // Other lengths use the diagonal divided by the square root of 2. For 300 by 400 that is
        // 500 / 1.414, about 353.6, so 10% gives about 35.4.
        double base;
        if (length->orientation == SVGDOC_ORIENTATION_HORIZONTAL)
            base = w;
        else if (length->orientation == SVGDOC_ORIENTATION_VERTICAL)
            base = h;
        else
            base = std::sqrt(w * w + h * h) / std::sqrt(2.0);
        return v / 100.0 * base;
    }
    // There are 72 points to the inch, so 12pt at 96 dpi and scale 1 gives 16.
    case SVGDOC_LENGTH_UNIT_PT:
        return v * dpi / 72.0 * bases->scale;
    default:
        return v * bases->scale;
    }
}
