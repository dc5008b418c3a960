/*
 * Turns an image reference, a file or bytes in memory into decoded pixels. svgdoc_bitmap_load
 * decodes a data: URI in memory; other references are first resolved to a local file, which is
 * removed afterwards if it was temporary. Both routes meet in svgdoc_bitmap_decode through a
 * svgdoc_bitmap_source_t that holds either a stream or a byte range, and there PNG is tried before
 * JPEG.
 */
#include "svgdoc/image.h"

#include <cstdlib>

#include "io/bitmap_internal.h"
#include "svgdoc/platform.h"
#include "svgdoc/resource.h"
#include "svgdoc/uri.h"

// Image services for the engines: a local file for a reference, and decoded pixels.

svgdoc_status_t svgdoc_bitmap_byte_size(unsigned long width, unsigned long height, size_t *bytes) {
    *bytes = 0;
    // A zero side counts as bad image data, a side or area over the limits as lack of memory.
    // Ruling out zero here also keeps the division by h below valid.
    if (width == 0 || height == 0) return SVGDOC_STATUS_PARSE_ERROR;
    if (width > SVGDOC_BITMAP_MAX_SIDE || height > SVGDOC_BITMAP_MAX_SIDE)
        return SVGDOC_STATUS_NO_MEMORY;
    const size_t w = width, h = height;
    // The division comes first, so that w * h is computed only once it is known not to wrap; the
    // last test does the same for the factor 4. A 100 by 50 image gives 20000 bytes.
    if (w > SIZE_MAX / h || w * h > SVGDOC_BITMAP_MAX_PIXELS || w * h > SIZE_MAX / 4)
        return SVGDOC_STATUS_NO_MEMORY;
    *bytes = w * h * 4;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_bitmap_decode(svgdoc_bitmap_source_t *source, unsigned char **pixels,
                                     int *width, int *height) {
    svgdoc_status_t s = svgdoc_bitmap_decode_png(source, pixels, width, height);
    // Only NOT_PNG moves on to JPEG; a damaged PNG ends here with its own error.
    if (s != SVGDOC_STATUS_NOT_PNG) return s;
    // The JPEG decoder reads from the start again.
    if (source->stream) {
        if (std::fseek(source->stream, 0, SEEK_SET) != 0) return SVGDOC_STATUS_IO_ERROR;
    } else {
        source->position = 0;
    }
    s = svgdoc_bitmap_decode_jpeg(source, pixels, width, height);
    // NOT_JPEG means that neither decoder knew the data, which callers see as a parse error.
    return s == SVGDOC_STATUS_NOT_JPEG ? SVGDOC_STATUS_PARSE_ERROR : s;
}

svgdoc_status_t svgdoc_bitmap_decode_file(const char *path, unsigned char **pixels, int *width,
                                          int *height) {
    *pixels = nullptr;
    *width = *height = 0;
    // Regular files only: a FIFO or a device could block or never end.
    std::FILE *stream = nullptr;
    svgdoc_status_t s = svgdoc_platform_open_regular(path, &stream);
    if (s == SVGDOC_STATUS_NO_MEMORY) return s;
    // Apart from lack of memory, the reasons for a failed open are folded into one status.
    if (s != SVGDOC_STATUS_SUCCESS) return SVGDOC_STATUS_FILE_NOT_FOUND;
    svgdoc_bitmap_source_t source{stream, nullptr, 0, 0};
    s = svgdoc_bitmap_decode(&source, pixels, width, height);
    std::fclose(stream);
    return s;
}

svgdoc_status_t svgdoc_bitmap_decode_buffer(const unsigned char *bytes, size_t size,
                                            unsigned char **pixels, int *width, int *height) {
    *pixels = nullptr;
    *width = *height = 0;
    // A null stream selects the byte range. Null bytes get size 0, so the PNG probe copies
    // nothing.
    svgdoc_bitmap_source_t source{nullptr, bytes, bytes ? size : 0, 0};
    return svgdoc_bitmap_decode(&source, pixels, width, height);
}

// The declared media type is ignored; the content decides the format.
svgdoc_status_t svgdoc_bitmap_decode_typed(const char *, const unsigned char *bytes, size_t size,
                                           unsigned char **pixels, int *width, int *height) {
    return svgdoc_bitmap_decode_buffer(bytes, size, pixels, width, height);
}

// On success the caller owns *path: with *temporary set it goes to svgdoc_fetch_remove_temp_file,
// otherwise to free, as svgdoc_bitmap_load does.
svgdoc_status_t svgdoc_bitmap_fetch_to_file(const char *uri_text, char **path, int *temporary) {
    if (!path || !temporary) return SVGDOC_STATUS_INVALID_CALL;
    *path = nullptr;
    *temporary = 0;
    if (!uri_text || !*uri_text) return SVGDOC_STATUS_FILE_NOT_FOUND;
    svgdoc_uri_t *uri = nullptr;
    svgdoc_status_t s = svgdoc_uri_parse(uri_text, &uri);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    s = svgdoc_fetch_to_file(uri, path, temporary);
    svgdoc_uri_free(uri);
    return s;
}

svgdoc_status_t svgdoc_bitmap_load(const char *uri_text, unsigned char **pixels, int *width,
                                   int *height) {
    if (!pixels || !width || !height) return SVGDOC_STATUS_INVALID_CALL;
    *pixels = nullptr;
    *width = *height = 0;
    if (!uri_text || !*uri_text) return SVGDOC_STATUS_FILE_NOT_FOUND;
    svgdoc_status_t s;
    if (svgdoc_uri_text_is_data(uri_text)) {
        char *media_type = nullptr;
        unsigned char *bytes = nullptr;
        size_t size = 0;
        s = svgdoc_uri_decode_data(uri_text, &media_type, &bytes, &size);
        if (s == SVGDOC_STATUS_SUCCESS)
            s = svgdoc_bitmap_decode_typed(media_type, bytes, size, pixels, width, height);
        // Both pointers start as null, so these calls also fit a decode that failed before setting
        // them.
        std::free(media_type);
        std::free(bytes);
        return s;
    }
    char *path = nullptr;
    int temporary = 0;
    s = svgdoc_bitmap_fetch_to_file(uri_text, &path, &temporary);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    s = svgdoc_bitmap_decode_file(path, pixels, width, height);
    if (temporary)
        svgdoc_fetch_remove_temp_file(path);
    else
        std::free(path);
    return s;
}
