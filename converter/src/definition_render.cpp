// Definitions drawn on the engine's request: clip paths and masks (and, through the same
// isolation, markers and pattern tiles).
#include "converter/engine.h"
#include "svgdoc/element.h"

namespace {

// What a text element keeps in the engine between its runs.
struct text_state_t {
    double chunk_width;
    double x;
    double y;
    void *pending_text_field;
    int device_font_mode;
    double line_gap;
    pel_font_kind_t font_kind;
    swf::BrowserFont *device_font;
};

// The font kind and device font are saved but not cleared: what is drawn next starts with the
// values of the text around it.
void save_and_clear(pel_engine_t *engine, text_state_t *saved) {
    *saved = {engine->text_chunk_width,   engine->text_x,           engine->text_y,
              engine->pending_text_field, engine->device_font_mode, engine->line_gap,
              engine->font_kind,          engine->device_font};
    engine->text_chunk_width = 0;
    engine->text_x = 0;
    engine->text_y = 0;
    // Without this, text inside the definition would find the outer element's unfinished field.
    engine->pending_text_field = nullptr;
    engine->device_font_mode = 0;
    engine->line_gap = 0;
}

void restore(pel_engine_t *engine, const text_state_t &saved) {
    engine->text_chunk_width = saved.chunk_width;
    engine->text_x = saved.x;
    engine->text_y = saved.y;
    engine->pending_text_field = saved.pending_text_field;
    engine->device_font_mode = saved.device_font_mode;
    engine->line_gap = saved.line_gap;
    engine->font_kind = saved.font_kind;
    engine->device_font = saved.device_font;
}

// Carries the const handle through the void pointer of the render callback without casting const
// away.
struct definition_t {
    const svgdoc_element_handle_t *handle;
};

svgdoc_status_t render_definition(pel_engine_t *engine, void *closure) {
    const auto *d = static_cast<const definition_t *>(closure);
    return svgdoc_render_definition(d->handle, &pel_render_ops, engine);
}

} // namespace

// Runs render with the text state put aside, and restores it whether render succeeds or fails. The
// saved copy is local to the call, so a definition that renders another one nests correctly.
svgdoc_status_t pel_engine_render_isolated(pel_engine_t *engine,
                                           svgdoc_status_t (*render)(pel_engine_t *, void *),
                                           void *closure) {
    text_state_t saved;
    save_and_clear(engine, &saved);
    const svgdoc_status_t status = render(engine, closure);
    restore(engine, saved);
    return status;
}

// Sets the engine's document and movie and leaves them set on return; only the text state is put
// back. The closure may live on the stack because rendering ends before this returns.
svgdoc_status_t pel_engine_render_element_list(pel_engine_t *engine, svgdoc_t *document,
                                               const svgdoc_element_handle_t *handle,
                                               pel_movie_t *movie) {
    engine->document = document;
    engine->movie = movie;
    definition_t d{handle};
    return pel_engine_render_isolated(engine, render_definition, &d);
}
