/*
 * Builds the fill styles that shapes draw with and writes fill and line styles into a shape's
 * body. The factories check their arguments, report a bad one and return null instead of a
 * half-made style. A Fill wraps one style and passes matrix changes on to it. When a shape is
 * written, put_line_style hands a line's fill to put_fill_style, which looks bitmaps up in the
 * Output, so they have to be defined there beforehand; gradients are written as part of the style.
 */
#include "swf/style.h"

#include "geom.h"
#include "gradient_write.h"
#include "output.h"
#include "report.h"
#include "style_write.h"
#include "swf/bitmap.h"
#include "swf/gradient.h"
#include "swf/settings.h"

#include <cmath>
#include <new>

namespace swf {

// type_ is not set here, so a solid style rests on the member's initial value.
FillStyle *FillStyle::create_solid(Rgba color) noexcept {
    auto *s = new (std::nothrow) FillStyle;
    if (s) s->color_ = color;
    return s;
}

FillStyle *FillStyle::create_gradient(Gradient *gradient, std::uint8_t type) noexcept {
    if (!gradient) {
        detail::error("gradient fill style without a gradient");
        return nullptr;
    }
    if (type != linear_gradient && type != radial_gradient && type != focal_gradient) {
        detail::warn("unknown gradient fill type 0x%02x", type);
        return nullptr;
    }
    auto *s = new (std::nothrow) FillStyle;
    if (!s) return nullptr;
    s->type_ = type;
    s->gradient_ = gradient;
    return s;
}

FillStyle *FillStyle::create_bitmap(Bitmap *bitmap, std::uint8_t type) noexcept {
    if (!bitmap) {
        detail::error("bitmap fill style without a bitmap");
        return nullptr;
    }
    if (type < repeating_bitmap || type > clipped_bitmap_hard) {
        detail::warn("unknown bitmap fill type 0x%02x", type);
        return nullptr;
    }
    auto *s = new (std::nothrow) FillStyle;
    if (!s) return nullptr;
    s->type_ = type;
    s->bitmap_ = bitmap;
    return s;
}

bool FillStyle::is_gradient() const noexcept {
    return type_ >= 0x10 && type_ <= 0x13;
}
bool FillStyle::is_bitmap() const noexcept {
    return type_ >= 0x40 && type_ <= 0x43;
}

Fill *Fill::create(FillStyle *style) noexcept {
    if (!style) {
        detail::error("fill without a fill style");
        return nullptr;
    }
    auto *f = new (std::nothrow) Fill;
    if (f) f->style_ = style;
    return f;
}

void Fill::set_matrix(float a, float b, float c, float d, float e, float f) noexcept {
    double s = scale();
    // Only the offsets e and f are lengths and take the scale; a to d are ratios. The matrix lands
    // in the style, so other fills of the same style get it too.
    style_->set_matrix_twips({a, b, c, d, e * s, f * s});
}

namespace detail {

void put_fill_style(Bytes &body, const FillStyle &style, const Shape::Box &box, Output &out) {
    const auto &m = style.matrix();
    if (style.type() == FillStyle::solid) {
        Rgba c = style.color();
        put_bytes(body, {static_cast<std::uint8_t>(style.type()), c.r, c.g, c.b, c.a});
        return;
    }
    put_u8(body, style.type());
    if (style.is_gradient()) {
        // The style's matrix is relative to the gradient square mapped onto
        // the shape's box, so a style shared by two shapes fits each one.
        double w = box.empty ? 0 : box.x1 - box.x0, h = box.empty ? 0 : box.y1 - box.y0;
        double cx = box.empty ? 0 : (box.x0 + box.x1) / 2,
               cy = box.empty ? 0 : (box.y0 + box.y1) / 2;
        // The gradient square runs from -16384 to 16384. With x from 0 to 200 and an identity
        // matrix, a is 200 / 32768, so 16384 lands at 100 + cx = 200, the right edge. a and c feed
        // x and take w; b and d feed y and take h.
        Matrix written{m.a * w / 32768, m.b * h / 32768, m.c * w / 32768,
                       m.d * h / 32768, m.e + cx,        m.f + cy};
        put_matrix(body, written);
        put_gradient(body, *style.gradient(), style.type() == FillStyle::focal_gradient);
    } else {
        int id = out.id_of(style.bitmap());
        if (id <= 0) {
            if (!out.failed) error("bitmap fill of an undefined bitmap");
            out.failed = true;
            // Keeps the record whole; out.failed makes define_keyed drop the body.
            id = 0xFFFF;
        }
        put_u16(body, static_cast<std::uint16_t>(id));
        put_matrix(body, Matrix{m.a, m.b, m.c, m.d, m.e, m.f});
    }
}

void put_line_style(Bytes &body, const Shape::LineStyle &style, bool version4,
                    const Shape::Box &box, Output &out) {
    const auto width_low = static_cast<std::uint8_t>(style.width),
               width_high = static_cast<std::uint8_t>(style.width >> 8);
    const Rgba c = style.color;
    if (!version4) {
        put_bytes(body, {width_low, width_high, c.r, c.g, c.b, c.a});
        return;
    }
    std::uint16_t flags = style.line2 ? style.flags : 0;
    // The fill bit follows style.fill, whatever the caller's flags say, since it tells a reader
    // whether a fill or a colour ends the record.
    flags = style.fill ? (flags | 0x0800) : (flags & ~0x0800);
    // The flags are the record's bits in file order, high byte first.
    const auto flags_high = static_cast<std::uint8_t>(flags >> 8),
               flags_low = static_cast<std::uint8_t>(flags & 0xFF);
    // Flags of 0x2000 give 2 here, the join that carries a miter limit.
    const bool miter = ((flags >> 12) & 3) == 2;
    if (!miter && !style.fill) {
        put_bytes(body, {width_low, width_high, flags_high, flags_low, c.r, c.g, c.b, c.a});
        return;
    }
    put_bytes(body, {width_low, width_high, flags_high, flags_low});
    if (miter) put_u16(body, to_ufixed8(style.miter));
    if (style.fill) {
        put_fill_style(body, *style.fill, box, out);
    } else {
        put_bytes(body, {c.r, c.g, c.b, c.a});
    }
}

} // namespace detail
} // namespace swf
