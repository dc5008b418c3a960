/*
 * Turns an image reference into a bitmap and places it in the movie. A data: reference is decoded
 * in memory, while any other is fetched to a local file; in both cases the leading bytes, not a
 * name or media type, choose the decoder. An image that cannot be fetched or recognized is left
 * out and rendering goes on, but a failed data: decode or lack of memory is returned as an error.
 * pel_render_image gives the bitmap to the movie before pel_place_image fits, clips and adds it.
 */
#include "converter/image.h"

#include "converter/containers.h"
#include "converter/engine.h"
#include "converter/gstate.h"
#include "converter/matrix.h"
#include "converter/movie.h"

#include "svgdoc/image.h"
#include "svgdoc/platform.h"
#include "svgdoc/resource.h"
#include "svgdoc/uri.h"
#include "svgdoc/view_box.h"

#include "swf/bitmap.h"
#include "swf/display.h"
#include "swf/input.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

constexpr unsigned char png_signature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr unsigned char gif_signature[] = {0x47, 0x49, 0x46};
// Positions 4 and 5 (the segment's length) are not compared.
constexpr unsigned char jfif_signature[] = {0xFF, 0xD8, 0xFF, 0xE0, 0,   0,
                                            0x4A, 0x46, 0x49, 0x46, 0x00};
constexpr unsigned char exif_signature[] = {0xFF, 0xD8, 0xFF, 0xE1, 0,   0,
                                            0x45, 0x78, 0x69, 0x66, 0x00};

// Input shorter than the signature is no match, which also keeps the reads within count. With
// skip_length_field, the bytes at 4 and 5 may hold anything, because the segment's length differs
// between files.
bool matches(const unsigned char *bytes, size_t count, const unsigned char *signature,
             size_t length, bool skip_length_field) {
    if (count < length) return false;
    for (size_t i = 0; i < length; ++i) {
        if (skip_length_field && (i == 4 || i == 5)) continue;
        if (bytes[i] != signature[i]) return false;
    }
    return true;
}

// What one image owns while it is made: the temporary file of a fetched reference and its
// path, or the input of a data: reference. Released on every way out.
struct ImageSource {
    char *path = nullptr;
    int temporary = 0;
    swf::Input *input = nullptr;

    ImageSource() = default;
    // Copying is ruled out because two owners would release the same input and path twice.
    ImageSource(const ImageSource &) = delete;
    ImageSource &operator=(const ImageSource &) = delete;
    ~ImageSource() {
        if (input) swf::destroy(input);
        // A temporary file is removed from disk through its path; for a file that was there
        // already, only the path string is freed.
        if (temporary)
            svgdoc_fetch_remove_temp_file(path);
        else
            std::free(path);
    }
};

// The bitmap of a data: reference; *status is the decoder's failure, 0 when the image is
// only left out.
swf::Bitmap *bitmap_from_data(const char *href, ImageSource &source, svgdoc_status_t *status) {
    char *media_type = nullptr;
    unsigned char *bytes = nullptr;
    size_t size = 0;
    *status = svgdoc_uri_decode_data(href, &media_type, &bytes, &size);
    std::free(media_type);
    if (*status != SVGDOC_STATUS_SUCCESS) {
        // No input has taken the bytes yet, so they are freed here.
        std::free(bytes);
        return nullptr;
    }
    // The input frees the bytes, also when it cannot be made.
    source.input = swf::Input::from_malloced(bytes, size);
    if (!source.input) {
        *status = SVGDOC_STATUS_NO_MEMORY;
        return nullptr;
    }
    // The bytes belong to the input by now, but it lives as long as source, so they can still be
    // read.
    switch (pel_image_sniff_type(bytes, size)) {
    case PEL_IMAGE_PNG:
        return swf::Bitmap::from_png(source.input);
    case PEL_IMAGE_GIF:
        return swf::Bitmap::from_gif(source.input);
    case PEL_IMAGE_JPEG:
        return swf::Bitmap::from_jpeg(source.input);
    default:
        return nullptr;
    }
}

