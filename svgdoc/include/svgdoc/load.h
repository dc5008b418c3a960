#pragma once

#include <cstdio>

#include "svgdoc/elemref.h"
#include "svgdoc/status.h"
#include "svgdoc/uri.h"

// Feeding a document from streams, names and URIs; its base; external documents.

struct svgdoc_t;
struct svgdoc_element_t;

// Reads an open stream, plain or gzip-compressed; the stream stays open.
[[nodiscard]] svgdoc_status_t svgdoc_parse_file(svgdoc_t *document, FILE *stream);
// A drive-letter name is a Windows file name, a name starting with a scheme of two or
// more letters and ':' a URI reference, anything else a POSIX file name.
[[nodiscard]] svgdoc_status_t svgdoc_parse_uri(svgdoc_t *document, const char *name);

// Null, "" or "." means the current directory. Makes the base explicit.
[[nodiscard]] svgdoc_status_t svgdoc_set_base_directory(svgdoc_t *document, const char *directory);
// 6 for null or "", 9 for a relative reference. Makes the base explicit.
[[nodiscard]] svgdoc_status_t svgdoc_set_base_uri(svgdoc_t *document, const char *text);
// Takes uri over on success; 9 (caller keeps uri) when it is relative.
svgdoc_status_t svgdoc_replace_base_uri(svgdoc_t *document, svgdoc_uri_t *uri, int explicit_base);
// Loads the resource named by uri (relative: against the base) into the document.
// Not recorded; the callers record.
[[nodiscard]] svgdoc_status_t svgdoc_load_uri(svgdoc_t *document, const svgdoc_uri_t *uri);

// Finds the element a reference names, searching the tree of documents that requester
// belongs to and loading an external document when no document of it has that URI.
// 0, 8 (no id), 10 (no such id), 24 (external document failed), internally 1005.
svgdoc_status_t svgdoc_find_referenced_element(svgdoc_t *searched, svgdoc_t *requester,
                                               const svgdoc_elemref_t *ref, svgdoc_element_t **out);

// Bounds on external documents reached from one top document.
constexpr int SVGDOC_EXTERNAL_MAX_DEPTH = 16;
constexpr int SVGDOC_EXTERNAL_MAX_DOCUMENTS = 256;
// Most bytes that inflating may hand to the XML parser for one document.
constexpr unsigned long long SVGDOC_LOAD_MAX_INFLATED = 1ull << 30;
