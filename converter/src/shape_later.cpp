#include "shape_later.h"

#include "converter/engine.h"
#include "converter/gstate.h"
#include "converter/movie.h"
#include "converter/shapes.h"

#include "swf/display.h"
#include "swf/shape.h"
#include "swf/style.h"

#include <cstdint>
#include <new>
#include <vector>

namespace {

// The engine's pool, started once enough shapes were drawn in turn that the document looks
// large.
pel_draw_pool_t *started_pool(pel_engine_t *engine) {
    if (engine->draw_pool) return engine->draw_pool;
    // Shapes for the hooks' placement, and traced ones, are drawn in turn.
    if (engine->draw_workers == 0 || engine->trace || (engine->hooks && engine->hooks->add_item))
        return nullptr;
    // With draw_start 3, the first three shapes to get here raise the count and are drawn in turn,
    // and the fourth starts the pool.
    if (engine->draw_seen < engine->draw_start) {
        ++engine->draw_seen;
        return nullptr;
    }
    // A negative draw_workers asks for the default number of threads; 0 has already returned
    // above.
    const int workers =
        engine->draw_workers < 0 ? pel_draw_pool_default_workers() : engine->draw_workers;
    engine->draw_pool = pel_draw_pool_create(workers);
    // Not tried again with this engine when no thread would start.
    if (!engine->draw_pool) engine->draw_workers = 0;
    return engine->draw_pool;
}

} // namespace

pel_draw_pool_t *pel_shape_pool(pel_engine_t *engine, const pel_gstate_t *state) {
    const pel_movie_t *movie = engine->movie;
    if (movie->masks || movie->clips || movie->markers || movie->opacity_groups ||
        state->marker_start || state->marker_mid || state->marker_end ||
        state->fill_paint.kind == SVGDOC_PAINT_PATTERN ||
        state->stroke_paint.kind == SVGDOC_PAINT_PATTERN)
        return nullptr;
    // Asked last, so that shapes ruled out above do not count towards draw_start.
    return started_pool(engine);
}

bool pel_shape_choose_styles(pel_engine_t *engine, pel_draw_pool_t *pool, pel_gstate_t *state,
                             const pel_bbox_t *box, int closed, bool fill,
                             pel_shape_styles_t *out) {
    *out = pel_shape_styles_t{};
    pel_paint_choose_line(engine, state, box, closed, &out->line);
    // The stand-in has no fill style yet, as a fresh shape has none.
    if (fill) pel_paint_choose_fill(engine, state, box, pel_draw_pool_stand_in(pool), &out->fill);
    // The styles are in out even when the answer is false; the callers then ignore them and choose
    // again for a shape drawn on this thread.
    return !(out->fill.style && out->fill.style->is_bitmap()) &&
           !(out->line.fill && out->line.fill->is_bitmap());
}

svgdoc_status_t pel_shape_make_later(pel_engine_t *engine, pel_draw_pool_t *pool,
                                     pel_gstate_t *state, const pel_bbox_t *box, pel_draw_fn make,
                                     std::size_t size, void (*write)(void *context, void *bytes),
                                     void *context) {
    pel_movie_t *movie = engine->movie;
    try {
        // An empty slot for now, which holds the shape's place in the movie's objects until the
        // shape is made.
        movie->objects.push_back({PEL_OBJECT_SHAPE, nullptr});
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
    // This address is handed to the pool, so the slot must stay where it is in memory until the
    // shape has been stored.
    swf::Owner<swf::Object> *owner = &movie->objects.back().object;
    swf::DisplayItem *item = nullptr;
    svgdoc_status_t status =
        pel_shape_place_character(engine, state, pel_draw_pool_stand_in(pool), box, &item);
    if (status != SVGDOC_STATUS_SUCCESS) return status;
    if (void *bytes = pel_draw_pool_add(pool, make, item, owner, size)) {
        write(context, bytes);
        return SVGDOC_STATUS_SUCCESS;
    }
    // Made here then, after the jobs before it, for the messages' order.
    pel_draw_pool_finish(pool);
    std::vector<std::uint64_t> bytes;
    try {
        // Rounded up to whole 64-bit words, which also aligns the record for them: a size of 20
        // takes 3 words, or 24 bytes.
        bytes.resize((size + 7) / 8);
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
    write(context, bytes.data());
    swf::Character *made = make(bytes.data());
    if (!made) return SVGDOC_STATUS_NO_MEMORY;
    item->set_character(made);
    owner->reset(made);
    return SVGDOC_STATUS_SUCCESS;
}

swf::Shape *pel_shape_job_begin(const pel_shape_styles_t *styles) {
    swf::Shape *shape = swf::Shape::create();
    if (!shape) return nullptr;
    // The styles go on before the caller draws, because edges take the line that is selected when
    // they are added.
    pel_paint_apply_line(shape, &styles->line);
    pel_paint_apply_fill(shape, &styles->fill);
    return shape;
}

swf::Character *pel_shape_job_end(swf::Shape *shape) {
    // A baked character is a separate object, so the shape it came from is destroyed here. Without
    // one the shape itself is kept. Either way the caller must go on with the returned pointer,
    // not with the one it passed in.
    if (swf::Character *baked = shape->bake()) {
        swf::destroy(shape);
        return baked;
    }
    // As the movie leaves a shape it places.
    shape->placed();
    return shape;
}
