/*
 * Forwards each engine call through one slot of the ops table. Every slot in the list gets a
 * dispatcher and a has-slot test, and the dispatchers share one template that treats a missing
 * table or slot as a successful no-op.
 */
#include "svgdoc/render_ops.h"

// The dispatchers and has-slot tests, generated from the slot list.

namespace {

void clear_out(double *out) {
    if (out) *out = 0.0;
}
// Takes whatever is not a plain double pointer, const double pointers included, and leaves it
// alone.
template <typename T> void clear_out(T) {}

template <typename Slot, typename... Args>
svgdoc_status_t dispatch(const svgdoc_render_ops_t *ops, Slot svgdoc_render_ops_t::*slot,
                         Args... args) {
    // An engine may leave slots null: the caller then gets success and reads 0.0 from its double
    // outputs.
    if (!ops || !(ops->*slot)) {
        (clear_out(args), ...);
        return SVGDOC_STATUS_SUCCESS;
    }
    return (ops->*slot)(args...);
}

} // namespace

#define SVGDOC_RENDER_OPS_DEFINE(name, params, args)                                               \
    svgdoc_status_t svgdoc_ops_##name(const svgdoc_render_ops_t *ops,                              \
                                      SVGDOC_RENDER_OPS_UNPAREN params) {                          \
        return dispatch(ops, &svgdoc_render_ops_t::name, SVGDOC_RENDER_OPS_UNPAREN args);          \
    }                                                                                              \
    bool svgdoc_ops_has_##name(const svgdoc_render_ops_t *ops) {                                   \
        return ops && ops->name;                                                                   \
    }
SVGDOC_RENDER_OPS_SLOTS(SVGDOC_RENDER_OPS_DEFINE)
#undef SVGDOC_RENDER_OPS_DEFINE

// The table is nothing but its 49 slots.
static_assert(sizeof(svgdoc_render_ops_t) ==
              SVGDOC_RENDER_OPS_SLOT_COUNT * sizeof(svgdoc_status_t(*)(void *)));
