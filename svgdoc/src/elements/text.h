#pragma once

#include "svgdoc/element.h"
#include "svgdoc/status.h"

// Text elements and their runs: the text holds its chunks' runs (tspans and anonymous
// character-data runs) as children and lays them out chunk by chunk, measuring every run
// of a chunk before drawing it so that the engine can place the chunk by its anchor.

struct svgdoc_render_ops_t;

// x, y, dx, dy of the text; its children are the runs in the order they started.
using svgdoc_text_data_t = svgdoc_element_data_t;
// text, text_size, x, has_x, y, has_y, dx, dy; run_node for an anonymous run.
using svgdoc_tspan_data_t = svgdoc_element_data_t;

svgdoc_status_t svgdoc_text_init(svgdoc_text_data_t *data);
svgdoc_status_t svgdoc_text_copy(svgdoc_text_data_t *destination, const svgdoc_text_data_t *source);
svgdoc_status_t svgdoc_text_apply(svgdoc_element_t *element);
bool svgdoc_text_is_renderable(const svgdoc_element_t *text, const svgdoc_render_ops_t *ops);
svgdoc_status_t svgdoc_text_render(svgdoc_element_t *text, const svgdoc_render_ops_t *ops,
                                   void *closure);

svgdoc_status_t svgdoc_tspan_init(svgdoc_tspan_data_t *data);
// The copy owns no synthetic node.
svgdoc_status_t svgdoc_tspan_copy(svgdoc_tspan_data_t *destination,
                                  const svgdoc_tspan_data_t *source);
svgdoc_status_t svgdoc_tspan_apply(svgdoc_element_t *element);
bool svgdoc_tspan_is_renderable(const svgdoc_element_t *tspan, const svgdoc_render_ops_t *ops);
// 0, or 1 when memory runs out.
svgdoc_status_t svgdoc_tspan_append_text(svgdoc_element_t *tspan, const char *bytes, int length);

// 1 for a child that takes part in the layout: a tspan or an anonymous run.
bool svgdoc_text_child_is_run(const svgdoc_element_t *child);
// True when run `index` of the text starts a new chunk.
bool svgdoc_text_starts_chunk(const svgdoc_text_data_t *text, int index);
// The measuring pass of the chunk that starts at child `first`: *width is the sum of the
// advances and horizontal offsets of its runs.
svgdoc_status_t svgdoc_text_measure_chunk(const svgdoc_text_data_t *text, double *width, int first,
                                          const svgdoc_render_ops_t *ops, void *closure);
// transform, begin_style and the style of one run.
svgdoc_status_t svgdoc_text_emit_chunk_state(svgdoc_element_t *chunk,
                                             const svgdoc_render_ops_t *ops, void *closure);
