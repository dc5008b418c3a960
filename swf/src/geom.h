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

// A MATRIX as it is written: factors in 16.16 fixed, translation in twips.
struct FixedMatrix {
    std::int32_t a = 65536, b = 0, c = 0, d = 65536;
    std::int32_t tx = 0, ty = 0;
};

void put_rect(Bytes &out, const Rect &r);
// Rounds each part (factors a, b, c, d, then tx, ty), warning of any that is clamped.
FixedMatrix to_fixed(const Matrix &m) noexcept;
// Whether to_fixed takes every part as it is, without a warning.
bool fits_fixed(const Matrix &m) noexcept;
void put_matrix(Bytes &out, const Matrix &m);
void put_matrix(Bytes &out, const FixedMatrix &m);
// Bytes a MATRIX takes at most: fields of up to 32 bits, each part with its 5-bit width.
constexpr std::size_t matrix_room = (1 + 5 + 2 * 32 + 1 + 5 + 2 * 32 + 5 + 2 * 32 + 7) / 8;
// The same at `at`, with room for matrix_room bytes; returns the end.
std::uint8_t *put_matrix(std::uint8_t *at, const Matrix &m);
std::uint8_t *put_matrix(std::uint8_t *at, const FixedMatrix &m);
// Multiply terms only, each factor as round(f * 256).
void put_color_mult(Bytes &out, float r, float g, float b, float a);

} // namespace swf::detail
