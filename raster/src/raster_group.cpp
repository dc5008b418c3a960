#include "raster_internal.h"

#include <algorithm>
#include <cmath>

// Groups, elements, viewports, view boxes and transforms.

namespace {

// An opacity counts as 1 only when it is exactly 1.0.
bool is_opaque(double opacity) {
    return opacity == 1.0;
}

} // namespace

bool raster_matrix_is_usable(const cairo_matrix_t *matrix) {
    // cairo tests a context's matrix by its determinant, which can vanish in doubles where
    // the inverse of a diagonal matrix still exists.
    const double determinant = matrix->xx * matrix->yy - matrix->yx * matrix->xy;
    if (!(determinant != 0) || !std::isfinite(determinant)) return false;
    cairo_matrix_t inverse = *matrix;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return false;
    const double entries[] = {matrix->xx, matrix->yx, matrix->xy, matrix->yy,
                              matrix->x0, matrix->y0, inverse.xx, inverse.yx,
                              inverse.xy, inverse.yy, inverse.x0, inverse.y0};
    for (double e : entries)
        if (!std::isfinite(e)) return false;
    return true;
}

svgdoc_status_t raster_begin_group(void *closure, double opacity, const char *, const char *) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    if (cairo_status(engine->cr) != CAIRO_STATUS_SUCCESS) return raster_mapped_status(engine);
    cairo_save(engine->cr);
    svgdoc_status_t s;
    if (is_opaque(opacity)) {
        s = raster_state_push(engine, nullptr);
    } else {
        raster_state_t *top = engine->state;
        if (top->group_surface) cairo_surface_destroy(top->group_surface);
        cairo_surface_t *target = cairo_get_target(engine->cr);
        int width = raster_surface_extent(top->viewport_width);
        int height = raster_surface_extent(top->viewport_height);
        // The group is painted back at the target's origin, so nothing beyond an image
        // target's own size can show; a huge viewport must not cost a huge surface. Inside a
        // tile the viewport is the pattern's, in its own units while the tile is in pixels:
        // the group covers the whole tile.
        if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
            const int target_width = cairo_image_surface_get_width(target);
            const int target_height = cairo_image_surface_get_height(target);
            width = engine->tile_depth > 0 ? target_width : std::min(width, target_width);
            height = engine->tile_depth > 0 ? target_height : std::min(height, target_height);
        }
        top->group_surface =
            cairo_surface_create_similar(target, CAIRO_CONTENT_COLOR_ALPHA, width, height);
        s = raster_state_push(engine, top->group_surface);
    }
    if (s != SVGDOC_STATUS_SUCCESS) {
        cairo_restore(engine->cr);
        return s;
    }
    return raster_mapped_status(engine);
}

svgdoc_status_t raster_begin_element(void *closure, const char *, const char *) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    if (cairo_status(engine->cr) != CAIRO_STATUS_SUCCESS) return raster_mapped_status(engine);
    cairo_save(engine->cr);
    svgdoc_status_t s = raster_state_push(engine, nullptr);
    if (s != SVGDOC_STATUS_SUCCESS) {
        cairo_restore(engine->cr);
        return s;
    }
    return raster_mapped_status(engine);
}

svgdoc_status_t raster_end_element(void *closure) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    // The root state is never popped by an end: an unbalanced end is refused.
    if (!engine || !engine->state->parent) return SVGDOC_STATUS_INVALID_CALL;
    raster_state_pop(engine);
    cairo_restore(engine->cr);
    return raster_mapped_status(engine);
}

svgdoc_status_t raster_end_group(void *closure, double opacity) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine || !engine->state->parent) return SVGDOC_STATUS_INVALID_CALL;
    raster_state_pop(engine);
    cairo_t *cr = engine->cr;
    cairo_restore(cr);
    raster_state_t *top = engine->state;
    if (!is_opaque(opacity) && top->group_surface) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, top->group_surface, 0, 0);
        cairo_paint_with_alpha(cr, opacity);
        cairo_restore(cr);
        cairo_surface_destroy(top->group_surface);
        top->group_surface = nullptr;
    }
    return raster_mapped_status(engine);
}

svgdoc_status_t raster_set_viewport(void *closure, svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                    svgdoc_length_arg_t width, svgdoc_length_arg_t height) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    const double vx = raster_length_value(engine, x), vy = raster_length_value(engine, y);
    const double w = raster_length_value(engine, width), h = raster_length_value(engine, height);
    const svgdoc_matrix_t shift{1, 0, 0, 1, vx, vy};
    raster_transform(engine, &shift);
    raster_state_t *s = engine->state;
    s->viewport_width = s->base_width = w;
    s->viewport_height = s->base_height = h;
    return raster_mapped_status(engine);
}

svgdoc_status_t raster_apply_view_box(void *closure, const svgdoc_view_box_t *view_box,
                                      svgdoc_length_arg_t width, svgdoc_length_arg_t height) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine || !view_box) return SVGDOC_STATUS_INVALID_CALL;
    const double w = raster_length_value(engine, width), h = raster_length_value(engine, height);
    engine->state->base_width = view_box->width;
    engine->state->base_height = view_box->height;
    svgdoc_matrix_t m;
    svgdoc_status_t s = svgdoc_view_box_get_matrix(view_box, w, h, &m);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    return raster_transform(engine, &m);
}

svgdoc_status_t raster_transform(void *closure, const svgdoc_matrix_t *matrix) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine || !matrix) return SVGDOC_STATUS_INVALID_CALL;
    cairo_matrix_t m;
    cairo_matrix_init(&m, matrix->a, matrix->b, matrix->c, matrix->d, matrix->e, matrix->f);
    // A collapsed or broken space draws nothing; handing it to cairo would end all drawing
    // of the tile instead, so the state just stops drawing.
    if (!raster_matrix_is_usable(&m)) {
        engine->state->degenerate = 1;
        return raster_mapped_status(engine);
    }
    cairo_transform(engine->cr, &m);
    return raster_mapped_status(engine);
}
