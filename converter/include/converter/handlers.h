/*
 * Declares the callbacks through which a document being rendered changes the engine's stack of
 * graphic states (pel_gstate_t). A begin call goes with a pushed state and its end call with the
 * pop, so the two must nest in strict pairs. The setters between them record style in the current
 * state, which the drawing operations and the end handlers then work from. Each call reports its
 * outcome as a svgdoc_status_t, and the measuring calls hand their results back through pointers.
 */
#pragma once

// The engine's handlers for groups, elements, viewports, transforms, style setters and the
// measuring calls. The closure is always the pel_engine_t.

#include "svgdoc/render_ops.h"

struct pel_engine_t;

struct svgdoc_color_t;
struct svgdoc_paint_t;

svgdoc_status_t pel_begin_group(void *engine, double opacity, const char *id,
                                const char *class_name);
svgdoc_status_t pel_begin_element(void *engine, const char *id, const char *class_name);
// The references kept for this moment live in the element's own state, so they have to be used
// before that state is popped.
svgdoc_status_t pel_end_element(void *engine);
svgdoc_status_t pel_end_group(void *engine, double opacity);
svgdoc_status_t pel_set_viewport(void *engine, const svgdoc_length_t *x, const svgdoc_length_t *y,
                                 const svgdoc_length_t *width, const svgdoc_length_t *height);
svgdoc_status_t pel_apply_view_box(void *engine, const svgdoc_view_box_t *view_box,
                                   const svgdoc_length_t *width, const svgdoc_length_t *height);
// The edges come in the order top, right, bottom, left, unlike the x, y, width, height of
// pel_set_viewport.
svgdoc_status_t pel_viewport_clipping_path(void *engine, const svgdoc_length_t *top,
                                           const svgdoc_length_t *right,
                                           const svgdoc_length_t *bottom,
                                           const svgdoc_length_t *left);
// The matrix has the layout of pel_matrix_t: with a = d = 2, e = 10 and the rest 0, the point (3,
// 4) maps to (16, 8).
svgdoc_status_t pel_transform(void *engine, const svgdoc_matrix_t *matrix);

svgdoc_status_t pel_set_clip_rule(void *engine, int rule);
svgdoc_status_t pel_set_color(void *engine, const svgdoc_color_t *color);
svgdoc_status_t pel_set_fill_opacity(void *engine, double opacity);
svgdoc_status_t pel_set_fill_paint(void *engine, const svgdoc_paint_t *paint);
svgdoc_status_t pel_set_fill_rule(void *engine, int rule);
svgdoc_status_t pel_set_font_family(void *engine, const char *family);
// The state keeps the size twice: 12 user units at scale 20 stand as scaled 240 and unscaled 12.
svgdoc_status_t pel_set_font_size(void *engine, double size);
svgdoc_status_t pel_set_font_style(void *engine, int style);
svgdoc_status_t pel_set_font_weight(void *engine, int weight);
svgdoc_status_t pel_set_opacity(void *engine, double opacity);
svgdoc_status_t pel_set_stroke_dash_array(void *engine, const double *dashes, int count);
svgdoc_status_t pel_set_stroke_dash_offset(void *engine, const svgdoc_length_t *offset);
svgdoc_status_t pel_set_stroke_line_cap(void *engine, int cap);
svgdoc_status_t pel_set_stroke_line_join(void *engine, int join);
svgdoc_status_t pel_set_stroke_miter_limit(void *engine, double limit);
svgdoc_status_t pel_set_stroke_opacity(void *engine, double opacity);
svgdoc_status_t pel_set_stroke_paint(void *engine, const svgdoc_paint_t *paint);
// The state's field is a length with its unit, not a number, so it must be resolved against a
// state before use.
svgdoc_status_t pel_set_stroke_width(void *engine, const svgdoc_length_t *width);
svgdoc_status_t pel_set_text_anchor(void *engine, int anchor);
svgdoc_status_t pel_set_visibility(void *engine, int visible);

// Clip path, mask and marker references, kept in the state for the element's end.
svgdoc_status_t pel_set_clip_path(void *engine, const svgdoc_clip_path_ref_t *clip_path);
svgdoc_status_t pel_set_mask(void *engine, const svgdoc_mask_ref_t *mask);
svgdoc_status_t pel_set_marker_end(void *engine, const svgdoc_marker_ref_t *marker);
svgdoc_status_t pel_set_marker_mid(void *engine, const svgdoc_marker_ref_t *marker);
svgdoc_status_t pel_set_marker_start(void *engine, const svgdoc_marker_ref_t *marker);

svgdoc_status_t pel_measure_position(void *engine, const svgdoc_length_t *x,
                                     const svgdoc_length_t *y, double *out_x, double *out_y);
svgdoc_status_t pel_measure_font_size(void *engine, const char *family, double parent_size,
                                      const svgdoc_length_t *size, double *out_size);

// Places the device-font text field pending for the ending text element.
svgdoc_status_t pel_flush_text_field(pel_engine_t *engine);
