#pragma once

#include "svgdoc/status.h"

#include <cstdint>

// Colours as the computed style keeps them and as engines receive them.

struct svgdoc_color_t {
    int is_current_color; // 1 for the keyword "currentColor" (then rgb is 0)
    uint32_t rgb;         // 0xRRGGBB, top byte 0
};

struct svgdoc_color_name_t {
    const char *name; // lower case
    svgdoc_color_t color;
};

// The colour keywords of SVG 1.1, sorted by name in ascending byte order.
enum : int { SVGDOC_COLOR_NAME_COUNT = 147 };
extern const svgdoc_color_name_t svgdoc_color_names[SVGDOC_COLOR_NAME_COUNT];

// 5 for a null or empty text (colour unchanged); 17 for an rgb() form missing a component.
// Unknown names and bad hexadecimal digits are not failures: they read as black / digit 0.
svgdoc_status_t svgdoc_color_parse(svgdoc_color_t *color, const char *text);
// Always 0; is_current_color is left as it is.
svgdoc_status_t svgdoc_color_set_rgb(svgdoc_color_t *color, unsigned red, unsigned green,
                                     unsigned blue);
unsigned svgdoc_color_red(const svgdoc_color_t *color);
unsigned svgdoc_color_green(const svgdoc_color_t *color);
unsigned svgdoc_color_blue(const svgdoc_color_t *color);
