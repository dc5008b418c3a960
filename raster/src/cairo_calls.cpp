// Opens libcairo once, on the first raster engine or tile.

#include <cairo.h>

// Here the names are cairo's own, for dlsym.
#define RASTER_CAIRO_NO_REDIRECT
#include "raster/cairo_calls.h"

#include "common/shared_library.h"

raster_cairo_calls_t raster_cairo_calls{};

bool raster_cairo_load() {
    static const bool loaded =
        PEL_SHARED_LIBRARY_LOAD("libcairo.so.2", RASTER_CAIRO_CALLS, raster_cairo_calls);
    return loaded;
}
