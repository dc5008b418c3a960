#pragma once

// Shapes made on the draw pool (draw_pool.h): the main thread chooses their styles and
// places a stand-in, a worker draws and packs them.

#include "converter/bbox.h"
#include "converter/fill_style.h"
#include "draw_pool.h"
#include "line_style.h"

#include "svgdoc/status.h"

#include <cstddef>
#include <type_traits>

namespace swf {
class Shape;
class Character;
} // namespace swf

struct pel_engine_t;
struct pel_gstate_t;

// The first bytes of every shape job: the styles the worker selects before it draws.
struct pel_shape_styles_t {
    pel_line_choice_t line;
    pel_fill_choice_t fill;
};
static_assert(sizeof(pel_shape_styles_t) % 8 == 0);

// The pool for a shape drawn now in state, or null to draw it here: inside a clip path,
// mask, marker or opacity group (their items do not go to the movie itself), with a pattern
// paint or markers, for the hooks' placement or a trace, or before the document has drawn
// enough shapes in turn to look large.
pel_draw_pool_t *pel_shape_pool(pel_engine_t *engine, const pel_gstate_t *state);

// The line (of a closed or open outline) and, with fill, the fill that pel_paint_set_line
// and pel_paint_set_fill would select on a fresh shape; false when one of them reads a
// bitmap, whose id only the movie gives: such a shape is drawn here.
bool pel_shape_choose_styles(pel_engine_t *engine, pel_draw_pool_t *pool, pel_gstate_t *state,
                             const pel_bbox_t *box, int closed, bool fill, pel_shape_styles_t *out);

// Places the pool's stand-in as pel_shape_place places a shape, and queues make with size
// bytes, which write(context, bytes) fills. Out of memory for the job, the shape is made here.
svgdoc_status_t pel_shape_make_later(pel_engine_t *engine, pel_draw_pool_t *pool,
                                     pel_gstate_t *state, const pel_bbox_t *box, pel_draw_fn make,
                                     std::size_t size, void (*write)(void *context, void *bytes),
                                     void *context);

template <class Write>
svgdoc_status_t pel_shape_make_later(pel_engine_t *engine, pel_draw_pool_t *pool,
                                     pel_gstate_t *state, const pel_bbox_t *box, pel_draw_fn make,
                                     std::size_t size, Write &&write) {
    return pel_shape_make_later(
        engine, pool, state, box, make, size,
        [](void *context, void *bytes) {
            (*static_cast<std::remove_reference_t<Write> *>(context))(bytes);
        },
        static_cast<void *>(&write));
}

// In a job: a fresh shape with its styles selected (null when out of memory), and at the
// end what the movie keeps of it (packed, or as placing leaves it).
swf::Shape *pel_shape_job_begin(const pel_shape_styles_t *styles);
swf::Character *pel_shape_job_end(swf::Shape *shape);
