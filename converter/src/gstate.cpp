/*
 * Keeps the stack of graphics states, with the top in engine->state and each state linked to the
 * one below through parent. A push copies the top, so a child starts with the inherited values,
 * and a pop drops whatever the child changed. Popped states go to the engine->spare_state list,
 * linked through the same field, and are reused before new memory is taken. Lengths are turned
 * into numbers here too, against the scaled, unscaled or parent bases that a state holds.
 */
#include "converter/gstate.h"

#include "converter/engine.h"

#include <cstring>
#include <new>

namespace {

// Must follow pel_gstate_clear: fields not named here, such as clip_path and mask, rely on being
// zero already.
void set_defaults(pel_gstate_t *s) {
    s->dpi = 90.0f;
    s->viewport_width = {450.0, 450.0};
    s->viewport_height = {450.0, 450.0};
    s->percent_base_width = {450.0, 450.0};
    s->percent_base_height = {450.0, 450.0};
    s->color = {0, 0x000000};
    s->fill_opacity = 1.0;
    s->fill_paint.kind = SVGDOC_PAINT_COLOR;
    s->fill_paint.color = {0, 0x000000};
    s->font_family = "sans-serif";
    s->font_size = {12.0, 12.0};
    s->font_weight = 400;
    s->opacity = 1.0;
    svgdoc_length_t zero = {0.0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_OTHER};
    s->dash_offset = zero;
    s->line_join = 1;
    s->miter_limit = 4.0;
    s->stroke_opacity = 1.0;
    s->stroke_paint.kind = SVGDOC_PAINT_NONE;
    s->stroke_width = {1.0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_OTHER};
    s->visibility = 1;
    pel_matrix_identity(&s->ctm);
    pel_matrix_identity(&s->parent_ctm);
    s->scale = 1.0;
    s->parent_scale = 1.0;
}

struct resolve_bases {
    double scale;
    double font_size;
    double width;
    double height;
};

double resolve(const pel_gstate_t *state, const svgdoc_length_t *length, const resolve_bases &b) {
    const svgdoc_length_bases_t bases{state->dpi, b.scale, b.font_size, b.width, b.height};
    return svgdoc_length_resolve(length, &bases);
}

} // namespace

void pel_gstate_clear(pel_gstate_t *state) {
    std::memset(state, 0, sizeof *state);
}

// The fields reset after the assignment belong to one state and are not inherited. The parent's
// matrix and scale are kept separately, so later changes to ctm and scale leave them readable. The
// caller sets the parent link.
void pel_gstate_copy(pel_gstate_t *state, const pel_gstate_t *parent) {
    *state = *parent;
    state->parent = nullptr;
    state->id = nullptr;
    state->class_name = nullptr;
    state->viewport_set = 0;
    state->parent_ctm = parent->ctm;
    state->parent_scale = parent->scale;
}

int pel_gstate_push(pel_engine_t *engine, pel_gstate_t **out) {
    pel_gstate_t *s = engine->spare_state;
    if (s)
        engine->spare_state = s->parent;
    else
        s = new (std::nothrow) pel_gstate_t;
    if (!s) return 0;
    // A copy sets every field; only the first state starts from zeros.
    if (engine->state) {
        pel_gstate_copy(s, engine->state);
    } else {
        pel_gstate_clear(s);
        set_defaults(s);
    }
    s->parent = engine->state;
    engine->state = s;
    if (out) *out = s;
    return 1;
}

int pel_gstate_push_initial(pel_engine_t *engine) {
    return pel_gstate_push(engine, nullptr);
}

// The popped state is not freed, but the next push may overwrite it, so pointers to it must not be
// kept.
void pel_gstate_pop(pel_engine_t *engine) {
    pel_gstate_t *s = engine->state;
    if (!s) return;
    engine->state = s->parent;
    // Kept for the next push: a document pushes and pops at every element, as deep as it nests.
    s->parent = engine->spare_state;
    engine->spare_state = s;
}

