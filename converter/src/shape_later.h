#pragma once

// Shapes made on the draw pool (draw_pool.h): the main thread chooses their styles and
// places a stand-in, a worker draws and packs them.

#include "converter/bbox.h"
#include "converter/fill_style.h"
#include "converter/shapes.h"
#include "draw_pool.h"
#include "line_style.h"

#include "svgdoc/status.h"

#include "swf/shape.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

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

// The shape of a job record that begins with its styles, drawn by Draw.
template <class Job, void (*Draw)(swf::Shape *, const Job &)>
swf::Character *pel_shape_make_job(const void *data) {
    const auto *job = static_cast<const Job *>(data);
    swf::Shape *shape = pel_shape_job_begin(&job->styles);
    if (!shape) return nullptr;
    Draw(shape, *job);
    return pel_shape_job_end(shape);
}

// A shape that Draw draws from job alone (a record that begins with its styles): made on
// the pool when it can be, else here, with the line (of a closed or open outline) and,
// with fill, the fill of the state.
template <class Job, void (*Draw)(swf::Shape *, const Job &)>
svgdoc_status_t pel_shape_render_job(pel_engine_t *engine, pel_gstate_t *state,
                                     const pel_bbox_t *box, int closed, bool fill, Job &job) {
    static_assert(std::is_trivially_copyable_v<Job>);
    if (pel_draw_pool_t *pool = pel_shape_pool(engine, state);
        pool && pel_shape_choose_styles(engine, pool, state, box, closed, fill, &job.styles))
        return pel_shape_make_later(engine, pool, state, box, pel_shape_make_job<Job, Draw>,
                                    sizeof job,
                                    [&](void *bytes) { std::memcpy(bytes, &job, sizeof job); });
    swf::Shape *shape = nullptr;
    svgdoc_status_t status = pel_shape_new(engine, &shape);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    pel_paint_set_line(engine, state, box, closed, shape);
    if (fill) pel_paint_set_fill(engine, state, box, shape);
    Draw(shape, job);
    return pel_shape_place(engine, state, shape, box);
}
