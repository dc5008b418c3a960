#pragma once

#include "svgdoc/length.h"
#include "svgdoc/status.h"
#include "svgdoc/view_box.h"

// The image element, and the image services of the engines: a local file for an image
// reference, and the reference decoded (PNG, else JPEG) to premultiplied pixels.

struct svgdoc_element_t;
struct svgdoc_render_ops_t;
struct svgdoc_xml_attr_list_t;

// The resolved reference lives in the document as an interned text (the element keeps
// its index), so an image element is no larger than any other.
struct svgdoc_image_data_t {
    svgdoc_length_t x;          // horizontal
    svgdoc_length_t y;          // vertical
    svgdoc_length_t width;      // horizontal
    svgdoc_length_t height;     // vertical
    svgdoc_view_box_t view_box; // preserveAspectRatio only; position and size stay 0
};

svgdoc_status_t svgdoc_image_init(svgdoc_element_t *element);
// 15 for an absent width, height or href, 5 for a negative size, the parsers' statuses
// otherwise; recorded on the attribute.
svgdoc_status_t svgdoc_image_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes);
bool svgdoc_image_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
svgdoc_status_t svgdoc_image_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                    void *closure);

// Most pixels of a decoded image, and most pixels a side (the SWF limit).
constexpr unsigned long SVGDOC_BITMAP_MAX_PIXELS = 1ul << 26;
constexpr unsigned long SVGDOC_BITMAP_MAX_SIDE = 65535;

// The image that uri_text names, decoded: *width x *height pixels of blue, green, red and
// alpha bytes with the colour premultiplied, rows from the top, no padding; the caller
// frees *pixels. 3 for an empty reference or a file that cannot be opened, 17 for data
// that is neither PNG nor JPEG or does not decode, 1 for no memory or an image above the
// limits; the fetch statuses otherwise. Nothing is handed out on failure.
svgdoc_status_t svgdoc_bitmap_load(const char *uri_text, unsigned char **pixels, int *width,
                                   int *height);
// A local file holding the image that uri_text names: the file itself for a local
// reference, a private temporary file (*temporary 1) for data: and network references,
// which the caller removes with svgdoc_fetch_remove_temp_file (that frees the path);
// otherwise the caller frees *path. 3 for none or an empty text.
svgdoc_status_t svgdoc_bitmap_fetch_to_file(const char *uri_text, char **path, int *temporary);
