// The whole conversion: document bytes in, a movie serialised into memory.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "converter/engine.h"
#include "converter/movie.h"
#include "svgdoc/document.h"
#include "swf/movie.h"
#include "swf/settings.h"

namespace {
// The program's own handler ends the process; here a writer error just yields no object.
void quiet(const char *, ...) {}
} // namespace

// Fontconfig keeps its configuration once cairo has drawn text in a pattern tile.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    pel_engine_t *engine = nullptr;
    if (!pel_engine_create(&engine)) return 0;
    // Half the inputs have their shapes made on a worker thread, from the first one on.
    if (size % 2) pel_engine_set_draw_threads(engine, 1, 0);
    pel_movie_t *movie = pel_movie_create();
    swf::set_error_handler(quiet);
    swf::set_warning_handler(quiet);
    svgdoc_t *document = nullptr;
    if (movie && svgdoc_create(&document) == 0) {
        if (svgdoc_parse_buffer(document, reinterpret_cast<const char *>(data), size) == 0 &&
            pel_engine_render_document(engine, document, movie) == 0) {
            double w = 0, h = 0;
            pel_engine_document_size(engine, document, &w, &h);
            pel_movie_swf(movie)->set_dimension(static_cast<float>(w), static_cast<float>(h));
        }
        svgdoc_destroy(document);
        pel_movie_swf(movie)->next_frame();
        std::vector<std::uint8_t> bytes;
        pel_movie_swf(movie)->serialize(bytes);
    }
    pel_movie_destroy(&movie);
    pel_engine_destroy(&engine);
    return 0;
}
