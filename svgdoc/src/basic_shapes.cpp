/*
 * Draws rect and line elements by handing lengths of zero pixels to the backend's own operations.
 * Each render function passes a small callback to svgdoc_element_render_drawing, together with the
 * ops and closure meant for it. Rect and line count as renderable only when the backend has the
 * matching operation, while circle and ellipse never do.
 */
#include "svgdoc/basic_shapes.h"

#include "svgdoc/render_ops.h"

namespace {

const svgdoc_length_t zero_h = {0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_HORIZONTAL};
const svgdoc_length_t zero_v = {0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_VERTICAL};

// The element goes unused; the parameter is there to fit the callback type. Horizontal and
// vertical lengths alternate in the call.
svgdoc_status_t draw_rect(svgdoc_element_t *, const svgdoc_render_ops_t *ops, void *closure) {
    return svgdoc_ops_render_rect(ops, closure, &zero_h, &zero_v, &zero_h, &zero_v, &zero_h,
                                  &zero_v);
}

svgdoc_status_t draw_line(svgdoc_element_t *, const svgdoc_render_ops_t *ops, void *closure) {
    return svgdoc_ops_render_line(ops, closure, &zero_h, &zero_v, &zero_h, &zero_v);
}

} // namespace

int svgdoc_rect_is_renderable(const svgdoc_element_t *, const svgdoc_render_ops_t *ops) {
    return svgdoc_ops_has_render_rect(ops);
}

svgdoc_status_t svgdoc_rect_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure) {
    return svgdoc_element_render_drawing(element, ops, closure, draw_rect);
}

int svgdoc_line_is_renderable(const svgdoc_element_t *, const svgdoc_render_ops_t *ops) {
    return svgdoc_ops_has_render_line(ops);
}

svgdoc_status_t svgdoc_line_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure) {
    return svgdoc_element_render_drawing(element, ops, closure, draw_line);
}

// Answers 0 whatever operations the backend offers.
int svgdoc_circle_is_renderable(const svgdoc_element_t *, const svgdoc_render_ops_t *) {
    return 0;
}

int svgdoc_ellipse_is_renderable(const svgdoc_element_t *, const svgdoc_render_ops_t *) {
    return 0;
}
