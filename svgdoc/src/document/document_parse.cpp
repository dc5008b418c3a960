/*
 * Drives the document's parser through its stages and records the first failure in the document.
 * Input arrives between begin and end, either in chunks or through one buffer that the parser
 * provides; the end stage then builds the document from the parsed tree. Once a failure is
 * recorded, the later calls are refused.
 */
#include "base/arena.h"
#include "document/document_record.h"
#include "svgdoc/document.h"

#include <new>

// Public entry points that feed the parser; a failed document refuses them unrecorded.

svgdoc_status_t svgdoc_parse_begin(svgdoc_t *doc) {
    if (doc->status != SVGDOC_STATUS_SUCCESS) return SVGDOC_STATUS_INVALID_CALL;
    return svgdoc_fail(doc, svgdoc_parser_begin(&doc->parser));
}

svgdoc_status_t svgdoc_parse_chunk(svgdoc_t *doc, const char *bytes, size_t length) {
    if (doc->status != SVGDOC_STATUS_SUCCESS) return SVGDOC_STATUS_INVALID_CALL;
    return svgdoc_fail(doc, svgdoc_parser_feed(&doc->parser, bytes, length));
}

// Only a null pointer reports failure here; no status is recorded. The size later goes to
// svgdoc_parse_whole.
char *svgdoc_parse_whole_buffer(svgdoc_t *doc, size_t size) {
    if (doc->status != SVGDOC_STATUS_SUCCESS) return nullptr;
    return svgdoc_parser_whole_buffer(&doc->parser, size);
}

svgdoc_status_t svgdoc_parse_whole(svgdoc_t *doc, size_t size, bool last) {
    if (doc->status != SVGDOC_STATUS_SUCCESS) return SVGDOC_STATUS_INVALID_CALL;
    return svgdoc_fail(doc, svgdoc_parser_parse_whole(&doc->parser, size, last));
}

svgdoc_status_t svgdoc_parse_end(svgdoc_t *doc) {
    if (doc->status != SVGDOC_STATUS_SUCCESS) return SVGDOC_STATUS_INVALID_CALL;
    svgdoc_status_t s = svgdoc_parser_end(&doc->parser);
    // Each store grows little after its stage: what it took ahead goes back before the
    // render, the run's largest part.
    svgdoc_arena_settle(doc->parser.tree.arena);
    // Building needs a completely parsed input, so it is skipped if ending failed; both arenas are
    // settled either way.
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_parser_build(&doc->parser);
    svgdoc_arena_settle(doc->elements);
    return svgdoc_fail(doc, s);
}

// Runs the three stages in order and stops at the first failure, which the failing stage has
// already handled.
svgdoc_status_t svgdoc_parse_buffer(svgdoc_t *doc, const char *bytes, size_t length) {
    svgdoc_status_t s = svgdoc_parse_begin(doc);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_parse_chunk(doc, bytes, length);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_parse_end(doc);
    return s;
}
