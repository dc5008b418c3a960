#include "document/document_record.h"
#include "svgdoc/document.h"

#include "trace/trace.h"

#include "document/document_internal.h"
#include "io/fetch_origin.h"

// Rendering the document and the trace put in front of it.

void svgdoc_document_release_trace(svgdoc_t *doc) {
    if (doc->trace && doc->owns_trace) svgdoc_trace_destroy(doc->trace);
    doc->trace = nullptr;
    doc->owns_trace = 0;
}

svgdoc_status_t svgdoc_enable_trace(svgdoc_t *doc) {
    if (doc->trace) return SVGDOC_STATUS_SUCCESS;
    svgdoc_trace_t *trace = nullptr;
    if (svgdoc_trace_create(&trace) != SVGDOC_STATUS_SUCCESS || !trace)
        return SVGDOC_STATUS_NO_MEMORY;
    doc->trace = trace;
    doc->owns_trace = 1;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_attach_trace(svgdoc_t *doc, svgdoc_trace_t *trace, int owned) {
    // Attaching the trace that is already attached and owned keeps it as it is: freeing it
    // first would leave the document holding a freed trace.
    if (doc->trace == trace && doc->owns_trace) return SVGDOC_STATUS_SUCCESS;
    svgdoc_document_release_trace(doc);
    doc->trace = trace;
    doc->owns_trace = trace ? owned : 0;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_render(svgdoc_t *doc, const svgdoc_render_ops_t *ops, void *closure) {
    if (doc->status != SVGDOC_STATUS_SUCCESS) return SVGDOC_STATUS_INVALID_CALL;
    if (!doc->root) return SVGDOC_STATUS_EMPTY_DOCUMENT;
    // Images fetched while a remote document is drawn stay on the network too.
    svgdoc_remote_origin_scope origin(svgdoc_document_is_remote(doc));
    svgdoc_trace_t *trace = doc->trace;
    if (trace) {
        svgdoc_status_t pushed = svgdoc_trace_push_frame(trace, doc->document_uri, ops, closure);
        if (pushed != SVGDOC_STATUS_SUCCESS) return pushed;
        svgdoc_trace_get_ops(trace, &ops, &closure);
    }
    svgdoc_status_t s = svgdoc_element_render(doc->root, ops, closure);
    if (trace) svgdoc_trace_pop_frame(trace);
    // An engine may have tolerated a nested failure (a pattern tile) that is recorded all
    // the same: the render as a whole has failed then.
    if (s == SVGDOC_STATUS_SUCCESS) return doc->status;
    return svgdoc_fail(doc, s);
}
