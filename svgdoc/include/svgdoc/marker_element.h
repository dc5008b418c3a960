#pragma once

#include "svgdoc/element.h"
#include "svgdoc/refs.h"

// The marker element: a small drawing that engines place at the vertices of paths and
// lines. The library draws one instance on request, opened at the origin of the engine's
// current coordinate system; where it goes and how it turns is the engine's business.

struct svgdoc_xml_attr_list_t;

enum svgdoc_marker_units_t : int {
    SVGDOC_MARKER_UNITS_USER_SPACE_ON_USE = 0,
    SVGDOC_MARKER_UNITS_STROKE_WIDTH = 1,
};

// A marker's own values; its children, its handle and its rendering flag are the element
// data's common fields.
struct svgdoc_marker_data_t {
    svgdoc_marker_ref_t ref; // what the marker properties point to
    svgdoc_marker_units_t units;
    svgdoc_length_t marker_width;  // horizontal, default 3
    svgdoc_length_t marker_height; // vertical, default 3
    svgdoc_length_t ref_x;         // horizontal, default 0
    svgdoc_length_t ref_y;         // vertical, default 0
    double stroke_width;           // of the instance being drawn; 0 between instances
    svgdoc_view_box_t view_box;    // unset without viewBox
};

// Empty children, a handle naming the element, lengths 0 px, no view box. 1 when memory
// runs out.
svgdoc_status_t svgdoc_marker_init(svgdoc_element_data_t *data, svgdoc_element_t *element);
// Children copied deep, a handle naming the copy, every other value copied.
svgdoc_status_t svgdoc_marker_copy(svgdoc_element_data_t *destination,
                                   svgdoc_element_t *destination_element,
                                   const svgdoc_element_data_t *source);
svgdoc_status_t svgdoc_marker_deinit(svgdoc_element_data_t *data);
// markerUnits, refX, refY, markerWidth, markerHeight, orient, viewBox, preserveAspectRatio.
svgdoc_status_t svgdoc_marker_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes);
bool svgdoc_marker_is_renderable(const svgdoc_element_data_t *data, const svgdoc_render_ops_t *ops);
// One instance; nothing unless drawn on request.
svgdoc_status_t svgdoc_marker_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                     void *closure);
// Called by the engines: one instance of the marker for a stroke of the given width (user
// units).
svgdoc_status_t svgdoc_marker_render_instance(const svgdoc_marker_ref_t *marker,
                                              double stroke_width, const svgdoc_render_ops_t *ops,
                                              void *closure);
svgdoc_status_t svgdoc_marker_begin_instance(svgdoc_element_t *element,
                                             const svgdoc_render_ops_t *ops, void *closure);
svgdoc_status_t svgdoc_marker_end_instance(svgdoc_element_t *element,
                                           const svgdoc_render_ops_t *ops, void *closure);
