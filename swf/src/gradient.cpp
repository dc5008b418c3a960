/*
 * Keeps a gradient's settings and colour entries within what the record can store, then writes
 * them out. Unknown modes and surplus entries bring a warning and leave the gradient as it was.
 * put_gradient relies on those ranges when it packs its bytes.
 */
#include "swf/gradient.h"

#include "gradient_write.h"
#include "report.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace swf {

Gradient *Gradient::create() noexcept {
    return new (std::nothrow) Gradient;
}

void Gradient::set_spread_mode(int mode) noexcept {
    if (mode < 0 || mode > 2) {
        detail::warn("unknown spread mode %d", mode);
        return;
    }
    spread_ = mode;
}

void Gradient::set_interpolation_mode(int mode) noexcept {
    if (mode < 0 || mode > 1) {
        detail::warn("unknown interpolation mode %d", mode);
        return;
    }
    interpolation_ = mode;
}

void Gradient::add_entry(float ratio, Rgba color) noexcept {
    if (entries_.size() >= max_entries) {
        detail::warn("gradient entry dropped: at most 15");
        return;
    }
    // NaN is caught first, as clamp would let it through to lround. A ratio of 0.5 gives 127.5,
    // stored as 128.
    double r = std::isnan(ratio) ? 0.0 : std::clamp(static_cast<double>(ratio), 0.0, 1.0);
    try {
        entries_.push_back({static_cast<std::uint8_t>(std::lround(r * 255.0)), color});
    } catch (const std::bad_alloc &) {
    }
}

void Gradient::set_focal_point(float q) noexcept {
    focal_ = std::isnan(q) ? 0.0f : std::clamp(q, -1.0f, 1.0f);
}

namespace detail {

void put_gradient(Bytes &out, const Gradient &g, bool focal) {
    const auto &entries = g.entries();
    // A gradient needs one entry at least; an empty one shows nothing.
    const Gradient::Entry none{0, Rgba{0, 0, 0, 0}};
    std::size_t n = entries.empty() ? 1 : entries.size();
    // Spread sits in the top two bits, interpolation in the next two and the count in the low
    // four: modes 1 and 1 with 3 entries give 0x53.
    put_u8(out, static_cast<std::uint8_t>(g.spread_mode() << 6 | g.interpolation_mode() << 4 |
                                          static_cast<int>(n)));
    for (std::size_t i = 0; i < n; ++i) {
        const auto &e = entries.empty() ? none : entries[i];
        put_bytes(out, {e.ratio, e.color.r, e.color.g, e.color.b, e.color.a});
    }
    if (focal) {
        // Signed 8.8 fixed point: -0.5 becomes -128, written as 0xFF80.
        auto q =
            static_cast<std::int16_t>(std::lround(static_cast<double>(g.focal_point()) * 256.0));
        put_u16(out, static_cast<std::uint16_t>(q));
    }
}

} // namespace detail
} // namespace swf
