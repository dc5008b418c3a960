/*
 * Keeps the engine's graphic states as a list linked through parent, with engine->state as the
 * top, and translates cairo's errors into the library's own. A push gives the new state a copy of
 * the one below, so style is inherited and a pop undoes the changes. A push with a surface also
 * switches drawing to a new context on it. Each state owns its group_surface and saved_cr, which
 * copies therefore never share.
 */
#include "raster_internal.h"

#include <cmath>
#include <new>

// The graphic-state stack. A state that begins an opacity group or a nested tile keeps the
// context that was current before it (saved_cr); popping the state above makes it current
// again, so contexts are only ever destroyed by the pop that ends them.

svgdoc_status_t raster_status_from_cairo(cairo_status_t status) {
    // A context in error draws nothing more, ever: reporting success would hand back a tile
    // left blank from there on.
    if (status == CAIRO_STATUS_SUCCESS) return SVGDOC_STATUS_SUCCESS;
    return status == CAIRO_STATUS_NO_MEMORY ? SVGDOC_STATUS_NO_MEMORY
                                            : SVGDOC_STATUS_UNEXPECTED_ERROR;
}

// Without a context there is nothing that can have failed, so states may be set up before one
// exists.
svgdoc_status_t raster_mapped_status(const raster_engine_t *engine) {
    return engine->cr ? raster_status_from_cairo(cairo_status(engine->cr)) : SVGDOC_STATUS_SUCCESS;
}

int raster_surface_extent(double value) {
    // cairo refuses surfaces beyond 32767 pixels a side; NaN and negatives give none.
    if (!(value > 0)) return 0;
    // Both bounds are tested before the cast, because converting a double that does not fit an int
    // is undefined. Fractions are cut off: 100.7 gives 100, 0.5 gives 0 and 40000 gives 32767.
    if (value > 32767) return 32767;
    return static_cast<int>(value);
}

// Overwrites the pointers without releasing them, so whatever the state owns must be released
// first, as raster_state_copy does.
void raster_state_init(raster_state_t *state) {
    *state = raster_state_t{};
    state->color = svgdoc_color_t{0, 0};
    state->fill_paint.kind = SVGDOC_PAINT_NONE;
    state->stroke_paint.kind = SVGDOC_PAINT_NONE;
    state->fill_opacity = 1.0;
    state->stroke_opacity = 1.0;
    state->font_family = "sans-serif";
    state->font_size = 1.0;
    state->font_style = SVGDOC_FONT_STYLE_NORMAL;
    state->font_weight = 400;
    // Makes the first raster_apply_font select the font even if no font setter was called.
    state->font_dirty = 1;
    state->opacity = 1.0;
    state->text_anchor = SVGDOC_TEXT_ANCHOR_START;
}

raster_state_t *raster_state_alloc() {
    auto *state = new (std::nothrow) raster_state_t;
    if (state) raster_state_init(state);
    return state;
}

// Clearing the pointers makes a second release harmless. The parent link is lost too, so
// raster_state_drop reads it beforehand.
void raster_state_release(raster_state_t *state) {
    if (state->group_surface) cairo_surface_destroy(state->group_surface);
    if (state->saved_cr) cairo_destroy(state->saved_cr);
    state->group_surface = nullptr;
    state->saved_cr = nullptr;
    state->parent = nullptr;
}

void raster_state_copy(raster_state_t *destination, const raster_state_t *source) {
    raster_state_release(destination);
    if (!source) {
        raster_state_init(destination);
        return;
    }
    *destination = *source;
    // The source still owns these two; keeping them here would destroy them twice. Other pointers,
    // such as font_family and dash, stay shared with the source.
    destination->group_surface = nullptr;
    destination->saved_cr = nullptr;
}

void raster_state_free(raster_state_t *state) {
    if (!state) return;
    raster_state_release(state);
    delete state;
}

raster_state_t *raster_state_new_child(raster_state_t *parent) {
    raster_state_t *state = raster_state_alloc();
    if (!state) return nullptr;
    raster_state_copy(state, parent);
    state->parent = parent;
    return state;
}

raster_state_t *raster_state_drop(raster_state_t *state) {
    raster_state_t *parent = state->parent;
    raster_state_free(state);
    return parent;
}

// The matrix goes first because cairo ties a source to the user space in force when it is set. The
// dash comes from engine->state, not from the old context. Path, clip and font are not carried
// over.
void raster_copy_context_settings(raster_engine_t *engine, cairo_t *from, cairo_t *to) {
    cairo_matrix_t matrix;
    cairo_get_matrix(from, &matrix);
    cairo_set_matrix(to, &matrix);
    cairo_set_operator(to, cairo_get_operator(from));
    cairo_set_source(to, cairo_get_source(from));
    cairo_set_tolerance(to, cairo_get_tolerance(from));
    cairo_set_fill_rule(to, cairo_get_fill_rule(from));
    cairo_set_line_width(to, cairo_get_line_width(from));
    cairo_set_line_cap(to, cairo_get_line_cap(from));
    cairo_set_line_join(to, cairo_get_line_join(from));
    cairo_set_miter_limit(to, cairo_get_miter_limit(from));
    raster_apply_dash(engine, to);
}

svgdoc_status_t raster_state_push(raster_engine_t *engine, cairo_surface_t *surface) {
    raster_state_t *top = engine->state;
    // The first push only creates the root with the default viewport; a surface passed with it is
    // not used.
    if (!top) {
        raster_state_t *root = raster_state_new_child(nullptr);
        if (!root) return SVGDOC_STATUS_NO_MEMORY;
        root->viewport_width = root->base_width = engine->default_width;
        root->viewport_height = root->base_height = engine->default_height;
        engine->state = root;
        return SVGDOC_STATUS_SUCCESS;
    }
    raster_state_t *child = raster_state_new_child(top);
    if (!child) return SVGDOC_STATUS_NO_MEMORY;
    if (surface) {
        cairo_t *cr = cairo_create(surface);
        // cairo_create does not return null when memory runs out but a context in error. The stack
        // is still untouched here, so freeing the child is enough.
        if (cairo_status(cr) == CAIRO_STATUS_NO_MEMORY) {
            cairo_destroy(cr);
            raster_state_free(child);
            return SVGDOC_STATUS_NO_MEMORY;
        }
        // The old context is kept in the state below, not in the child, because raster_state_pop
        // looks for it there. Its reference moves along, so no extra one is taken.
        top->saved_cr = engine->cr;
        raster_copy_context_settings(engine, engine->cr, cr);
        engine->cr = cr;
        // A fresh context has cairo's default font, not the state's.
        child->font_dirty = 1;
    }
    engine->state = child;
    return SVGDOC_STATUS_SUCCESS;
}

// Does nothing on an empty stack. If the state below holds no saved context, both states drew on
// the same one and it stays current.
void raster_state_pop(raster_engine_t *engine) {
    raster_state_t *top = engine->state;
    if (!top) return;
    raster_state_t *below = raster_state_drop(top);
    engine->state = below;
    if (below && below->saved_cr) {
        cairo_destroy(engine->cr);
        engine->cr = below->saved_cr;
        // The engine holds this reference again; left here, it would be destroyed when the state
        // is released.
        below->saved_cr = nullptr;
    }
}
