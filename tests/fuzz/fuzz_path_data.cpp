// Path data and points texts, parsed and then drawn by the SWF engine into a movie that is
// written out: no input may crash, hang or leave a malformed list. An element only checks
// its text at build and parses it again at each draw, so the check must give the parse's
// verdict and the draw's parse the very same operations.

#include "converter/engine.h"
#include "converter/gstate.h"
#include "converter/movie.h"
#include "converter/shapes.h"
#include "elements/path_data_internal.h"
#include "svgdoc/path_data.h"
#include "swf/movie.h"
#include "swf/settings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The check's verdict against the parse's, and the operations a draw of the kept text
// parses against the list's, byte for byte.
void compare_with_element(const svgdoc_path_data_t &data, svgdoc_status_t parsed,
                          svgdoc_path_kind_t kind, const char *text) {
    bool any = false;
    const svgdoc_status_t checked =
        kind == SVGDOC_PATH_KIND_PATH
            ? svgdoc_path_check_data(text, &any)
            : svgdoc_path_check_points(text, kind == SVGDOC_PATH_KIND_POLYGON, &any);
    if (parsed != SVGDOC_STATUS_NO_MEMORY && (checked != parsed || any != (data.head != nullptr)))
        __builtin_trap();
    if (!any) return;
    svgdoc_path_data_t element;
    svgdoc_path_init(&element);
    element.kind = kind;
    element.text = text;
    svgdoc_path_view_t view;
    if (svgdoc_path_view_open(&element, &view) == SVGDOC_STATUS_SUCCESS) {
        if (!view.head || view.buffer->used != data.used ||
            std::memcmp(view.head, data.head, data.used) != 0)
            __builtin_trap();
    }
    svgdoc_path_view_close(&view);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
    std::string text(reinterpret_cast<const char *>(bytes), size);
    svgdoc_path_data_t data;
    svgdoc_path_init(&data);
    const svgdoc_status_t parsed = svgdoc_path_parse_data(&data, text.c_str());
    check_list(data);
    compare_with_element(data, parsed, SVGDOC_PATH_KIND_PATH, text.c_str());
    draw(data);
    svgdoc_path_deinit(&data);

    svgdoc_path_init(&data);
    const svgdoc_status_t points = svgdoc_path_parse_points(&data, text.c_str(), size % 2);
    check_list(data);
    compare_with_element(data, points,
                         size % 2 ? SVGDOC_PATH_KIND_POLYGON : SVGDOC_PATH_KIND_POLYLINE,
                         text.c_str());
    svgdoc_path_deinit(&data);
    return 0;
}
