#pragma once

#include "swf/object.h"

#include <vector>

namespace swf {

// A matrix of floats, rows after rows.
class FilterMatrix : public Object {
  public:
    static FilterMatrix *create(int columns, int rows, const float *values) noexcept;
    int columns() const noexcept { return columns_; }
    int rows() const noexcept { return rows_; }
    const std::vector<float> &values() const noexcept { return values_; }

  private:
    FilterMatrix() = default;
    int columns_ = 0, rows_ = 0;
    std::vector<float> values_;
};

// A display-item filter; only the colour matrix (5 columns by 4 rows R, G,
// B, A, offsets in 0..255) is made.
class Filter : public Object {
  public:
    enum : std::uint8_t { color_matrix = 6 };
    static Filter *create_color_matrix(FilterMatrix *matrix) noexcept;
    std::uint8_t id() const noexcept { return id_; }
    const std::vector<float> &values() const noexcept { return values_; }

  private:
    Filter() = default;
    std::uint8_t id_ = color_matrix;
    std::vector<float> values_;
};

} // namespace swf
