// Path data and points texts, parsed and then drawn by the SWF engine into a movie that is
// written out: no input may crash, hang or leave a malformed list.

#include "converter/engine.h"
#include "converter/gstate.h"
#include "converter/movie.h"
#include "converter/shapes.h"
#include "svgdoc/path_data.h"
#include "swf/movie.h"
#include "swf/settings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Far coordinates are clamped with a warning each; millions of them would only fill the log.
void quiet(const char *, ...) {}

void check_list(const svgdoc_path_data_t &data) {
    const svgdoc_path_op_t *last = nullptr;
    for (const svgdoc_path_op_t *op = data.head; op; op = svgdoc_path_op_next(op)) {
        if (op->kind < SVGDOC_PATH_OP_MOVE_TO || op->kind > SVGDOC_PATH_OP_CLOSE_PATH)
            __builtin_trap();
        if (op->kind == SVGDOC_PATH_OP_ARC_TO &&
            ((op->arc.large_arc != 0 && op->arc.large_arc != 1) ||
             (op->arc.sweep != 0 && op->arc.sweep != 1)))
            __builtin_trap();
        last = op;
    }
    if (last != data.tail) __builtin_trap();
}

void draw(const svgdoc_path_data_t &data) {
    pel_engine_t *engine = nullptr;
    if (!pel_engine_create(&engine)) return;
    pel_movie_t *movie = pel_movie_create();
    swf::set_warning_handler(quiet);
    if (movie) {
        engine->movie = movie;
        pel_gstate_t *state = nullptr;
        if (pel_gstate_push(engine, &state)) {
            state->stroke_paint.kind = SVGDOC_PAINT_COLOR;
            pel_render_path(engine, data.head);
            pel_gstate_pop(engine);
        }
        pel_movie_swf(movie)->next_frame();
        std::vector<std::uint8_t> bytes;
        pel_movie_swf(movie)->serialize(bytes);
        pel_movie_destroy(&movie);
    }
    pel_engine_destroy(&engine);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
    std::string text(reinterpret_cast<const char *>(bytes), size);
    svgdoc_path_data_t data;
    svgdoc_path_init(&data);
    svgdoc_path_parse_data(&data, text.c_str());
    check_list(data);
    draw(data);
    svgdoc_path_deinit(&data);

    svgdoc_path_init(&data);
    svgdoc_path_parse_points(&data, text.c_str(), size % 2);
    check_list(data);
    svgdoc_path_deinit(&data);
    return 0;
}
