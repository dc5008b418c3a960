/*
 * Forwards drawing, style, text and measuring calls to an engine described by a table of function
 * pointers. Most wrappers go through dispatch, which returns the engine's own status, or success
 * when the table or slot is null. The three calls that deliver numbers test the slot themselves
 * and zero their outputs when it is missing. The closure is passed on untouched, and nothing is
 * kept here between calls, so nesting and order are up to the caller.
 */
#include "svgdoc/render_ops.h"

namespace {

// Calls one slot of the table when the engine has it; a missing slot is an unsupported
// operation, which the library skips as a success.
template <typename Slot, typename... Args>
svgdoc_status_t dispatch(const svgdoc_render_ops_t *ops, Slot svgdoc_render_ops_t::*slot,
                         void *closure, Args... args) {
    // The table is tested first, since a slot cannot be read through a null table.
    if (!ops || !(ops->*slot)) return SVGDOC_STATUS_SUCCESS;
    // Args are deduced from the wrapper's arguments, not from the slot, so the usual conversions
    // apply and two swapped arguments of one type would compile unnoticed.
    return (ops->*slot)(closure, args...);
}

// Needed where success alone would mislead: by calls with outputs to fill in, and by the queries
// at the end.
template <typename Slot> bool has(const svgdoc_render_ops_t *ops, Slot svgdoc_render_ops_t::*slot) {
    return ops && ops->*slot;
}

// Gives the caller a defined number when no engine wrote one; a null output is skipped.
void clear(double *out) {
    if (out) *out = 0.0;
}

} // namespace

// Opacity is forwarded without clamping, and id and class_name without a null test.
svgdoc_status_t svgdoc_ops_begin_group(const svgdoc_render_ops_t *ops, void *closure,
                                       double opacity, const char *id, const char *class_name) {
    return dispatch(ops, &svgdoc_render_ops_t::begin_group, closure, opacity, id, class_name);
}

svgdoc_status_t svgdoc_ops_begin_element(const svgdoc_render_ops_t *ops, void *closure,
                                         const char *id, const char *class_name) {
    return dispatch(ops, &svgdoc_render_ops_t::begin_element, closure, id, class_name);
}

// No id comes with the end call, so an engine that needs to know which element closes has to
// remember it from begin_element.
svgdoc_status_t svgdoc_ops_end_element(const svgdoc_render_ops_t *ops, void *closure) {
    return dispatch(ops, &svgdoc_render_ops_t::end_element, closure);
}

// Nothing is kept from begin_group, so the caller has to supply the opacity again for the group
// being closed.
svgdoc_status_t svgdoc_ops_end_group(const svgdoc_render_ops_t *ops, void *closure,
                                     double opacity) {
    return dispatch(ops, &svgdoc_render_ops_t::end_group, closure, opacity);
}

// Lengths are not converted to plain numbers on the way; the engine receives them as the caller
// built them.
svgdoc_status_t svgdoc_ops_set_viewport(const svgdoc_render_ops_t *ops, void *closure,
                                        svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                        svgdoc_length_arg_t width, svgdoc_length_arg_t height) {
    return dispatch(ops, &svgdoc_render_ops_t::set_viewport, closure, x, y, width, height);
}

svgdoc_status_t svgdoc_ops_apply_view_box(const svgdoc_render_ops_t *ops, void *closure,
                                          const svgdoc_view_box_t *view_box,
                                          svgdoc_length_arg_t width, svgdoc_length_arg_t height) {
    return dispatch(ops, &svgdoc_render_ops_t::apply_view_box, closure, view_box, width, height);
}

// Takes edges in the order top, right, bottom, left, unlike the x, y, width, height of
// svgdoc_ops_set_viewport. Both take four lengths, so the compiler would not notice a mix-up.
svgdoc_status_t svgdoc_ops_viewport_clipping_path(const svgdoc_render_ops_t *ops, void *closure,
                                                  svgdoc_length_arg_t top,
                                                  svgdoc_length_arg_t right,
                                                  svgdoc_length_arg_t bottom,
                                                  svgdoc_length_arg_t left) {
    return dispatch(ops, &svgdoc_render_ops_t::viewport_clipping_path, closure, top, right, bottom,
                    left);
}

