#pragma once

#include "svgdoc/render_ops.h"
#include "svgdoc/status.h"

// The trace render engine: prints every render call on standard output, indented by
// nesting, and passes it on unchanged to the engine it wraps. A stack of frames follows
// the renders that nest inside one another (definitions drawn on an engine's request,
// content of other documents); each frame knows the wrapped engine and the document.

struct svgdoc_uri_t;
struct svgdoc_length_t;
struct svgdoc_color_t;
struct svgdoc_paint_t;
struct svgdoc_gradient_t;
struct svgdoc_gradient_stop_t;
struct svgdoc_pattern_ref_t;
struct svgdoc_marker_ref_t;
struct svgdoc_element_handle_t;

struct svgdoc_trace_frame_t {
    svgdoc_trace_frame_t *next;       // the enclosing frame
    const svgdoc_uri_t *document_uri; // borrowed; null for a document without a URI
    const svgdoc_render_ops_t *ops;   // the wrapped engine
    void *closure;
    svgdoc_render_ops_t table; // the trace's operations, null where ops is null
    int began_render;
    int saved_depth; // depth before the push, restored at the pop whatever came between
};

struct svgdoc_trace_t {
    svgdoc_trace_frame_t *frames; // top of the stack, owned
    int depth;
    const char *element_name; // borrowed; the element whose render began last
    long line;
};

// Slot N holds svgdoc_trace_ followed by the name of slot N.
extern const svgdoc_render_ops_t svgdoc_trace_render_ops;

// 1 when memory runs out.
svgdoc_status_t svgdoc_trace_create(svgdoc_trace_t **trace);
// Pops (and prints) every remaining frame, then frees the record; null is accepted.
void svgdoc_trace_destroy(svgdoc_trace_t *trace);

// Every successful push must be matched by one pop.
// A closure equal to the trace itself is a re-entry: the calls keep going to the engine
// of the top frame. 0; 1 out of memory; 25 for a re-entry without a frame.
svgdoc_status_t svgdoc_trace_push_frame(svgdoc_trace_t *trace, const svgdoc_uri_t *document_uri,
                                        const svgdoc_render_ops_t *ops, void *closure);
// Nothing when the stack is empty.
void svgdoc_trace_pop_frame(svgdoc_trace_t *trace);
// The pair to render through while the top frame stands: its filtered table and the trace.
// Without a frame the table is null.
void svgdoc_trace_get_ops(svgdoc_trace_t *trace, const svgdoc_render_ops_t **ops, void **closure);
// The element name (borrowed) and line that begin_group and begin_element print.
void svgdoc_trace_set_element(svgdoc_trace_t *trace, const char *name, long line);
void svgdoc_trace_filter_ops(svgdoc_trace_frame_t *frame, const svgdoc_render_ops_t *wrapped);

// The printers of the trace lines.
void svgdoc_trace_indent(const svgdoc_trace_t *trace);
void svgdoc_trace_print_length(const svgdoc_length_t *length);
void svgdoc_trace_print_matrix(const svgdoc_matrix_t *matrix);
void svgdoc_trace_print_color(const svgdoc_color_t *color);
void svgdoc_trace_print_units(int units);
void svgdoc_trace_print_reference(const svgdoc_element_handle_t *handle);
void svgdoc_trace_print_view_box(const svgdoc_view_box_t *view_box);
void svgdoc_trace_print_paint(const svgdoc_paint_t *paint);
void svgdoc_trace_print_gradient(const svgdoc_gradient_t *gradient);
void svgdoc_trace_print_stops(const svgdoc_gradient_stop_t *stops, int count);
void svgdoc_trace_print_pattern(const svgdoc_pattern_ref_t *pattern);
void svgdoc_trace_print_marker(const svgdoc_marker_ref_t *marker);

// The trace's operations, one per slot.
svgdoc_status_t svgdoc_trace_begin_group(void *closure, double opacity, const char *id,
                                         const char *class_name);
svgdoc_status_t svgdoc_trace_begin_element(void *closure, const char *id, const char *class_name);
svgdoc_status_t svgdoc_trace_end_element(void *closure);
svgdoc_status_t svgdoc_trace_end_group(void *closure, double opacity);
svgdoc_status_t svgdoc_trace_set_viewport(void *closure, svgdoc_length_arg_t x,
                                          svgdoc_length_arg_t y, svgdoc_length_arg_t width,
                                          svgdoc_length_arg_t height);
svgdoc_status_t svgdoc_trace_apply_view_box(void *closure, const svgdoc_view_box_t *view_box,
                                            svgdoc_length_arg_t width, svgdoc_length_arg_t height);
svgdoc_status_t svgdoc_trace_viewport_clipping_path(void *closure, svgdoc_length_arg_t top,
                                                    svgdoc_length_arg_t right,
                                                    svgdoc_length_arg_t bottom,
                                                    svgdoc_length_arg_t left);
