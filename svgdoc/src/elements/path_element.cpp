#include "elements/path_element.h"

#include "svgdoc/basic_shapes.h"
#include "svgdoc/render_ops.h"
#include "xml/attr.h"

svgdoc_status_t svgdoc_path_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes) {
    svgdoc_path_data_t *d = &element->data.path;
    const bool is_path = d->kind == SVGDOC_PATH_KIND_PATH;
    const char *name = is_path ? "d" : "points";
    const char *text = nullptr;
    if (svgdoc_attr_get_string(attributes, name, &text, nullptr) != SVGDOC_STATUS_SUCCESS)
        return svgdoc_element_fail_attribute(element, name, SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND);
    // A retried apply must not append to what an earlier pass built.
    svgdoc_path_kind_t kind = d->kind;
    svgdoc_path_deinit(d);
    svgdoc_path_init(d);
    d->kind = kind;
    svgdoc_status_t s = is_path
                            ? svgdoc_path_parse_data(d, text)
                            : svgdoc_path_parse_points(d, text, kind == SVGDOC_PATH_KIND_POLYGON);
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, name, s);
    return SVGDOC_STATUS_SUCCESS;
}

bool svgdoc_path_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops) {
    return svgdoc_ops_has_render_path(ops) && element->data.path.head != nullptr;
}

svgdoc_status_t svgdoc_path_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure) {
    const svgdoc_path_op_t *head = element->data.path.head;
    if (!head) return SVGDOC_STATUS_SUCCESS;
    svgdoc_status_t s = svgdoc_shape_begin(element, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_render_path(ops, closure, head);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_shape_end(element, ops, closure);
    return s;
}
