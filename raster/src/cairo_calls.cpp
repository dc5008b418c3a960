// Opens libcairo once, on the first raster engine or tile.

#include <cairo.h>

// Here the names are cairo's own, for dlsym.
#define RASTER_CAIRO_NO_REDIRECT
#include "raster/cairo_calls.h"

#include "common/shared_library.h"

raster_cairo_calls_t raster_cairo_calls{};

namespace {

bool load_all() {
    void *library = pel_shared_library_open("libcairo.so.2");
    bool complete = library != nullptr;
#define RASTER_CAIRO_RESOLVE(name)                                                                 \
    complete = complete && pel_shared_library_resolve(library, #name, raster_cairo_calls.name);
    RASTER_CAIRO_CALLS(RASTER_CAIRO_RESOLVE)
#undef RASTER_CAIRO_RESOLVE
    return complete;
}

} // namespace

bool raster_cairo_load() {
    static const bool loaded = load_all();
    return loaded;
}
