#pragma once

#include <cstddef>

#include "svgdoc/resource.h"

// What libcurl's write function receives.
struct svgdoc_fetch_curl_sink_t {
    void *context;
    svgdoc_fetch_chunk_fn callback;
    svgdoc_status_t status; // 0 until the callback (or the size cap) fails
    unsigned long long received;
};

size_t svgdoc_fetch_curl_write(char *bytes, size_t size, size_t count, void *sink);
// Fetches an http or https URI into the sink's callback.
svgdoc_status_t svgdoc_fetch_curl(const svgdoc_uri_t *uri, void *context,
                                  svgdoc_fetch_chunk_fn callback);
svgdoc_status_t svgdoc_fetch_data(const svgdoc_uri_t *uri, void *context,
                                  svgdoc_fetch_chunk_fn callback);
svgdoc_status_t svgdoc_fetch_local(const svgdoc_uri_t *uri, void *context,
                                   svgdoc_fetch_chunk_fn callback);