svgdoc_status_t svgdoc_trace_transform(void *closure, const svgdoc_matrix_t *matrix);
svgdoc_status_t svgdoc_trace_begin_style(void *closure);
svgdoc_status_t svgdoc_trace_set_clip_path(void *closure, const svgdoc_clip_path_ref_t *clip_path);
svgdoc_status_t svgdoc_trace_set_clip_rule(void *closure, int rule);
svgdoc_status_t svgdoc_trace_set_color(void *closure, const svgdoc_color_t *color);
svgdoc_status_t svgdoc_trace_set_fill_opacity(void *closure, double opacity);
svgdoc_status_t svgdoc_trace_set_fill_paint(void *closure, const svgdoc_paint_t *paint);
svgdoc_status_t svgdoc_trace_set_fill_rule(void *closure, int rule);
svgdoc_status_t svgdoc_trace_set_font_family(void *closure, const char *family);
svgdoc_status_t svgdoc_trace_set_font_size(void *closure, double size);
svgdoc_status_t svgdoc_trace_set_font_style(void *closure, int style);
svgdoc_status_t svgdoc_trace_set_font_weight(void *closure, int weight);
svgdoc_status_t svgdoc_trace_set_marker_end(void *closure, const svgdoc_marker_ref_t *marker);
svgdoc_status_t svgdoc_trace_set_marker_mid(void *closure, const svgdoc_marker_ref_t *marker);
svgdoc_status_t svgdoc_trace_set_marker_start(void *closure, const svgdoc_marker_ref_t *marker);
svgdoc_status_t svgdoc_trace_set_mask(void *closure, const svgdoc_mask_ref_t *mask);
svgdoc_status_t svgdoc_trace_set_opacity(void *closure, double opacity);
svgdoc_status_t svgdoc_trace_set_stroke_dash_array(void *closure, const double *dashes, int count);
svgdoc_status_t svgdoc_trace_set_stroke_dash_offset(void *closure, svgdoc_length_arg_t offset);
svgdoc_status_t svgdoc_trace_set_stroke_line_cap(void *closure, int cap);
svgdoc_status_t svgdoc_trace_set_stroke_line_join(void *closure, int join);
svgdoc_status_t svgdoc_trace_set_stroke_miter_limit(void *closure, double limit);
svgdoc_status_t svgdoc_trace_set_stroke_opacity(void *closure, double opacity);
svgdoc_status_t svgdoc_trace_set_stroke_paint(void *closure, const svgdoc_paint_t *paint);
svgdoc_status_t svgdoc_trace_set_stroke_width(void *closure, svgdoc_length_arg_t width);
svgdoc_status_t svgdoc_trace_set_text_anchor(void *closure, int anchor);
svgdoc_status_t svgdoc_trace_set_visibility(void *closure, int visible);
svgdoc_status_t svgdoc_trace_end_style(void *closure);
svgdoc_status_t svgdoc_trace_set_text_advance_x(void *closure, const char *text, double *advance);
svgdoc_status_t svgdoc_trace_set_text_position_x(void *closure, svgdoc_length_arg_t x);
svgdoc_status_t svgdoc_trace_set_text_position_y(void *closure, svgdoc_length_arg_t y);
svgdoc_status_t svgdoc_trace_adjust_text_position(void *closure, svgdoc_length_arg_t dx,
                                                  svgdoc_length_arg_t dy);
svgdoc_status_t svgdoc_trace_set_text_chunk_width(void *closure, double width);
svgdoc_status_t svgdoc_trace_render_line(void *closure, svgdoc_length_arg_t x1,
                                         svgdoc_length_arg_t y1, svgdoc_length_arg_t x2,
                                         svgdoc_length_arg_t y2);
svgdoc_status_t svgdoc_trace_render_path(void *closure, const svgdoc_path_op_t *path);
svgdoc_status_t svgdoc_trace_render_circle(void *closure, svgdoc_length_arg_t cx,
                                           svgdoc_length_arg_t cy, svgdoc_length_arg_t r);
svgdoc_status_t svgdoc_trace_render_ellipse(void *closure, svgdoc_length_arg_t cx,
                                            svgdoc_length_arg_t cy, svgdoc_length_arg_t rx,
                                            svgdoc_length_arg_t ry);
svgdoc_status_t svgdoc_trace_render_rect(void *closure, svgdoc_length_arg_t x,
                                         svgdoc_length_arg_t y, svgdoc_length_arg_t width,
                                         svgdoc_length_arg_t height, svgdoc_length_arg_t rx,
                                         svgdoc_length_arg_t ry);
svgdoc_status_t svgdoc_trace_render_text(void *closure, const char *text);
svgdoc_status_t svgdoc_trace_render_image(void *closure, const char *uri, int uri_index,
                                          const svgdoc_view_box_t *aspect_ratio,
                                          svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                          svgdoc_length_arg_t width, svgdoc_length_arg_t height);
svgdoc_status_t svgdoc_trace_measure_position(void *closure, svgdoc_length_arg_t x,
                                              svgdoc_length_arg_t y, double *out_x, double *out_y);
svgdoc_status_t svgdoc_trace_measure_font_size(void *closure, const char *family,
                                               double parent_size, svgdoc_length_arg_t size,
                                               double *out_size);