void pel_gstate_free_all(pel_engine_t *engine) {
    while (engine->state)
        pel_gstate_pop(engine);
    // The loop above has moved the whole stack to the spare list, so one pass here deletes both.
    while (pel_gstate_t *s = engine->spare_state) {
        engine->spare_state = s->parent;
        delete s;
    }
}

// Only the new copy loses its clip path and mask; the state below keeps its own.
int pel_gstate_push_unclipped(pel_engine_t *engine, pel_gstate_t **out) {
    pel_gstate_t *s = nullptr;
    if (!pel_gstate_push(engine, &s)) return 0;
    s->clip_path = nullptr;
    s->mask = nullptr;
    if (out) *out = s;
    return 1;
}

// Enlarges the scaled lengths by k and offsets that with 1/k in the matrices, so the drawing keeps
// its size. With k = 20 a font size of 12 becomes 240, and the matrix brings it back to 12. k must
// not be zero.
int pel_gstate_push_scaled(pel_engine_t *engine, double k, pel_gstate_t **out) {
    pel_gstate_t *s = nullptr;
    if (!pel_gstate_push(engine, &s)) return 0;
    s->viewport_x.scaled *= k;
    s->viewport_y.scaled *= k;
    s->viewport_width.scaled *= k;
    s->viewport_height.scaled *= k;
    s->percent_base_width.scaled *= k;
    s->percent_base_height.scaled *= k;
    s->font_size.scaled *= k;
    pel_matrix_precede_scale(&s->ctm, 1.0 / k);
    pel_matrix_precede_scale(&s->parent_ctm, 1.0 / k);
    s->scale *= k;
    s->parent_scale *= k;
    // Leaving bounding box units inside this state must restore the enlarged scale, not the old
    // one.
    s->saved_scale *= k;
    if (out) *out = s;
    return 1;
}

// A plain pop is enough, since the state below was never scaled.
void pel_gstate_pop_scaled(pel_engine_t *engine) {
    pel_gstate_pop(engine);
}

// True at a depth of exactly two: the initial state and one above it.
bool pel_engine_in_root_state(const pel_engine_t *engine) {
    return engine->state && engine->state->parent && !engine->state->parent->parent;
}

// A second call changes nothing, so saved_scale keeps the scale from outside and a single leave
// restores it.
void pel_gstate_enter_bbox_units(pel_gstate_t *state, double unit) {
    if (state->bbox_units) return;
    state->saved_scale = state->scale;
    state->scale = unit;
    state->bbox_units = 1;
}

void pel_gstate_leave_bbox_units(pel_gstate_t *state) {
    if (!state->bbox_units) return;
    state->scale = state->saved_scale;
    state->bbox_units = 0;
}

double pel_length_resolve(const pel_gstate_t *state, const svgdoc_length_t *length) {
    resolve_bases b{state->scale, state->font_size.scaled, state->percent_base_width.scaled,
                    state->percent_base_height.scaled};
    // Percentages now refer to the unit instead of the viewport: with a unit of 1 the base is 1,
    // not 450.
    if (state->bbox_units) b.width = b.height = state->scale;
    return resolve(state, length, b);
}

double pel_length_resolve_unscaled(const pel_gstate_t *state, const svgdoc_length_t *length) {
    resolve_bases b{1.0, state->font_size.unscaled, state->percent_base_width.unscaled,
                    state->percent_base_height.unscaled};
    return resolve(state, length, b);
}

// Uses the scale from before this state's own changes, and the viewport's size rather than the
// percentage bases.
double pel_length_resolve_parent(const pel_gstate_t *state, const svgdoc_length_t *length) {
    resolve_bases b{state->parent_scale, state->font_size.scaled, state->viewport_width.scaled,
                    state->viewport_height.scaled};
    return resolve(state, length, b);
}

// Only the translation is a length, so only it is scaled: at scale 20 an offset of (5, 3) becomes
// (100, 60).
void pel_gstate_scale_matrix(const pel_gstate_t *state, const pel_matrix_t *matrix,
                             pel_matrix_t *out) {
    *out = *matrix;
    out->e *= state->scale;
    out->f *= state->scale;
}
