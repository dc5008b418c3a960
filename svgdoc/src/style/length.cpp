#include "svgdoc/length.h"

#include "base/number.h"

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

svgdoc_status_t svgdoc_length_clear(svgdoc_length_t *length) {
    length->value = 0.0;
    length->unit = SVGDOC_LENGTH_UNIT_PX;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_length_parse(svgdoc_length_t *length, const char *text) {
    if (!text) return SVGDOC_STATUS_PARSE_ERROR;
    const char *rest = text;
    double v = svgdoc_ascii_strtod(text, &rest);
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
    const char *stop = rest;
    bool matched = false;
    for (const suffix_t &s : two_letter_suffixes) {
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
