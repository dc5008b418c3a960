#pragma once

// Images in the movie: PNG as lossless bitmaps, JPEG embedded as read, each fitted into its
// viewport by its preserveAspectRatio rule and clipped to that viewport.

#include <cstddef>

#include "svgdoc/render_ops.h"

namespace swf {
class Bitmap;
} // namespace swf

struct pel_engine_t;
struct pel_gstate_t;

// The type an image's first bytes show.
enum pel_image_type_t : int {
    PEL_IMAGE_UNKNOWN = 0,
    PEL_IMAGE_PNG = 1,
    PEL_IMAGE_GIF = 2,
    PEL_IMAGE_JPEG = 3,
};

// Render-engine operation; the closure is the pel_engine_t.
svgdoc_status_t pel_render_image(void *engine, const char *href, int string_index,
                                 const svgdoc_view_box_t *view_box, const svgdoc_length_t *x,
                                 const svgdoc_length_t *y, const svgdoc_length_t *width,
                                 const svgdoc_length_t *height);

pel_image_type_t pel_image_sniff_type(const unsigned char *bytes, size_t count);
// The type of a file from its first bytes; unknown when it cannot be opened.
pel_image_type_t pel_image_file_type(const char *path);
bool pel_image_file_exists(const char *path);
// Places the bitmap under a clip to its viewport, with the state's opacity.
svgdoc_status_t pel_place_image(pel_engine_t *engine, pel_gstate_t *state, swf::Bitmap *bitmap,
                                const svgdoc_view_box_t *view_box, const svgdoc_length_t *x,
                                const svgdoc_length_t *y, const svgdoc_length_t *width,
                                const svgdoc_length_t *height);