// The bitmap of any other reference, from a local file; none leaves the image out.
swf::Bitmap *bitmap_from_file(const char *href, ImageSource &source) {
    // A failed fetch gives null rather than an error status, so one missing file does not stop the
    // document.
    if (svgdoc_bitmap_fetch_to_file(href, &source.path, &source.temporary) != SVGDOC_STATUS_SUCCESS)
        return nullptr;
    if (!pel_image_file_exists(source.path)) return nullptr;
    switch (pel_image_file_type(source.path)) {
    case PEL_IMAGE_PNG:
        return swf::Bitmap::from_png_file(source.path);
    case PEL_IMAGE_GIF:
        return swf::Bitmap::from_gif_file(source.path);
    case PEL_IMAGE_JPEG: {
        // The bitmap reads the whole stream at once and closes it when it takes it.
        std::FILE *stream = nullptr;
        if (svgdoc_platform_open_regular(source.path, &stream) != SVGDOC_STATUS_SUCCESS)
            return nullptr;
        swf::Bitmap *bitmap = swf::Bitmap::from_jpeg_stream(stream);
        // Without a bitmap nobody has taken the stream, so it is still ours to close.
        if (!bitmap) std::fclose(stream);
        return bitmap;
    }
    default:
        return nullptr;
    }
}

} // namespace

// The first byte picks the candidate and the full signature confirms it. Null or empty input, and
// a match on the first byte alone, give PEL_IMAGE_UNKNOWN.
pel_image_type_t pel_image_sniff_type(const unsigned char *bytes, size_t count) {
    if (!bytes || count == 0) return PEL_IMAGE_UNKNOWN;
    switch (bytes[0]) {
    case 0x89:
        return matches(bytes, count, png_signature, sizeof png_signature, false)
                   ? PEL_IMAGE_PNG
                   : PEL_IMAGE_UNKNOWN;
    case 0x47:
        return matches(bytes, count, gif_signature, sizeof gif_signature, false)
                   ? PEL_IMAGE_GIF
                   : PEL_IMAGE_UNKNOWN;
    case 0xFF:
        // A camera's Exif segment stands first where other files have JFIF's.
        return matches(bytes, count, jfif_signature, sizeof jfif_signature, true) ||
                       matches(bytes, count, exif_signature, sizeof exif_signature, true)
                   ? PEL_IMAGE_JPEG
                   : PEL_IMAGE_UNKNOWN;
    default:
        return PEL_IMAGE_UNKNOWN;
    }
}

pel_image_type_t pel_image_file_type(const char *path) {
    std::FILE *stream = nullptr;
    if (svgdoc_platform_open_regular(path, &stream) != SVGDOC_STATUS_SUCCESS)
        return PEL_IMAGE_UNKNOWN;
    // Eleven bytes hold the longest signature compared. A shorter file gives a smaller count,
    // which the comparison takes into account.
    unsigned char bytes[11];
    const size_t count = std::fread(bytes, 1, sizeof bytes, stream);
    std::fclose(stream);
    return pel_image_sniff_type(bytes, count);
}

bool pel_image_file_exists(const char *path) {
    struct stat info;
    return path && stat(path, &info) == 0;
}

