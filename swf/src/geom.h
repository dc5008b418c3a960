#pragma once

// RECT, MATRIX and CXFORMWITHALPHA records.

#include "bits.h"

#include <cstdint>

namespace swf::detail {

struct Rect {
    std::int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0; // twips
};

// x' = a x + c y + tx, y' = b x + d y + ty; tx, ty in twips.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1;
    double tx = 0, ty = 0;
};

void put_rect(Bytes &out, const Rect &r);
void put_matrix(Bytes &out, const Matrix &m);
// Multiply terms only, each factor as round(f * 256).
void put_color_mult(Bytes &out, float r, float g, float b, float a);

} // namespace swf::detail
