#pragma once

#include "svgdoc/document.h"
#include "svgdoc/uri.h"

// Whose references are being followed. While a resource that came over the network is read,
// built or drawn, every fetch may reach only http, https and data: URIs, so that a remote
// document cannot make the converter read local files. One thread: a plain counter.

// True when the document or a document that referenced it was fetched over the network.
bool svgdoc_document_is_remote(const svgdoc_t *document);

// Raises the remote depth for its lifetime when remote is true.
class svgdoc_remote_origin_scope {
  public:
    explicit svgdoc_remote_origin_scope(bool remote);
    ~svgdoc_remote_origin_scope();
    svgdoc_remote_origin_scope(const svgdoc_remote_origin_scope &) = delete;
    svgdoc_remote_origin_scope &operator=(const svgdoc_remote_origin_scope &) = delete;

  private:
    bool remote_;
};

// 0 when the URI may be fetched from where the fetch comes from; for a local URI reached
// from a remote resource, what a missing file gives (3; 4 for any other scheme).
svgdoc_status_t svgdoc_fetch_check_origin(const svgdoc_uri_t *uri);
