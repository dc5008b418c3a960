#include "raster_internal.h"

#include "svgdoc/document.h"

#include <cmath>

// Lengths in user units, and the two measuring operations.

double raster_state_font_size(const raster_engine_t *engine) {
    return engine->state ? engine->state->font_size : 1.0;
}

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
    const double v = length->value;
    const double dpi = engine->document ? svgdoc_get_dpi(engine->document) : 90.0;
    switch (length->unit) {
    case SVGDOC_LENGTH_UNIT_CM:
        *out = v / 2.54 * dpi;
        break;
    case SVGDOC_LENGTH_UNIT_MM:
        *out = v / 25.4 * dpi;
        break;
    case SVGDOC_LENGTH_UNIT_IN:
        *out = v * dpi;
        break;
    case SVGDOC_LENGTH_UNIT_PT:
        *out = v / 72 * dpi;
        break;
    case SVGDOC_LENGTH_UNIT_PC:
        *out = v / 6 * dpi;
        break;
    case SVGDOC_LENGTH_UNIT_EM:
        *out = v * raster_state_font_size(engine);
        break;
    case SVGDOC_LENGTH_UNIT_EX:
        *out = v * raster_state_font_size(engine) / 2;
        break;
    case SVGDOC_LENGTH_UNIT_PERCENT: {
        const raster_state_t *s = engine->state;
        double w = 1, h = 1;
        if (s && !s->bbox_units) {
            w = s->base_width;
            h = s->base_height;
        }
        if (length->orientation == SVGDOC_ORIENTATION_HORIZONTAL)
            *out = w * v / 100;
        else if (length->orientation == SVGDOC_ORIENTATION_VERTICAL)
            *out = v / 100 * h;
        else
            *out = std::sqrt(w * w + h * h) * (v / 100) / std::sqrt(2.0);
        break;
    }
    default:
        *out = v;
        break;
    }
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
    if (size && size->unit == SVGDOC_LENGTH_UNIT_PERCENT)
        *out_size = size->value / 100 * parent_size;
    else
        raster_length_to_user(engine, size, out_size);
    return engine ? raster_mapped_status(engine) : SVGDOC_STATUS_SUCCESS;
}
