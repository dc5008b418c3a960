/*
 * Decodes a JPEG from a stream or a memory block with libjpeg, one row at a time, into a malloc'd
 * pixel buffer. The decoder sets its trap, attaches a source, reads the header, checks the size
 * and only then starts decompression, converting each row as it arrives. A fatal libjpeg error
 * goes through error_exit, which stores a status and jumps back to the trap. Failures found there
 * and in the decoder itself end in finish, which releases libjpeg's state and the pixels, so the
 * caller receives either a whole image or none.
 */
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "io/bitmap_internal.h"

// JPEG through libjpeg into B, G, R, A with alpha 255. Everything that lives across the
// error trap is plain data in the context, which the error path releases.

namespace {

struct jpeg_context_t {
    jpeg_error_mgr error; // first: libjpeg hands the error routines this address
    std::jmp_buf trap;
    svgdoc_status_t status;
    unsigned char *pixels; // owned until handed out
};

// The memory source: the data once, then an end-of-image marker for ever, so that a
// truncated image ends instead of reading past the data.
struct jpeg_memory_source_t {
    jpeg_source_mgr manager; // first: libjpeg hands the callbacks this address
    const unsigned char *bytes;
    size_t size;
};

const JOCTET end_of_image[2] = {0xFF, JPEG_EOI};

// libjpeg requires that this routine does not return. cinfo->err points to the first member of the
// context, which is what makes the cast valid.
[[noreturn]] void error_exit(j_common_ptr cinfo) {
    auto *context = reinterpret_cast<jpeg_context_t *>(cinfo->err);
    switch (cinfo->err->msg_code) {
    // Data without a start-of-image marker gets its own status, which lets a caller tell another
    // format from a damaged JPEG.
    case JERR_NO_SOI:
        context->status = SVGDOC_STATUS_NOT_JPEG;
        break;
    case JERR_OUT_OF_MEMORY:
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
        context->status = SVGDOC_STATUS_NO_MEMORY;
        break;
    default:
        context->status = SVGDOC_STATUS_PARSE_ERROR;
        break;
    }
    std::longjmp(context->trap, 1);
}

// libjpeg says nothing of its own.
void output_message(j_common_ptr) {}

// Hands over the whole block at once, so any later refill means that the data has run out.
void init_source(j_decompress_ptr cinfo) {
    auto *source = reinterpret_cast<jpeg_memory_source_t *>(cinfo->src);
    source->manager.next_input_byte = source->bytes;
    source->manager.bytes_in_buffer = source->size;
}

// TRUE tells libjpeg that there is input; FALSE would suspend decoding. Every refill serves the
// same two bytes again.
boolean fill_input_buffer(j_decompress_ptr cinfo) {
    cinfo->src->next_input_byte = end_of_image;
    cinfo->src->bytes_in_buffer = sizeof end_of_image;
    return TRUE;
}

// A skip past the end just empties the buffer: with 10 bytes left and 50 to skip, the next read
// calls fill_input_buffer and gets the end marker.
void skip_input_data(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr *source = cinfo->src;
    const size_t n = static_cast<size_t>(count);
    if (n > source->bytes_in_buffer) {
        source->next_input_byte += source->bytes_in_buffer;
        source->bytes_in_buffer = 0;
        return;
    }
    source->next_input_byte += n;
    source->bytes_in_buffer -= n;
}

void term_source(j_decompress_ptr cinfo) {
    cinfo->src->bytes_in_buffer = 0;
}

// One decoded row to B, G, R, A. Four components are Adobe's inverted CMYK.
void convert_row(const JSAMPLE *in, int components, JDIMENSION width, unsigned char *out) {
    for (JDIMENSION x = 0; x < width; ++x, out += 4) {
        switch (components) {
        case 1:
            out[0] = out[1] = out[2] = in[0];
            break;
        case 3:
            // libjpeg delivers R, G, B, so the outer two change places.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            break;
        default: {
            // Inverted means that 255 stands for no ink, so each colour is its sample scaled by k.
            // Adding 127 rounds to nearest: 200 with k 128 gives (25600 + 127) / 255 = 100.
            const unsigned k = in[3];
            out[0] = static_cast<unsigned char>((in[2] * k + 127) / 255);
            out[1] = static_cast<unsigned char>((in[1] * k + 127) / 255);
            out[2] = static_cast<unsigned char>((in[0] * k + 127) / 255);
            break;
        }
        }
        out[3] = 255;
        in += components;
    }
}

// Frees the pixels unless the status is success. Also works before they are allocated, since the
// context starts zeroed and free ignores null.
svgdoc_status_t finish(jpeg_decompress_struct *cinfo, jpeg_context_t *context,
                       svgdoc_status_t status) {
    jpeg_destroy_decompress(cinfo);
    if (status != SVGDOC_STATUS_SUCCESS) {
        std::free(context->pixels);
        context->pixels = nullptr;
    }
    return status;
}

} // namespace

