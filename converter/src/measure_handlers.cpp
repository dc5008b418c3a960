/*
 * Answers questions about positions and font sizes from the engine's current state and reports
 * success in each case. The closure must be a pel_engine_t whose state is set.
 */
#include "converter/engine.h"
#include "converter/handlers.h"

svgdoc_status_t pel_measure_position(void *closure, const svgdoc_length_t *x,
                                     const svgdoc_length_t *y, double *out_x, double *out_y) {
    const pel_gstate_t *s = static_cast<pel_engine_t *>(closure)->state;
    *out_x = pel_length_resolve_unscaled(s, x);
    *out_y = pel_length_resolve_unscaled(s, y);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t pel_measure_font_size(void *closure, const char * /*family*/, double parent_size,
                                      const svgdoc_length_t *size, double *out_size) {
    const pel_gstate_t *s = static_cast<pel_engine_t *>(closure)->state;
    // A percentage is taken of the parent's size: 50 percent of 16 gives 8. Units ordered after PX
    // in the enum pass their number through unresolved.
    if (size->unit == SVGDOC_LENGTH_UNIT_PERCENT)
        *out_size = size->value / 100.0 * parent_size;
    else if (size->unit > SVGDOC_LENGTH_UNIT_PX)
        *out_size = size->value;
    else
        *out_size = pel_length_resolve_unscaled(s, size);
    return SVGDOC_STATUS_SUCCESS;
}
