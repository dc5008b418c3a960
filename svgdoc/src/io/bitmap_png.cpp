/*
 * Decodes a PNG from a stream or a byte range into rows of four bytes per pixel, colour already
 * multiplied by alpha. svgdoc_bitmap_decode_png checks the signature, arms a setjmp trap, reads
 * the header, sets up libpng's transformations so that the supported layouts end up alike, and
 * reads the rows into one block. Errors raised inside libpng jump back to the trap, and from there
 * or from a direct failure the cleanup goes through finish. The png_context_t doubles as libpng's
 * error pointer, which lets the warning handler leave a note for the trap.
 */
#include <png.h>

#include <cstdlib>
#include <cstring>

#include "io/bitmap_internal.h"
#include "svgdoc/image.h"

// PNG through libpng into premultiplied B, G, R, A. Everything that lives across the
// error trap is plain data in the context, which the error path releases.

namespace {

struct png_context_t {
    svgdoc_bitmap_source_t *source;
    unsigned char *pixels; // owned until handed out
    png_bytep *rows;       // owned
    svgdoc_status_t status;
    int over_limit; // libpng refused a side above the user limit
};

// An error handler must not return to libpng, so this jumps to the setjmp in
// svgdoc_bitmap_decode_png. It may run only after that trap is armed.
void on_error(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// libpng says nothing of its own. The one warning that matters is the refusal of a side
// above the limit, which makes the failure a size failure.
void on_warning(png_structp png, png_const_charp message) {
    auto *context = static_cast<png_context_t *>(png_get_error_ptr(png));
    // libpng warns about the side first and then raises a general header error, so the flag is
    // already set when the trap reads it.
    if (context && message && std::strstr(message, "exceeds user limit")) context->over_limit = 1;
}

void read_buffer(png_structp png, png_bytep out, png_size_t length) {
    auto *source = static_cast<svgdoc_bitmap_source_t *>(png_get_io_ptr(png));
    if (!source) png_error(png, "buffer read callback: null i/o pointer");
    // position never exceeds size, so the subtraction cannot wrap; comparing this way also avoids
    // adding length to position. png_error does not return, so the copy below is reached only when
    // enough bytes remain.
    if (source->size - source->position < length)
        png_error(png, "buffer read callback: requested read past end of buffer");
    std::memcpy(out, source->bytes + source->position, length);
    source->position += length;
}

// The last transformation of each row: B, G, R, A bytes by then.
void premultiply_row(png_structp, png_row_infop row, png_bytep data) {
    if (row->channels != 4 || row->bit_depth != 8) return;
    // The width comes from the row and not from the image, because the passes of an interlaced
    // image have narrower rows.
    for (png_uint_32 i = 0; i < row->width; ++i, data += 4) {
        const unsigned alpha = data[3];
        // The division truncates: a value of 200 at alpha 128 gives 25600 / 255 = 100. Alpha 255
        // leaves the value as it is and alpha 0 clears it.
        data[0] = static_cast<png_byte>(data[0] * alpha / 255);
        data[1] = static_cast<png_byte>(data[1] * alpha / 255);
        data[2] = static_cast<png_byte>(data[2] * alpha / 255);
    }
}

// Shared exit once both libpng structs exist. The row table goes in any case, while the pixels
// survive only on success, when the caller takes them over from the context.
svgdoc_status_t finish(png_structp *png, png_infop *info, png_context_t *context,
                       svgdoc_status_t status) {
    png_destroy_read_struct(png, info, nullptr);
    std::free(context->rows);
    context->rows = nullptr;
    if (status != SVGDOC_STATUS_SUCCESS) {
        std::free(context->pixels);
        context->pixels = nullptr;
    }
    return status;
}

} // namespace

svgdoc_status_t svgdoc_bitmap_decode_png(svgdoc_bitmap_source_t *source, unsigned char **pixels,
                                         int *width, int *height) {
    *pixels = nullptr;
    *width = *height = 0;
    png_byte signature[8];
    size_t have = 0;
    if (source->stream) {
        have = std::fread(signature, 1, sizeof signature, source->stream);
    } else {
        have = source->size < sizeof signature ? source->size : sizeof signature;
        if (have) std::memcpy(signature, source->bytes, have);
    }
    // Only the bytes present are compared, so a file cut off within the signature still counts as
    // PNG and fails later as a parse error. Empty input is NOT_PNG.
    if (have == 0 || png_sig_cmp(signature, 0, have) != 0) return SVGDOC_STATUS_NOT_PNG;

    png_context_t context{source, nullptr, nullptr, SVGDOC_STATUS_SUCCESS, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, on_error, on_warning);
    if (!png) return SVGDOC_STATUS_NO_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return SVGDOC_STATUS_NO_MEMORY;
    }
    // Control returns here from any libpng error below. Allocations are stored in the context as
    // they are made, so that finish can find them.
    if (setjmp(png_jmpbuf(png))) {
        const svgdoc_status_t failed =
            context.over_limit ? SVGDOC_STATUS_NO_MEMORY : SVGDOC_STATUS_PARSE_ERROR;
        return finish(&png, &info, &context, failed);
    }
    if (source->stream) {
        png_init_io(png, source->stream);
        // The stream is already past the signature, and libpng must be told so. The buffer route
        // rewinds instead and lets libpng read it again.
        png_set_sig_bytes(png, static_cast<int>(have));
    } else {
        source->position = 0;
        png_set_read_fn(png, source, read_buffer);
    }
    // Has to precede png_read_info, which checks the sides against these limits while reading the
    // header.
    png_set_user_limits(png, SVGDOC_BITMAP_MAX_SIDE, SVGDOC_BITMAP_MAX_SIDE);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, color = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &color, &interlace, nullptr, nullptr);
    size_t bytes = 0;
    svgdoc_status_t s = svgdoc_bitmap_byte_size(w, h, &bytes);
    if (s != SVGDOC_STATUS_SUCCESS) return finish(&png, &info, &context, s);

    // The choices rest on the colour type and depth of the file. Palette and gray become RGB, a
    // tRNS chunk becomes an alpha channel, and samples of 16 or under 8 bits become single bytes.
    if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) png_set_packing(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    png_set_bgr(png);
    // Rows that have no alpha by now get an opaque fourth byte; rows with alpha are left alone.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_read_user_transform_fn(png, premultiply_row);
    png_set_user_transform_info(png, nullptr, 8, 4);
    png_read_update_info(png, info);
    const size_t row_bytes = size_t{w} * 4;
    // Makes sure the transformations really gave four bytes per pixel, since the block and the row
    // pointers are laid out on that basis.
    if (png_get_rowbytes(png, info) != row_bytes)
        return finish(&png, &info, &context, SVGDOC_STATUS_PARSE_ERROR);

    context.pixels = static_cast<unsigned char *>(std::malloc(bytes));
    context.rows = static_cast<png_bytep *>(std::malloc(sizeof(png_bytep) * size_t{h}));
    if (!context.pixels || !context.rows)
        return finish(&png, &info, &context, SVGDOC_STATUS_NO_MEMORY);
    for (png_uint_32 y = 0; y < h; ++y)
        context.rows[y] = context.pixels + size_t{y} * row_bytes;
    png_read_image(png, context.rows);
    // An error in the chunks after the image data still jumps to the trap and discards the
    // finished pixels.
    png_read_end(png, nullptr);
    finish(&png, &info, &context, SVGDOC_STATUS_SUCCESS);
    *pixels = context.pixels;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return SVGDOC_STATUS_SUCCESS;
}
