#pragma once

#include "swf/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace swf {

// Builds bitmaps for the decoders.
struct BitmapMaker {
    // Premultiplied ARGB rows; compressed at once. Null on failure.
    static Bitmap *lossless(const std::uint8_t *argb, int width, int height) noexcept;
    static Bitmap *jpeg(std::vector<std::uint8_t> &&bytes, int width, int height) noexcept;
};

namespace detail {
// Whole file into memory; false when it cannot be read.
bool read_file(const char *path, std::vector<std::uint8_t> &bytes) noexcept;
bool read_stream(std::FILE *stream, std::vector<std::uint8_t> &bytes) noexcept;
// PNG bytes to a bitmap; null, silently, on any failure.
Bitmap *decode_png(const std::uint8_t *data, std::size_t size) noexcept;
// JPEG bytes to a bitmap; null, silently, without a frame header.
Bitmap *embed_jpeg(const std::uint8_t *data, std::size_t size) noexcept;
} // namespace detail

} // namespace swf
