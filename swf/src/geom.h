#pragma once

// RECT, MATRIX and CXFORMWITHALPHA records.

#include "bits.h"

#include <cstddef>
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
// Bytes a MATRIX takes at most: fields of up to 32 bits, each part with its 5-bit width.
constexpr std::size_t matrix_room = (1 + 5 + 2 * 32 + 1 + 5 + 2 * 32 + 5 + 2 * 32 + 7) / 8;
// The same at `at`, with room for matrix_room bytes; returns the end.
std::uint8_t *put_matrix(std::uint8_t *at, const Matrix &m);
// Multiply terms only, each factor as round(f * 256).
void put_color_mult(Bytes &out, float r, float g, float b, float a);

} // namespace swf::detail
