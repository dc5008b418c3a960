/*
 * Manages the life of a trace and its stack of nested renders, printing the lines that open and
 * close documents and renders. Pushing a frame settles which engine receives the calls and
 * prepares a filtered table for it; popping rewinds the depth and prints the counterpart lines.
 * The operations that use the top frame find the engine there, so a push has to come before any
 * rendering through the trace.
 */
#include "trace/trace.h"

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
    // The pop advances the list head, which ends this loop, and prints the closing lines of frames
    // still open.
    while (trace->frames)
        svgdoc_trace_pop_frame(trace);
    delete trace;
}

svgdoc_status_t svgdoc_trace_push_frame(svgdoc_trace_t *trace, const svgdoc_uri_t *document_uri,
                                        const svgdoc_render_ops_t *ops, void *closure) {
    if (!trace) return SVGDOC_STATUS_INVALID_CALL;
    // Rendering through the trace passes the trace as closure. The real engine is then taken from
    // the top frame, as wrapping the trace in itself would recurse without end.
    bool reentry = closure == trace;
    if (reentry && !trace->frames) return SVGDOC_STATUS_INTERNAL_ERROR;
    auto *frame = new (std::nothrow) svgdoc_trace_frame_t{};
    if (!frame) return SVGDOC_STATUS_NO_MEMORY;
    // Has to precede the increments below, because the pop rebuilds the depth from this value.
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
    // The outermost frame always announces its document; an inner one does so only when its URI
    // differs from the enclosing frame's.
    if (!trace->frames || !svgdoc_uri_equal(trace->frames->document_uri, document_uri)) {
        svgdoc_trace_indent(trace);
        std::fputs("in_document(", stdout);
        svgdoc_uri_print(document_uri);
        std::fputs(")\n", stdout);
        ++trace->depth;
    }
    // The comparison above needs the enclosing frame on top, so the new one is linked after it.
    frame->next = trace->frames;
    trace->frames = frame;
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
    // Mirrors the test made at the push, with the enclosing frame on top again.
    bool left_document =
        !trace->frames || !svgdoc_uri_equal(trace->frames->document_uri, frame->document_uri);
    // A render that failed inside leaves its groups open; the closing lines go where the
    // opening ones went, so that later lines keep their depth.
    trace->depth = frame->saved_depth + (left_document ? 1 : 0) + (frame->began_render ? 1 : 0);
    // From a saved depth of 0 with both lines opened, the depth is set to 2; end_render prints at
    // 1 and out_document at 0.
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
    // Freed last, since the document URI is read from the frame for the closing line.
    delete frame;
}

void svgdoc_trace_get_ops(svgdoc_trace_t *trace, const svgdoc_render_ops_t **ops, void **closure) {
    // Points into the top frame, so callers have to fetch it again after a push or pop.
    if (ops) *ops = trace && trace->frames ? &trace->frames->table : nullptr;
    if (closure) *closure = trace;
}

void svgdoc_trace_set_element(svgdoc_trace_t *trace, const char *name, long line) {
    if (!trace) return;
    trace->element_name = name;
    trace->line = line;
}

void svgdoc_trace_filter_ops(svgdoc_trace_frame_t *frame, const svgdoc_render_ops_t *wrapped) {
    frame->table = svgdoc_trace_render_ops;
    svgdoc_render_ops_t &t = frame->table;
    // Slot by slot, so that the has-slot tests and the skipping of missing operations
    // answer for the trace exactly as for the wrapped engine.
#define SVGDOC_TRACE_FILTER(name, params, args)                                                    \
    if (!wrapped || !wrapped->name) t.name = nullptr;
    // The filter is applied to the shared slot list, so a slot added to that list is filtered here
    // without further change.
    SVGDOC_RENDER_OPS_SLOTS(SVGDOC_TRACE_FILTER)
#undef SVGDOC_TRACE_FILTER
}
