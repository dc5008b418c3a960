#pragma once

#include "swf/object.h"

namespace swf {

class Gradient;
class Bitmap;

// A fill style: solid, gradient (0x10 linear, 0x13 focal radial) or bitmap
// (0x40 repeating, 0x41 clipped; 0x42/0x43 without smoothing). Gradients and
// bitmaps are borrowed and must live while a movie using them is written.
class FillStyle : public Object {
  public:
    enum : std::uint8_t {
        solid = 0x00,
        linear_gradient = 0x10,
        radial_gradient = 0x12,
        focal_gradient = 0x13,
        repeating_bitmap = 0x40,
        clipped_bitmap = 0x41,
        repeating_bitmap_hard = 0x42,
        clipped_bitmap_hard = 0x43,
    };
    struct Matrix {
        double a = 1, b = 0, c = 0, d = 1;
        double e = 0, f = 0; // twips
    };

    static FillStyle *create_solid(Rgba color) noexcept;
    static FillStyle *create_gradient(Gradient *gradient, std::uint8_t type) noexcept;
    static FillStyle *create_bitmap(Bitmap *bitmap, std::uint8_t type) noexcept;

    std::uint8_t type() const noexcept { return type_; }
    Rgba color() const noexcept { return color_; }
    const Gradient *gradient() const noexcept { return gradient_; }
    const Bitmap *bitmap() const noexcept { return bitmap_; }
    const Matrix &matrix() const noexcept { return matrix_; }
    void set_matrix_twips(const Matrix &m) noexcept { matrix_ = m; }
    bool is_gradient() const noexcept;
    bool is_bitmap() const noexcept;

  private:
    FillStyle() = default;
    std::uint8_t type_ = solid;
    Rgba color_;
    const Gradient *gradient_ = nullptr;
    const Bitmap *bitmap_ = nullptr;
    Matrix matrix_;
};

// A handle on a fill style, used to set its matrix; it owns nothing.
class Fill : public Object {
  public:
    static Fill *create(FillStyle *style) noexcept;
    // a..d as given; e and f in user units (times the scale). A gradient's
    // matrix is mapped onto each shape's box when the shape is written.
    void set_matrix(float a, float b, float c, float d, float e, float f) noexcept;

  private:
    Fill() = default;
    FillStyle *style_ = nullptr;
};

} // namespace swf
