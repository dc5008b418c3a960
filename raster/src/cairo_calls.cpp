// Opens libcairo once, on the first raster engine or tile.

#include <cairo.h>
#include <dlfcn.h>

// Here the names are cairo's own, for dlsym.
#define RASTER_CAIRO_NO_REDIRECT
#include "raster/cairo_calls.h"

raster_cairo_calls_t raster_cairo_calls{};

namespace {

bool load_all() {
    void *library = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    bool complete = true;
#define RASTER_CAIRO_RESOLVE(name)                                                                 \
    raster_cairo_calls.name =                                                                      \
        reinterpret_cast<decltype(raster_cairo_calls.name)>(dlsym(library, #name));                \
    complete = complete && raster_cairo_calls.name != nullptr;
    RASTER_CAIRO_CALLS(RASTER_CAIRO_RESOLVE)
#undef RASTER_CAIRO_RESOLVE
    return complete;
}

} // namespace

bool raster_cairo_load() {
    static const bool loaded = load_all();
    return loaded;
}
