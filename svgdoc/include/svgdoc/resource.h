#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "svgdoc/status.h"
#include "svgdoc/uri.h"

// Fetching the bytes a URI names: data: payloads, local files, http and https.

// The caller's sink; a non-zero result stops the fetch and becomes its result. Chunks may
// be empty.
using svgdoc_fetch_chunk_fn = svgdoc_status_t (*)(void *context, const char *bytes, size_t length);

// The memory sink of svgdoc_fetch_all.
struct svgdoc_fetch_buffer_t {
    unsigned char *data; // malloc'd
    size_t size;
    size_t limit;
    size_t capacity; // bytes allocated at data
};

constexpr size_t SVGDOC_FETCH_NO_LIMIT = SIZE_MAX;

svgdoc_status_t svgdoc_fetch(const svgdoc_uri_t *uri, void *context,
                             svgdoc_fetch_chunk_fn callback);
// The whole resource in one malloc'd buffer (null for an empty one); 1 past the limit.
svgdoc_status_t svgdoc_fetch_all(const svgdoc_uri_t *uri, unsigned char **bytes, size_t *size,
                                 size_t limit);
// A local file holding the resource; *temporary 1 means a private temporary file that the
// caller removes with svgdoc_fetch_remove_temp_file. *path is malloc'd in both cases.
svgdoc_status_t svgdoc_fetch_to_file(const svgdoc_uri_t *uri, char **path, int *temporary);
svgdoc_status_t svgdoc_fetch_status_from_curl(int code);

// Decodes a slice of a data: payload in place; *consumed characters of the slice were
// used, *produced bytes were written at its front. 5 for misplaced base64 padding.
svgdoc_status_t svgdoc_fetch_decode_data_slice(int base64, char *slice, size_t *consumed,
                                               size_t *produced);
bool svgdoc_base64_is_alphabet(int c);
// Skips to the next alphabet character, stores it and returns the position after it;
// null (and 'A' stored) when the text ends first.
const char *svgdoc_base64_next_char(const char *text, char *out);
int svgdoc_base64_value(int c);

// A new private (0600) temporary file, open for binary writing; *path is malloc'd.
svgdoc_status_t svgdoc_fetch_open_temp_file(char **path, FILE **stream);
// Removes a temporary file handed out by this library and frees the path. Files not
// removed this way are removed when the program exits.
void svgdoc_fetch_remove_temp_file(char *path);

svgdoc_status_t svgdoc_fetch_append(void *buffer, const char *bytes, size_t length);
// Writes to a FILE *; 2 for a short write.
svgdoc_status_t svgdoc_fetch_write_file(void *stream, const char *bytes, size_t length);

// Limits of network fetches; tests shorten them.
struct svgdoc_fetch_limits_t {
    long connect_timeout_seconds; // 30
    long low_speed_seconds;       // abort below low_speed_bytes per second for this long: 60
    long low_speed_bytes;         // 1
    unsigned long long max_bytes; // 256 MiB per resource
    long total_seconds;           // the whole transfer of one resource, redirects included: 120
};
svgdoc_fetch_limits_t svgdoc_fetch_get_limits();
void svgdoc_fetch_set_limits(const svgdoc_fetch_limits_t *limits);
