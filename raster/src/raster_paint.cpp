#include "raster_internal.h"

#include "svgdoc/gradient.h"

#include <algorithm>
#include <cmath>

// Filling and stroking the current path with colours, gradients and nested pattern tiles.

svgdoc_status_t raster_paint_path(raster_engine_t *engine) {
    cairo_t *cr = engine->cr;
    const raster_state_t *s = engine->state;
    if (!s->degenerate) {
        const bool stroked = s->stroke_paint.kind != SVGDOC_PAINT_NONE;
        if (s->fill_paint.kind != SVGDOC_PAINT_NONE) {
            raster_set_paint_source(engine, &s->fill_paint, s->fill_opacity, 0);
            if (stroked)
                cairo_fill_preserve(cr);
            else
                cairo_fill(cr);
        }
        if (stroked) {
            raster_set_paint_source(engine, &s->stroke_paint, s->stroke_opacity, 1);
            cairo_stroke(cr);
        }
    }
    cairo_new_path(cr);
    return raster_mapped_status(engine);
}

svgdoc_status_t raster_set_paint_source(raster_engine_t *engine, const svgdoc_paint_t *paint,
                                        double opacity, int stroke) {
    switch (paint->kind) {
    case SVGDOC_PAINT_COLOR:
        return raster_set_color_source(engine, &paint->color, opacity);
    case SVGDOC_PAINT_GRADIENT:
        return raster_set_gradient_source(engine, paint->gradient, stroke);
    case SVGDOC_PAINT_PATTERN:
        return raster_set_pattern_source(engine, paint->pattern);
    default:
        return SVGDOC_STATUS_SUCCESS;
    }
}

svgdoc_status_t raster_set_color_source(raster_engine_t *engine, const svgdoc_color_t *color,
                                        double opacity) {
    const svgdoc_color_t *c = color->is_current_color ? &engine->state->color : color;
    cairo_set_source_rgba(engine->cr, svgdoc_color_red(c) / 255.0, svgdoc_color_green(c) / 255.0,
                          svgdoc_color_blue(c) / 255.0, opacity * engine->state->opacity);
    return raster_mapped_status(engine);
}

namespace {

// A gradient without a usable geometry (a collapsed box, a singular transform, a radius
// that is not positive) paints the colour of its last stop, as the SWF engine does; without
// stops it paints nothing.
void set_last_stop_source(raster_engine_t *engine, const svgdoc_gradient_t *gradient) {
    if (gradient->stop_count <= 0 || !gradient->stops) {
        cairo_set_source_rgba(engine->cr, 0, 0, 0, 0);
        return;
    }
    const svgdoc_gradient_stop_t &stop = gradient->stops[gradient->stop_count - 1];
    cairo_set_source_rgba(
        engine->cr, svgdoc_color_red(&stop.color) / 255.0, svgdoc_color_green(&stop.color) / 255.0,
        svgdoc_color_blue(&stop.color) / 255.0, engine->state->opacity * stop.opacity);
}

cairo_extend_t extend_of(svgdoc_spread_t spread) {
    switch (spread) {
    case SVGDOC_SPREAD_REPEAT:
        return CAIRO_EXTEND_REPEAT;
    case SVGDOC_SPREAD_REFLECT:
        return CAIRO_EXTEND_REFLECT;
    default:
        return CAIRO_EXTEND_PAD;
    }
}

} // namespace

