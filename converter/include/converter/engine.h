#ifndef PEL_ENGINE_H
#define PEL_ENGINE_H

#include "converter/gstate.h"

struct svgdoc_t;
struct pel_movie_t;

// Optional callbacks around groups and elements, and a replacement for item placement.
struct pel_hooks_t {
    void (*begin_group)(void *closure, const char *id, const char *class_name);
    void (*end_group)(void *closure);
    void (*begin_element)(void *closure, const char *id, const char *class_name);
    void (*end_element)(void *closure);
    void *(*add_item)(void *closure, pel_engine_t *engine, pel_movie_t *movie, void *character);
};

// The SWF render engine.
struct pel_engine_t {
    int cubic_threshold;
    double pattern_resolution;
    svgdoc_t *document; // borrowed for one render call
    pel_movie_t *movie; // borrowed for one render call
    int trace;
    pel_gstate_t *state; // top of the graphic-state stack; the default state at the bottom
    int root_view_box;
    // Text state, in output units.
    double text_chunk_width;
    double text_x;
    double text_y;
    // Device-font text: the field pending for the current text element.
    void *pending_text_field;
    int device_font_mode;
    double line_gap;
    const pel_hooks_t *hooks;
    void *hook_closure;
};

// Set-up calls return 1 for success and 0 for failure.
int pel_engine_create(pel_engine_t **out);
void pel_engine_destroy(pel_engine_t **engine);
void pel_engine_set_cubic_threshold(pel_engine_t *engine, int threshold);
void pel_engine_set_pattern_resolution(pel_engine_t *engine, double resolution);
void pel_engine_set_trace(pel_engine_t *engine);
void pel_engine_set_hooks(pel_engine_t *engine, const pel_hooks_t *hooks, void *closure);
void pel_engine_set_default_size(pel_engine_t *engine, double width, double height);

#endif
