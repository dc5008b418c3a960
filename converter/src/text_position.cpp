// The text position and chunk width that the library sets before each run.
#include "converter/engine.h"
#include "converter/gstate.h"
#include "converter/text.h"

namespace {
pel_engine_t *as_engine(void *closure) {
    return static_cast<pel_engine_t *>(closure);
}
} // namespace

// An absent x leaves the position where it is, so a run without its own coordinate continues after
// the previous one. The stored value is in scaled units.
svgdoc_status_t pel_set_text_position_x(void *closure, svgdoc_length_arg_t x) {
    pel_engine_t *engine = as_engine(closure);
    if (x) engine->text_x = pel_length_resolve(engine->state, x);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t pel_set_text_position_y(void *closure, svgdoc_length_arg_t y) {
    pel_engine_t *engine = as_engine(closure);
    if (y) engine->text_y = pel_length_resolve(engine->state, y);
    return SVGDOC_STATUS_SUCCESS;
}

// Unlike the two setters above, this adds to the current position, and either shift may be absent.
svgdoc_status_t pel_adjust_text_position(void *closure, svgdoc_length_arg_t dx,
                                         svgdoc_length_arg_t dy) {
    pel_engine_t *engine = as_engine(closure);
    // A text field lays its runs out itself.
    if (engine->device_font_mode) return SVGDOC_STATUS_SUCCESS;
    if (dx) engine->text_x += pel_length_resolve(engine->state, dx);
    if (dy) engine->text_y += pel_length_resolve(engine->state, dy);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t pel_set_text_chunk_width(void *closure, double width) {
    pel_engine_t *engine = as_engine(closure);
    // The chunk is measured at the unscaled font size, while text_x is scaled, so the width is
    // converted before anchoring combines them: 30 at scale 4 becomes 120.
    engine->text_chunk_width = width * engine->state->scale;
    return SVGDOC_STATUS_SUCCESS;
}
