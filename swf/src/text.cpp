// Text: static text runs in embedded fonts, measuring, DefineText2.

#include "swf/text.h"

#include "geom.h"
#include "output.h"
#include "report.h"
#include "swf/font.h"
#include "swf/settings.h"
#include "text_utf8.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>

namespace swf {
namespace {

using detail::Bytes;

constexpr std::size_t max_record_glyphs = 255; // GlyphCount is UI8

std::int16_t offset16(std::int64_t v) {
    if (v < -32768 || v > 32767) {
        detail::warn("text offset %lld twips clamped", static_cast<long long>(v));
        v = std::clamp<std::int64_t>(v, -32768, 32767);
    }
    return static_cast<std::int16_t>(v);
}

} // namespace

Text *Text::create() noexcept {
    return new (std::nothrow) Text;
}

void Text::set_font(Font *font) noexcept {
    font_ = font;
}

void Text::set_height(float height) noexcept {
    double h = static_cast<double>(height) * scale();
    // The negated test also catches NaN, which becomes 0 like a negative height. The upper limit
    // is what the 16-bit height of a run can hold.
    if (!(h >= 0) || h > 65535) {
        detail::warn("text height %g clamped", static_cast<double>(height));
        h = h > 0 ? 65535 : 0;
    }
    height_ = h;
}

void Text::set_color(Rgba color) noexcept {
    color_ = color;
}

// Adds one run that keeps the current font, height and colour, so later setters do not touch it,
// and starts it at the pen left by the last string. advances, if given, needs one entry for each
// code point of s, in font units.
void Text::add_utf8_string(const char *s, const int *advances) noexcept {
    if (!s) return;
    if (!font_) {
        detail::warn("text has no font");
        return;
    }
    try {
        Run run{font_,  static_cast<std::uint16_t>(std::lround(height_)),
                color_, static_cast<std::int32_t>(std::lround(pen_x_)),
                0,      {}};
        std::string_view text(s);
        double pen = pen_x_;
        for (std::size_t i = 0, n = 0; i < text.size(); ++n) {
            std::uint32_t code = detail::next_code_point(text, i);
            const Glyph *g = font_->glyph(code);
            if (!g) {
                // n still moves on, so advances stays in step with the text, but the pen stays
                // put.
                font_->warn_missing(code);
                continue;
            }
            int units = advances ? advances[n] : g->advance;
            // Each advance is the step between rounded pen positions, so
            // rounding never adds up along the run.
            double next = pen + units * height_ / Font::em;
            // With steps of 10.4 the pen goes to 10.4, 20.8 and 31.2, so the advances are 10, 11
            // and 10: 31 in all, where rounding each step would give 30.
            run.glyphs.push_back(
                {code, static_cast<std::int32_t>(std::lround(next) - std::lround(pen))});
            pen = next;
        }
        if (run.glyphs.empty()) return;
        // push_back may throw, so the members change only after it; a string that runs out of
        // memory leaves the text as it was.
        runs_.push_back(std::move(run));
        pen_x_ = pen;
        right_ = std::max(right_, pen);
        ascent_ = std::max(ascent_, font_->ascent() * height_ / Font::em);
        descent_ = std::max(descent_, font_->descent() * height_ / Font::em);
    } catch (const std::bad_alloc &) {
    }
}

// Uses the font's own advances and the current height; missing glyphs add nothing. Dividing by
// scale() brings twips back to the caller's units.
float Text::utf8_string_width(const char *s) const noexcept {
    if (!s || !font_) return 0;
    std::string_view text(s);
    double units = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (const Glyph *g = font_->glyph(detail::next_code_point(text, i))) units += g->advance;
    }
    return static_cast<float>(units * height_ / Font::em / scale());
}

float Text::ascent() const noexcept {
    return font_ ? static_cast<float>(font_->ascent() * height_ / Font::em / scale()) : 0;
}

float Text::descent() const noexcept {
    return font_ ? static_cast<float>(font_->descent() * height_ / Font::em / scale()) : 0;
}

double Text::width_twips() const noexcept {
    return right_;
}

// The tallest ascent and the deepest descent may come from different runs.
double Text::height_twips() const noexcept {
    return ascent_ + descent_;
}

// Has to run before define, so that a font's subset covers the codes of the texts that share it.
// Codes are added in text order with repeats, whereas the binary search in define needs the list
// sorted.
bool Text::visit(detail::Output &out) const {
    for (const auto &run : runs_) {
        auto &codes = out.font_codes[run.font];
        for (const auto &g : run.glyphs)
            codes.push_back(g.code);
    }
    return true;
}

