#pragma once

#include "svgdoc/element.h"
#include "svgdoc/status.h"

// The structure elements: svg (root and nested viewports), g and a, defs, symbol and use.

struct svgdoc_render_ops_t;

// Most XML nodes that use elements of one document may clone, all together.
constexpr long SVGDOC_USE_MAX_CLONED_NODES = 1000000;
// Deepest nesting of use clones inside use clones.
constexpr int SVGDOC_USE_MAX_DEPTH = 32;

svgdoc_status_t svgdoc_svg_init(svgdoc_svg_data_t *data);
svgdoc_status_t svgdoc_svg_copy(svgdoc_svg_data_t *destination, const svgdoc_svg_data_t *source);
svgdoc_status_t svgdoc_svg_deinit(svgdoc_svg_data_t *data);
svgdoc_status_t svgdoc_svg_apply(svgdoc_element_t *element);
bool svgdoc_svg_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
svgdoc_status_t svgdoc_svg_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                  void *closure);
svgdoc_status_t svgdoc_svg_get_size(const svgdoc_svg_data_t *data, svgdoc_length_t *width,
                                    svgdoc_length_t *height);

svgdoc_status_t svgdoc_group_init(svgdoc_element_data_t *data);
svgdoc_status_t svgdoc_group_copy(svgdoc_element_data_t *destination,
                                  const svgdoc_element_data_t *source);
svgdoc_status_t svgdoc_group_deinit(svgdoc_element_data_t *data);
svgdoc_status_t svgdoc_group_apply(svgdoc_element_t *element);
bool svgdoc_group_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
svgdoc_status_t svgdoc_group_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                    void *closure);

svgdoc_status_t svgdoc_use_init(svgdoc_use_data_t *data);
svgdoc_status_t svgdoc_use_copy(svgdoc_use_data_t *destination, const svgdoc_use_data_t *source);
svgdoc_status_t svgdoc_use_deinit(svgdoc_use_data_t *data);
// Resolves the reference and clones the referenced subtree under the use's node.
svgdoc_status_t svgdoc_use_apply(svgdoc_element_t *element);
bool svgdoc_use_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
svgdoc_status_t svgdoc_use_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                  void *closure);

svgdoc_status_t svgdoc_symbol_init(svgdoc_symbol_data_t *data);
svgdoc_status_t svgdoc_symbol_copy(svgdoc_symbol_data_t *destination,
                                   const svgdoc_symbol_data_t *source);
svgdoc_status_t svgdoc_symbol_deinit(svgdoc_symbol_data_t *data);
svgdoc_status_t svgdoc_symbol_apply(svgdoc_element_t *element);
