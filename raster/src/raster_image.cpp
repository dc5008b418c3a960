#include "raster_internal.h"

#include "svgdoc/image.h"

#include <cstdlib>

// Images: the decoded pixels placed into their box by the preserveAspectRatio rule.

svgdoc_status_t raster_render_image(void *closure, const char *uri, int,
                                    const svgdoc_view_box_t *aspect_ratio, svgdoc_length_arg_t x,
                                    svgdoc_length_arg_t y, svgdoc_length_arg_t width,
                                    svgdoc_length_arg_t height) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine || !aspect_ratio) return SVGDOC_STATUS_INVALID_CALL;
    unsigned char *pixels = nullptr;
    int pixel_width = 0, pixel_height = 0;
    svgdoc_status_t s = svgdoc_bitmap_load(uri, &pixels, &pixel_width, &pixel_height);
    if (s != SVGDOC_STATUS_SUCCESS) {
        std::free(pixels);
        return s;
    }
    cairo_t *cr = engine->cr;
    cairo_save(cr);
    const double bx = raster_length_value(engine, x), by = raster_length_value(engine, y);
    const double bw = raster_length_value(engine, width), bh = raster_length_value(engine, height);
    svgdoc_view_box_t box = *aspect_ratio;
    svgdoc_view_box_set_size(&box, pixel_width, pixel_height);
    svgdoc_matrix_t placement;
    s = svgdoc_view_box_get_matrix(&box, bw, bh, &placement);
    if (s != SVGDOC_STATUS_SUCCESS) {
        cairo_restore(cr);
        std::free(pixels);
        return s;
    }
    cairo_matrix_t m;
    cairo_matrix_init(&m, placement.a, placement.b, placement.c, placement.d, placement.e,
                      placement.f);
    // An empty box gives a collapsed placement, which would break the context: nothing shows.
    cairo_matrix_t placed;
    cairo_get_matrix(cr, &placed);
    cairo_matrix_translate(&placed, bx, by);
    cairo_matrix_multiply(&placed, &m, &placed);
    if (!engine->state->degenerate && pixel_width > 0 && pixel_height > 0 &&
        raster_matrix_is_usable(&placed)) {
        cairo_surface_t *image = cairo_image_surface_create_for_data(
            pixels, CAIRO_FORMAT_ARGB32, pixel_width, pixel_height, 4 * pixel_width);
        // The image shows inside its box only, as a sliced image does outside a tile.
        cairo_new_path(cr);
        cairo_rectangle(cr, bx, by, bw, bh);
        cairo_clip(cr);
        cairo_set_matrix(cr, &placed);
        // Through a pattern of our own: for a surface cairo could not make (past 32,767
        // pixels a side) cairo_set_source_surface leaks the error pattern it makes; this
        // way the context takes the same error and the pattern is released.
        cairo_pattern_t *source = cairo_pattern_create_for_surface(image);
        cairo_set_source(cr, source);
        cairo_pattern_destroy(source);
        if (engine->state->opacity == 1.0)
            cairo_paint(cr);
        else
            cairo_paint_with_alpha(cr, engine->state->opacity);
        cairo_surface_destroy(image);
    }
    cairo_restore(cr);
    std::free(pixels);
    return raster_mapped_status(engine);
}
