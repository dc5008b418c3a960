#pragma once

#include "svgdoc/color.h"
#include "svgdoc/length.h"
#include "svgdoc/refs.h"
#include "svgdoc/transform.h"

// The gradient record that a gradient paint points to, and its stops.

enum svgdoc_gradient_kind_t : int {
    SVGDOC_GRADIENT_LINEAR = 0,
    SVGDOC_GRADIENT_RADIAL = 1,
};

enum svgdoc_spread_t : int {
    SVGDOC_SPREAD_PAD = 0,
    SVGDOC_SPREAD_REPEAT = 1,
    SVGDOC_SPREAD_REFLECT = 2,
};

struct svgdoc_gradient_stop_t {
    svgdoc_color_t color;
    double offset; // never clamped; raised to the previous stop's offset when lower
    double opacity;
};

// Geometry slots: linear x1, y1, x2, y2 (the fifth unused); radial cx, cy, r, fx, fy.
enum : int { SVGDOC_GRADIENT_GEOMETRY_COUNT = 5 };

struct svgdoc_gradient_t {
    svgdoc_gradient_kind_t kind;
    svgdoc_length_t geometry[SVGDOC_GRADIENT_GEOMETRY_COUNT];
    svgdoc_units_t units;
    svgdoc_spread_t spread;
    svgdoc_matrix_t transform;
    svgdoc_gradient_stop_t *stops; // document order, or none
    int stop_count;
    int stop_capacity;
    int stops_shared; // 1: the array belongs to the gradient this one inherits from
};
