/*
 * Turns a file name or URI text into a URI record, makes it absolute against the document's base,
 * and feeds the fetched bytes to the parser through a load context. The public entry points meet
 * in load(), which fixes the base and the document's own URI before the fetch, since the remote
 * check and references inside the document depend on them. A base set by the caller is marked
 * explicit and outlasts a load; otherwise the loaded location becomes the base.
 */
#include "svgdoc/load.h"

#include <cstring>
#include <new>
#include <string>

#include "base/ascii.h"
#include "document/document_record.h"
#include "io/fetch_internal.h"
#include "io/fetch_origin.h"
#include "io/load_context.h"
#include "io/uri_internal.h"
#include "svgdoc/document.h"
#include "svgdoc/platform.h"
#include "svgdoc/resource.h"

// A document's base, and loading a document by name or URI.

namespace {

// RFC 3986 scheme of two or more characters followed by ':' ("http:", "file:", "data:");
// one letter and ':' is a drive letter.
bool starts_with_scheme(const char *name) {
    if (!svgdoc_ascii_isalpha(name[0])) return false;
    // i counts scheme characters: "http:" stops on the colon at 4 and passes, "c:" stops at 1 and
    // fails, "a/b:c" stops on the slash.
    size_t i = 1;
    while (svgdoc_ascii_isalpha(name[i]) || svgdoc_ascii_isdigit(name[i]) || name[i] == '+' ||
           name[i] == '-' || name[i] == '.')
        ++i;
    return i >= 2 && name[i] == ':';
}

svgdoc_status_t name_to_uri(const char *name, svgdoc_uri_t **out) {
    // Drive letters go first: "C:/a.svg" fails the two-character scheme test and would otherwise
    // be taken for a POSIX path.
    if (svgdoc_has_drive_letter(name)) return svgdoc_uri_from_windows_path(name, out);
    if (starts_with_scheme(name)) return svgdoc_uri_parse(name, out);
    return svgdoc_uri_from_posix_path(name, out);
}

svgdoc_status_t current_directory_uri(svgdoc_uri_t **out) {
    std::string cwd;
    svgdoc_status_t status = svgdoc_platform_getcwd(&cwd);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    return svgdoc_uri_from_posix_directory(cwd.c_str(), out);
}

svgdoc_status_t load(svgdoc_t *document, const svgdoc_uri_t *uri) {
    // Either branch makes a new record, so the caller keeps its uri. A relative one needs a base
    // already set: svgdoc_uri_resolve answers a null base with INVALID_CALL.
    svgdoc_uri_t *made = nullptr;
    svgdoc_status_t status = svgdoc_uri_is_relative(uri)
                                 ? svgdoc_uri_resolve(document->base_uri, uri, &made)
                                 : svgdoc_uri_copy(&made, uri);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    svgdoc_uri_ptr resolved(made);

    // Relative references inside the document then resolve against its own location.
    if (!document->base_uri_explicit && !svgdoc_uri_is_data(resolved.get())) {
        // base_uri and document_uri are freed separately, so each needs a record of its own.
        svgdoc_uri_t *copy = nullptr;
        status = svgdoc_uri_copy(&copy, resolved.get());
        if (status != SVGDOC_STATUS_SUCCESS) return status;
        status = svgdoc_replace_base_uri(document, copy, 0);
        if (status != SVGDOC_STATUS_SUCCESS) {
            svgdoc_uri_free(copy);
            return status;
        }
    }
    svgdoc_uri_free(document->document_uri);
    // Must be set before the origin scope below, which reads document_uri to decide whether this
    // load is remote.
    document->document_uri = resolved.release();
    // Everything the document pulls in while it is read and built comes from its origin.
    svgdoc_remote_origin_scope origin(svgdoc_document_is_remote(document));

    auto context =
        std::unique_ptr<svgdoc_load_context_t>(new (std::nothrow) svgdoc_load_context_t{});
    if (!context) return SVGDOC_STATUS_NO_MEMORY;
    status = svgdoc_load_context_init(context.get(), document);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    status = svgdoc_parse_begin(document);
    if (status == SVGDOC_STATUS_SUCCESS)
        status = svgdoc_fetch_to_whole(document->document_uri, context.get(), svgdoc_load_chunk,
                                       &svgdoc_load_whole);
    // Finish runs only when begin and fetch both succeeded, so the status returned is that of the
    // first step to fail.
    if (status == SVGDOC_STATUS_SUCCESS) status = svgdoc_load_context_finish(context.get());
    svgdoc_load_context_deinit(context.get());
    return status;
}

} // namespace

