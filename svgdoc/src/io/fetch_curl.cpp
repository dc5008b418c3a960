/*
 * Fetches a URI over the network and passes the body to a chunk callback as it arrives.
 * svgdoc_fetch_curl gets the library's functions through curl(), sets up a handle from the shared
 * limits and runs the transfer. During the transfer libcurl calls svgdoc_fetch_curl_write, which
 * counts bytes and forwards them; a svgdoc_fetch_curl_sink_t carries the callback and its status
 * across libcurl. A status left in the sink takes precedence over libcurl's own code.
 */
#include <curl/curl.h>

#include "common/shared_library.h"
#include "io/fetch_internal.h"
#include "io/uri_internal.h"
#include "svgdoc/resource.h"

// Network fetches through libcurl's easy interface, http and https only.
//
// libcurl is loaded on the first network fetch, not linked: it and what it links (TLS,
// Kerberos, LDAP, SSH) take longer to load and initialise than a small document takes to
// convert, and most runs fetch nothing.

namespace {

// Shared by the fetches. The timeouts are copied into a handle when it is set up, but max_bytes is
// also read again for each chunk, so a change to it affects a running transfer.
svgdoc_fetch_limits_t limits = {30, 60, 1, 256ull << 20, 120};

// The one list of libcurl functions in use. It makes the members of curl_library and is passed to
// the loader, so a further call has to be added here.
#define SVGDOC_CURL_CALLS(X)                                                                       \
    X(curl_easy_init)                                                                              \
    X(curl_easy_setopt)                                                                            \
    X(curl_easy_perform)                                                                           \
    X(curl_easy_cleanup)

struct curl_library {
// The leading :: names the global libcurl function, whose type the member of the same name takes.
#define SVGDOC_CURL_MEMBER(name) decltype(&::name) name;
    SVGDOC_CURL_CALLS(SVGDOC_CURL_MEMBER)
#undef SVGDOC_CURL_MEMBER
};

curl_library curl_calls{};

// The library's calls, or null when it cannot be loaded; loaded once, never unloaded.
const curl_library *curl() {
    // A static local is initialised once, even with several threads, and a failed load is
    // remembered too: later calls return null without another try.
    static const bool loaded =
        PEL_SHARED_LIBRARY_LOAD("libcurl.so.4", SVGDOC_CURL_CALLS, curl_calls);
    return loaded ? &curl_calls : nullptr;
}

struct curl_cleanup {
    // Runs only for a handle that was created, so curl() has already succeeded and is not null
    // here.
    void operator()(CURL *handle) const { curl()->curl_easy_cleanup(handle); }
};

} // namespace

svgdoc_fetch_limits_t svgdoc_fetch_get_limits() {
    return limits;
}

void svgdoc_fetch_set_limits(const svgdoc_fetch_limits_t *new_limits) {
    if (new_limits) limits = *new_limits;
}

svgdoc_status_t svgdoc_fetch_status_from_curl(int code) {
    switch (code) {
    case CURLE_OK:
        return SVGDOC_STATUS_SUCCESS;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return SVGDOC_STATUS_RESOURCE_NOT_FOUND;
    case CURLE_URL_MALFORMAT:
        return SVGDOC_STATUS_INVALID_VALUE;
    case CURLE_OUT_OF_MEMORY:
        return SVGDOC_STATUS_NO_MEMORY;
    // Among others, timeouts and the HTTP errors raised by CURLOPT_FAILONERROR end up here.
    default:
        return SVGDOC_STATUS_IO_ERROR;
    }
}

size_t svgdoc_fetch_curl_write(char *bytes, size_t size, size_t count, void *data) {
    svgdoc_fetch_curl_sink_t *sink = static_cast<svgdoc_fetch_curl_sink_t *>(data);
    size_t length = size * count;
    sink->received += length;
    // Counts what really arrives, so a body whose size was not announced is limited too.
    if (sink->received > limits.max_bytes) {
        sink->status = SVGDOC_STATUS_IO_ERROR;
        // Returning less than was offered makes libcurl abort the transfer. It then reports only a
        // write error, so the reason is kept in the sink.
        return 0;
    }
    svgdoc_status_t status = sink->callback(sink->context, bytes, length);
    if (status != SVGDOC_STATUS_SUCCESS) {
        sink->status = status;
        return 0;
    }
    return length;
}

svgdoc_status_t svgdoc_fetch_curl(const svgdoc_uri_t *uri, void *context,
                                  svgdoc_fetch_chunk_fn callback) {
    const curl_library *lib = curl();
    if (!lib) return SVGDOC_STATUS_IO_ERROR;
    std::unique_ptr<CURL, curl_cleanup> handle(lib->curl_easy_init());
    if (!handle) return SVGDOC_STATUS_NO_MEMORY;
    char *text = nullptr;
    svgdoc_status_t status = svgdoc_uri_to_string(uri, &text);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    svgdoc_cstr_ptr url(text);
    svgdoc_fetch_curl_sink_t sink{context, callback, SVGDOC_STATUS_SUCCESS, 0};
    CURL *h = handle.get();
    lib->curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
    lib->curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    lib->curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, svgdoc_fetch_curl_write);
    lib->curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    lib->curl_easy_setopt(h, CURLOPT_URL, url.get());
    lib->curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed, and their targets are held to the same two schemes.
    lib->curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib->curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    lib->curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    lib->curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, limits.connect_timeout_seconds);
    lib->curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes);
    lib->curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits.low_speed_seconds);
    // A server that trickles just above the low-speed floor is still cut off.
    lib->curl_easy_setopt(h, CURLOPT_TIMEOUT, limits.total_seconds);
    lib->curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    lib->curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    CURLcode code = lib->curl_easy_perform(h);
    if (code == CURLE_OK) return SVGDOC_STATUS_SUCCESS;
    // Checked before the code, because a stop by the write function would otherwise show up as a
    // plain IO_ERROR.
    if (sink.status != SVGDOC_STATUS_SUCCESS) return sink.status;
    return svgdoc_fetch_status_from_curl(code);
}