// Hands over the caller's pointer without a copy, so the matrix has to stay valid at least until
// the engine returns.
svgdoc_status_t svgdoc_ops_transform(const svgdoc_render_ops_t *ops, void *closure,
                                     const svgdoc_matrix_t *matrix) {
    return dispatch(ops, &svgdoc_render_ops_t::transform, closure, matrix);
}

// Nothing checks that the style setters are called between begin_style and end_style; an engine
// that relies on this bracket depends on the caller's order.
svgdoc_status_t svgdoc_ops_begin_style(const svgdoc_render_ops_t *ops, void *closure) {
    return dispatch(ops, &svgdoc_render_ops_t::begin_style, closure);
}

svgdoc_status_t svgdoc_ops_set_clip_path(const svgdoc_render_ops_t *ops, void *closure,
                                         const svgdoc_clip_path_ref_t *clip_path) {
    return dispatch(ops, &svgdoc_render_ops_t::set_clip_path, closure, clip_path);
}

// The rule is a plain int, not checked against any set of values. The fill rule has the same
// signature but its own slot.
svgdoc_status_t svgdoc_ops_set_clip_rule(const svgdoc_render_ops_t *ops, void *closure, int rule) {
    return dispatch(ops, &svgdoc_render_ops_t::set_clip_rule, closure, rule);
}

svgdoc_status_t svgdoc_ops_set_color(const svgdoc_render_ops_t *ops, void *closure,
                                     const svgdoc_color_t *color) {
    return dispatch(ops, &svgdoc_render_ops_t::set_color, closure, color);
}

// Fill, stroke and overall opacity go to three separate slots and are not multiplied together
// here. Since the wrappers look alike, naming the wrong slot would still compile.
svgdoc_status_t svgdoc_ops_set_fill_opacity(const svgdoc_render_ops_t *ops, void *closure,
                                            double opacity) {
    return dispatch(ops, &svgdoc_render_ops_t::set_fill_opacity, closure, opacity);
}

svgdoc_status_t svgdoc_ops_set_fill_paint(const svgdoc_render_ops_t *ops, void *closure,
                                          const svgdoc_paint_t *paint) {
    return dispatch(ops, &svgdoc_render_ops_t::set_fill_paint, closure, paint);
}

svgdoc_status_t svgdoc_ops_set_fill_rule(const svgdoc_render_ops_t *ops, void *closure, int rule) {
    return dispatch(ops, &svgdoc_render_ops_t::set_fill_rule, closure, rule);
}

svgdoc_status_t svgdoc_ops_set_font_family(const svgdoc_render_ops_t *ops, void *closure,
                                           const char *family) {
    return dispatch(ops, &svgdoc_render_ops_t::set_font_family, closure, family);
}

// Takes a plain number, not a length; svgdoc_ops_measure_font_size delivers a double that fits
// here.
svgdoc_status_t svgdoc_ops_set_font_size(const svgdoc_render_ops_t *ops, void *closure,
                                         double size) {
    return dispatch(ops, &svgdoc_render_ops_t::set_font_size, closure, size);
}

svgdoc_status_t svgdoc_ops_set_font_style(const svgdoc_render_ops_t *ops, void *closure,
                                          int style) {
    return dispatch(ops, &svgdoc_render_ops_t::set_font_style, closure, style);
}

svgdoc_status_t svgdoc_ops_set_font_weight(const svgdoc_render_ops_t *ops, void *closure,
                                           int weight) {
    return dispatch(ops, &svgdoc_render_ops_t::set_font_weight, closure, weight);
}

// End, mid and start markers are independent slots. With an engine that fills in just one, the
// other two calls succeed without effect.
svgdoc_status_t svgdoc_ops_set_marker_end(const svgdoc_render_ops_t *ops, void *closure,
                                          const svgdoc_marker_ref_t *marker) {
    return dispatch(ops, &svgdoc_render_ops_t::set_marker_end, closure, marker);
}

