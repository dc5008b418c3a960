#pragma once

#include "svgdoc/element.h"
#include "svgdoc/length.h"
#include "svgdoc/status.h"

#include <cstddef>

// The SVG document: owns the XML tree, the element tree, the id map, the interned image
// references, the style sheet and every external document loaded for a reference.

struct svgdoc_uri_t;
struct svgdoc_xml_qname_t;
struct svgdoc_trace_t;
struct svgdoc_render_ops_t;

// Opaque to other libraries: they reach the document only through the functions below.
struct svgdoc_t;

// Most nodes one document may make, its external documents and use clones included.
constexpr long SVGDOC_MAX_NODES = 5000000;
// Counts count more nodes against the top document's budget: 0, or 1 once it is exceeded.
svgdoc_status_t svgdoc_count_nodes(svgdoc_t *document, long count);

// Lifecycle and tracing.
[[nodiscard]] svgdoc_status_t svgdoc_create(svgdoc_t **document);
svgdoc_status_t svgdoc_destroy(svgdoc_t *document);
// For a process about to end: gives back the bulk of a document's storage (its nodes and
// element records, its external documents') without visiting the records, and leaves the
// rest to the system. The document is gone; nothing of it may be used after.
void svgdoc_discard(svgdoc_t *document);
[[nodiscard]] svgdoc_status_t svgdoc_enable_trace(svgdoc_t *document);
svgdoc_status_t svgdoc_attach_trace(svgdoc_t *document, svgdoc_trace_t *trace, int owned);
[[nodiscard]] svgdoc_status_t svgdoc_render(svgdoc_t *document, const svgdoc_render_ops_t *ops,
                                            void *closure);

// Parsing from memory, whole or piece by piece.
[[nodiscard]] svgdoc_status_t svgdoc_parse_begin(svgdoc_t *document);
[[nodiscard]] svgdoc_status_t svgdoc_parse_chunk(svgdoc_t *document, const char *bytes,
                                                 size_t length);
[[nodiscard]] svgdoc_status_t svgdoc_parse_end(svgdoc_t *document);
[[nodiscard]] svgdoc_status_t svgdoc_parse_buffer(svgdoc_t *document, const char *bytes,
                                                  size_t length);

// Accessors.
double svgdoc_get_dpi(const svgdoc_t *document);
void svgdoc_get_size(const svgdoc_t *document, svgdoc_length_t *width, svgdoc_length_t *height);
svgdoc_status_t svgdoc_get_status(const svgdoc_t *document);
svgdoc_status_t svgdoc_get_external_status(const svgdoc_t *document);
long svgdoc_get_error_line(const svgdoc_t *document);
const char *svgdoc_get_error_element(const svgdoc_t *document);
const char *svgdoc_get_error_attribute(const svgdoc_t *document);
const char *svgdoc_get_error_property(const svgdoc_t *document);
void svgdoc_get_interned_strings(const svgdoc_t *document, char ***strings, int *count);

// First-failure record: each field is written only by the first failure that supplies it.
void svgdoc_set_status(svgdoc_t *document, svgdoc_status_t status);
void svgdoc_set_external_status(svgdoc_t *document, svgdoc_status_t status);
void svgdoc_set_error_line(svgdoc_t *document, long line);
void svgdoc_set_error_element(svgdoc_t *document, const svgdoc_xml_qname_t *name);
void svgdoc_set_error_attribute(svgdoc_t *document, const char *name);
void svgdoc_set_error_property(svgdoc_t *document, const char *name);
svgdoc_status_t svgdoc_fail(svgdoc_t *document, svgdoc_status_t status);

// Ids, references and interned URIs.
svgdoc_status_t svgdoc_register_id(svgdoc_t *document, svgdoc_element_t *element);
svgdoc_element_t *svgdoc_lookup_id(const svgdoc_t *document, const char *id);
svgdoc_status_t svgdoc_resolve_reference(svgdoc_t *document, const svgdoc_uri_t *document_uri,
                                         const svgdoc_uri_t *base_uri, const char *reference,
                                         svgdoc_element_t **element);
svgdoc_status_t svgdoc_resolve_url_reference(svgdoc_t *document, const svgdoc_uri_t *document_uri,
                                             const svgdoc_uri_t *base_uri, const char *reference,
                                             svgdoc_element_t **element);
svgdoc_status_t svgdoc_intern_uri(svgdoc_t *document, const svgdoc_uri_t *uri, int *index);
const char *svgdoc_interned_string(const svgdoc_t *document, int index);
