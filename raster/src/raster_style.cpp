/*
 * Applies style values to the current graphic state or straight to the cairo context. Each setter
 * finds its target through the closure, refuses the call if there is none, stores the value and
 * returns the context's status. Setters that only write the state need no context, while those
 * that touch cairo go through raster_drawing_engine. Font changes are only marked, and
 * raster_apply_font carries them out before text is measured or drawn.
 */
#include "raster_internal.h"

// Style setters. Fill rule, caps, joins, miter limit and line width live in the cairo
// context (and follow cairo_save and cairo_restore); everything else lives in the state.

namespace {

// Null for a null closure as well as for an empty state stack, so one test in the caller covers
// both.
raster_state_t *top_of(void *closure) {
    auto *engine = static_cast<raster_engine_t *>(closure);
    return engine ? engine->state : nullptr;
}

// Call only after the closure has been checked, as raster_mapped_status reads the engine without a
// test.
svgdoc_status_t mapped(void *closure) {
    return raster_mapped_status(static_cast<raster_engine_t *>(closure));
}

} // namespace

svgdoc_status_t raster_set_color(void *closure, const svgdoc_color_t *color) {
    raster_state_t *s = top_of(closure);
    if (!s || !color) return SVGDOC_STATUS_INVALID_CALL;
    s->color = *color;
    return mapped(closure);
}

svgdoc_status_t raster_set_fill_opacity(void *closure, double opacity) {
    raster_state_t *s = top_of(closure);
    if (!s) return SVGDOC_STATUS_INVALID_CALL;
    s->fill_opacity = opacity;
    return mapped(closure);
}

// A paint of kind SVGDOC_PAINT_NONE makes raster_render_text leave out the fill. The opacity is
// kept apart from the paint, so the two setters may come in either order.
svgdoc_status_t raster_set_fill_paint(void *closure, const svgdoc_paint_t *paint) {
    raster_state_t *s = top_of(closure);
    if (!s || !paint) return SVGDOC_STATUS_INVALID_CALL;
    s->fill_paint = *paint;
    return mapped(closure);
}

svgdoc_status_t raster_set_stroke_paint(void *closure, const svgdoc_paint_t *paint) {
    raster_state_t *s = top_of(closure);
    if (!s || !paint) return SVGDOC_STATUS_INVALID_CALL;
    s->stroke_paint = *paint;
    return mapped(closure);
}

// A value that is neither rule leaves the context's current rule in place and is not reported as
// an error.
svgdoc_status_t raster_set_fill_rule(void *closure, int rule) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    if (rule == SVGDOC_FILL_RULE_NONZERO)
        cairo_set_fill_rule(engine->cr, CAIRO_FILL_RULE_WINDING);
    else if (rule == SVGDOC_FILL_RULE_EVENODD)
        cairo_set_fill_rule(engine->cr, CAIRO_FILL_RULE_EVEN_ODD);
    return mapped(closure);
}

// Keeps the pointer, not a copy, and child states share it, so the string must outlive them. Null
// is allowed: raster_apply_font then falls back to sans-serif.
svgdoc_status_t raster_set_font_family(void *closure, const char *family) {
    raster_state_t *s = top_of(closure);
    if (!s) return SVGDOC_STATUS_INVALID_CALL;
    s->font_family = family;
    s->font_dirty = 1;
    return mapped(closure);
}

// Any size is accepted here. raster_apply_font passes only a usable one to cairo, and until then
// the font stays marked and text is left out.
svgdoc_status_t raster_set_font_size(void *closure, double size) {
    raster_state_t *s = top_of(closure);
    if (!s) return SVGDOC_STATUS_INVALID_CALL;
    s->font_size = size;
    s->font_dirty = 1;
    return mapped(closure);
}

svgdoc_status_t raster_set_font_style(void *closure, int style) {
    raster_state_t *s = top_of(closure);
    if (!s) return SVGDOC_STATUS_INVALID_CALL;
    s->font_style = style;
    s->font_dirty = 1;
    return mapped(closure);
}

// cairo's simple font selection knows two weights, so raster_apply_font treats 700 and above as
// bold and the rest as normal.
svgdoc_status_t raster_set_font_weight(void *closure, int weight) {
    raster_state_t *s = top_of(closure);
    if (!s) return SVGDOC_STATUS_INVALID_CALL;
    s->font_weight = weight;
    s->font_dirty = 1;
    return mapped(closure);
}

