#pragma once

#include "svgdoc/status.h"
#include "svgdoc/uri.h"

// A reference to an element: an optional document part and an id ("a.svg#b", "#b",
// "#xpointer(id(b))", "url(#b)").
struct svgdoc_elemref_t {
    char *id;               // percent-decoded; null without fragment or for an empty one
    svgdoc_uri_t *document; // null names the current document
};

// base: the referring node's base URI, document_uri: the document's own; either may be
// null. The caller's text is left unchanged.
svgdoc_status_t svgdoc_elemref_parse(const char *text, const svgdoc_uri_t *base,
                                     const svgdoc_uri_t *document_uri, svgdoc_elemref_t **out);
// As svgdoc_elemref_parse for a text beginning with "url(" (else 16).
svgdoc_status_t svgdoc_elemref_parse_url(const char *text, const svgdoc_uri_t *base,
                                         const svgdoc_uri_t *document_uri, svgdoc_elemref_t **out);
bool svgdoc_elemref_is_url(const char *text);
void svgdoc_elemref_free(svgdoc_elemref_t *ref);
void svgdoc_elemref_print(const svgdoc_elemref_t *ref);
