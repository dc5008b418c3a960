/*
 * Ties the drawing functions to the SVG library through a table of callbacks and offers the calls
 * by which a caller makes, feeds and runs an engine. Parsing goes into the engine's own document.
 * A render puts a context and possibly another document in place, then has the library walk the
 * content and call back through the table with the engine as closure. Creation loads cairo before
 * anything else and pushes the root state last; destruction pops the states before it frees the
 * document and the engine.
 */
#include "raster_internal.h"

#include "svgdoc/document.h"
#include "svgdoc/load.h"

#include <climits>
#include <cmath>
#include <new>

// The engine record, its operation table and the public entry points.

const svgdoc_render_ops_t raster_render_ops = {
    .begin_group = raster_begin_group,
    .begin_element = raster_begin_element,
    .end_element = raster_end_element,
    .end_group = raster_end_group,
    .set_viewport = raster_set_viewport,
    .apply_view_box = raster_apply_view_box,
    .viewport_clipping_path = nullptr,
    .transform = raster_transform,
    .begin_style = nullptr,
    .set_clip_path = nullptr,
    .set_clip_rule = nullptr,
    .set_color = raster_set_color,
    .set_fill_opacity = raster_set_fill_opacity,
    .set_fill_paint = raster_set_fill_paint,
    .set_fill_rule = raster_set_fill_rule,
    .set_font_family = raster_set_font_family,
    .set_font_size = raster_set_font_size,
    .set_font_style = raster_set_font_style,
    .set_font_weight = raster_set_font_weight,
    .set_marker_end = nullptr,
    .set_marker_mid = nullptr,
    .set_marker_start = nullptr,
    .set_mask = nullptr,
    .set_opacity = raster_set_opacity,
    .set_stroke_dash_array = raster_set_stroke_dash_array,
    .set_stroke_dash_offset = raster_set_stroke_dash_offset,
    .set_stroke_line_cap = raster_set_stroke_line_cap,
    .set_stroke_line_join = raster_set_stroke_line_join,
    .set_stroke_miter_limit = raster_set_stroke_miter_limit,
    .set_stroke_opacity = raster_set_stroke_opacity,
    .set_stroke_paint = raster_set_stroke_paint,
    .set_stroke_width = raster_set_stroke_width,
    .set_text_anchor = raster_set_text_anchor,
    .set_visibility = nullptr,
    .end_style = nullptr,
    .set_text_advance_x = raster_set_text_advance_x,
    .set_text_position_x = raster_set_text_position_x,
    .set_text_position_y = raster_set_text_position_y,
    .adjust_text_position = raster_adjust_text_position,
    .set_text_chunk_width = raster_set_text_chunk_width,
    .render_line = raster_render_line,
    .render_path = raster_render_path,
    .render_circle = raster_render_circle,
    .render_ellipse = raster_render_ellipse,
    .render_rect = raster_render_rect,
    .render_text = raster_render_text,
    .render_image = raster_render_image,
    .measure_position = raster_measure_position,
    .measure_font_size = raster_measure_font_size,
};

