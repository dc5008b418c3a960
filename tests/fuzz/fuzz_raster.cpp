// Documents drawn by the raster engine onto a small image surface.
#include <cairo.h>
#include <cstddef>
#include <cstdint>

#include "raster/raster_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    raster_engine_t *engine = nullptr;
    if (raster_engine_create(&engine) != 0) return 0;
    if (raster_engine_parse_buffer(engine, reinterpret_cast<const char *>(data), size) == 0) {
        cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
        cairo_t *cr = cairo_create(surface);
        (void)raster_engine_render(engine, cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    raster_engine_destroy(engine);
    return 0;
}

// Fontconfig keeps its configuration for the life of the process once cairo's text
// functions have loaded it; that is not a leak of the engine's.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