svgdoc_status_t svgdoc_ops_set_marker_mid(const svgdoc_render_ops_t *ops, void *closure,
                                          const svgdoc_marker_ref_t *marker) {
    return dispatch(ops, &svgdoc_render_ops_t::set_marker_mid, closure, marker);
}

svgdoc_status_t svgdoc_ops_set_marker_start(const svgdoc_render_ops_t *ops, void *closure,
                                            const svgdoc_marker_ref_t *marker) {
    return dispatch(ops, &svgdoc_render_ops_t::set_marker_start, closure, marker);
}

svgdoc_status_t svgdoc_ops_set_mask(const svgdoc_render_ops_t *ops, void *closure,
                                    const svgdoc_mask_ref_t *mask) {
    return dispatch(ops, &svgdoc_render_ops_t::set_mask, closure, mask);
}

svgdoc_status_t svgdoc_ops_set_opacity(const svgdoc_render_ops_t *ops, void *closure,
                                       double opacity) {
    return dispatch(ops, &svgdoc_render_ops_t::set_opacity, closure, opacity);
}

// The count is the engine's sole measure of how many dashes the pointer covers, and it is
// forwarded unchecked, zero included.
svgdoc_status_t svgdoc_ops_set_stroke_dash_array(const svgdoc_render_ops_t *ops, void *closure,
                                                 const double *dashes, int count) {
    return dispatch(ops, &svgdoc_render_ops_t::set_stroke_dash_array, closure, dashes, count);
}

svgdoc_status_t svgdoc_ops_set_stroke_dash_offset(const svgdoc_render_ops_t *ops, void *closure,
                                                  svgdoc_length_arg_t offset) {
    return dispatch(ops, &svgdoc_render_ops_t::set_stroke_dash_offset, closure, offset);
}

// Cap and join are both bare ints, so passing one for the other raises no compile error.
svgdoc_status_t svgdoc_ops_set_stroke_line_cap(const svgdoc_render_ops_t *ops, void *closure,
                                               int cap) {
    return dispatch(ops, &svgdoc_render_ops_t::set_stroke_line_cap, closure, cap);
}

svgdoc_status_t svgdoc_ops_set_stroke_line_join(const svgdoc_render_ops_t *ops, void *closure,
                                                int join) {
    return dispatch(ops, &svgdoc_render_ops_t::set_stroke_line_join, closure, join);
}

svgdoc_status_t svgdoc_ops_set_stroke_miter_limit(const svgdoc_render_ops_t *ops, void *closure,
                                                  double limit) {
    return dispatch(ops, &svgdoc_render_ops_t::set_stroke_miter_limit, closure, limit);
}

svgdoc_status_t svgdoc_ops_set_stroke_opacity(const svgdoc_render_ops_t *ops, void *closure,
                                              double opacity) {
    return dispatch(ops, &svgdoc_render_ops_t::set_stroke_opacity, closure, opacity);
}

svgdoc_status_t svgdoc_ops_set_stroke_paint(const svgdoc_render_ops_t *ops, void *closure,
                                            const svgdoc_paint_t *paint) {
    return dispatch(ops, &svgdoc_render_ops_t::set_stroke_paint, closure, paint);
}

svgdoc_status_t svgdoc_ops_set_stroke_width(const svgdoc_render_ops_t *ops, void *closure,
                                            svgdoc_length_arg_t width) {
    return dispatch(ops, &svgdoc_render_ops_t::set_stroke_width, closure, width);
}

svgdoc_status_t svgdoc_ops_set_text_anchor(const svgdoc_render_ops_t *ops, void *closure,
                                           int anchor) {
    return dispatch(ops, &svgdoc_render_ops_t::set_text_anchor, closure, anchor);
}

svgdoc_status_t svgdoc_ops_set_visibility(const svgdoc_render_ops_t *ops, void *closure,
                                          int visible) {
    return dispatch(ops, &svgdoc_render_ops_t::set_visibility, closure, visible);
}

