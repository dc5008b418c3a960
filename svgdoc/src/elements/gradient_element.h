#pragma once

#include "svgdoc/element.h"
#include "svgdoc/gradient.h"

// The linearGradient and radialGradient elements (one kind, the gradient kind inside) and
// their stops. A gradient paint points to the element's gradient record.

struct svgdoc_style_t;
struct svgdoc_xml_attr_list_t;

using svgdoc_gradient_data_t = svgdoc_element_data_t;
using svgdoc_stop_data_t = svgdoc_element_data_t;

// Linear kind, objectBoundingBox, pad, identity, no stops. 1 when memory runs out.
svgdoc_status_t svgdoc_gradient_init(svgdoc_gradient_data_t *data);
// The kind and its geometry defaults.
svgdoc_status_t svgdoc_gradient_set_kind(svgdoc_gradient_data_t *data, svgdoc_gradient_kind_t kind);
// Copies the record; the stop array is shared with the source, never copied.
svgdoc_status_t svgdoc_gradient_copy(svgdoc_gradient_data_t *destination,
                                     const svgdoc_gradient_data_t *source);
svgdoc_status_t svgdoc_gradient_deinit(svgdoc_gradient_data_t *data);
// 10 (unrecorded) while the referenced gradient is not registered yet.
svgdoc_status_t svgdoc_gradient_apply(svgdoc_element_t *element,
                                      svgdoc_xml_attr_list_t *attributes);
// Appends a copy; an offset below the previous one is raised to it. 1 when memory runs out.
svgdoc_status_t svgdoc_gradient_append_stop(svgdoc_gradient_data_t *data,
                                            const svgdoc_gradient_stop_t *stop);

// Black, offset 0, opacity 1. 1 when memory runs out.
svgdoc_status_t svgdoc_stop_init(svgdoc_stop_data_t *data);
svgdoc_status_t svgdoc_stop_copy(svgdoc_stop_data_t *destination, const svgdoc_stop_data_t *source);
svgdoc_status_t svgdoc_stop_deinit(svgdoc_stop_data_t *data);
// "offset": 15 when absent, 17 when not a number; a percentage is divided by 100.
svgdoc_status_t svgdoc_stop_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes);
// Colour and opacity from the stop's computed style.
svgdoc_status_t svgdoc_stop_take_style(svgdoc_gradient_stop_t *stop, const svgdoc_style_t *style);
