// JPEG embedded as read; only the frame header is looked at, for the size.

#include "bitmap_make.h"

#include <new>

namespace swf::detail {
namespace {

bool is_frame_marker(int m) {
    return (m >= 0xC0 && m <= 0xC3) || (m >= 0xC5 && m <= 0xC7) || (m >= 0xC9 && m <= 0xCB) ||
           (m >= 0xCD && m <= 0xCF);
}

// Width and height from the first SOFn before the scan data; false if none.
bool frame_size(const std::uint8_t *p, std::size_t n, int &width, int &height) {
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    std::size_t i = 2;
    while (i + 1 < n) {
        if (p[i] != 0xFF) return false;
        int m = p[i + 1];
        if (m == 0xFF) { // fill byte
            ++i;
            continue;
        }
        i += 2;
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue; // no length
        if (m == 0xD9 || m == 0xDA) return false;            // EOI or scan before a frame
        if (i + 2 > n) return false;
        std::size_t len = std::size_t{p[i]} << 8 | p[i + 1];
        if (len < 2 || i + len > n) return false;
        if (is_frame_marker(m)) {
            if (len < 7) return false;
            height = p[i + 3] << 8 | p[i + 4];
            width = p[i + 5] << 8 | p[i + 6];
            return width > 0 && height > 0;
        }
        i += len;
    }
    return false;
}

} // namespace

Bitmap *embed_jpeg(const std::uint8_t *data, std::size_t size) noexcept {
    int width = 0, height = 0;
    if (!data || !frame_size(data, size, width, height)) return nullptr;
    // Bytes after the last EOI are not image data.
    std::size_t end = size;
    if (!(size >= 2 && data[size - 2] == 0xFF && data[size - 1] == 0xD9)) {
        for (std::size_t i = size - 1; i >= 3; --i) {
            if (data[i - 1] == 0xFF && data[i] == 0xD9) {
                end = i + 1;
                break;
            }
        }
    }
    try {
        return BitmapMaker::jpeg(std::vector<std::uint8_t>(data, data + end), width, height);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace swf::detail