svgdoc_status_t svgdoc_ops_end_style(const svgdoc_render_ops_t *ops, void *closure) {
    return dispatch(ops, &svgdoc_render_ops_t::end_style, closure);
}

// A skipped call must still define the advance: with no slot the text counts as 0.0 wide.
// Otherwise both value and status are the engine's.
svgdoc_status_t svgdoc_ops_set_text_advance_x(const svgdoc_render_ops_t *ops, void *closure,
                                              const char *text, double *advance) {
    if (!has(ops, &svgdoc_render_ops_t::set_text_advance_x)) {
        clear(advance);
        return SVGDOC_STATUS_SUCCESS;
    }
    // Called directly, as has already ruled out a null table and slot. The advance pointer is
    // passed on even when null.
    return ops->set_text_advance_x(closure, text, advance);
}

// Horizontal and vertical position have separate slots, so either can be set alone;
// svgdoc_ops_adjust_text_position sends both offsets in one call.
svgdoc_status_t svgdoc_ops_set_text_position_x(const svgdoc_render_ops_t *ops, void *closure,
                                               svgdoc_length_arg_t x) {
    return dispatch(ops, &svgdoc_render_ops_t::set_text_position_x, closure, x);
}

svgdoc_status_t svgdoc_ops_set_text_position_y(const svgdoc_render_ops_t *ops, void *closure,
                                               svgdoc_length_arg_t y) {
    return dispatch(ops, &svgdoc_render_ops_t::set_text_position_y, closure, y);
}

svgdoc_status_t svgdoc_ops_adjust_text_position(const svgdoc_render_ops_t *ops, void *closure,
                                                svgdoc_length_arg_t dx, svgdoc_length_arg_t dy) {
    return dispatch(ops, &svgdoc_render_ops_t::adjust_text_position, closure, dx, dy);
}

svgdoc_status_t svgdoc_ops_set_text_chunk_width(const svgdoc_render_ops_t *ops, void *closure,
                                                double width) {
    return dispatch(ops, &svgdoc_render_ops_t::set_text_chunk_width, closure, width);
}

// A missing slot draws nothing yet reports success, and no other shape is substituted. A caller
// that wants a fallback asks svgdoc_ops_has_render_line first.
svgdoc_status_t svgdoc_ops_render_line(const svgdoc_render_ops_t *ops, void *closure,
                                       svgdoc_length_arg_t x1, svgdoc_length_arg_t y1,
                                       svgdoc_length_arg_t x2, svgdoc_length_arg_t y2) {
    return dispatch(ops, &svgdoc_render_ops_t::render_line, closure, x1, y1, x2, y2);
}

// Takes the first operation of a linked list, such as the head of svgdoc_path_data_t, not the
// record itself. An empty path has a null head, and that null reaches the engine.
svgdoc_status_t svgdoc_ops_render_path(const svgdoc_render_ops_t *ops, void *closure,
                                       const svgdoc_path_op_t *path) {
    return dispatch(ops, &svgdoc_render_ops_t::render_path, closure, path);
}

// An engine that offers render_ellipse but not this slot gets no circles; nothing is converted
// here.
svgdoc_status_t svgdoc_ops_render_circle(const svgdoc_render_ops_t *ops, void *closure,
                                         svgdoc_length_arg_t cx, svgdoc_length_arg_t cy,
                                         svgdoc_length_arg_t r) {
    return dispatch(ops, &svgdoc_render_ops_t::render_circle, closure, cx, cy, r);
}

svgdoc_status_t svgdoc_ops_render_ellipse(const svgdoc_render_ops_t *ops, void *closure,
                                          svgdoc_length_arg_t cx, svgdoc_length_arg_t cy,
                                          svgdoc_length_arg_t rx, svgdoc_length_arg_t ry) {
    return dispatch(ops, &svgdoc_render_ops_t::render_ellipse, closure, cx, cy, rx, ry);
}

