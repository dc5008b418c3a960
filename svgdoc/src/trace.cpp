/*
 * Keeps the stack of frames through which a trace knows the wrapped engine, the current document
 * and the nesting depth of its output. A push records the engine, builds a table limited to the
 * operations that engine has, and prints the opening lines; the matching pop prints the closing
 * lines and puts the depth back. Callers fetch the table and closure with svgdoc_trace_get_ops
 * after a push. That closure is the trace itself, which is how a later push recognises a nested
 * render.
 */
#include "svgdoc/trace.h"

#include "svgdoc/uri.h"

#include <cstdio>
#include <new>

// The trace record and its stack of frames.

svgdoc_status_t svgdoc_trace_create(svgdoc_trace_t **trace) {
    if (!trace) return SVGDOC_STATUS_INVALID_CALL;
    *trace = new (std::nothrow) svgdoc_trace_t{};
    if (!*trace) return SVGDOC_STATUS_NO_MEMORY;
    return SVGDOC_STATUS_SUCCESS;
}

void svgdoc_trace_destroy(svgdoc_trace_t *trace) {
    if (!trace) return;
    // Each pop unlinks one frame and prints its closing lines, so the output is balanced even if
    // renders were left open.
    while (trace->frames)
        svgdoc_trace_pop_frame(trace);
    delete trace;
}

svgdoc_status_t svgdoc_trace_push_frame(svgdoc_trace_t *trace, const svgdoc_uri_t *document_uri,
                                        const svgdoc_render_ops_t *ops, void *closure) {
    if (!trace) return SVGDOC_STATUS_INVALID_CALL;
    // A closure equal to the trace means the caller is already rendering through it. Storing it as
    // the wrapped engine would make the trace forward calls to itself without end, so the engine
    // of the frame below is copied instead.
    bool reentry = closure == trace;
    if (reentry && !trace->frames) return SVGDOC_STATUS_INTERNAL_ERROR;
    auto *frame = new (std::nothrow) svgdoc_trace_frame_t{};
    // Nothing has been printed or changed up to here, so a failed push needs no pop.
    if (!frame) return SVGDOC_STATUS_NO_MEMORY;
    // Saved before the opening lines raise the depth, since the pop counts up from this value.
    frame->saved_depth = trace->depth;
    if (reentry) {
        frame->ops = trace->frames->ops;
        frame->closure = trace->frames->closure;
    } else {
        frame->ops = ops;
        frame->closure = closure;
    }
    svgdoc_trace_filter_ops(frame, frame->ops);
    frame->document_uri = document_uri;
    // Only a change of document gets a line; a nested render within the same document adds none.
    if (!trace->frames || !svgdoc_uri_equal(trace->frames->document_uri, document_uri)) {
        svgdoc_trace_indent(trace);
        std::fputs("in_document(", stdout);
        svgdoc_uri_print(document_uri);
        std::fputs(")\n", stdout);
        ++trace->depth;
    }
    // Linked only now, because the test above has to see the enclosing frame on top.
    frame->next = trace->frames;
    trace->frames = frame;
    // A re-entry continues a render that is already announced, so it gets no begin_render line and
    // its pop no end_render line.
    if (!reentry) {
        frame->began_render = 1;
        svgdoc_trace_indent(trace);
        std::fputs("begin_render\n", stdout);
        ++trace->depth;
    }
    return SVGDOC_STATUS_SUCCESS;
}

void svgdoc_trace_pop_frame(svgdoc_trace_t *trace) {
    if (!trace || !trace->frames) return;
    svgdoc_trace_frame_t *frame = trace->frames;
    trace->frames = frame->next;
    // Compares the same two frames as the push did, now that the popped one is unlinked, so
    // opening and closing document lines pair up.
    bool left_document =
        !trace->frames || !svgdoc_uri_equal(trace->frames->document_uri, frame->document_uri);
    // A render that failed inside leaves its groups open; the closing lines go where the
    // opening ones went, so that later lines keep their depth.
    trace->depth = frame->saved_depth + (left_document ? 1 : 0) + (frame->began_render ? 1 : 0);
    // The closing lines undo the opening ones in reverse. With a saved depth of 2, a new document
    // and a new render, the depth starts at 4, end_render prints at 3, out_document at 2, and 2
    // remains.
    if (frame->began_render) {
        --trace->depth;
        svgdoc_trace_indent(trace);
        std::fputs("end_render\n", stdout);
    }
    if (left_document) {
        --trace->depth;
        svgdoc_trace_indent(trace);
        std::fputs("out_document(", stdout);
        svgdoc_uri_print(frame->document_uri);
        std::fputs(")\n", stdout);
    }
    delete frame;
}

