#pragma once

#include "swf/object.h"

#include <vector>

namespace swf {

class Gradient : public Object {
  public:
    struct Entry {
        std::uint8_t ratio;
        Rgba color;
    };
    static constexpr int max_entries = 15;

    static Gradient *create() noexcept;
    // 0 pad, 1 reflect, 2 repeat.
    void set_spread_mode(int mode) noexcept;
    // 0 normal RGB, 1 linear RGB.
    void set_interpolation_mode(int mode) noexcept;
    // Ratio 0..1 (clamped); a 16th entry is dropped with a warning.
    void add_entry(float ratio, Rgba color) noexcept;
    // -1..1 along the gradient's x axis; used by focal radial fills.
    void set_focal_point(float q) noexcept;

    int spread_mode() const noexcept { return spread_; }
    int interpolation_mode() const noexcept { return interpolation_; }
    const std::vector<Entry> &entries() const noexcept { return entries_; }
    float focal_point() const noexcept { return focal_; }

  private:
    Gradient() = default;
    int spread_ = 0;
    int interpolation_ = 0;
    float focal_ = 0;
    std::vector<Entry> entries_;
};

} // namespace swf
