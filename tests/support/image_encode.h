#pragma once

// Small PNG and JPEG files made by the tests themselves, in memory, with libpng and
// libjpeg; and the two data: URI encodings.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct PngSpec {
    int width = 1;
    int height = 1;
    int color_type = 6; // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int bit_depth = 8;
    bool interlaced = false;
    // Samples in file order, one row after the other; 16-bit samples as two bytes, high
    // first; depths below 8 packed as the file packs them.
    std::vector<std::uint8_t> samples;
    std::vector<std::uint8_t> palette; // R, G, B triples
    std::vector<std::uint8_t> alpha;   // tRNS entries of a palette
};
std::string encode_png(const PngSpec &spec);
// An RGBA PNG from R, G, B, A bytes.
std::string encode_png_rgba(int width, int height, const std::vector<std::uint8_t> &rgba,
                            bool interlaced = false);

enum class JpegMarker { jfif, exif, none };
struct JpegSpec {
    int width = 8;
    int height = 8;
    int components = 3; // 1 grey, 3 RGB, 4 CMYK (stored inverted, as Adobe's files do)
    std::vector<std::uint8_t> samples;
    JpegMarker marker = JpegMarker::jfif;
    bool progressive = false;
    bool ycck = false; // four components stored as YCCK rather than CMYK
    int quality = 95;
};
std::string encode_jpeg(const JpegSpec &spec);
// A width x height JPEG of one colour.
std::string encode_jpeg_color(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                              JpegMarker marker = JpegMarker::jfif, bool progressive = false);

std::string base64(const std::string &bytes);
// Every byte as %XX.
std::string percent_encode(const std::string &bytes);

} // namespace testsupport