// Takes ownership of uri on success only; after any other status the caller still has to free it.
// A nonzero explicit_base stops later loads from replacing the base.
svgdoc_status_t svgdoc_replace_base_uri(svgdoc_t *document, svgdoc_uri_t *uri, int explicit_base) {
    if (!document || !uri) return SVGDOC_STATUS_INVALID_CALL;
    if (svgdoc_uri_is_relative(uri)) return SVGDOC_STATUS_RELATIVE_URI;
    // Nothing resolves against a data: URI.
    if (svgdoc_uri_is_data(uri)) return SVGDOC_STATUS_INVALID_BASE_URI;
    svgdoc_uri_free(document->base_uri);
    document->base_uri = uri;
    document->base_uri_explicit = explicit_base;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_set_base_directory(svgdoc_t *document, const char *directory) {
    if (!document) return SVGDOC_STATUS_INVALID_CALL;
    svgdoc_uri_t *made = nullptr;
    svgdoc_status_t status;
    try {
        // Null, "" and "." all mean the current directory, read now, so a later change of
        // directory does not move the base.
        if (!directory || directory[0] == '\0' || std::strcmp(directory, ".") == 0)
            status = current_directory_uri(&made);
        else
            status = svgdoc_uri_from_directory_name(directory, &made);
    } catch (const std::bad_alloc &) {
        status = SVGDOC_STATUS_NO_MEMORY;
    }
    if (status == SVGDOC_STATUS_SUCCESS) {
        // The 1 marks the base as the caller's choice, which load() then leaves alone.
        status = svgdoc_replace_base_uri(document, made, 1);
        if (status != SVGDOC_STATUS_SUCCESS) svgdoc_uri_free(made);
    }
    if (status != SVGDOC_STATUS_SUCCESS) svgdoc_fail(document, status);
    return status;
}

svgdoc_status_t svgdoc_set_base_uri(svgdoc_t *document, const char *text) {
    if (!document) return SVGDOC_STATUS_INVALID_CALL;
    if (!text || text[0] == '\0') return svgdoc_fail(document, SVGDOC_STATUS_INVALID_BASE_URI);
    svgdoc_uri_t *uri = nullptr;
    svgdoc_status_t status = svgdoc_uri_parse(text, &uri);
    if (status == SVGDOC_STATUS_SUCCESS) {
        status = svgdoc_replace_base_uri(document, uri, 1);
        if (status != SVGDOC_STATUS_SUCCESS) svgdoc_uri_free(uri);
    }
    if (status != SVGDOC_STATUS_SUCCESS) svgdoc_fail(document, status);
    return status;
}

// Hands the status back without passing it to svgdoc_fail; svgdoc_parse_uri does that for loads by
// name.
svgdoc_status_t svgdoc_load_uri(svgdoc_t *document, const svgdoc_uri_t *uri) {
    if (!document || !uri) return SVGDOC_STATUS_INVALID_CALL;
    try {
        return load(document, uri);
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
}

svgdoc_status_t svgdoc_parse_uri(svgdoc_t *document, const char *name) {
    if (!document) return SVGDOC_STATUS_INVALID_CALL;
    // A document that has already failed is turned away with its recorded status left as it was.
    if (document->status != SVGDOC_STATUS_SUCCESS) return SVGDOC_STATUS_INVALID_CALL;
    if (!name) return svgdoc_fail(document, SVGDOC_STATUS_INVALID_CALL);
    svgdoc_uri_t *made = nullptr;
    svgdoc_status_t status = name_to_uri(name, &made);
    if (status != SVGDOC_STATUS_SUCCESS) return svgdoc_fail(document, status);
    svgdoc_uri_ptr uri(made);
    return svgdoc_fail(document, svgdoc_load_uri(document, uri.get()));
}

svgdoc_status_t svgdoc_make_relative_uri_text(const svgdoc_t *document, const char *text,
                                              char **out) {
    if (!out) return SVGDOC_STATUS_INVALID_CALL;
    *out = nullptr;
    if (!document || !text || svgdoc_uri_text_is_data(text) || !document->document_uri)
        return SVGDOC_STATUS_INVALID_CALL;
    svgdoc_uri_t *made = nullptr;
    svgdoc_status_t status = svgdoc_uri_parse(text, &made);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    svgdoc_uri_ptr uri(made);
    svgdoc_uri_t *relative = nullptr;
    // Relative to where the document was loaded from, not to base_uri, so an explicit base has no
    // influence here. The text written to out is allocated and belongs to the caller.
    status = svgdoc_uri_make_relative(document->document_uri, uri.get(), &relative);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    svgdoc_uri_ptr owned(relative);
    return svgdoc_uri_to_string(relative, out);
}
