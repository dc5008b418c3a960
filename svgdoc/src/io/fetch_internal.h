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

// A receiver that takes a local file whole, in one buffer, rather than in chunks: the
// reading then costs one copy of the bytes and the receiver's work one call.
struct svgdoc_fetch_whole_t {
    // The buffer for a file of size bytes that begins with the two bytes of head, or null
    // to have it in chunks as usual.
    char *(*buffer)(void *context, size_t size, const unsigned char *head);
    // The buffer holds the file's first size bytes; last when they are all of it (the rest,
    // of a file that grew as it was read, then comes in chunks).
    svgdoc_status_t (*take)(void *context, size_t size, bool last);
    size_t limit; // larger files come in chunks
};

// svgdoc_fetch, with a local regular file of 2 to whole->limit bytes handed to whole.
svgdoc_status_t svgdoc_fetch_to_whole(const svgdoc_uri_t *uri, void *context,
                                      svgdoc_fetch_chunk_fn callback,
                                      const svgdoc_fetch_whole_t *whole);
