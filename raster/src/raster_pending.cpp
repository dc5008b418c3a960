#include "raster_internal.h"

// Stand-ins for library services that are still being written. Replace each with the
// library call of the same purpose once it exists.

// Stands for svgdoc_bitmap_load: until images can be decoded, every image reads as one
// that cannot be found, so the element fails as an unreadable image does.
svgdoc_status_t raster_pending_bitmap_load(const char *, unsigned char **pixels, int *width,
                                           int *height) {
    *pixels = nullptr;
    *width = 0;
    *height = 0;
    return SVGDOC_STATUS_FILE_NOT_FOUND;
}
