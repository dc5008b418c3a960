#pragma once

#include "svgdoc/document.h"
#include "svgdoc/element.h"
#include "xml/idmap.h"
#include "xml/parser.h"

// The document record, seen only inside the library (and by the tests of its internals).

struct svgdoc_style_table_t;
struct svgdoc_arena_t;

struct svgdoc_t {
    double dpi;
    svgdoc_uri_t *base_uri; // owned, always absolute
    int base_uri_explicit;
    svgdoc_uri_t *document_uri; // owned; none for streams and buffers
    svgdoc_element_t *root;     // owned
    svgdoc_idmap_t *ids;        // owned
    char **interned;            // owned texts
    int interned_count;
    void *interned_lookup; // owned: text to index, private to the interning code
    svgdoc_parser_t parser;
    svgdoc_trace_t *trace;
    int owns_trace;
    char *error_element;
    char *error_attribute;
    char *error_property;
    long error_line;
    svgdoc_status_t status;
    svgdoc_status_t external_status;
    svgdoc_t *parent;
    svgdoc_t *first_external; // owned chain, newest first
    svgdoc_t *next_external;
    int definition_depth;    // definition renders under way, one inside the other
    long definition_renders; // definition renders made so far
    // The last "#id" document part resolved: against fragment_key (a copy of the referring
    // node's document URI), giving fragment_resolved or the error fragment_status.
    svgdoc_uri_t *fragment_key;      // owned
    svgdoc_uri_t *fragment_resolved; // owned
    svgdoc_status_t fragment_status;
    // Nodes made for the whole tree of documents (XML nodes and use clones of every
    // document), counted on the top document only.
    long node_count;
    svgdoc_style_table_t *styles; // owned: the computed styles its nodes share
    svgdoc_arena_t *elements;     // owned: the storage of its element records
};

// svgdoc_parse_chunk's counterpart for an input of known size read in one go, before any
// chunk: the parser's buffer for it (null when there is none: feed chunks instead), then the
// parse of the size bytes written there; last when they are the whole input.
char *svgdoc_parse_whole_buffer(svgdoc_t *doc, size_t size);
svgdoc_status_t svgdoc_parse_whole(svgdoc_t *doc, size_t size, bool last);
