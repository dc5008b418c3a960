#pragma once

#include "svgdoc/length.h"
#include "svgdoc/status.h"

// The basic shapes: circle, ellipse, line and rect. Their geometry stays as written; the
// engines resolve the lengths and turn the shapes into outlines.

struct svgdoc_element_t;
struct svgdoc_render_ops_t;
struct svgdoc_xml_attr_list_t;

struct svgdoc_circle_data_t {
    svgdoc_length_t cx; // horizontal
    svgdoc_length_t cy; // vertical
    svgdoc_length_t r;  // other
};

struct svgdoc_ellipse_data_t {
    svgdoc_length_t cx; // horizontal
    svgdoc_length_t cy; // vertical
    svgdoc_length_t rx; // horizontal
    svgdoc_length_t ry; // vertical
};

struct svgdoc_line_data_t {
    svgdoc_length_t x1; // horizontal
    svgdoc_length_t y1; // vertical
    svgdoc_length_t x2; // horizontal
    svgdoc_length_t y2; // vertical
};

struct svgdoc_rect_data_t {
    svgdoc_length_t x;      // horizontal
    svgdoc_length_t y;      // vertical
    svgdoc_length_t width;  // horizontal
    svgdoc_length_t height; // vertical
    svgdoc_length_t rx;     // horizontal, or a copy of ry when only ry is given
    svgdoc_length_t ry;     // vertical, or a copy of rx when only rx is given
};

// One element holds one of these, chosen by its kind.
union svgdoc_shape_data_t {
    svgdoc_circle_data_t circle;
    svgdoc_ellipse_data_t ellipse;
    svgdoc_line_data_t line;
    svgdoc_rect_data_t rect;
};

svgdoc_status_t svgdoc_circle_init(svgdoc_circle_data_t *data);
svgdoc_status_t svgdoc_ellipse_init(svgdoc_ellipse_data_t *data);
svgdoc_status_t svgdoc_line_init(svgdoc_line_data_t *data);
svgdoc_status_t svgdoc_rect_init(svgdoc_rect_data_t *data);

svgdoc_status_t svgdoc_circle_copy(svgdoc_circle_data_t *destination,
                                   const svgdoc_circle_data_t *source);
svgdoc_status_t svgdoc_ellipse_copy(svgdoc_ellipse_data_t *destination,
                                    const svgdoc_ellipse_data_t *source);
svgdoc_status_t svgdoc_line_copy(svgdoc_line_data_t *destination, const svgdoc_line_data_t *source);
svgdoc_status_t svgdoc_rect_copy(svgdoc_rect_data_t *destination, const svgdoc_rect_data_t *source);

// Attribute application: 15 for a required attribute that is absent, the length parser's
// status for a value it rejects, 5 for a size below 0; recorded on the attribute.
svgdoc_status_t svgdoc_circle_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes);
svgdoc_status_t svgdoc_ellipse_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes);
svgdoc_status_t svgdoc_line_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes);
svgdoc_status_t svgdoc_rect_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes);

bool svgdoc_circle_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
bool svgdoc_ellipse_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
bool svgdoc_line_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
bool svgdoc_rect_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);

svgdoc_status_t svgdoc_circle_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                     void *closure);
svgdoc_status_t svgdoc_ellipse_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                      void *closure);
svgdoc_status_t svgdoc_line_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure);
svgdoc_status_t svgdoc_rect_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure);

// The calls that open a drawn element (begin_element, transform, style) and close it.
svgdoc_status_t svgdoc_shape_begin(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure);
svgdoc_status_t svgdoc_shape_end(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                 void *closure);
