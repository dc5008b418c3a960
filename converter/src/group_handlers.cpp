/*
 * Opens and closes groups and elements by pushing a graphics state at the start and popping it at
 * the end, so begin and end calls must pair up. Closing applies the mask, then the clip path, then
 * a group's opacity, while the state that holds them is still on top. Optional hooks run last,
 * once the state change has succeeded.
 */
#include "converter/containers.h"
#include "converter/engine.h"
#include "converter/handlers.h"

namespace {
pel_engine_t *as_engine(void *closure) {
    return static_cast<pel_engine_t *>(closure);
}
} // namespace

svgdoc_status_t pel_begin_group(void *closure, double opacity, const char *id,
                                const char *class_name) {
    pel_engine_t *engine = as_engine(closure);
    pel_gstate_t *state = nullptr;
    if (!pel_gstate_push(engine, &state)) return SVGDOC_STATUS_NO_MEMORY;
    // The state holds these pointers without copying the text. pel_gstate_copy clears them, so a
    // nested state does not carry its parent's id.
    state->id = id;
    state->class_name = class_name;
    if (opacity != 1.0) {
        svgdoc_status_t status = pel_opacity_push(engine->movie, state, opacity);
        if (status) return status;
    }
    if (engine->hooks && engine->hooks->begin_group)
        engine->hooks->begin_group(engine->hook_closure, id, class_name);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t pel_begin_element(void *closure, const char *id, const char *class_name) {
    pel_engine_t *engine = as_engine(closure);
    pel_gstate_t *state = nullptr;
    if (!pel_gstate_push(engine, &state)) return SVGDOC_STATUS_NO_MEMORY;
    state->id = id;
    state->class_name = class_name;
    if (engine->hooks && engine->hooks->begin_element)
        engine->hooks->begin_element(engine->hook_closure, id, class_name);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t pel_end_element(void *closure) {
    pel_engine_t *engine = as_engine(closure);
    pel_gstate_t *state = engine->state;
    // Both steps read the element's own state, so the pop has to wait for them. If either fails,
    // the state stays on the stack and the hook is not called.
    svgdoc_status_t status = pel_apply_mask(engine, state);
    if (status) return status;
    status = pel_apply_clip_path(engine, state);
    if (status) return status;
    pel_gstate_pop(engine);
    if (engine->hooks && engine->hooks->end_element)
        engine->hooks->end_element(engine->hook_closure);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t pel_end_group(void *closure, double /*opacity*/) {
    pel_engine_t *engine = as_engine(closure);
    pel_gstate_t *state = engine->state;
    // Pending text is written out while the group's state is still on top and before its mask and
    // clip path are applied. The pointer is cleared only after a successful flush.
    if (engine->pending_text_field) {
        svgdoc_status_t status = pel_flush_text_field(engine);
        if (status) return status;
        engine->pending_text_field = nullptr;
    }
    engine->device_font_mode = 0;
    svgdoc_status_t status = pel_apply_mask(engine, state);
    if (status) return status;
    status = pel_apply_clip_path(engine, state);
    if (status) return status;
    // Whether a group closes depends on who owns the top opacity group, not on the argument.
    status = pel_opacity_pop(engine->movie, state);
    if (status) return status;
    pel_gstate_pop(engine);
    if (engine->hooks && engine->hooks->end_group) engine->hooks->end_group(engine->hook_closure);
    return SVGDOC_STATUS_SUCCESS;
}
