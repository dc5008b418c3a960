/*
 * Makes, sets up and frees the engine, the record that every render call works through. Creation
 * gives either an engine with its first graphics state or null in out, never a half-made one. The
 * setters store what later calls read, so they take effect only for work begun after them.
 */
#include "converter/engine.h"

#include "draw_pool.h"

#include <new>

int pel_engine_create(pel_engine_t **out) {
    *out = nullptr;
    auto *engine = new (std::nothrow) pel_engine_t{};
    if (!engine) return 0;
    engine->cubic_threshold = 100;
    engine->pattern_resolution = 2.0;
    engine->draw_workers = -1;
    // A small document is done before threads would start.
    engine->draw_start = 256;
    // Setters and render calls read the current state without testing it, so an engine without one
    // must not get out.
    if (!pel_gstate_push_initial(engine)) {
        delete engine;
        return 0;
    }
    *out = engine;
    return 1;
}

void pel_engine_destroy(pel_engine_t **engine) {
    if (!engine || !*engine) return;
    pel_engine_t *e = *engine;
    e->document = nullptr;
    e->movie = nullptr;
    // Destroying the pool finishes its queued jobs, so it goes before the states, the fonts and
    // the engine are freed.
    pel_draw_pool_destroy(e->draw_pool);
    pel_gstate_free_all(e);
    pel_font_registry_free(e);
    delete e;
    *engine = nullptr;
}

void pel_engine_set_cubic_threshold(pel_engine_t *engine, int threshold) {
    engine->cubic_threshold = threshold;
}

void pel_engine_set_pattern_resolution(pel_engine_t *engine, double resolution) {
    engine->pattern_resolution = resolution;
}

void pel_engine_set_trace(pel_engine_t *engine) {
    engine->trace = 1;
}

void pel_engine_set_draw_threads(pel_engine_t *engine, int workers, int start_after) {
    engine->draw_workers = workers;
    // A negative start counts as 0.
    engine->draw_start = start_after < 0 ? 0 : start_after;
}

void pel_engine_set_leave_memory(pel_engine_t *engine) {
    engine->leave_memory = 1;
}

// Only the pointer is stored: the table must stay alive as long as the engine may call through it.
void pel_engine_set_hooks(pel_engine_t *engine, const pel_hooks_t *hooks, void *closure) {
    engine->hooks = hooks;
    engine->hook_closure = closure;
}

void pel_engine_set_default_size(pel_engine_t *engine, double width, double height) {
    // The size goes to the current state alone, both as viewport and as the base of percentages.
    pel_gstate_t *s = engine->state;
    s->viewport_width = {width, width};
    s->viewport_height = {height, height};
    s->percent_base_width = {width, width};
    s->percent_base_height = {height, height};
}
