/*
 * Turns color text into a packed red, green and blue value and takes the channels out again. The
 * parser tries currentColor, then a leading #, then rgb, and last a binary search of the name
 * table. Bad hex digits and unknown names still give a color; what fails is a null or empty input,
 * or an rgb component without a number.
 */
#include "svgdoc/color.h"

#include "base/ascii.h"
#include "base/number.h"

#include <cstring>

namespace {

int hex_or_zero(char c) {
    return svgdoc_ascii_isxdigit(c) ? svgdoc_ascii_xdigit_value(c) : 0;
}

void parse_hex(svgdoc_color_t *color, const char *digits) {
    size_t n = std::strlen(digits);
    unsigned r = 0, g = 0, b = 0;
    // The length picks the form: six or more digits use the first six, three to five use the first
    // three, and fewer give black. Multiplying by 17 doubles a digit, so 8 becomes 136, which is
    // hex 88.
    if (n >= 6) {
        r = hex_or_zero(digits[0]) * 16 + hex_or_zero(digits[1]);
        g = hex_or_zero(digits[2]) * 16 + hex_or_zero(digits[3]);
        b = hex_or_zero(digits[4]) * 16 + hex_or_zero(digits[5]);
    } else if (n >= 3) {
        r = hex_or_zero(digits[0]) * 17;
        g = hex_or_zero(digits[1]) * 17;
        b = hex_or_zero(digits[2]) * 17;
    }
    svgdoc_color_set_rgb(color, r, g, b);
}

void skip_spaces(const char **p) {
    while (svgdoc_ascii_isspace(**p))
        ++*p;
}

void skip_all(const char **p, char c) {
    while (**p == c)
        ++*p;
}

// One rgb() component: a number, optionally a percentage, clamped to 0..255 and truncated.
bool read_component(const char **p, unsigned *out) {
    const char *end = *p;
    double v = svgdoc_ascii_strtod(*p, &end);
    if (end == *p) return false;
    *p = end;
    skip_spaces(p);
    if (**p == '%') {
        // 2.55 per cent, computed so that 100% is exactly 255 (v * 2.55 gives 254.99...).
        v = v * 255.0 / 100.0;
        ++*p;
    }
    skip_spaces(p);
    if (v > 255.0) v = 255.0;
    // Written as a negated test so that NaN also becomes 0, since converting NaN to unsigned is
    // undefined. With both clamps done the cast only truncates: 50% gives 127.5 and then 127.
    if (!(v > 0.0)) v = 0.0;
    *out = static_cast<unsigned>(v);
    return true;
}

svgdoc_status_t parse_rgb(svgdoc_color_t *color, const char *p) {
    skip_spaces(&p);
    skip_all(&p, '(');
    unsigned channel[3];
    for (int i = 0; i < 3; ++i) {
        // Takes any run of commas, even none, so components may be separated by spaces alone.
        if (i > 0) skip_all(&p, ',');
        if (!read_component(&p, &channel[i])) return SVGDOC_STATUS_PARSE_ERROR;
    }
    // Stored only after all three components are read, so a failure leaves the old rgb value in
    // place.
    svgdoc_color_set_rgb(color, channel[0], channel[1], channel[2]);
    return SVGDOC_STATUS_SUCCESS;
}

// The binary search needs the table sorted in the order of the same case-insensitive comparison; a
// row out of order could be missed.
const svgdoc_color_name_t *find_name(const char *name) {
    int low = 0, high = SVGDOC_COLOR_NAME_COUNT - 1;
    while (low <= high) {
        int mid = low + (high - low) / 2;
        int cmp = svgdoc_ascii_strcasecmp(name, svgdoc_color_names[mid].name);
        if (cmp == 0) return &svgdoc_color_names[mid];
        if (cmp < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return nullptr;
}

} // namespace

svgdoc_status_t svgdoc_color_parse(svgdoc_color_t *color, const char *text) {
    if (!color || !text || !*text) return SVGDOC_STATUS_INVALID_VALUE;
    if (std::strcmp(text, "currentColor") == 0) {
        color->is_current_color = 1;
        color->rgb = 0;
        return SVGDOC_STATUS_SUCCESS;
    }
    color->is_current_color = 0;
    if (text[0] == '#') {
        parse_hex(color, text + 1);
        return SVGDOC_STATUS_SUCCESS;
    }
    const char *p = text;
    skip_spaces(&p);
    if (std::strncmp(p, "rgb", 3) == 0) return parse_rgb(color, p + 3);
    // An unknown name is black, never an error.
    const svgdoc_color_name_t *row = find_name(p);
    color->rgb = row ? row->color.rgb : 0;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_color_set_rgb(svgdoc_color_t *color, unsigned red, unsigned green,
                                     unsigned blue) {
    // Each channel is masked, not clamped, so 256 would wrap to 0. Channels 1, 2 and 3 pack to
    // 0x010203.
    color->rgb = ((red & 0xffu) << 16) | ((green & 0xffu) << 8) | (blue & 0xffu);
    return SVGDOC_STATUS_SUCCESS;
}

unsigned svgdoc_color_red(const svgdoc_color_t *color) {
    return (color->rgb >> 16) & 0xffu;
}

unsigned svgdoc_color_green(const svgdoc_color_t *color) {
    return (color->rgb >> 8) & 0xffu;
}

unsigned svgdoc_color_blue(const svgdoc_color_t *color) {
    return color->rgb & 0xffu;
}
