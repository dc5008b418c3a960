#pragma once

#include "svgdoc/color.h"
#include "svgdoc/element.h"
#include "svgdoc/paint.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/status.h"

#include <cairo.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The raster render engine: draws what the SVG library renders onto a cairo context. The
// SWF engine uses it to turn the content of a pattern into the pixels of one tile.

struct svgdoc_t;

// One graphic state; the stack is linked through parent, each state owned by the stack.
struct raster_state_t {
    cairo_surface_t *group_surface; // owned: the opacity group begun while this was on top
    cairo_t *saved_cr;              // the context current before the group or tile began
    svgdoc_color_t color;
    svgdoc_paint_t fill_paint;   // pointers inside borrowed from the document
    svgdoc_paint_t stroke_paint; // as above
    double fill_opacity;
    double stroke_opacity;
    const char *font_family; // borrowed
    double font_size;
    int font_style;
    int font_weight;
    int font_dirty;     // the font still has to be handed to the context
    const double *dash; // borrowed
    int dash_count;
    double dash_offset;
    double opacity;
    double viewport_width;
    double viewport_height;
    double base_width; // what percentages refer to
    double base_height;
    int bbox_units; // percentages refer to 1 by 1 while set
    int text_anchor;
    int degenerate; // a singular transform collapsed the user space: nothing is drawn
    raster_state_t *parent;
};

struct raster_engine_t {
    svgdoc_t *document; // own empty document, or the caller's while a render runs
    svgdoc_t *own_document;
    cairo_t *cr;           // current context: the caller's, or a group's or tile's own
    raster_state_t *state; // top of the stack, owned
    uint32_t default_width;
    uint32_t default_height;
    double chunk_width;
    int tile_depth;     // pattern tiles being drawn, the caller's and nested ones
    double tile_pixels; // pixels of the nested tiles being drawn
};

// The largest side of a tile surface in pixels; a larger tile is drawn at a lower resolution.
constexpr int RASTER_MAX_TILE_SIDE = 4096;
// The most pixels that the nested tiles being drawn hold together.
constexpr double RASTER_TILE_PIXEL_BUDGET = 2.0 * RASTER_MAX_TILE_SIDE * RASTER_MAX_TILE_SIDE;

extern const svgdoc_render_ops_t raster_render_ops;

[[nodiscard]] svgdoc_status_t raster_engine_create(raster_engine_t **engine);
svgdoc_status_t raster_engine_destroy(raster_engine_t *engine);
void raster_engine_get_render_ops(raster_engine_t *engine, const svgdoc_render_ops_t **ops,
                                  void **closure);
[[nodiscard]] svgdoc_status_t raster_engine_set_cairo_context(raster_engine_t *engine, cairo_t *cr);

// Render functions: a null document draws with the engine's own. The given context stays set.
[[nodiscard]] svgdoc_status_t
raster_engine_render_element_list(raster_engine_t *engine, svgdoc_t *document,
                                  const svgdoc_element_handle_t *handle, cairo_t *cr);
[[nodiscard]] svgdoc_status_t raster_engine_render_element(raster_engine_t *engine,
                                                           svgdoc_t *document,
                                                           svgdoc_element_t *element, cairo_t *cr);
[[nodiscard]] svgdoc_status_t raster_engine_render_document(raster_engine_t *engine,
                                                            svgdoc_t *document, cairo_t *cr);
[[nodiscard]] svgdoc_status_t raster_engine_render(raster_engine_t *engine, cairo_t *cr);

// Feeding the engine's own document.
[[nodiscard]] svgdoc_status_t raster_engine_parse_file(raster_engine_t *engine, const char *name);
[[nodiscard]] svgdoc_status_t raster_engine_parse_stream(raster_engine_t *engine, FILE *stream);
[[nodiscard]] svgdoc_status_t raster_engine_parse_buffer(raster_engine_t *engine, const char *bytes,
                                                         size_t length);
[[nodiscard]] svgdoc_status_t raster_engine_parse_chunk_begin(raster_engine_t *engine);
[[nodiscard]] svgdoc_status_t raster_engine_parse_chunk(raster_engine_t *engine, const char *bytes,
                                                        size_t length);
[[nodiscard]] svgdoc_status_t raster_engine_parse_chunk_end(raster_engine_t *engine);
[[nodiscard]] svgdoc_status_t raster_engine_set_base_directory(raster_engine_t *engine,
                                                               const char *directory);
[[nodiscard]] svgdoc_status_t raster_engine_set_base_uri(raster_engine_t *engine, const char *uri);

// Only a root state made afterwards takes the size; a created engine already has its root.
[[nodiscard]] svgdoc_status_t raster_engine_set_viewport_size(raster_engine_t *engine,
                                                              unsigned width, unsigned height);
// The size of the document in place, in user units rounded to whole numbers.
void raster_engine_get_size(raster_engine_t *engine, int *width, int *height);

// 0 for success, 1 for cairo's lack of memory, 26 for any other error (errors are lasting).
svgdoc_status_t raster_status_from_cairo(cairo_status_t status);
