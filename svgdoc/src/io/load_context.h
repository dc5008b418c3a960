#pragma once

#include <cstddef>

#include <zlib.h>

#include "svgdoc/status.h"

struct svgdoc_t;

// The state of one load by URI: the gzip sniffer and the inflater in front of the parser.
struct svgdoc_load_context_t {
    svgdoc_t *document;
    z_stream stream;
    unsigned char output[8192];
    int sniffing;
    unsigned char head[2];
    int head_count;
    int gzip;
    int stream_ended;                 // inflate reached the end of the compressed data
    unsigned long long inflated;      // bytes inflated so far
    unsigned long long inflate_limit; // most inflated bytes accepted
};

// Prepares a context for document (inflater ready, sniffing); 1 when inflate cannot start.
svgdoc_status_t svgdoc_load_context_init(svgdoc_load_context_t *context, svgdoc_t *document);
// After the last chunk: 2 for a compressed stream cut short, else the end of the parse.
svgdoc_status_t svgdoc_load_context_finish(svgdoc_load_context_t *context);
void svgdoc_load_context_deinit(svgdoc_load_context_t *context);

// The chunk sink handed to the fetch, and the receiver of a local file read whole.
svgdoc_status_t svgdoc_load_chunk(void *context, const char *bytes, size_t length);
struct svgdoc_fetch_whole_t;
extern const svgdoc_fetch_whole_t svgdoc_load_whole;

// Tests lower the 1 GiB bound on inflated bytes; 0 restores it.
void svgdoc_load_set_inflate_limit(unsigned long long limit);
unsigned long long svgdoc_load_inflate_limit();
