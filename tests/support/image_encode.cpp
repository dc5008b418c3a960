/*
 * Builds PNG and JPEG files in memory from a description and raw samples, and turns bytes into
 * base64 or percent-encoded text. The two shorthand functions only fill in a spec and pass it to
 * the general encoder of their format. Both encoders first bring the samples to the exact size of
 * the picture, so a short list is padded with zeros and a long one is cut.
 */
#include "image_encode.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace testsupport {

namespace {

// libpng calls this for each piece of output; the I/O pointer is the string that encode_png
// registered.
void append(png_structp png, png_bytep data, png_size_t length) {
    auto *out = static_cast<std::string *>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char *>(data), length);
}

int bits_per_pixel(const PngSpec &s) {
    // Indexed by PNG colour type, where 1 and 5 do not exist. A palette pixel is a single index,
    // so type 3 has one channel; RGBA at 8 bits gives 4 * 8 = 32.
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    return channels[s.color_type] * s.bit_depth;
}

} // namespace

// libpng's and libjpeg's default error handlers end the test program on a fault here,
// which only a wrong fixture can cause.
std::string encode_png(const PngSpec &spec) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bit_depth, spec.color_type,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // An incomplete triple at the end is left out: 7 bytes make two colours.
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!spec.alpha.empty())
        png_set_tRNS(png, info, spec.alpha.data(), int(spec.alpha.size()), nullptr);
    // Writes the header together with the palette and transparency, so these must be set by now.
    png_write_info(png, info);
    // Rows start on a byte boundary, so the bits are rounded up: 10 grey pixels of 2 bits are 20
    // bits, and (20 + 7) / 8 = 3 bytes.
    const size_t row_bytes = (size_t(spec.width) * bits_per_pixel(spec) + 7) / 8;
    std::vector<std::uint8_t> samples = spec.samples;
    samples.resize(row_bytes * spec.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < spec.height; ++y)
        rows.push_back(samples.data() + row_bytes * y);
    // For an interlaced file libpng makes the passes itself, from the same full rows.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string encode_png_rgba(int width, int height, const std::vector<std::uint8_t> &rgba,
                            bool interlaced) {
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.color_type = PNG_COLOR_TYPE_RGBA;
    spec.interlaced = interlaced;
    spec.samples = rgba;
    return encode_png(spec);
}

std::string encode_jpeg(const JpegSpec &spec) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    // The error handler has to be in place before the compressor is created, because creation can
    // already report through it.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer and may replace it as the file grows; pointer and size are
    // final only after jpeg_finish_compress, and the caller frees the buffer.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = spec.width;
    cinfo.image_height = spec.height;
    cinfo.input_components = spec.components;
    cinfo.in_color_space = spec.components == 1   ? JCS_GRAYSCALE
                           : spec.components == 4 ? JCS_CMYK
                                                  : JCS_RGB;
    // The defaults depend on the input colour space and overwrite the other settings, so this
    // comes after the former and before the latter.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    if (spec.components == 4 && spec.ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    if (spec.progressive) jpeg_simple_progression(&cinfo);
    // Set after the colour space, since choosing that sets this flag as well.
    cinfo.write_JFIF_header = spec.marker == JpegMarker::jfif && spec.components != 4;
    jpeg_start_compress(&cinfo, TRUE);
    if (spec.marker == JpegMarker::exif) {
        // "Exif", two zero bytes, and an empty little-endian TIFF header.
        static const JOCTET exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0};
        // Extra markers are accepted only between the start of compression and the first scanline.
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif, sizeof exif);
    }
    std::vector<std::uint8_t> samples = spec.samples;
    const size_t row_bytes = size_t(spec.width) * spec.components;
    samples.resize(row_bytes * spec.height);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = samples.data() + row_bytes * cinfo.next_scanline;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<const char *>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

std::string encode_jpeg_color(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                              JpegMarker marker, bool progressive) {
    JpegSpec spec;
    spec.width = width;
    spec.height = height;
    spec.marker = marker;
    spec.progressive = progressive;
    for (int i = 0; i < width * height; ++i) {
        spec.samples.push_back(r);
        spec.samples.push_back(g);
        spec.samples.push_back(b);
    }
    return encode_jpeg(spec);
}

std::string base64(const std::string &bytes) {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts matter where char is signed: a byte from 0x80 up would otherwise extend its
        // sign over the other bits. "Man" gives 0x4D616E, whose four 6-bit groups 19, 22, 5 and 46
        // become "TWFu".
        const unsigned v = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) |
                           std::uint8_t(bytes[i + 2]);
        for (int k = 3; k >= 0; --k)
            out += alphabet[(v >> (6 * k)) & 63];
    }
    // One or two bytes are left. The missing ones count as zero bits and are shown by "=": "M"
    // becomes "TQ==" and "Ma" becomes "TWE=".
    if (i < bytes.size()) {
        unsigned v = std::uint8_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= std::uint8_t(bytes[i + 1]) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string percent_encode(const std::string &bytes) {
    std::string out;
    // Three characters and the terminating zero.
    char hex[4];
    for (unsigned char c : bytes) {
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += hex;
    }
    return out;
}

} // namespace testsupport