// Runs with the engine as its closure and draws into the engine's current state.
// SVGDOC_STATUS_SUCCESS does not mean that something was drawn: a missing reference, an unusable
// file or an empty bitmap also returns it.
svgdoc_status_t pel_render_image(void *closure, const char *href, int,
                                 const svgdoc_view_box_t *view_box, const svgdoc_length_t *x,
                                 const svgdoc_length_t *y, const svgdoc_length_t *width,
                                 const svgdoc_length_t *height) {
    auto *engine = static_cast<pel_engine_t *>(closure);
    // A clip path takes shapes only.
    if (pel_clip_any_drawing(engine->movie)) return SVGDOC_STATUS_PARSE_ERROR;
    if (!href || !view_box) return SVGDOC_STATUS_SUCCESS;
    // Declared before the bitmap is made so that it outlives the decoding and is released on each
    // return below.
    ImageSource source;
    swf::Bitmap *bitmap = nullptr;
    if (svgdoc_uri_text_is_data(href)) {
        svgdoc_status_t status = SVGDOC_STATUS_SUCCESS;
        bitmap = bitmap_from_data(href, source, &status);
        if (status != SVGDOC_STATUS_SUCCESS) return status;
    } else {
        bitmap = bitmap_from_file(href, source);
    }
    if (!bitmap) return SVGDOC_STATUS_SUCCESS;
    // The movie does not own the bitmap yet, so an empty one is destroyed here.
    if (bitmap->width() == 0 || bitmap->height() == 0) {
        swf::destroy(bitmap);
        return SVGDOC_STATUS_SUCCESS;
    }
    // Bitmaps copy what they read: the input and the file go when this returns.
    if (!pel_movie_keep(engine->movie, bitmap, PEL_OBJECT_BITMAP)) return SVGDOC_STATUS_NO_MEMORY;
    return pel_place_image(engine, engine->state, bitmap, view_box, x, y, width, height);
}

// Expects a bitmap that stays alive with the movie, since the display item refers to it. The
// position and size are resolved in the given state, so percentages and units follow that state's
// scale.
svgdoc_status_t pel_place_image(pel_engine_t *engine, pel_gstate_t *state, swf::Bitmap *bitmap,
                                const svgdoc_view_box_t *view_box, const svgdoc_length_t *x,
                                const svgdoc_length_t *y, const svgdoc_length_t *width,
                                const svgdoc_length_t *height) {
    const int bw = bitmap->width(), bh = bitmap->height();
    // Checked again because callers other than pel_render_image may come here, and an empty bitmap
    // has no size to fit.
    if (bw == 0 || bh == 0) return SVGDOC_STATUS_SUCCESS;
    const double X = pel_length_resolve(state, x), Y = pel_length_resolve(state, y);
    const double W = pel_length_resolve(state, width), H = pel_length_resolve(state, height);
    // Works on a copy, so the caller's view box keeps its size. The bitmap's pixel size becomes
    // the box to fit into W by H, under the fitting rule that the view box carries.
    svgdoc_view_box_t fit = *view_box;
    svgdoc_view_box_set_size(&fit, bw, bh);
    svgdoc_matrix_t placement;
    svgdoc_status_t status = svgdoc_view_box_get_matrix(&fit, W, H, &placement);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    pel_matrix_t m = {placement.a, placement.b, placement.c, placement.d, placement.e, placement.f};
    pel_matrix_translate(&m, X, Y);
    pel_matrix_multiply(&m, &m, &state->ctm);

    pel_movie_t *movie = engine->movie;
    // The clip is the requested rectangle, not the fitted bitmap, so a bitmap that overflows it is
    // cut at its edges. It has to be in place before the item is added.
    status = pel_clip_push_rect(movie, state, &state->ctm, X, Y, W, H);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    // The clip path pushed by set_clip_path goes back on top, inside the viewport's clip.
    if (state->clip_path) {
        status = pel_clip_swap_top(movie, state);
        if (status != SVGDOC_STATUS_SUCCESS) return status;
    }
    swf::DisplayItem *item = pel_engine_add_element_item(engine, bitmap);
    if (!item) return SVGDOC_STATUS_NO_MEMORY;
    // Visibility acts as a factor: opacity 0.5 gives alpha 0.5 when visible and 0 when hidden. A
    // hidden image is still placed and still counts towards the bounds.
    item->set_color_mult(1, 1, 1, static_cast<float>(state->opacity * state->visibility));
    item->set_matrix(m.a, m.b, m.c, m.d, m.e, m.f);
    // The box holds corners, not a size: X = 10 with W = 200 ends at 210.
    pel_bbox_t box{X, Y, X + W, Y + H};
    pel_movie_update_bounds(movie, state, &state->ctm, &box);
    return SVGDOC_STATUS_SUCCESS;
}
