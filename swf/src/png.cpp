// PNG through libpng's simplified reader, which keeps its messages to
// itself, into premultiplied ARGB.

#include "bitmap_make.h"
#include "report.h"

#include <new>
#include <png.h>
#include <vector>

namespace swf::detail {

namespace {
// Refuse before allocating what no movie could use.
constexpr std::size_t max_pixels = std::size_t{1} << 26;
} // namespace

// Decodes in two steps: the header gives the size, so the limits are checked before the pixels are
// allocated. Bad data, an oversized image and lack of memory all give null.
Bitmap *decode_png(const std::uint8_t *data, std::size_t size) noexcept {
    if (!data || size < 8) return nullptr;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        png_image_free(&image);
        return nullptr;
    }
    // Sides of 65535 each would pass the first tests, so the product is capped too: 8192 x 8192 is
    // exactly 2^26 and still passes.
    if (image.width == 0 || image.height == 0 || image.width > 65535 || image.height > 65535 ||
        std::size_t{image.width} * image.height > max_pixels) {
        warn("image of %ux%u pixels is too large", image.width, image.height);
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_ARGB;
    std::vector<std::uint8_t> pixels;
    try {
        pixels.resize(PNG_IMAGE_SIZE(image));
    } catch (const std::bad_alloc &) {
        png_image_free(&image);
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    // Bytes run A, R, G, B. Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) /
    // 255 = 100.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        unsigned a = pixels[i];
        for (std::size_t k = 1; k < 4; ++k)
            pixels[i + k] = static_cast<std::uint8_t>((pixels[i + k] * a + 127) / 255);
    }
    return BitmapMaker::lossless(pixels.data(), static_cast<int>(image.width),
                                 static_cast<int>(image.height));
}

} // namespace swf::detail
