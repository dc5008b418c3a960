#pragma once

#include "svgdoc/element.h"

// The basic shapes. For now they carry no geometry of their own: a rect and a line draw
// with zero lengths, and a circle or ellipse (radius 0) is never drawn.

struct svgdoc_render_ops_t;

int svgdoc_rect_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
svgdoc_status_t svgdoc_rect_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure);
int svgdoc_line_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
svgdoc_status_t svgdoc_line_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure);
int svgdoc_circle_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
int svgdoc_ellipse_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
