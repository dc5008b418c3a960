#pragma once

#include "svgdoc/element.h"
#include "svgdoc/path_data.h"

// The path, polygon and polyline elements: one kind whose data is the operation list.

struct svgdoc_xml_attr_list_t;

// Builds the list from "d" or "points": 15 when the attribute is absent, 17 for a text that
// does not parse, 1 when memory runs out; recorded on the attribute.
svgdoc_status_t svgdoc_path_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes);
// True when the engine has render_path and the list is not empty.
bool svgdoc_path_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
svgdoc_status_t svgdoc_path_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure);