// Once the out pointer is accepted it is nulled, and it receives the engine only after every step
// has worked, so a caller that gets an error status has nothing to destroy.
svgdoc_status_t raster_engine_create(raster_engine_t **out) {
    if (!out) return SVGDOC_STATUS_INVALID_CALL;
    *out = nullptr;
    // Has to come first, because cairo's names go through a table that is empty until this
    // succeeds.
    if (!raster_cairo_load()) return SVGDOC_STATUS_UNEXPECTED_ERROR;
    try {
        // The braces zero every field. Both the test of own_document below and the loop in
        // raster_engine_destroy rely on pointers that start null.
        auto *engine = new (std::nothrow) raster_engine_t{};
        if (!engine) return SVGDOC_STATUS_NO_MEMORY;
        // The defaults must be in place before the root state is pushed further down, as a root
        // state takes its size from them.
        engine->default_width = 450;
        engine->default_height = 450;
        svgdoc_status_t s = svgdoc_create(&engine->own_document);
        if (s != SVGDOC_STATUS_SUCCESS) {
            // A failed svgdoc_create may or may not have set the pointer, so it is tested before
            // it is released.
            if (engine->own_document) svgdoc_destroy(engine->own_document);
            delete engine;
            return s;
        }
        // A second pointer to the same document, not a second owner; cleanup goes through
        // own_document alone.
        engine->document = engine->own_document;
        s = raster_state_push(engine, nullptr);
        if (s != SVGDOC_STATUS_SUCCESS) {
            svgdoc_destroy(engine->own_document);
            delete engine;
            return s;
        }
        *out = engine;
        return SVGDOC_STATUS_SUCCESS;
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
}

// Accepts null as nothing to do. The engine is freed whatever svgdoc_destroy returns, so the
// pointer is dead even after an error status.
svgdoc_status_t raster_engine_destroy(raster_engine_t *engine) {
    if (!engine) return SVGDOC_STATUS_SUCCESS;
    // A render that failed part-way leaves its states (and their group or tile contexts)
    // on the stack; unwinding them in order hands the caller's context back untouched.
    while (engine->state)
        raster_state_pop(engine);
    // Frees own_document and not document, which may point at something the caller owns.
    svgdoc_status_t s = svgdoc_destroy(engine->own_document);
    delete engine;
    return s;
}

// Either out pointer may be null if the caller does not want that part. The closure has to be
// passed along with the table, since the callbacks find their engine through it.
void raster_engine_get_render_ops(raster_engine_t *engine, const svgdoc_render_ops_t **ops,
                                  void **closure) {
    if (ops) *ops = &raster_render_ops;
    if (closure) *closure = engine;
}

// Stores the pointer without taking a reference, so the caller must keep the context alive while
// the engine may use it. Null is accepted and clears it.
svgdoc_status_t raster_engine_set_cairo_context(raster_engine_t *engine, cairo_t *cr) {
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    engine->cr = cr;
    return SVGDOC_STATUS_SUCCESS;
}

namespace {

// Runs one library render with the given document in place of the engine's own.
template <typename Render>
svgdoc_status_t render_with(raster_engine_t *engine, svgdoc_t *document, cairo_t *cr,
                            Render render) {
    // Checked here once for all render functions, before the callable runs, so the lambdas can use
    // the engine without testing it.
    if (!engine || !cr) return SVGDOC_STATUS_INVALID_CALL;
    try {
        engine->cr = cr;
        // Remembers whichever document is in place instead of assuming the engine's own, so a
        // render started inside another puts the outer document back.
        svgdoc_t *previous = engine->document;
        if (document) engine->document = document;
        svgdoc_status_t s = render();
        engine->document = previous;
        // Errors stay on a cairo context: one there now means the picture is not whole.
        if (s == SVGDOC_STATUS_SUCCESS) s = raster_status_from_cairo(cairo_status(cr));
        return s;
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
}

} // namespace

// The depth is raised only around the library call, after render_with has checked the engine, and
// lowered again whether the call returns success or an error status.
svgdoc_status_t raster_engine_render_element_list(raster_engine_t *engine, svgdoc_t *document,
                                                  const svgdoc_element_handle_t *handle,
                                                  cairo_t *cr) {
    return render_with(engine, document, cr, [&] {
        // What the caller draws this way is a pattern's tile.
        ++engine->tile_depth;
        svgdoc_status_t s = svgdoc_render_definition(handle, &raster_render_ops, engine);
        --engine->tile_depth;
        return s;
    });
}

svgdoc_status_t raster_engine_render_element(raster_engine_t *engine, svgdoc_t *document,
                                             svgdoc_element_t *element, cairo_t *cr) {
    if (!element) return SVGDOC_STATUS_INVALID_CALL;
    return render_with(engine, document, cr,
                       [&] { return svgdoc_element_render(element, &raster_render_ops, engine); });
}

// The lambda reads engine->document when it runs, after the swap. Given document D it renders D;
// given null it renders the one already in place.
svgdoc_status_t raster_engine_render_document(raster_engine_t *engine, svgdoc_t *document,
                                              cairo_t *cr) {
    return render_with(engine, document, cr,
                       [&] { return svgdoc_render(engine->document, &raster_render_ops, engine); });
}

svgdoc_status_t raster_engine_render(raster_engine_t *engine, cairo_t *cr) {
    return raster_engine_render_document(engine, nullptr, cr);
}

// Like the parse calls after it, this writes to own_document and not to document, so a caller's
// document that is in place for a render is never the one parsed into.
svgdoc_status_t raster_engine_parse_file(raster_engine_t *engine, const char *name) {
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    return svgdoc_parse_uri(engine->own_document, name);
}

// The stream is only passed on; nothing here closes it.
svgdoc_status_t raster_engine_parse_stream(raster_engine_t *engine, FILE *stream) {
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    return svgdoc_parse_file(engine->own_document, stream);
}

svgdoc_status_t raster_engine_parse_buffer(raster_engine_t *engine, const char *bytes,
                                           size_t length) {
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    return svgdoc_parse_buffer(engine->own_document, bytes, length);
}

// Opens an incremental parse: begin once, then raster_engine_parse_chunk for each piece in order,
// then raster_engine_parse_chunk_end.
svgdoc_status_t raster_engine_parse_chunk_begin(raster_engine_t *engine) {
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    return svgdoc_parse_begin(engine->own_document);
}

svgdoc_status_t raster_engine_parse_chunk(raster_engine_t *engine, const char *bytes,
                                          size_t length) {
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    return svgdoc_parse_chunk(engine->own_document, bytes, length);
}

svgdoc_status_t raster_engine_parse_chunk_end(raster_engine_t *engine) {
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    return svgdoc_parse_end(engine->own_document);
}

svgdoc_status_t raster_engine_set_base_directory(raster_engine_t *engine, const char *directory) {
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    return svgdoc_set_base_directory(engine->own_document, directory);
}

svgdoc_status_t raster_engine_set_base_uri(raster_engine_t *engine, const char *uri) {
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    return svgdoc_set_base_uri(engine->own_document, uri);
}

svgdoc_status_t raster_engine_set_viewport_size(raster_engine_t *engine, unsigned width,
                                                unsigned height) {
    if (!engine) return SVGDOC_STATUS_INVALID_CALL;
    engine->default_width = width;
    engine->default_height = height;
    return SVGDOC_STATUS_SUCCESS;
}

// With a null engine both outputs keep their old values, so callers should set them beforehand if
// that can happen.
void raster_engine_get_size(raster_engine_t *engine, int *width, int *height) {
    if (!engine) return;
    svgdoc_length_t w, h;
    svgdoc_get_size(engine->document, &w, &h);
    // Rounded by adding 0.5 and truncating, kept inside int.
    auto whole = [](double v) {
        // So 99.4 becomes 99.9 and gives 99, while 99.5 becomes 100.0 and gives 100.
        v += 0.5;
        // Must precede the range tests: comparisons with NaN are false, so it would slip past both
        // and reach the cast, which is undefined for it.
        if (std::isnan(v)) return 0;
        // Converting a double outside int's range is undefined, so both ends are cut off before
        // the cast; 3e9 gives INT_MAX.
        if (v <= INT_MIN) return INT_MIN;
        if (v >= INT_MAX) return INT_MAX;
        return static_cast<int>(v);
    };
    // Each output is optional, and a length is worked out only if its output is wanted.
    if (width) *width = whole(raster_length_value(engine, &w));
    if (height) *height = whole(raster_length_value(engine, &h));
}
