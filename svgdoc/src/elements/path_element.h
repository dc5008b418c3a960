#pragma once

#include "svgdoc/element.h"
#include "svgdoc/path_data.h"

// The path, polygon and polyline elements: one kind whose data is the operation list, kept
// as the element's text and parsed at each draw.

struct svgdoc_element_attributes_t;

// Keeps the "d" or "points" text when it gives any operation: 15 when the attribute is
// absent, 17 for a text that does not parse (its operations before the fault are still
// drawn); recorded on the attribute. The attributes are those of the element's node.
svgdoc_status_t svgdoc_path_apply(svgdoc_element_t *element,
                                  const svgdoc_element_attributes_t *found);
// True when the engine has render_path and the list is not empty.
bool svgdoc_path_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
// Parses the text for the draw; 1 when memory runs out then.
svgdoc_status_t svgdoc_path_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure);
