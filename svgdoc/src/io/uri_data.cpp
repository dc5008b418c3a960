/*
 * Splits a data: URI into media type, base64 flag and payload position, with a one-call decoder on
 * top. svgdoc_uri_init_data scans the text once and stores the result in a new record, which the
 * two accessors read without copying. svgdoc_uri_decode_data goes from text to bytes: parse, copy
 * the media type, fetch, then hand over.
 */
#include <climits>
#include <cstring>
#include <new>

#include "io/uri_internal.h"
#include "svgdoc/resource.h"
#include "svgdoc/uri.h"

// The data: URI grammar: "data:" [media type] *(";" parameter) [";base64"] "," payload.
// The payload is decoded only while fetching.

svgdoc_status_t svgdoc_uri_init_data(const char *text, svgdoc_uri_t **out) {
    if (!svgdoc_uri_text_is_data(text)) return SVGDOC_STATUS_PARSE_ERROR;
    const char *start = text + 5;
    const char *segment = start;
    const char *media_end = nullptr;
    const char *p = start;
    for (; *p != '\0' && *p != ','; ++p) {
        if (*p == ';') {
            if (!media_end) media_end = p;
            segment = p + 1;
        }
    }
    if (*p != ',') return SVGDOC_STATUS_PARSE_ERROR;
    // The last segment alone decides, compared with exact case. In "data:image/png;base64,AA" the
    // first ';' is at 14, the segment starts at 15 and the comma is at 21, so 21 - 15 = 6 matches
    // and the payload starts at 22.
    int base64 = (p - segment == 6 && std::memcmp(segment, "base64", 6) == 0) ? 1 : 0;
    // With no ';' the media type runs up to the comma, unless that whole stretch is the word
    // base64.
    if (!media_end && !base64) media_end = p;

    svgdoc_uri_t *uri = new (std::nothrow) svgdoc_uri_t{};
    if (!uri) return SVGDOC_STATUS_NO_MEMORY;
    uri->text = svgdoc_uri_strndup(text, std::strlen(text));
    if (!uri->text) {
        delete uri;
        return SVGDOC_STATUS_NO_MEMORY;
    }
    if (media_end && media_end > start) {
        uri->media_type = svgdoc_uri_strndup(start, static_cast<size_t>(media_end - start));
        if (!uri->media_type) {
            std::free(uri->text);
            delete uri;
            return SVGDOC_STATUS_NO_MEMORY;
        }
    }
    uri->base64 = base64;
    uri->payload_offset = static_cast<int>(p + 1 - text);
    *out = uri;
    return SVGDOC_STATUS_SUCCESS;
}

const char *svgdoc_uri_data_media_type(const svgdoc_uri_t *uri) {
    return svgdoc_uri_is_data(uri) ? uri->media_type : nullptr;
}

// The payload points into the record's text, still encoded, and lives no longer than uri. Either
// output may be null.
void svgdoc_uri_data_payload(const svgdoc_uri_t *uri, const char **payload, int *base64) {
    bool data = svgdoc_uri_is_data(uri);
    if (payload) *payload = data ? uri->text + uri->payload_offset : nullptr;
    if (base64) *base64 = data ? uri->base64 : 0;
}

svgdoc_status_t svgdoc_uri_decode_data(const char *text, char **media_type, unsigned char **bytes,
                                       size_t *size) {
    if (!media_type || !bytes || !size) return SVGDOC_STATUS_INVALID_CALL;
    *media_type = nullptr;
    *bytes = nullptr;
    *size = 0;
    if (!svgdoc_uri_text_is_data(text)) return SVGDOC_STATUS_INVALID_CALL;
    svgdoc_uri_t *parsed = nullptr;
    svgdoc_status_t status = svgdoc_uri_parse(text, &parsed);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    svgdoc_uri_ptr uri(parsed);
    svgdoc_cstr_ptr type;
    if (uri->media_type) {
        // Copied before fetching, so running out of memory here cannot leave the caller with bytes
        // beside an error.
        type.reset(svgdoc_uri_strndup(uri->media_type, std::strlen(uri->media_type)));
        if (!type) return SVGDOC_STATUS_NO_MEMORY;
    }
    status = svgdoc_fetch_all(uri.get(), bytes, size, SVGDOC_FETCH_NO_LIMIT);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    *media_type = type.release();
    return SVGDOC_STATUS_SUCCESS;
}