svgdoc_status_t svgdoc_bitmap_decode_jpeg(svgdoc_bitmap_source_t *source, unsigned char **pixels,
                                          int *width, int *height) {
    *pixels = nullptr;
    *width = *height = 0;
    jpeg_decompress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    jpeg_context_t context;
    std::memset(&context, 0, sizeof context);
    jpeg_memory_source_t memory;
    std::memset(&memory, 0, sizeof memory);
    cinfo.err = jpeg_std_error(&context.error);
    context.error.error_exit = error_exit;
    context.error.output_message = output_message;
    // Has to precede the first libjpeg call that can fail. Nothing with a destructor may be
    // created below, because longjmp would skip it.
    if (setjmp(context.trap)) return finish(&cinfo, &context, context.status);
    jpeg_create_decompress(&cinfo);
    if (source->stream) {
        jpeg_stdio_src(&cinfo, source->stream);
    } else {
        memory.bytes = source->bytes;
        memory.size = source->size;
        memory.manager.init_source = init_source;
        memory.manager.fill_input_buffer = fill_input_buffer;
        memory.manager.skip_input_data = skip_input_data;
        memory.manager.resync_to_restart = jpeg_resync_to_restart;
        memory.manager.term_source = term_source;
        cinfo.src = &memory.manager;
    }
    jpeg_read_header(&cinfo, TRUE);
    size_t bytes = 0;
    // The size is checked from the header alone, before jpeg_start_decompress allocates its
    // working memory for these dimensions.
    svgdoc_status_t s = svgdoc_bitmap_byte_size(cinfo.image_width, cinfo.image_height, &bytes);
    if (s != SVGDOC_STATUS_SUCCESS) return finish(&cinfo, &context, s);
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
        cinfo.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&cinfo);
    const int components = cinfo.output_components;
    // convert_row knows only these component counts, and the buffer size was computed from the
    // image dimensions, so the output must have the same ones.
    if ((components != 1 && components != 3 && components != 4) ||
        cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height)
        return finish(&cinfo, &context, SVGDOC_STATUS_PARSE_ERROR);
    // The row comes from libjpeg's image pool and is released with it, also after an error.
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * components, 1);
    context.pixels = static_cast<unsigned char *>(std::malloc(bytes));
    if (!context.pixels) return finish(&cinfo, &context, SVGDOC_STATUS_NO_MEMORY);
    const size_t row_bytes = size_t{cinfo.output_width} * 4;
    while (cinfo.output_scanline < cinfo.output_height) {
        // Computed before the read, because jpeg_read_scanlines advances output_scanline. At width
        // 3 a row takes 12 bytes, and row 2 starts at offset 24.
        unsigned char *out = context.pixels + size_t{cinfo.output_scanline} * row_bytes;
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1)
            return finish(&cinfo, &context, SVGDOC_STATUS_PARSE_ERROR);
        convert_row(row[0], components, cinfo.output_width, out);
    }
    // This call can still fail and jump to the trap, which frees the pixels; the results are
    // therefore handed out only after it.
    jpeg_finish_decompress(&cinfo);
    *width = static_cast<int>(cinfo.output_width);
    *height = static_cast<int>(cinfo.output_height);
    *pixels = context.pixels;
    jpeg_destroy_decompress(&cinfo);
    return SVGDOC_STATUS_SUCCESS;
}
