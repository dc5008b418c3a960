/*
 * Renders a whole document, one element or one marker into a movie, and works out the document's
 * size. Each render call opens a scope, binds document and movie to the engine, then hands the
 * engine to the document library as the closure of the drawing callbacks. Calls may nest: the
 * scopes count their depth on the engine, and the outermost one ends the drawing pool, which
 * finishes the jobs still queued. A status therefore has to pass through the scope's end before it
 * is returned.
 */
#include "converter/engine.h"
#include "converter/handlers.h"
#include "converter/movie.h"
#include "draw_pool.h"
#include "svgdoc/document.h"
#include "svgdoc/element.h"
#include "svgdoc/marker_element.h"
#include "swf/settings.h"

namespace {

// Every render call first binds the document and the movie and re-applies the writer's
// settings, which a nested movie record may have changed.
svgdoc_status_t bind(pel_engine_t *engine, svgdoc_t *document, pel_movie_t *movie) {
    // Both stay set after the call returns; the size calculation below reads the movie from here.
    engine->document = document;
    engine->movie = movie;
    pel_movie_set_cubic_threshold(engine->cubic_threshold);
    pel_movie_set_scale(movie, swf::scale());
    if (engine->trace) return svgdoc_enable_trace(document);
    return SVGDOC_STATUS_SUCCESS;
}

// The outermost render call ends with every shape made: the worker threads stop with it.
class render_scope {
  public:
    // The depth rises before anything can fail, so a failed bind is balanced by the same end as a
    // full render.
    explicit render_scope(pel_engine_t *engine) : engine_(engine) { ++engine->render_depth; }
    render_scope(const render_scope &) = delete;
    render_scope &operator=(const render_scope &) = delete;
    // Covers a return that skipped end. After an explicit end the engine pointer is null and this
    // does nothing.
    ~render_scope() { end(SVGDOC_STATUS_SUCCESS); }

    // The call's status, or out of memory when a shape made elsewhere ran out of it.
    svgdoc_status_t end(svgdoc_status_t status) {
        if (!engine_) return status;
        pel_engine_t *engine = engine_;
        engine_ = nullptr;
        // A nested call, say from depth 2 to 1, leaves the pool running for the call around it.
        if (--engine->render_depth > 0) return status;
        const bool made = pel_draw_pool_destroy(engine->draw_pool);
        // Cleared so that destroying the engine, or the next outermost render, does not meet a
        // pool already gone.
        engine->draw_pool = nullptr;
        engine->draw_seen = 0;
        // An earlier failure keeps its own status; only a success turns into out of memory.
        return made || status != SVGDOC_STATUS_SUCCESS ? status : SVGDOC_STATUS_NO_MEMORY;
    }

  private:
    pel_engine_t *engine_;
};

// Carries the marker's arguments through the single closure pointer of an isolated render. It
// lives on the caller's stack, so it must be used before that call returns.
struct marker_instance_t {
    const svgdoc_marker_ref_t *marker;
    double stroke_width;
};

svgdoc_status_t render_marker_instance(pel_engine_t *engine, void *closure) {
    const auto *i = static_cast<const marker_instance_t *>(closure);
    return svgdoc_marker_render_instance(i->marker, i->stroke_width, &pel_render_ops, engine);
}

// Length from the origin or the near edge, whichever reaches further: 10 to 50 gives 50, -20 to 30
// gives 50, and -30 to -10 gives 30.
double extent(double min, double max) {
    if (min >= 0.0) return max;
    if (max >= 0.0) return max - min;
    return -min;
}

} // namespace

void pel_engine_get_ops(pel_engine_t *engine, const svgdoc_render_ops_t **ops, void **closure) {
    *ops = &pel_render_ops;
    *closure = engine;
}

svgdoc_status_t pel_engine_render_document(pel_engine_t *engine, svgdoc_t *document,
                                           pel_movie_t *movie) {
    render_scope scope(engine);
    svgdoc_status_t status = bind(engine, document, movie);
    if (!status) status = svgdoc_render(document, &pel_render_ops, engine);
    return scope.end(status);
}

svgdoc_status_t pel_engine_render_element(pel_engine_t *engine, svgdoc_t *document,
                                          svgdoc_element_t *element, pel_movie_t *movie) {
    render_scope scope(engine);
    svgdoc_status_t status = bind(engine, document, movie);
    if (!status) status = svgdoc_element_render(element, &pel_render_ops, engine);
    return scope.end(status);
}

svgdoc_status_t pel_engine_render_marker(pel_engine_t *engine, svgdoc_t *document,
                                         const svgdoc_marker_ref_t *marker, double stroke_width,
                                         pel_movie_t *movie) {
    render_scope scope(engine);
    svgdoc_status_t status = bind(engine, document, movie);
    if (status) return scope.end(status);
    marker_instance_t instance{marker, stroke_width};
    // The argument is evaluated first, so the marker is fully rendered before the scope ends and
    // the pool with it.
    return scope.end(pel_engine_render_isolated(engine, render_marker_instance, &instance));
}

swf::DisplayItem *pel_engine_add_element_item(pel_engine_t *engine, swf::Character *character) {
    // A hook replaces the default placement entirely: its result is returned even when null.
    if (engine->hooks && engine->hooks->add_item)
        return engine->hooks->add_item(engine->hook_closure, engine, engine->movie, character);
    return pel_engine_add_item(engine, engine->movie, character);
}

void pel_engine_document_size(pel_engine_t *engine, svgdoc_t *document, double *width,
                              double *height) {
    svgdoc_length_t w, h;
    svgdoc_get_size(document, &w, &h);
    const pel_bbox_t *content = engine->movie ? pel_movie_bounds(engine->movie) : nullptr;
    // Content can stand in for a percentage size only when a movie is bound, its bounds are valid
    // and the root has no view box.
    const bool from_content = content && pel_bbox_is_valid(content) && engine->root_view_box == 0;
    if (w.unit == SVGDOC_LENGTH_UNIT_PERCENT && from_content)
        *width = extent(content->min_x, content->max_x);
    else
        *width = pel_length_resolve(engine->state, &w);
    // Each axis is decided alone: a percentage width may come from the content while a fixed
    // height is resolved as a length.
    if (h.unit == SVGDOC_LENGTH_UNIT_PERCENT && from_content)
        *height = extent(content->min_y, content->max_y);
    else
        *height = pel_length_resolve(engine->state, &h);
}