void svgdoc_trace_get_ops(svgdoc_trace_t *trace, const svgdoc_render_ops_t **ops, void **closure) {
    // The table lives inside the top frame, so the pointer is good only until that frame is
    // popped.
    if (ops) *ops = trace && trace->frames ? &trace->frames->table : nullptr;
    if (closure) *closure = trace;
}

void svgdoc_trace_set_element(svgdoc_trace_t *trace, const char *name, long line) {
    if (!trace) return;
    trace->element_name = name;
    trace->line = line;
}

void svgdoc_trace_filter_ops(svgdoc_trace_frame_t *frame, const svgdoc_render_ops_t *wrapped) {
    // Starts from the full set of trace operations; the filter then clears the slots the wrapped
    // engine lacks, and a null engine clears each slot listed.
    frame->table = svgdoc_trace_render_ops;
    svgdoc_render_ops_t &t = frame->table;
    // Slot by slot, so that the has-slot tests and the skipping of missing operations
    // answer for the trace exactly as for the wrapped engine.
#define SVGDOC_TRACE_FILTER(slot)                                                                  \
    if (!wrapped || !wrapped->slot) t.slot = nullptr;
    // The list is kept by hand: an operation missing from it would keep the trace's function even
    // where the wrapped engine has none.
    SVGDOC_TRACE_FILTER(begin_group)
    SVGDOC_TRACE_FILTER(begin_element)
    SVGDOC_TRACE_FILTER(end_element)
    SVGDOC_TRACE_FILTER(end_group)
    SVGDOC_TRACE_FILTER(set_viewport)
    SVGDOC_TRACE_FILTER(apply_view_box)
    SVGDOC_TRACE_FILTER(viewport_clipping_path)
    SVGDOC_TRACE_FILTER(transform)
    SVGDOC_TRACE_FILTER(begin_style)
    SVGDOC_TRACE_FILTER(set_clip_path)
    SVGDOC_TRACE_FILTER(set_clip_rule)
    SVGDOC_TRACE_FILTER(set_color)
    SVGDOC_TRACE_FILTER(set_fill_opacity)
    SVGDOC_TRACE_FILTER(set_fill_paint)
    SVGDOC_TRACE_FILTER(set_fill_rule)
    SVGDOC_TRACE_FILTER(set_font_family)
    SVGDOC_TRACE_FILTER(set_font_size)
    SVGDOC_TRACE_FILTER(set_font_style)
    SVGDOC_TRACE_FILTER(set_font_weight)
    SVGDOC_TRACE_FILTER(set_marker_end)
    SVGDOC_TRACE_FILTER(set_marker_mid)
    SVGDOC_TRACE_FILTER(set_marker_start)
    SVGDOC_TRACE_FILTER(set_mask)
    SVGDOC_TRACE_FILTER(set_opacity)
    SVGDOC_TRACE_FILTER(set_stroke_dash_array)
    SVGDOC_TRACE_FILTER(set_stroke_dash_offset)
    SVGDOC_TRACE_FILTER(set_stroke_line_cap)
    SVGDOC_TRACE_FILTER(set_stroke_line_join)
    SVGDOC_TRACE_FILTER(set_stroke_miter_limit)
    SVGDOC_TRACE_FILTER(set_stroke_opacity)
    SVGDOC_TRACE_FILTER(set_stroke_paint)
    SVGDOC_TRACE_FILTER(set_stroke_width)
    SVGDOC_TRACE_FILTER(set_text_anchor)
    SVGDOC_TRACE_FILTER(set_visibility)
    SVGDOC_TRACE_FILTER(end_style)
    SVGDOC_TRACE_FILTER(set_text_advance_x)
    SVGDOC_TRACE_FILTER(set_text_position_x)
    SVGDOC_TRACE_FILTER(set_text_position_y)
    SVGDOC_TRACE_FILTER(adjust_text_position)
    SVGDOC_TRACE_FILTER(set_text_chunk_width)
    SVGDOC_TRACE_FILTER(render_line)
    SVGDOC_TRACE_FILTER(render_path)
    SVGDOC_TRACE_FILTER(render_circle)
    SVGDOC_TRACE_FILTER(render_ellipse)
    SVGDOC_TRACE_FILTER(render_rect)
    SVGDOC_TRACE_FILTER(render_text)
    SVGDOC_TRACE_FILTER(render_image)
    SVGDOC_TRACE_FILTER(measure_position)
    SVGDOC_TRACE_FILTER(measure_font_size)
#undef SVGDOC_TRACE_FILTER
}
