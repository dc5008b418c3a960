#pragma once

#include "converter/fonts.h"
#include "converter/gstate.h"

#include "svgdoc/render_ops.h"

namespace swf {
class DisplayItem;
class Character;
} // namespace swf

struct svgdoc_t;
struct svgdoc_element_t;
struct svgdoc_element_handle_t;
struct svgdoc_marker_ref_t;
struct pel_movie_t;
struct pel_draw_pool_t;

// Optional callbacks around groups and elements, and a replacement for item placement.
struct pel_hooks_t {
    void (*begin_group)(void *closure, const char *id, const char *class_name);
    void (*end_group)(void *closure);
    void (*begin_element)(void *closure, const char *id, const char *class_name);
    void (*end_element)(void *closure);
    swf::DisplayItem *(*add_item)(void *closure, pel_engine_t *engine, pel_movie_t *movie,
                                  swf::Character *character);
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
    pel_font_kind_t font_kind;
    swf::BrowserFont *device_font;
    // Font registry.
    pel_font_entry_t *fonts;
    int font_count;
    pel_font_cache_entry_t *font_cache;
    int font_cache_count;
    pel_font_entry_t default_font;
    const pel_hooks_t *hooks;
    void *hook_closure;
    // Popped graphic-state records kept for the next pushes, linked through their parent.
    pel_gstate_t *spare_state;
    // Pixels of the pattern tiles drawn so far, which bounds the cost of the ones to come.
    double pattern_pixels;
    // Paths drawn on worker threads: how many threads (-1: from the machine's processors,
    // 0: none), after how many paths drawn here, the paths seen so far and the pool, which
    // lives for the outermost render call.
    int draw_workers;
    int draw_start;
    int draw_seen;
    pel_draw_pool_t *draw_pool;
    int render_depth;
    // Conversions leave their document and movie to the end of the process.
    int leave_memory;
};

// Set-up calls return 1 for success and 0 for failure.
int pel_engine_create(pel_engine_t **out);
void pel_engine_destroy(pel_engine_t **engine);
void pel_engine_set_cubic_threshold(pel_engine_t *engine, int threshold);
void pel_engine_set_pattern_resolution(pel_engine_t *engine, double resolution);
void pel_engine_set_trace(pel_engine_t *engine);
// Worker threads for drawing paths (-1: as many as the machine has processors to spare, at
// most two; 0: none), started once start_after paths have been drawn in turn. Movies and
// messages are the same either way.
void pel_engine_set_draw_threads(pel_engine_t *engine, int workers, int start_after);
// For a process that ends after its conversions: the writing conversions (pel_convert_uri,
// pel_convert_stream) then leave the document and the movie to the system instead of
// freeing them record by record, which for a large document takes a tenth of the run.
void pel_engine_set_leave_memory(pel_engine_t *engine);
void pel_engine_set_hooks(pel_engine_t *engine, const pel_hooks_t *hooks, void *closure);
void pel_engine_set_default_size(pel_engine_t *engine, double width, double height);
void pel_engine_get_ops(pel_engine_t *engine, const svgdoc_render_ops_t **ops, void **closure);

// The engine's table of render operations, with the engine as closure.
extern const svgdoc_render_ops_t pel_render_ops;

// Rendering through the document library; each returns the library's status.
svgdoc_status_t pel_engine_render_document(pel_engine_t *engine, svgdoc_t *document,
                                           pel_movie_t *movie);
svgdoc_status_t pel_engine_render_element(pel_engine_t *engine, svgdoc_t *document,
                                          svgdoc_element_t *element, pel_movie_t *movie);
// One marker instance for a stroke of the given width (user units), with the text state set
// aside.
svgdoc_status_t pel_engine_render_marker(pel_engine_t *engine, svgdoc_t *document,
                                         const svgdoc_marker_ref_t *marker, double stroke_width,
                                         pel_movie_t *movie);

// Draws a referenced clip path or mask through the library, with the text state set aside.
svgdoc_status_t pel_engine_render_element_list(pel_engine_t *engine, svgdoc_t *document,
                                               const svgdoc_element_handle_t *handle,
                                               pel_movie_t *movie);
// Runs render(engine, closure) with the engine's text state (position, chunk width, the
// pending device-font field and its mode) cleared, and puts it back afterwards: a
// definition drawn in the middle of a text run neither flushes nor changes that run.
svgdoc_status_t pel_engine_render_isolated(pel_engine_t *engine,
                                           svgdoc_status_t (*render)(pel_engine_t *engine,
                                                                     void *closure),
                                           void *closure);

// Placement of drawn items, text fields included: through the add_item hook when there is
// one, else into the innermost container, so that items stay in document order under clips,
// masks and opacity groups.
swf::DisplayItem *pel_engine_add_element_item(pel_engine_t *engine, swf::Character *character);

// The movie's width and height in user units, after the render.
void pel_engine_document_size(pel_engine_t *engine, svgdoc_t *document, double *width,
                              double *height);