int Text::define(detail::Output &out) const {
    if (int id = out.id_of(this)) return id;
    // Fonts before the texts that use them.
    std::map<const Font *, int> font_ids;
    for (const auto &run : runs_) {
        if (font_ids.count(run.font)) continue;
        int fid = run.font->define_subset(out, out.font_codes[run.font]);
        if (fid < 0) return -1;
        font_ids[run.font] = fid;
    }
    // Taken after the fonts, so a font that fails leaves no id behind for this text.
    int id = out.new_id(this);
    if (id < 0) return -1;

    // Glyph indices refer to the written subsets.
    std::vector<std::vector<std::uint32_t>> indices;
    std::uint32_t max_index = 0;
    std::int32_t max_advance = 0;
    for (const auto &run : runs_) {
        const auto &codes = out.font_codes[run.font];
        auto &list = indices.emplace_back();
        for (const auto &g : run.glyphs) {
            // A code's position in the sorted list is its glyph index: with codes 65, 66 and 72,
            // 72 gives 2.
            auto it = std::lower_bound(codes.begin(), codes.end(), g.code);
            if (it == codes.end() || *it != g.code) {
                if (!out.failed) detail::error("a text was not collected before output");
                out.failed = true;
                return -1;
            }
            list.push_back(static_cast<std::uint32_t>(it - codes.begin()));
            max_index = std::max(max_index, list.back());
            max_advance = std::max(max_advance, std::abs(g.advance));
        }
    }
    int glyph_bits = std::max(1, detail::unsigned_bits(max_index));
    // std::abs dropped the signs, so the width has to cover the largest advance in both
    // directions.
    int advance_bits =
        std::max({1, detail::signed_bits(max_advance), detail::signed_bits(-max_advance)});

    Bytes body;
    detail::put_u16(body, static_cast<std::uint16_t>(id));
    double left = 0;
    for (const auto &run : runs_)
        left = std::min(left, static_cast<double>(run.x));
    // y grows downwards from the baseline, so the ascent becomes a negative top. Each side rounds
    // outwards, and left is at most 0 even if the runs start further right.
    detail::put_rect(body, detail::Rect{detail::to_twips(std::floor(left)),
                                        detail::to_twips(std::ceil(right_)),
                                        detail::to_twips(-std::ceil(ascent_)),
                                        detail::to_twips(std::ceil(descent_))});
    detail::put_matrix(body, detail::Matrix{});
    detail::put_u8(body, static_cast<std::uint8_t>(glyph_bits));
    detail::put_u8(body, static_cast<std::uint8_t>(advance_bits));
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        const Run &run = runs_[r];
        // x follows the pen by the same rounded advances that are written, so a split run
        // continues where the last record ended: 600 glyphs go out as 255, 255 and 90.
        std::int64_t x = run.x;
        for (std::size_t start = 0; start < run.glyphs.size(); start += max_record_glyphs) {
            std::size_t end = std::min(run.glyphs.size(), start + max_record_glyphs);
            // Every record sets font, colour and y. Runs follow one another
            // from the pen, so an x beyond 16 bits is left out: the pen
            // is already there.
            bool has_x = x >= -32768 && x <= 32767;
            // 0x80 marks a text record, which tells it from the zero byte that ends the list.
            detail::put_u8(body, 0x80 | 0x08 | 0x04 | 0x02 | (has_x ? 0x01 : 0));
            detail::put_u16(body, static_cast<std::uint16_t>(font_ids[run.font]));
            body.insert(body.end(), {run.color.r, run.color.g, run.color.b, run.color.a});
            if (has_x) detail::put_u16(body, static_cast<std::uint16_t>(x));
            detail::put_u16(body, static_cast<std::uint16_t>(offset16(run.y)));
            detail::put_u16(body, run.height);
            detail::put_u8(body, static_cast<std::uint8_t>(end - start));
            detail::BitWriter w(body);
            for (std::size_t k = start; k < end; ++k) {
                w.ub(indices[r][k], glyph_bits);
                w.sb(run.glyphs[k].advance, advance_bits);
                x += run.glyphs[k].advance;
            }
        }
    }
    detail::put_u8(body, 0);
    detail::put_tag(out, detail::TagCode::DefineText2, body);
    return out.failed ? -1 : id;
}

} // namespace swf
