/*
 * Decodes a PNG file with libpng's simplified API, which converts the pixels to the requested
 * format.
 */
#include "png_rgb.h"

#include <png.h>

namespace testsupport {

bool read_png_rgb(const std::string &path, int &width, int &height,
                  std::vector<std::uint8_t> &rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    // The size macro reads the format, so that is set first. A failure after this leaves rgb
    // resized but width and height untouched.
    rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

} // namespace testsupport
