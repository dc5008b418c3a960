// TextField: a one-line device-font field, DefineEditText, size estimate.

#include "geom.h"
#include "output.h"
#include "report.h"
#include "swf/font.h"
#include "swf/settings.h"
#include "swf/text.h"
#include "text_utf8.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace swf {
namespace {

// First flag byte: kept from the caller, and set by the writer.
constexpr std::uint8_t caller_first =
    0x40 | 0x20 | 0x10 | 0x08; // wrap, multiline, password, read-only
constexpr std::uint8_t has_text = 0x80, has_color = 0x04, has_font = 0x01;
// Second byte: auto size, no select, border, was static, HTML; the writer
// adds the layout and never font classes or outlines (device fonts only).
constexpr std::uint8_t caller_second = 0x40 | 0x10 | 0x08 | 0x04 | 0x02;
constexpr std::uint8_t has_layout = 0x20;

// Players draw fields inside a 2-pixel gutter on each side.
constexpr double gutter = 2 * 2 * 20;

std::uint16_t height_twips16(float h) {
    double t = static_cast<double>(h) * scale();
    if (!(t >= 0) || t > 65535) {
        detail::warn("text field height %g clamped", static_cast<double>(h));
        t = t > 0 ? 65535 : 0;
    }
    return static_cast<std::uint16_t>(std::lround(t));
}

} // namespace

TextField *TextField::create() noexcept {
    return new (std::nothrow) TextField;
}

void TextField::set_font(BrowserFont *font) noexcept {
    font_ = font;
}

void TextField::set_height(float height) noexcept {
    height_ = height_twips16(height);
}

void TextField::set_field_height(float height) noexcept {
    field_height_ = height_twips16(height);
}

void TextField::set_field_width(float width) noexcept {
    double t = static_cast<double>(width) * scale();
    if (!(t >= 0) || t > 0x7fffffff) {
        detail::warn("text field width %g clamped", static_cast<double>(width));
        t = t > 0 ? 0x7fffffff : 0;
    }
    field_width_ = std::ceil(t);
}

void TextField::set_flags(std::uint16_t flags) noexcept {
    flags_ = flags;
}

void TextField::set_alignment(int alignment) noexcept {
    if (alignment < 0 || alignment > 3) {
        detail::warn("unknown text alignment %d", alignment);
        return;
    }
    align_ = static_cast<std::uint8_t>(alignment);
}

void TextField::set_color(Rgba color) noexcept {
    color_ = color;
}

void TextField::add_utf8_string(const char *s) noexcept {
    if (!s) return;
    try {
        text_ += s;
    } catch (const std::bad_alloc &) {
    }
}

double TextField::width_twips() const noexcept {
    if (field_width_ >= 0) return field_width_;
    // The player picks the glyphs, so the width is an estimate that errs
    // wide: 0.65 em a character, a full em for wide scripts.
    std::uint64_t hundredths = 0;
    for (std::size_t i = 0; i < text_.size();)
        hundredths += detail::next_code_point(text_, i) >= 0x1100 ? 100 : 65;
    return static_cast<double>((hundredths * height_ + 99) / 100) + gutter;
}

double TextField::height_twips() const noexcept {
    return field_height_ >= 0 ? field_height_ : std::ceil(height_ * 1.25);
}

int TextField::define(detail::Output &out) const {
    if (int id = out.id_of(this)) return id;
    int font_id = 0;
    if (font_ && (font_id = font_->define(out)) < 0) return -1;
    int id = out.new_id(this);
    if (id < 0) return -1;

    detail::Bytes body;
    detail::put_u16(body, static_cast<std::uint16_t>(id));
    detail::put_rect(body, detail::Rect{0, detail::to_twips(width_twips()), 0,
                                        detail::to_twips(height_twips())});
    // The flags word goes low byte first: the low byte is the tag's first.
    std::uint8_t first = (flags_ & caller_first) | has_text | has_color;
    if (font_) first |= has_font;
    std::uint8_t second = ((flags_ >> 8) & caller_second) | has_layout;
    detail::put_u8(body, first);
    detail::put_u8(body, second);
    if (font_) {
        detail::put_u16(body, static_cast<std::uint16_t>(font_id));
        detail::put_u16(body, height_);
    }
    body.insert(body.end(), {color_.r, color_.g, color_.b, color_.a});
    detail::put_u8(body, align_);
    detail::put_u16(body, 0); // left margin
    detail::put_u16(body, 0); // right margin
    detail::put_u16(body, 0); // indent
    detail::put_u16(body, 0); // leading
    detail::put_string(body, "");
    detail::put_string(body, text_);
    detail::put_tag(out, detail::TagCode::DefineEditText, body);
    return out.failed ? -1 : id;
}

} // namespace swf
