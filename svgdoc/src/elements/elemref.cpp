/*
 * Splits a reference to an element, such as url(doc.svg#a) or plain doc.svg#a, into the URI of a
 * document and an id. svgdoc_elemref_parse_url strips the url( prefix and svgdoc_elemref_parse
 * turns a failed allocation into a status. Both end in parse_reference, which cuts the text at the
 * first # and has parse_document_part resolve what stands before it. The caller owns the result
 * and gives it back to svgdoc_elemref_free.
 */
#include "svgdoc/elemref.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/ascii.h"
#include "io/uri_internal.h"

namespace {

// The document part of a reference, resolved as far as the given URIs allow; null for
// a same-document reference.
svgdoc_status_t parse_document_part(const std::string &text, const svgdoc_uri_t *base,
                                    const svgdoc_uri_t *document_uri, svgdoc_uri_t **out) {
    *out = nullptr;
    svgdoc_uri_t *parsed = nullptr;
    svgdoc_status_t status = svgdoc_uri_parse(text.c_str(), &parsed);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    svgdoc_uri_ptr uri(parsed);
    if (!svgdoc_uri_is_relative(uri.get())) {
        *out = uri.release();
        return SVGDOC_STATUS_SUCCESS;
    }
    bool same_document =
        svgdoc_uri_has_no_path(uri.get()) && !uri->uri.query.first && !uri->uri.hostText.first;
    // A bare fragment such as #a leaves an empty document part, without path, query or host. A
    // query alone, as in ?q, is enough to be resolved against base instead.
    if (same_document) {
        // Without a URI of its own (read from a stream) or with a data: URI, which nothing
        // resolves against, the current document is meant.
        if (!base || !document_uri || svgdoc_uri_is_data(document_uri))
            return SVGDOC_STATUS_SUCCESS;
        // Resolved against the document and not against base, which may differ, so that #a stays
        // in the current document.
        return svgdoc_uri_resolve(document_uri, uri.get(), out);
    }
    if (!base) {
        *out = uri.release();
        return SVGDOC_STATUS_SUCCESS;
    }
    return svgdoc_uri_resolve(base, uri.get(), out);
}

svgdoc_status_t parse_reference(const char *text, const svgdoc_uri_t *base,
                                const svgdoc_uri_t *document_uri, svgdoc_elemref_t **out) {
    const char *hash = std::strchr(text, '#');
    std::string document_part(text, hash ? static_cast<size_t>(hash - text) : std::strlen(text));

    svgdoc_elemref_t *ref = new (std::nothrow) svgdoc_elemref_t{};
    if (!ref) return SVGDOC_STATUS_NO_MEMORY;
    // From here on each error return frees ref together with the document or id it already holds.
    svgdoc_elemref_ptr owned(ref);
    svgdoc_status_t status = parse_document_part(document_part, base, document_uri, &ref->document);
    if (status != SVGDOC_STATUS_SUCCESS) return status;

    if (hash) {
        const char *id = hash + 1;
        // Both #xpointer(id(a)) and #a give the id a: the 12 characters of the prefix are skipped
        // and the scan stops at the first bracket, which also drops the one that closes url(. An
        // empty fragment leaves id null.
        if (std::strncmp(id, "xpointer(id(", 12) == 0) id += 12;
        const char *end = id;
        while (*end != '\0' && *end != ')' && !svgdoc_ascii_isspace(*end))
            ++end;
        if (end > id) {
            ref->id = svgdoc_uri_strndup(id, static_cast<size_t>(end - id));
            if (!ref->id) return SVGDOC_STATUS_NO_MEMORY;
            // Unescaping waits until the id is cut out, so that an escaped bracket or space is not
            // taken for its end.
            svgdoc_uri_unescape_in_place(ref->id, nullptr);
        }
    }
    *out = owned.release();
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

svgdoc_status_t svgdoc_elemref_parse(const char *text, const svgdoc_uri_t *base,
                                     const svgdoc_uri_t *document_uri, svgdoc_elemref_t **out) {
    if (!text || !out) return SVGDOC_STATUS_INVALID_CALL;
    *out = nullptr;
    try {
        return parse_reference(text, base, document_uri, out);
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
}

svgdoc_status_t svgdoc_elemref_parse_url(const char *text, const svgdoc_uri_t *base,
                                         const svgdoc_uri_t *document_uri, svgdoc_elemref_t **out) {
    // Cleared here too, as text that is null or lacks the prefix does not reach
    // svgdoc_elemref_parse.
    if (out) *out = nullptr;
    if (!svgdoc_elemref_is_url(text)) return SVGDOC_STATUS_INVALID_CALL;
    return svgdoc_elemref_parse(text + 4, base, document_uri, out);
}

bool svgdoc_elemref_is_url(const char *text) {
    return text && std::strncmp(text, "url(", 4) == 0;
}

void svgdoc_elemref_free(svgdoc_elemref_t *ref) {
    if (!ref) return;
    std::free(ref->id);
    svgdoc_uri_free(ref->document);
    delete ref;
}

void svgdoc_elemref_print(const svgdoc_elemref_t *ref) {
    if (!ref) return;
    svgdoc_uri_print(ref->document);
    if (ref->id) std::printf("#%s", ref->id);
}
