// The library's image decoders on arbitrary bytes, through a data: reference: PNG, else
// JPEG, to premultiplied pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "svgdoc/image.h"

namespace {

// Encodes the input as base64 behind a data: prefix, loads it through svgdoc_bitmap_load and
// checks the outcome. A zero return must give pixels whose colour bytes stay within their alpha;
// any other return must leave the pointer and both sizes at zero. The buffer is released with
// std::free on either path.
std::string data_uri(const std::uint8_t *data, std::size_t size) {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out = "data:;base64,";
    std::size_t i = 0;
    // Adding to i rather than subtracting from size keeps inputs of under three bytes from
    // wrapping around.
    for (; i + 2 < size; i += 3) {
        const unsigned v = unsigned(data[i]) << 16 | unsigned(data[i + 1]) << 8 | data[i + 2];
        for (int k = 18; k >= 0; k -= 6)
            out += alphabet[(v >> k) & 63];
    }
    if (i < size) {
        // One or two bytes remain, filled up with zero bits. The single byte 0x4D gives indices 19
        // and 16, hence "TQ=="; a second byte turns the first = into a letter.
        const unsigned v =
            unsigned(data[i]) << 16 | (i + 1 < size ? unsigned(data[i + 1]) << 8 : 0);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < size ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string uri = data_uri(data, size);
    unsigned char *pixels = nullptr;
    int width = 0, height = 0;
    if (svgdoc_bitmap_load(uri.c_str(), &pixels, &width, &height) == 0) {
        // Every pixel is premultiplied: no colour byte above its alpha.
        const std::size_t n = std::size_t(width) * std::size_t(height);
        for (std::size_t p = 0; p < n; ++p) {
            const unsigned char *q = pixels + 4 * p;
            if (q[0] > q[3] || q[1] > q[3] || q[2] > q[3]) std::abort();
        }
    } else if (pixels || width || height) {
        std::abort();
    }
    std::free(pixels);
    return 0;
}