svgdoc_status_t raster_set_gradient_source(raster_engine_t *engine,
                                           const svgdoc_gradient_t *gradient, int stroke) {
    if (!gradient) return SVGDOC_STATUS_SUCCESS;
    cairo_t *cr = engine->cr;
    raster_state_t *s = engine->state;
    cairo_matrix_t box;
    cairo_matrix_init_identity(&box);
    if (gradient->units == SVGDOC_UNITS_OBJECT_BOUNDING_BOX) {
        double left, top, right, bottom;
        if (stroke)
            cairo_stroke_extents(cr, &left, &top, &right, &bottom);
        else
            cairo_fill_extents(cr, &left, &top, &right, &bottom);
        cairo_matrix_translate(&box, left, top);
        cairo_matrix_scale(&box, right - left, bottom - top);
        s->bbox_units = 1;
    }
    double g[SVGDOC_GRADIENT_GEOMETRY_COUNT];
    for (int i = 0; i < SVGDOC_GRADIENT_GEOMETRY_COUNT; ++i)
        g[i] = raster_length_value(engine, &gradient->geometry[i]);
    s->bbox_units = 0;

    // Gradient space to user space: the gradient transform first, then the box.
    cairo_matrix_t transform, to_user;
    const svgdoc_matrix_t &t = gradient->transform;
    cairo_matrix_init(&transform, t.a, t.b, t.c, t.d, t.e, t.f);
    cairo_matrix_multiply(&to_user, &transform, &box);
    const bool radial = gradient->kind == SVGDOC_GRADIENT_RADIAL;
    if (!raster_matrix_is_usable(&to_user) || (radial && !(g[2] > 0))) {
        set_last_stop_source(engine, gradient);
        return SVGDOC_STATUS_SUCCESS;
    }
    cairo_matrix_invert(&to_user);
    cairo_pattern_t *pattern = radial ? cairo_pattern_create_radial(g[3], g[4], 0, g[0], g[1], g[2])
                                      : cairo_pattern_create_linear(g[0], g[1], g[2], g[3]);
    for (int i = 0; gradient->stops && i < gradient->stop_count; ++i) {
        const svgdoc_gradient_stop_t &stop = gradient->stops[i];
        cairo_pattern_add_color_stop_rgba(
            pattern, stop.offset, svgdoc_color_red(&stop.color) / 255.0,
            svgdoc_color_green(&stop.color) / 255.0, svgdoc_color_blue(&stop.color) / 255.0,
            s->opacity * stop.opacity);
    }
    cairo_pattern_set_extend(pattern, extend_of(gradient->spread));
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_matrix(pattern, &to_user);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    return raster_mapped_status(engine);
}

svgdoc_status_t raster_set_pattern_source(raster_engine_t *engine,
                                          const svgdoc_pattern_ref_t *pattern) {
    if (!pattern) return SVGDOC_STATUS_SUCCESS;
    const double w = raster_length_value(engine, &pattern->width);
    const double h = raster_length_value(engine, &pattern->height);
    cairo_t *cr = engine->cr;
    cairo_path_t *path = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    // A tile beyond the largest side is drawn at the resolution that brings it down to it;
    // the pattern's matrix scales it back, so only detail is lost.
    double factor = 1;
    const double larger = std::max(w, h);
    if (larger > RASTER_MAX_TILE_SIDE) factor = RASTER_MAX_TILE_SIDE / larger;
    // Tiles nested in tiles are all held at once: past the budget a deeper one gets what is
    // left, and none at all when nothing is.
    const double area = w * factor * h * factor;
    const double left = std::max(RASTER_TILE_PIXEL_BUDGET - engine->tile_pixels, 0.0);
    if (area > left) factor *= std::sqrt(left / area);
    const int tile_w = raster_surface_extent(w * factor + 0.5);
    const int tile_h = raster_surface_extent(h * factor + 0.5);
    cairo_matrix_t to_tile;
    cairo_matrix_init_scale(&to_tile, factor, factor);
    cairo_surface_t *tile = cairo_surface_create_similar(cairo_get_target(cr),
                                                         CAIRO_CONTENT_COLOR_ALPHA, tile_w, tile_h);
    // An empty tile paints nothing; a pattern from a failed surface, or a factor too small to
    // invert, would break the context.
    bool usable = tile_w > 0 && tile_h > 0 && raster_matrix_is_usable(&to_tile) &&
                  cairo_surface_status(tile) == CAIRO_STATUS_SUCCESS;
    if (usable) {
        raster_state_t *below = engine->state;
        if (raster_state_push(engine, tile) == SVGDOC_STATUS_SUCCESS) {
            cairo_identity_matrix(engine->cr);
            if (factor != 1) cairo_set_matrix(engine->cr, &to_tile);
            raster_state_t *inside = engine->state;
            inside->fill_paint.kind = SVGDOC_PAINT_NONE;
            inside->stroke_paint.kind = SVGDOC_PAINT_NONE;
            inside->degenerate = 0;
            // Drawn as far as it goes: the status of the content is not passed on.
            const double pixels = static_cast<double>(tile_w) * tile_h;
            ++engine->tile_depth;
            engine->tile_pixels += pixels;
            (void)svgdoc_render_definition(pattern->handle, &raster_render_ops, engine);
            engine->tile_pixels -= pixels;
            --engine->tile_depth;
            // A failed render leaves its own states above the tile's; unwind them too.
            while (engine->state && engine->state != below)
                raster_state_pop(engine);
        } else {
            usable = false;
        }
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr, path);
    cairo_path_destroy(path);
    if (usable) {
        cairo_pattern_t *source = cairo_pattern_create_for_surface(tile);
        cairo_pattern_set_extend(source, CAIRO_EXTEND_REPEAT);
        if (factor != 1) cairo_pattern_set_matrix(source, &to_tile);
        cairo_set_source(cr, source);
        cairo_pattern_destroy(source);
    } else {
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
    }
    cairo_surface_destroy(tile);
    return raster_mapped_status(engine);
}
