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

// The trace's operations, svgdoc_trace_NAME, one per slot: each prints its line and
// forwards the call to the engine of the top frame.
#define SVGDOC_TRACE_DECLARE(name, params, args) svgdoc_status_t svgdoc_trace_##name params;
SVGDOC_RENDER_OPS_SLOTS(SVGDOC_TRACE_DECLARE)
#undef SVGDOC_TRACE_DECLARE
