/*
 * Records style properties in the engine's current graphics state, for the shape and text code to
 * read when it draws. The callbacks receive the engine as an untyped pointer and reach the state
 * through state_of. They draw nothing, take the values as given and return success. Font size is
 * the one property that also yields a derived value, which ties it to the state's scale.
 */
#include "converter/engine.h"
#include "converter/handlers.h"
#include "svgdoc/color.h"
#include "svgdoc/paint.h"

// Each setter stores its value in the current state; everything else is inherited.

namespace {
// The state is looked up afresh on each call, so a setter writes to whichever state is current at
// that moment. The closure must be the engine itself.
pel_gstate_t *state_of(void *closure) {
    return static_cast<pel_engine_t *>(closure)->state;
}
} // namespace

svgdoc_status_t pel_set_clip_rule(void *e, int rule) {
    state_of(e)->clip_rule = rule;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_color(void *e, const svgdoc_color_t *color) {
    // The colour is assigned by value through the pointer, which therefore must not be null; the
    // paint setters below work the same way.
    state_of(e)->color = *color;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_fill_opacity(void *e, double opacity) {
    state_of(e)->fill_opacity = opacity;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_fill_paint(void *e, const svgdoc_paint_t *paint) {
    state_of(e)->fill_paint = *paint;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_fill_rule(void *e, int rule) {
    state_of(e)->fill_rule = rule;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_font_family(void *e, const char *family) {
    state_of(e)->font_family = family;
    return SVGDOC_STATUS_SUCCESS;
}
// Keeps the size both in user units and multiplied by the scale of this moment: a size of 12 at
// scale 4 gives 12 and 48. Code that changes the scale later has to recompute the scaled size from
// the unscaled one, as the viewport handlers do.
svgdoc_status_t pel_set_font_size(void *e, double size) {
    pel_gstate_t *s = state_of(e);
    s->font_size.unscaled = size;
    s->font_size.scaled = size * s->scale;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_font_style(void *e, int style) {
    state_of(e)->font_style = style;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_font_weight(void *e, int weight) {
    state_of(e)->font_weight = weight;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_opacity(void *e, double opacity) {
    state_of(e)->opacity = opacity;
    return SVGDOC_STATUS_SUCCESS;
}
// The dashes and their count belong together: the count is the only record here of how many values
// there are.
svgdoc_status_t pel_set_stroke_dash_array(void *e, const double *dashes, int count) {
    state_of(e)->dash_array = dashes;
    state_of(e)->dash_count = count;
    return SVGDOC_STATUS_SUCCESS;
}
// Stored as a length with its unit, neither resolved nor scaled here, so a reader must resolve it
// first. The stroke width is kept the same way.
svgdoc_status_t pel_set_stroke_dash_offset(void *e, const svgdoc_length_t *offset) {
    state_of(e)->dash_offset = *offset;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_stroke_line_cap(void *e, int cap) {
    state_of(e)->line_cap = cap;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_stroke_line_join(void *e, int join) {
    state_of(e)->line_join = join;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_stroke_miter_limit(void *e, double limit) {
    state_of(e)->miter_limit = limit;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_stroke_opacity(void *e, double opacity) {
    state_of(e)->stroke_opacity = opacity;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_stroke_paint(void *e, const svgdoc_paint_t *paint) {
    state_of(e)->stroke_paint = *paint;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_stroke_width(void *e, const svgdoc_length_t *width) {
    state_of(e)->stroke_width = *width;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_text_anchor(void *e, int anchor) {
    state_of(e)->text_anchor = anchor;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_visibility(void *e, int visible) {
    state_of(e)->visibility = visible;
    return SVGDOC_STATUS_SUCCESS;
}
// The three marker setters assign the pointer itself, not what it points to, unlike the paint
// setters.
svgdoc_status_t pel_set_marker_end(void *e, const svgdoc_marker_ref_t *marker) {
    state_of(e)->marker_end = marker;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_marker_mid(void *e, const svgdoc_marker_ref_t *marker) {
    state_of(e)->marker_mid = marker;
    return SVGDOC_STATUS_SUCCESS;
}
svgdoc_status_t pel_set_marker_start(void *e, const svgdoc_marker_ref_t *marker) {
    state_of(e)->marker_start = marker;
    return SVGDOC_STATUS_SUCCESS;
}
