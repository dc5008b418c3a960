#include "swf/shape.h"

#include "bits.h"
#include "report.h"
#include "swf/settings.h"
#include "swf/style.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

namespace swf {
namespace {

// Edge deltas are at most 17 signed bits; split with some room for rounding.
constexpr std::int64_t max_delta = 65535;
constexpr double split_step = 65000.0;

std::uint16_t width_to_twips(float w) {
    double t = static_cast<double>(w) * scale();
    if (!(t > 0)) return 0;
    if (t > 65535.0) {
        detail::warn("line width %g clamped", static_cast<double>(w));
        return 65535;
    }
    // A non-zero width never becomes 0, which would mean a hairline.
    return static_cast<std::uint16_t>(std::max(1.0, std::round(t)));
}

bool same(const Shape::LineStyle &x, const Shape::LineStyle &y) {
    return x.width == y.width && x.color.r == y.color.r && x.color.g == y.color.g &&
           x.color.b == y.color.b && x.color.a == y.color.a && x.flags == y.flags &&
           x.miter == y.miter && x.fill == y.fill && x.line2 == y.line2;
}

} // namespace

Shape *Shape::create() noexcept {
    return new (std::nothrow) Shape;
}

void Shape::use_version(int v) noexcept {
    force4_ = force4_ || v >= 4;
}

bool Shape::needs_version4() const noexcept {
    if (force4_) return true;
    for (const auto &l : lines_)
        if (l.line2) return true;
    for (const auto *f : fills_)
        if (f->is_gradient()) return true;
    return false;
}

void Shape::add_fill_style(const FillStyle *style) noexcept {
    try {
        fills_.push_back(style);
    } catch (const std::bad_alloc &) {
        failed_ = true;
    }
}

FillStyle *Shape::add_solid_fill_style(Rgba color) noexcept {
    FillStyle *s = FillStyle::create_solid(color);
    if (!s) return nullptr;
    try {
        fills_.push_back(s);
    } catch (const std::bad_alloc &) {
        destroy(s);
        return nullptr;
    }
    return s;
}

void Shape::set_left_fill_style(FillStyle *style) noexcept {
    if (!style) {
        pending_fill_ = 0;
        return;
    }
    auto it = std::find(fills_.begin(), fills_.end(), style);
    if (it == fills_.end()) {
        try {
            fills_.push_back(style);
        } catch (const std::bad_alloc &) {
            failed_ = true;
            return;
        }
        it = fills_.end() - 1;
    }
    pending_fill_ = static_cast<int>(it - fills_.begin()) + 1;
}

void Shape::hide_line() noexcept {
    pending_line_ = 0;
}

void Shape::select_line(const LineStyle &style) noexcept {
    auto it = std::find_if(lines_.begin(), lines_.end(),
                           [&](const LineStyle &l) { return same(l, style); });
    if (it == lines_.end()) {
        try {
            lines_.push_back(style);
        } catch (const std::bad_alloc &) {
            failed_ = true;
            return;
        }
        it = lines_.end() - 1;
    }
    pending_line_ = static_cast<int>(it - lines_.begin()) + 1;
}

void Shape::set_line(float width, Rgba color) noexcept {
    select_line({width_to_twips(width), color, 0, 0, nullptr, false});
}

void Shape::set_line2(float width, Rgba color, std::uint16_t flags, float miter) noexcept {
    if (std::isnan(miter)) miter = 0;
    select_line({width_to_twips(width), color, static_cast<std::uint16_t>(flags & ~0x0800), miter,
                 nullptr, true});
}

void Shape::set_line2_filled(float width, FillStyle *fill, std::uint16_t flags,
                             float miter) noexcept {
    if (!fill) {
        detail::error("filled line without a fill style");
        return;
    }
    if (std::isnan(miter)) miter = 0;
    select_line({width_to_twips(width), Rgba{}, static_cast<std::uint16_t>(flags | 0x0800), miter,
                 fill, true});
}

bool Shape::take_point(double &x, double &y, double ux, double uy, double s) noexcept {
    if (!std::isfinite(ux) || !std::isfinite(uy)) {
        detail::warn("point (%g, %g) is not finite, edge left out", ux, uy);
        return false;
    }
    x = ux * s;
    y = uy * s;
    return true;
}

void Shape::move_pen_to(double x, double y) noexcept {
    double tx, ty;
    if (!take_point(tx, ty, x, y, scale())) return;
    move_to_twips(tx, ty);
}

void Shape::move_pen(double dx, double dy) noexcept {
    double tx, ty;
    if (!take_point(tx, ty, dx, dy, scale())) return;
    move_to_twips(pen_x_ + tx, pen_y_ + ty);
}

void Shape::draw_line_to(double x, double y) noexcept {
    double tx, ty;
    if (!take_point(tx, ty, x, y, scale())) return;
    line_to_twips(tx, ty);
}

void Shape::draw_curve_to(double cx, double cy, double x, double y) noexcept {
    const double s = scale();
    double tx, ty, tcx, tcy;
    if (!take_point(tx, ty, x, y, s)) return;
    if (!take_point(tcx, tcy, cx, cy, s)) {
        line_to_twips(tx, ty);
        return;
    }
    curve_to_twips(tcx, tcy, tx, ty);
}

void Shape::draw_cubic_to(double x1, double y1, double x2, double y2, double x, double y) noexcept {
    const double s = scale();
    double tx, ty, t1x, t1y, t2x, t2y;
    if (!take_point(tx, ty, x, y, s)) return;
    if (!take_point(t1x, t1y, x1, y1, s) || !take_point(t2x, t2y, x2, y2, s)) {
        line_to_twips(tx, ty);
        return;
    }
    cubic_to_twips(t1x, t1y, t2x, t2y, tx, ty);
}

void Shape::move_to_twips(double x, double y) noexcept {
    ref_.add(x, y);
    pen_x_ = x;
    pen_y_ = y;
    pending_move_ = true;
}

void Shape::line_to_twips(double x, double y) noexcept {
    try {
        ref_.add(x, y);
        begin_edge();
        push_line(x, y);
    } catch (const std::bad_alloc &) {
        failed_ = true;
    }
}

void Shape::curve_to_twips(double cx, double cy, double x, double y) noexcept {
    try {
        ref_.add(cx, cy);
        ref_.add(x, y);
        begin_edge();
        push_curve(cx, cy, x, y, 0);
    } catch (const std::bad_alloc &) {
        failed_ = true;
    }
}

void Shape::grow_records() {
    auto bigger = std::make_unique<Record[]>(2 * record_room_);
    std::copy(records_, records_ + record_count_, bigger.get());
    heap_records_ = std::move(bigger);
    records_ = heap_records_.get();
    record_room_ *= 2;
}

void Shape::start_record() {
    bool first = record_count_ == 0;
    Record r{Record::change};
    if (first || pending_move_) {
        // Every shape starts with a MoveTo, even to (0, 0).
        r.has_move = 1;
        at_x_ = detail::to_twips(pen_x_);
        at_y_ = detail::to_twips(pen_y_);
        r.a = at_x_;
        r.b = at_y_;
    }
    if (pending_fill_ >= 0) {
        r.has_fill = 1;
        r.c = pending_fill_;
    }
    if (pending_line_ >= 0) {
        r.has_line = 1;
        r.d = pending_line_;
    }
    append(r);
    edges_.add(at_x_, at_y_);
    pending_move_ = false;
    pending_fill_ = pending_line_ = -1;
}

void Shape::push_line(double x, double y) {
    std::int32_t rx = detail::to_twips(x), ry = detail::to_twips(y);
    std::int64_t dx = std::int64_t{rx} - at_x_, dy = std::int64_t{ry} - at_y_;
    std::int64_t span = std::max(std::llabs(dx), std::llabs(dy));
    if (span > max_delta) {
        // Too long for one edge: equal parts, each end rounded on its own.
        auto n = static_cast<int>(std::ceil(static_cast<double>(span) / split_step));
        double sx = pen_x_, sy = pen_y_;
        for (int i = 1; i < n; ++i) {
            double t = static_cast<double>(i) / n;
            push_line(sx + (x - sx) * t, sy + (y - sy) * t);
        }
        push_line(x, y);
        return;
    }
    append({Record::line, 0, 0, 0, static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy), 0,
            0});
    at_x_ = rx;
    at_y_ = ry;
    pen_x_ = x;
    pen_y_ = y;
    edges_.add(rx, ry);
}

