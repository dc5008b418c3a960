/*
 * Checks the text of a path, polygon or polyline when the attributes are applied, and draws it
 * later from a list parsed for that one draw. Apply leaves a pointer to the text in the element's
 * path data. The renderable test looks at that pointer, and render opens a view on it, sends the
 * operations between the shape's begin and end calls, then closes the view.
 */
#include "elements/path_element.h"

#include "document/document_record.h"
#include "elements/element_attributes.h"
#include "elements/path_check_ahead.h"
#include "elements/path_data_internal.h"
#include "svgdoc/basic_shapes.h"
#include "svgdoc/render_ops.h"

svgdoc_status_t svgdoc_path_apply(svgdoc_element_t *element,
                                  const svgdoc_element_attributes_t *found) {
    svgdoc_path_data_t *d = &element->data.path;
    const bool is_path = d->kind == SVGDOC_PATH_KIND_PATH;
    const char *name = is_path ? "d" : "points";
    const char *text = svgdoc_element_attribute_text(is_path ? found->d : found->points);
    if (!text)
        return svgdoc_element_fail_attribute(element, name, SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND);
    // A retried apply starts again from nothing.
    svgdoc_path_deinit(d);
    // The element keeps the node's text, which lives as long as the document, and parses it
    // at each draw; here it only learns what that parse will give.
    bool has_operations = false;
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    svgdoc_path_checks_t *ahead =
        element->document ? element->document->parser.path_checks : nullptr;
    // Point lists are checked on the spot. A path first asks the document's path checks for a
    // result and is parsed here when that gives none.
    if (!is_path)
        s = svgdoc_path_check_points(text, d->kind == SVGDOC_PATH_KIND_POLYGON, &has_operations);
    else if (!ahead || !svgdoc_path_checks_take(ahead, text, &s, &has_operations))
        s = svgdoc_path_check_data(text, &has_operations);
    // Comes before the status test because a text with a fault may still have operations to keep.
    if (has_operations) d->text = text;
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, name, s);
    return SVGDOC_STATUS_SUCCESS;
}

bool svgdoc_path_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops) {
    const svgdoc_path_data_t *d = &element->data.path;
    return svgdoc_ops_has_render_path(ops) && (d->head != nullptr || d->text != nullptr);
}

svgdoc_status_t svgdoc_path_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure) {
    svgdoc_path_view_t view;
    svgdoc_status_t s = svgdoc_path_view_open(&element->data.path, &view);
    if (s == SVGDOC_STATUS_SUCCESS && view.head) {
        s = svgdoc_shape_begin(element, ops, closure);
        if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_render_path(ops, closure, view.head);
        if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_shape_end(element, ops, closure);
    }
    // Runs after a failed open too, since open may have raised the thread's nesting level, and a
    // level not given back stays taken.
    svgdoc_path_view_close(&view);
    return s;
}