svgdoc_status_t raster_set_opacity(void *closure, double opacity) {
    raster_state_t *s = top_of(closure);
    if (!s) return SVGDOC_STATUS_INVALID_CALL;
    s->opacity = opacity;
    return mapped(closure);
}

// cairo puts the context into a lasting error if a dash is negative or all are zero, so such lists
// give a solid line instead. {5, 0} is passed on, while {5, -1} and {0, 0} both turn dashing off.
// The test is written so that NaN counts as negative.
void raster_apply_dash(const raster_engine_t *engine, cairo_t *cr) {
    const raster_state_t *s = engine->state;
    int count = s->dash ? s->dash_count : 0;
    bool any_length = false;
    for (int i = 0; i < count; ++i) {
        if (!(s->dash[i] >= 0)) {
            count = 0;
            break;
        }
        if (s->dash[i] > 0) any_length = true;
    }
    if (!any_length) count = 0;
    cairo_set_dash(cr, count ? s->dash : nullptr, count, s->dash_offset);
}

// The array is kept by pointer and read again whenever the dash is applied, also for child states
// and new contexts, so it must stay valid that long. The state is written first because
// raster_apply_dash reads from it.
svgdoc_status_t raster_set_stroke_dash_array(void *closure, const double *dashes, int count) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    engine->state->dash = dashes;
    engine->state->dash_count = count > 0 ? count : 0;
    // Also a count of 0: "none" must turn off the dashes of a dashed parent.
    raster_apply_dash(engine, engine->cr);
    return mapped(closure);
}

svgdoc_status_t raster_set_stroke_dash_offset(void *closure, svgdoc_length_arg_t offset) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    raster_length_to_user(engine, offset, &engine->state->dash_offset);
    // With no dashes the offset just waits in the state, and the next raster_set_stroke_dash_array
    // applies it.
    if (engine->state->dash_count != 0) raster_apply_dash(engine, engine->cr);
    return mapped(closure);
}

svgdoc_status_t raster_set_stroke_line_cap(void *closure, int cap) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    static const cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND,
                                            CAIRO_LINE_CAP_SQUARE};
    // The value is an index: 0 is butt, 1 round and 2 square. Anything else keeps the current cap.
    if (cap >= 0 && cap <= 2) cairo_set_line_cap(engine->cr, caps[cap]);
    return mapped(closure);
}

svgdoc_status_t raster_set_stroke_line_join(void *closure, int join) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    // The order here, bevel, miter, round, differs from cairo's own enum, so the value cannot
    // simply be cast. Values outside 0 to 2 keep the current join.
    static const cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_BEVEL, CAIRO_LINE_JOIN_MITER,
                                              CAIRO_LINE_JOIN_ROUND};
    if (join >= 0 && join <= 2) cairo_set_line_join(engine->cr, joins[join]);
    return mapped(closure);
}

svgdoc_status_t raster_set_stroke_miter_limit(void *closure, double limit) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    cairo_set_miter_limit(engine->cr, limit);
    return mapped(closure);
}

svgdoc_status_t raster_set_stroke_opacity(void *closure, double opacity) {
    raster_state_t *s = top_of(closure);
    if (!s) return SVGDOC_STATUS_INVALID_CALL;
    s->stroke_opacity = opacity;
    return mapped(closure);
}

svgdoc_status_t raster_set_stroke_width(void *closure, svgdoc_length_arg_t width) {
    raster_engine_t *engine = raster_drawing_engine(closure);
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    double w = raster_length_value(engine, width);
    // cairo rejects a negative width with a lasting error; SVG forbids it anyway.
    cairo_set_line_width(engine->cr, w >= 0 ? w : 0);
    return mapped(closure);
}

// Used by raster_render_text when a chunk width is set: a width of 100 moves the first run left by
// 50 for middle and by 100 for end. Any other value leaves it at the pen.
svgdoc_status_t raster_set_text_anchor(void *closure, int anchor) {
    raster_state_t *s = top_of(closure);
    if (!s) return SVGDOC_STATUS_INVALID_CALL;
    s->text_anchor = anchor;
    return mapped(closure);
}
