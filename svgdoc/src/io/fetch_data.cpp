/*
 * Decodes the payload of a data: URI piece by piece and hands the bytes to a chunk callback.
 * svgdoc_fetch_data picks fetch_base64 or fetch_percent; both copy the payload into a slice on the
 * stack, since svgdoc_fetch_decode_data_slice overwrites its input with the result. That function
 * reports how much it consumed, which fetch_percent uses to find its next start, while
 * fetch_base64 passes only whole groups and needs no such step.
 */
#include <cstring>

#include "io/fetch_internal.h"
#include "svgdoc/resource.h"
#include "svgdoc/uri.h"

// Decoding data: payloads, base64 or percent-encoded, slice by slice.

namespace {

constexpr size_t slice_size = 4096;

// Base64: only alphabet characters go into a slice, in whole groups, so that a long run
// of white space or a group cut by the slice end never stalls the decoder.
svgdoc_status_t fetch_base64(const char *payload, void *context, svgdoc_fetch_chunk_fn callback) {
    char slice[slice_size];
    // Gives 4095 / 4 * 4 = 4092: whole groups of four, with room left for the terminator.
    constexpr size_t group_limit = (slice_size - 1) / 4 * 4;
    size_t filled = 0;
    bool padded = false;
    auto flush = [&]() -> svgdoc_status_t {
        slice[filled] = '\0';
        size_t consumed = 0, produced = 0;
        svgdoc_status_t status = svgdoc_fetch_decode_data_slice(1, slice, &consumed, &produced);
        if (status != SVGDOC_STATUS_SUCCESS) return status;
        // The last character is still intact after decoding in place, because four characters
        // yield at most three bytes and the output ends before it.
        padded = filled > 0 && slice[filled - 1] == '=';
        filled = 0;
        return callback(context, slice, produced);
    };
    for (const char *p = payload; *p != '\0'; ++p) {
        if (!svgdoc_base64_is_alphabet(*p)) continue;
        if (padded) // data after the padding of a completed group
            return SVGDOC_STATUS_INVALID_VALUE;
        slice[filled++] = *p;
        if (filled == group_limit) {
            svgdoc_status_t status = flush();
            if (status != SVGDOC_STATUS_SUCCESS) return status;
        }
    }
    // A last group cut short means the payload was truncated.
    if (filled % 4 != 0) return SVGDOC_STATUS_INVALID_VALUE;
    return filled > 0 ? flush() : SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t fetch_percent(const char *payload, void *context, svgdoc_fetch_chunk_fn callback) {
    char slice[slice_size];
    size_t n = std::strlen(payload);
    size_t c = 0;
    while (c < n) {
        size_t take = n - c < slice_size - 1 ? n - c : slice_size - 1;
        std::memcpy(slice, payload + c, take);
        slice[take] = '\0';
        size_t consumed = 0, produced = 0;
        svgdoc_status_t status = svgdoc_fetch_decode_data_slice(0, slice, &consumed, &produced);
        if (status != SVGDOC_STATUS_SUCCESS) return status;
        // Nothing is consumed only when the rest is an unfinished escape such as "%" or "%4".
        // Without this exit the loop would never end.
        if (consumed == 0) break;
        status = callback(context, slice, produced);
        if (status != SVGDOC_STATUS_SUCCESS) return status;
        c += consumed;
    }
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

// The padding sign counts as part of the alphabet, so that it reaches the checks in the decoder.
bool svgdoc_base64_is_alphabet(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/' || c == '=';
}

// Skips characters outside the alphabet and returns the position after the one found. Null means
// the text ran out; *out is then only a filler.
const char *svgdoc_base64_next_char(const char *text, char *out) {
    for (; text && *text != '\0'; ++text) {
        if (svgdoc_base64_is_alphabet(static_cast<unsigned char>(*text))) {
            *out = *text;
            return text + 1;
        }
    }
    *out = 'A';
    return nullptr;
}

int svgdoc_base64_value(int c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    // Stands for '/', but '=' gets it too. That does no harm, as the decoder writes no byte that
    // depends on a padding sign.
    return 63;
}

svgdoc_status_t svgdoc_fetch_decode_data_slice(int base64, char *slice, size_t *consumed,
                                               size_t *produced) {
    *consumed = 0;
    *produced = 0;
    if (!base64) {
        size_t length = std::strlen(slice);
        size_t held = 0;
        // Never split an escape between two slices.
        if (length >= 1 && slice[length - 1] == '%')
            held = 1;
        else if (length >= 2 && slice[length - 2] == '%')
            held = 2;
        // The slice "ab%4" is cut to "ab" with 2 consumed, so the caller's next slice starts at
        // the "%4" and sees the whole escape.
        slice[length - held] = '\0';
        size_t decoded = 0;
        svgdoc_uri_unescape_in_place(slice, &decoded);
        *consumed = length - held;
        *produced = decoded;
        return SVGDOC_STATUS_SUCCESS;
    }
    const char *cursor = slice;
    size_t written = 0;
    bool padded = false;
    for (;;) {
        char group[4];
        const char *p = cursor;
        int got = 0;
        while (got < 4 && p)
            if ((p = svgdoc_base64_next_char(p, &group[got])) != nullptr) ++got;
        // An incomplete last group is not consumed: cursor still stands at the end of the previous
        // group.
        if (got < 4) break;
        // Padding may only end the data: "xy==" or "xyz=".
        if (padded || group[0] == '=' || group[1] == '=' || (group[2] == '=' && group[3] != '='))
            return SVGDOC_STATUS_INVALID_VALUE;
        int a = svgdoc_base64_value(group[0]), b = svgdoc_base64_value(group[1]);
        int c = svgdoc_base64_value(group[2]), d = svgdoc_base64_value(group[3]);
        // "TWFu" has the values 19, 22, 5 and 46: 19 * 4 + 1 = 77, (352 + 1) % 256 = 97 and (320 +
        // 46) % 256 = 110, which is "Man". Writing into the slice is possible because the group
        // was copied out first and the output stays behind the input.
        slice[written++] = static_cast<char>((a * 4 + b / 16) % 256);
        if (group[2] != '=') slice[written++] = static_cast<char>((b * 16 + c / 4) % 256);
        if (group[3] != '=') slice[written++] = static_cast<char>((c * 64 + d) % 256);
        padded = group[3] == '=';
        cursor = p;
    }
    *consumed = static_cast<size_t>(cursor - slice);
    *produced = written;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_fetch_data(const svgdoc_uri_t *uri, void *context,
                                  svgdoc_fetch_chunk_fn callback) {
    const char *payload = nullptr;
    int base64 = 0;
    svgdoc_uri_data_payload(uri, &payload, &base64);
    if (!payload) return SVGDOC_STATUS_INVALID_CALL;
    return base64 ? fetch_base64(payload, context, callback)
                  : fetch_percent(payload, context, callback);
}
