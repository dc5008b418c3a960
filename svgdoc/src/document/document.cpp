/*
 * Creates and tears down the document record and gives access to its size, resolution and error
 * record. The error record keeps the first failure: status, line and names are each written once,
 * and later reports leave them alone. Creation builds the base URI, the parser and the id map in
 * that order and undoes the finished steps if a later one fails. Destruction also takes down the
 * external documents chained to this one, and releases elements before the arena that serves them.
 */
#include "svgdoc/document.h"
#include "base/arena.h"
#include "document/document_record.h"
#include "style/style_table.h"

#include "document/document_internal.h"

#include "svgdoc/load.h"
#include "svgdoc/uri.h"
#include "svgdoc/xml_tree.h"

#include <cstdlib>
#include <cstring>

namespace {

char *copy_text(const char *text) {
    size_t n = std::strlen(text) + 1;
    char *c = static_cast<char *>(std::malloc(n));
    if (c) std::memcpy(c, text, n);
    return c;
}

// Keeps the first name reported; a null name is ignored. After a failed copy the field is still
// null, so a later report may fill it.
void store_name(char **field, const char *name) {
    if (!*field && name)
        *field = copy_text(name); // a copy that cannot be made leaves the field empty
}

} // namespace

svgdoc_status_t svgdoc_create(svgdoc_t **out) {
    *out = nullptr;
    // Zeroed memory gives each pointer a null start, which the cleanup paths and the set-once
    // error fields rely on.
    auto *doc = static_cast<svgdoc_t *>(std::calloc(1, sizeof(svgdoc_t)));
    if (!doc) return SVGDOC_STATUS_NO_MEMORY;
    doc->dpi = 90.0;
    // A negative line means that none is recorded; 0 would count as a real line and block later
    // reports.
    doc->error_line = -1;
    svgdoc_status_t s = svgdoc_set_base_directory(doc, ".");
    if (s != SVGDOC_STATUS_SUCCESS) {
        // The error names are freed too, as the failed call was given the document and may have
        // recorded some.
        svgdoc_uri_free(doc->base_uri);
        std::free(doc->error_element);
        std::free(doc->error_attribute);
        std::free(doc->error_property);
        std::free(doc);
        return s;
    }
    // The default "." does not count as a base chosen by the caller.
    doc->base_uri_explicit = 0;
    if (svgdoc_parser_init(&doc->parser, doc) != SVGDOC_STATUS_SUCCESS) {
        svgdoc_uri_free(doc->base_uri);
        std::free(doc);
        return SVGDOC_STATUS_NO_MEMORY;
    }
    doc->ids = svgdoc_idmap_create(100);
    if (!doc->ids) {
        svgdoc_parser_deinit(&doc->parser);
        svgdoc_uri_free(doc->base_uri);
        std::free(doc);
        return SVGDOC_STATUS_NO_MEMORY;
    }
    // Setting the base records nothing on success; start with a clean record all the same.
    doc->status = SVGDOC_STATUS_SUCCESS;
    doc->error_line = -1;
    *out = doc;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_destroy(svgdoc_t *doc) {
    if (!doc) return SVGDOC_STATUS_SUCCESS;
    for (svgdoc_t *ext = doc->first_external; ext;) {
        // Read before the call below, which frees ext together with its link.
        svgdoc_t *next = ext->next_external;
        svgdoc_destroy(ext);
        ext = next;
    }
    doc->first_external = nullptr;
    svgdoc_uri_free(doc->base_uri);
    svgdoc_uri_free(doc->document_uri);
    svgdoc_uri_free(doc->fragment_key);
    svgdoc_uri_free(doc->fragment_resolved);
    svgdoc_element_free(doc->root);
    svgdoc_parser_deinit(&doc->parser);
    svgdoc_document_release_trace(doc);
    svgdoc_idmap_free(doc->ids);
    svgdoc_document_release_interned(doc);
    svgdoc_style_table_free(doc->styles);
    svgdoc_arena_free(doc->elements); // after every element is released
    std::free(doc->error_element);
    std::free(doc->error_attribute);
    std::free(doc->error_property);
    std::free(doc);
    return SVGDOC_STATUS_SUCCESS;
}

// A partial release: only the parser's storage and the element arena go, here and in the external
// documents. The record itself, its URIs and its texts stay allocated, so this does not replace
// svgdoc_destroy.
void svgdoc_discard(svgdoc_t *doc) {
    if (!doc) return;
    for (svgdoc_t *ext = doc->first_external; ext; ext = ext->next_external)
        svgdoc_discard(ext);
    svgdoc_parser_discard(&doc->parser);
    svgdoc_arena_free(doc->elements);
    doc->elements = nullptr;
}

double svgdoc_get_dpi(const svgdoc_t *doc) {
    return doc->dpi;
}

// Without a root element both lengths come out as 0 px, each with its own orientation.
void svgdoc_get_size(const svgdoc_t *doc, svgdoc_length_t *width, svgdoc_length_t *height) {
    if (doc->root) {
        *width = doc->root->data.width;
        *height = doc->root->data.height;
        return;
    }
    svgdoc_length_init(width, 0.0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_HORIZONTAL);
    svgdoc_length_init(height, 0.0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_VERTICAL);
}

svgdoc_status_t svgdoc_get_status(const svgdoc_t *doc) {
    return doc->status;
}

svgdoc_status_t svgdoc_get_external_status(const svgdoc_t *doc) {
    return doc->external_status;
}

long svgdoc_get_error_line(const svgdoc_t *doc) {
    return doc->error_line;
}

// The text belongs to the document and is freed with it; null means that no name was recorded.
const char *svgdoc_get_error_element(const svgdoc_t *doc) {
    return doc->error_element;
}

const char *svgdoc_get_error_attribute(const svgdoc_t *doc) {
    return doc->error_attribute;
}

const char *svgdoc_get_error_property(const svgdoc_t *doc) {
    return doc->error_property;
}

// Hands out the document's own array, not a copy. Interning another URI may move that array, so it
// has to be fetched again afterwards.
void svgdoc_get_interned_strings(const svgdoc_t *doc, char ***strings, int *count) {
    *strings = doc->interned;
    *count = doc->interned_count;
}

// The first failure wins: after SVGDOC_STATUS_DUPLICATE_ID a later SVGDOC_STATUS_NO_MEMORY changes
// nothing, and success never clears a failure.
void svgdoc_set_status(svgdoc_t *doc, svgdoc_status_t status) {
    if (doc->status == SVGDOC_STATUS_SUCCESS && status != SVGDOC_STATUS_SUCCESS)
        doc->status = status;
}

// Kept apart from the main status, so a failure recorded here does not make the document refuse
// further parsing.
void svgdoc_set_external_status(svgdoc_t *doc, svgdoc_status_t status) {
    if (doc->external_status == SVGDOC_STATUS_SUCCESS && status != SVGDOC_STATUS_SUCCESS)
        doc->external_status = status;
}

void svgdoc_set_error_line(svgdoc_t *doc, long line) {
    if (doc->error_line < 0 && line >= 0) doc->error_line = line;
}

void svgdoc_set_error_element(svgdoc_t *doc, const svgdoc_xml_qname_t *name) {
    if (name) store_name(&doc->error_element, name->local);
}

void svgdoc_set_error_attribute(svgdoc_t *doc, const char *name) {
    store_name(&doc->error_attribute, name);
}

void svgdoc_set_error_property(svgdoc_t *doc, const char *name) {
    store_name(&doc->error_property, name);
}

// Returns the status it was given, not the recorded one, so a caller sees its own failure even if
// an earlier one is on record. Success passes through unrecorded.
svgdoc_status_t svgdoc_fail(svgdoc_t *doc, svgdoc_status_t status) {
    svgdoc_set_status(doc, status);
    return status;
}
