#pragma once

#include <cstddef>
#include <cstdio>

#include "svgdoc/status.h"

// The image decoders behind svgdoc_bitmap_load. Each hands out width x height pixels of
// premultiplied B, G, R, A bytes, or nothing on failure.

// An open stream, or a memory block read from position.
struct svgdoc_bitmap_source_t {
    std::FILE *stream; // borrowed; null for a memory source
    const unsigned char *bytes;
    size_t size;
    size_t position;
};

svgdoc_status_t svgdoc_bitmap_decode_file(const char *path, unsigned char **pixels, int *width,
                                          int *height);
svgdoc_status_t svgdoc_bitmap_decode_buffer(const unsigned char *bytes, size_t size,
                                            unsigned char **pixels, int *width, int *height);
// The media type is not consulted: the data says what it is.
svgdoc_status_t svgdoc_bitmap_decode_typed(const char *media_type, const unsigned char *bytes,
                                           size_t size, unsigned char **pixels, int *width,
                                           int *height);
// PNG, else JPEG; 17 for data that is neither.
svgdoc_status_t svgdoc_bitmap_decode(svgdoc_bitmap_source_t *source, unsigned char **pixels,
                                     int *width, int *height);
// 1002 when the data does not begin like a PNG.
svgdoc_status_t svgdoc_bitmap_decode_png(svgdoc_bitmap_source_t *source, unsigned char **pixels,
                                         int *width, int *height);
// 1003 when the data does not begin with a JPEG marker.
svgdoc_status_t svgdoc_bitmap_decode_jpeg(svgdoc_bitmap_source_t *source, unsigned char **pixels,
                                          int *width, int *height);

// The byte size of a width x height bitmap; 1 above the pixel or side limits, checked in
// size_t before anything is allocated.
svgdoc_status_t svgdoc_bitmap_byte_size(unsigned long width, unsigned long height, size_t *bytes);
