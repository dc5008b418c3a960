/*
 * Keeps a counter of open remote scopes; while it is above zero, a fetch check passes only data:,
 * http and https URIs and answers others with a not-found status.
 */
#include "io/fetch_origin.h"

#include "document/document_record.h"
#include "svgdoc/document.h"

namespace {

int remote_depth = 0;

} // namespace

bool svgdoc_document_is_remote(const svgdoc_t *document) {
    // Parents count too: a file: or data: document referenced from an http one is still remote.
    for (const svgdoc_t *d = document; d; d = d->parent)
        if (d->document_uri && svgdoc_uri_is_network_scheme(d->document_uri)) return true;
    return false;
}

svgdoc_remote_origin_scope::svgdoc_remote_origin_scope(bool remote) : remote_(remote) {
    if (remote_) ++remote_depth;
}

svgdoc_remote_origin_scope::~svgdoc_remote_origin_scope() {
    if (remote_) --remote_depth;
}

svgdoc_status_t svgdoc_fetch_check_origin(const svgdoc_uri_t *uri) {
    if (remote_depth == 0 || svgdoc_uri_is_data(uri) || svgdoc_uri_is_network_scheme(uri))
        return SVGDOC_STATUS_SUCCESS;
    // Refused exactly as if the file were not there.
    if (svgdoc_uri_is_file_scheme(uri) || svgdoc_uri_is_relative(uri))
        return SVGDOC_STATUS_FILE_NOT_FOUND;
    return SVGDOC_STATUS_RESOURCE_NOT_FOUND;
}