void Shape::push_curve(double cx, double cy, double x, double y, int depth) {
    std::int32_t rcx = detail::to_twips(cx), rcy = detail::to_twips(cy);
    std::int32_t rx = detail::to_twips(x), ry = detail::to_twips(y);
    std::int64_t d[4] = {std::int64_t{rcx} - at_x_, std::int64_t{rcy} - at_y_,
                         std::int64_t{rx} - rcx, std::int64_t{ry} - rcy};
    // |v| <= max_delta for all four, as one unsigned range test each.
    auto within = [](std::int64_t v) {
        return static_cast<std::uint64_t>(v + max_delta) <= std::uint64_t{2 * max_delta};
    };
    if (!(within(d[0]) & within(d[1]) & within(d[2]) & within(d[3]))) [[unlikely]] {
        split_curve(cx, cy, x, y, depth);
        return;
    }
    append({Record::curve, 0, 0, 0, static_cast<std::int32_t>(d[0]),
            static_cast<std::int32_t>(d[1]), static_cast<std::int32_t>(d[2]),
            static_cast<std::int32_t>(d[3])});
    edges_.add(rcx, rcy);
    edges_.add(rx, ry);
    at_x_ = rx;
    at_y_ = ry;
    pen_x_ = x;
    pen_y_ = y;
}

void Shape::split_curve(double cx, double cy, double x, double y, int depth) {
    if (depth >= 48) {
        push_line(x, y);
        return;
    }
    // de Casteljau halving: exact but for the rounding of the new points.
    double ax = (pen_x_ + cx) / 2, ay = (pen_y_ + cy) / 2;
    double bx = (cx + x) / 2, by = (cy + y) / 2;
    double mx = (ax + bx) / 2, my = (ay + by) / 2;
    push_curve(ax, ay, mx, my, depth + 1);
    push_curve(bx, by, x, y, depth + 1);
}

} // namespace swf