// Six lengths in a row share one type, so their order has to match the slot's exactly.
svgdoc_status_t svgdoc_ops_render_rect(const svgdoc_render_ops_t *ops, void *closure,
                                       svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                       svgdoc_length_arg_t width, svgdoc_length_arg_t height,
                                       svgdoc_length_arg_t rx, svgdoc_length_arg_t ry) {
    return dispatch(ops, &svgdoc_render_ops_t::render_rect, closure, x, y, width, height, rx, ry);
}

// Carries no position, so the engine has to know it from earlier calls such as
// svgdoc_ops_set_text_position_x.
svgdoc_status_t svgdoc_ops_render_text(const svgdoc_render_ops_t *ops, void *closure,
                                       const char *text) {
    return dispatch(ops, &svgdoc_render_ops_t::render_text, closure, text);
}

// Both uri and uri_index are forwarded, with no check that they belong together.
svgdoc_status_t svgdoc_ops_render_image(const svgdoc_render_ops_t *ops, void *closure,
                                        const char *uri, int uri_index,
                                        const svgdoc_view_box_t *aspect_ratio,
                                        svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                        svgdoc_length_arg_t width, svgdoc_length_arg_t height) {
    return dispatch(ops, &svgdoc_render_ops_t::render_image, closure, uri, uri_index, aspect_ratio,
                    x, y, width, height);
}

// With no slot both results become 0.0 whatever x and y were; the input is not passed through as a
// fallback.
svgdoc_status_t svgdoc_ops_measure_position(const svgdoc_render_ops_t *ops, void *closure,
                                            svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                            double *out_x, double *out_y) {
    if (!has(ops, &svgdoc_render_ops_t::measure_position)) {
        clear(out_x);
        clear(out_y);
        return SVGDOC_STATUS_SUCCESS;
    }
    return ops->measure_position(closure, x, y, out_x, out_y);
}

// With no slot the size comes back as 0.0, not as parent_size. The status is success all the same,
// so it does not reveal that nothing was measured.
svgdoc_status_t svgdoc_ops_measure_font_size(const svgdoc_render_ops_t *ops, void *closure,
                                             const char *family, double parent_size,
                                             svgdoc_length_arg_t size, double *out_size) {
    if (!has(ops, &svgdoc_render_ops_t::measure_font_size)) {
        clear(out_size);
        return SVGDOC_STATUS_SUCCESS;
    }
    return ops->measure_font_size(closure, family, parent_size, size, out_size);
}

// Gives 1 or 0 without calling the engine; a null table gives 0. svgdoc_ops_render_line reports
// success for a missing slot too, so this query is how to tell the cases apart.
int svgdoc_ops_has_render_line(const svgdoc_render_ops_t *ops) {
    return has(ops, &svgdoc_render_ops_t::render_line);
}

int svgdoc_ops_has_render_path(const svgdoc_render_ops_t *ops) {
    return has(ops, &svgdoc_render_ops_t::render_path);
}

int svgdoc_ops_has_render_circle(const svgdoc_render_ops_t *ops) {
    return has(ops, &svgdoc_render_ops_t::render_circle);
}

int svgdoc_ops_has_render_ellipse(const svgdoc_render_ops_t *ops) {
    return has(ops, &svgdoc_render_ops_t::render_ellipse);
}

int svgdoc_ops_has_render_rect(const svgdoc_render_ops_t *ops) {
    return has(ops, &svgdoc_render_ops_t::render_rect);
}

int svgdoc_ops_has_render_text(const svgdoc_render_ops_t *ops) {
    return has(ops, &svgdoc_render_ops_t::render_text);
}

// A 1 says that the slot is filled, not that a given image will render; that shows in the status
// of svgdoc_ops_render_image.
int svgdoc_ops_has_render_image(const svgdoc_render_ops_t *ops) {
    return has(ops, &svgdoc_render_ops_t::render_image);
}

// The table is nothing but its 49 slots.
static_assert(sizeof(svgdoc_render_ops_t) ==
              SVGDOC_RENDER_OPS_SLOT_COUNT * sizeof(svgdoc_status_t(*)(void *)));
