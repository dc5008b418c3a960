/*
 * Resolves a reference to an element, searching the documents already loaded before loading a new
 * one. Documents form a tree through parent, first_external and next_external, and
 * svgdoc_find_referenced_element walks it recursively, passing along the document it came from so
 * that it does not turn back. Only the call whose searched and requester are the same document may
 * load, so an outside caller starts with both equal. A newly loaded document becomes a child of
 * that starting document.
 */
#include "document/document_record.h"
#include "svgdoc/document.h"
#include "svgdoc/load.h"

// Finding the element a reference names, in the tree of documents, loading an external
// document once per URI.

namespace {

int depth_of(const svgdoc_t *document) {
    int depth = 0;
    for (const svgdoc_t *d = document->parent; d; d = d->parent)
        ++depth;
    return depth;
}

int count_documents(const svgdoc_t *document) {
    int count = 1;
    for (const svgdoc_t *e = document->first_external; e; e = e->next_external)
        count += count_documents(e);
    return count;
}

const svgdoc_t *top_of(const svgdoc_t *document) {
    while (document->parent)
        document = document->parent;
    return document;
}

void unlink_external(svgdoc_t *parent, svgdoc_t *child) {
    // Walking the address of each link lets the first child be removed like any other.
    for (svgdoc_t **link = &parent->first_external; *link; link = &(*link)->next_external) {
        if (*link == child) {
            *link = child->next_external;
            child->next_external = nullptr;
            child->parent = nullptr;
            return;
        }
    }
}

// Loads the document a reference names as a new external document of searched.
svgdoc_status_t load_external(svgdoc_t *searched, const svgdoc_uri_t *uri, svgdoc_t **out) {
    // The new document would sit one level below searched. The count includes the top document, so
    // the test still passes with one document fewer than the maximum number of externals already
    // loaded, and refuses once that maximum is reached.
    if (depth_of(searched) + 1 > SVGDOC_EXTERNAL_MAX_DEPTH ||
        count_documents(top_of(searched)) > SVGDOC_EXTERNAL_MAX_DOCUMENTS) {
        svgdoc_set_external_status(searched, SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR);
        return SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR;
    }
    svgdoc_t *external = nullptr;
    svgdoc_status_t status = svgdoc_create(&external);
    if (status != SVGDOC_STATUS_SUCCESS) {
        // The exact cause is recorded on searched, while the caller gets the general external
        // document error.
        svgdoc_set_external_status(searched, status);
        return SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR;
    }
    if (searched->trace) svgdoc_attach_trace(external, searched->trace, 0);
    // Linked before loading, so that its own references back into this tree find the
    // documents already loaded instead of loading them again.
    external->parent = searched;
    external->next_external = searched->first_external;
    searched->first_external = external;
    status = svgdoc_load_uri(external, uri);
    if (status != SVGDOC_STATUS_SUCCESS) {
        // Unlinked before it is destroyed, so that the list does not keep a pointer to a destroyed
        // document.
        unlink_external(searched, external);
        svgdoc_destroy(external);
        svgdoc_set_external_status(searched, status);
        return SVGDOC_STATUS_EXTERNAL_DOCUMENT_ERROR;
    }
    *out = external;
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

svgdoc_status_t svgdoc_find_referenced_element(svgdoc_t *searched, svgdoc_t *requester,
                                               const svgdoc_elemref_t *ref,
                                               svgdoc_element_t **out) {
    if (!searched || !requester || !ref || !out) return SVGDOC_STATUS_INVALID_CALL;
    *out = nullptr;
    if (!ref->id) return SVGDOC_STATUS_MISSING_REFERENCE_ID;
    svgdoc_t *document = searched;
    // A reference without a document part, or one that names this very document, skips the search
    // and goes straight to the id lookup.
    if (ref->document && !svgdoc_uri_equal(ref->document, document->document_uri)) {
        if (document->parent && document->parent != requester) {
            svgdoc_status_t status =
                svgdoc_find_referenced_element(document->parent, document, ref, out);
            // NOT_IN_DOCUMENT means that this branch does not hold the document, so the search
            // goes on. Any other status is final, including UNKNOWN_REFERENCE, where the document
            // was found but lacks the id.
            if (status != SVGDOC_STATUS_NOT_IN_DOCUMENT) return status;
        }
        for (svgdoc_t *e = document->first_external; e; e = e->next_external) {
            if (e == requester) continue;
            svgdoc_status_t status = svgdoc_find_referenced_element(e, document, ref, out);
            if (status != SVGDOC_STATUS_NOT_IN_DOCUMENT) return status;
        }
        // A recursive call stops here and leaves the loading to the call that started the search;
        // otherwise the first branch visited would load the document.
        if (document != requester) return SVGDOC_STATUS_NOT_IN_DOCUMENT;
        svgdoc_t *external = nullptr;
        svgdoc_status_t status = load_external(document, ref->document, &external);
        if (status != SVGDOC_STATUS_SUCCESS) return status;
        document = external;
    }
    *out = svgdoc_lookup_id(document, ref->id);
    return *out ? SVGDOC_STATUS_SUCCESS : SVGDOC_STATUS_UNKNOWN_REFERENCE;
}
