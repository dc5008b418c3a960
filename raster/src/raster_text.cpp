#include "common/utf8.h"
#include "raster_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Text through cairo's simple text functions. The pen is cairo's current point: the
// position handlers move it and every run starts at it.

namespace {

// FreeType scales glyphs to at most 65,535 pixels; past that cairo's font setup fails (and
// leaks what it had made), so a size that reaches it on the device is not drawn.
constexpr double max_device_font_size = 65535;

bool font_size_is_usable(const raster_engine_t *engine) {
    const double size = engine->state->font_size;
    if (!(size > 0) || !std::isfinite(size)) return false;
    cairo_matrix_t m;
    cairo_get_matrix(engine->cr, &m);
    const double scale = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
    return size * scale <= max_device_font_size;
}

// cairo ends all drawing on a context that is handed text that is not UTF-8; such a run is
// left out instead. Overlong forms, surrogates and values past U+10FFFF are refused too.
bool is_utf8(const char *text) {
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    for (std::size_t left = std::strlen(text); left > 0;) {
        char32_t code;
        const std::size_t n = pel::utf8_decode(p, left, &code);
        if (n == 0) return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

svgdoc_status_t raster_apply_font(raster_engine_t *engine) {
    raster_state_t *s = engine->state;
    if (!s->font_dirty) return SVGDOC_STATUS_SUCCESS;
    const cairo_font_slant_t slant =
        s->font_style == SVGDOC_FONT_STYLE_ITALIC    ? CAIRO_FONT_SLANT_ITALIC
        : s->font_style == SVGDOC_FONT_STYLE_OBLIQUE ? CAIRO_FONT_SLANT_OBLIQUE
                                                     : CAIRO_FONT_SLANT_NORMAL;
    const cairo_font_weight_t weight =
        s->font_weight >= 700 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL;
    cairo_select_font_face(engine->cr, s->font_family ? s->font_family : "sans-serif", slant,
                           weight);
    // A size cairo cannot use would break the context; such text is not drawn at all.
    // Until a usable size is set, the font is applied again at the next run.
    if (font_size_is_usable(engine)) {
        cairo_set_font_size(engine->cr, s->font_size);
        s->font_dirty = 0;
    }
    return raster_mapped_status(engine);
}

namespace {

void pen(const raster_engine_t *engine, double *x, double *y) {
    *x = 0;
    *y = 0;
    if (cairo_has_current_point(engine->cr)) cairo_get_current_point(engine->cr, x, y);
}

} // namespace

svgdoc_status_t raster_set_text_advance_x(void *closure, const char *text, double *advance) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (advance) *advance = 0;
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    raster_apply_font(engine);
    if (!text || !advance || !font_size_is_usable(engine) || !is_utf8(text))
        return raster_mapped_status(engine);
    cairo_text_extents_t extents;
    cairo_text_extents(engine->cr, text, &extents);
    *advance = extents.x_advance;
    return raster_mapped_status(engine);
}

svgdoc_status_t raster_set_text_position_x(void *closure, svgdoc_length_arg_t x) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    double px, py;
    pen(engine, &px, &py);
    return raster_move_to(engine, raster_length_value(engine, x), py);
}

svgdoc_status_t raster_set_text_position_y(void *closure, svgdoc_length_arg_t y) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    double px, py;
    pen(engine, &px, &py);
    return raster_move_to(engine, px, raster_length_value(engine, y));
}

svgdoc_status_t raster_adjust_text_position(void *closure, svgdoc_length_arg_t dx,
                                            svgdoc_length_arg_t dy) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    double px, py;
    pen(engine, &px, &py);
    return raster_move_to(engine, px + raster_length_value(engine, dx),
                          py + raster_length_value(engine, dy));
}

svgdoc_status_t raster_set_text_chunk_width(void *closure, double width) {
    auto *engine = static_cast<raster_engine_t *>(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    engine->chunk_width = width;
    return raster_mapped_status(engine);
}

svgdoc_status_t raster_render_text(void *closure, const char *text) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    if (!text || !*text) return raster_mapped_status(engine);
    cairo_t *cr = engine->cr;
    raster_state_t *s = engine->state;
    if (engine->chunk_width != 0) {
        double shift = 0;
        if (s->text_anchor == SVGDOC_TEXT_ANCHOR_MIDDLE) shift = -engine->chunk_width / 2;
        if (s->text_anchor == SVGDOC_TEXT_ANCHOR_END) shift = -engine->chunk_width;
        double px, py;
        pen(engine, &px, &py);
        svgdoc_status_t moved = raster_move_to(engine, px + shift, py);
        if (moved != SVGDOC_STATUS_SUCCESS) return moved;
        // Only the first run of a chunk is shifted.
        engine->chunk_width = 0;
    }
    raster_apply_font(engine);
    if (!font_size_is_usable(engine) || !is_utf8(text)) return raster_mapped_status(engine);
    double start_x, start_y;
    pen(engine, &start_x, &start_y);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    const bool filled = s->fill_paint.kind != SVGDOC_PAINT_NONE;
    const bool stroked = s->stroke_paint.kind != SVGDOC_PAINT_NONE;
    if (!s->degenerate) {
        if (filled) {
            if (stroked) cairo_save(cr);
            raster_set_paint_source(engine, &s->fill_paint, s->fill_opacity, 0);
            cairo_move_to(cr, start_x, start_y);
            cairo_show_text(cr, text);
            if (stroked) cairo_restore(cr);
        }
        if (stroked) {
            raster_set_paint_source(engine, &s->stroke_paint, s->stroke_opacity, 1);
            cairo_move_to(cr, start_x, start_y);
            cairo_text_path(cr, text);
            cairo_stroke(cr);
        }
    }
    // The next run of the chunk continues where this one ends.
    cairo_new_path(cr);
    cairo_move_to(cr, start_x + extents.x_advance, start_y + extents.y_advance);
    return raster_mapped_status(engine);
}
