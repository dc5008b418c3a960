/*
 * Converts document lengths to user units from the top state's font size and percentage bases;
 * drawing code takes the result by value, while the measuring handlers write it to their outputs.
 */
#include "raster_internal.h"

#include "svgdoc/document.h"

// Lengths in user units, and the two measuring operations.

double raster_state_font_size(const raster_engine_t *engine) {
    return engine->state ? engine->state->font_size : 1.0;
}

// Dropping the status loses nothing, as the conversion succeeds on both of its paths and writes v.
double raster_length_value(const raster_engine_t *engine, const svgdoc_length_t *length) {
    double v = 0;
    raster_length_to_user(engine, length, &v);
    return v;
}

svgdoc_status_t raster_length_to_user(const raster_engine_t *engine, const svgdoc_length_t *length,
                                      double *out) {
    if (!length) {
        *out = 0;
        return SVGDOC_STATUS_SUCCESS;
    }
    // Percentages of the viewport, or of the unit square under bounding-box units.
    const raster_state_t *s = engine->state;
    svgdoc_length_bases_t bases{engine->document ? svgdoc_get_dpi(engine->document) : 90.0, 1.0,
                                raster_state_font_size(engine), 1.0, 1.0};
    // Without this the bases stay 1 by 1, so 50% gives 0.5 under bounding-box units; with a base
    // width of 200 it gives 100.
    if (s && !s->bbox_units) {
        bases.width = s->base_width;
        bases.height = s->base_height;
    }
    *out = svgdoc_length_resolve(length, &bases);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t raster_measure_position(void *closure, svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                        double *out_x, double *out_y) {
    auto *engine = static_cast<raster_engine_t *>(closure);
    if (out_x) raster_length_to_user(engine, x, out_x);
    if (out_y) raster_length_to_user(engine, y, out_y);
    return engine ? raster_mapped_status(engine) : SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t raster_measure_font_size(void *closure, const char *family, double parent_size,
                                         svgdoc_length_arg_t size, double *out_size) {
    auto *engine = static_cast<raster_engine_t *>(closure);
    if (!out_size) return SVGDOC_STATUS_SUCCESS;
    // A percentage here is of the parent's font size, not of the viewport: 120% of 10 gives 12.
    // Other units ignore parent_size and use the top state's bases.
    if (size && size->unit == SVGDOC_LENGTH_UNIT_PERCENT)
        *out_size = size->value / 100 * parent_size;
    else
        raster_length_to_user(engine, size, out_size);
    return engine ? raster_mapped_status(engine) : SVGDOC_STATUS_SUCCESS;
}
