/*
 * Holds the steps that definition elements share: reading a units attribute, managing the handle
 * and child list, and drawing the children as a group. Init and copy each give the data a handle
 * of its own, which deinit frees along with the children. The group is drawn only while the
 * rendering flag is set.
 */
#include "elements/definition_elements.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"
#include "xml/attr.h"

#include <cstring>

svgdoc_status_t svgdoc_units_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes,
                                   const char *name, svgdoc_units_t *units) {
    const char *text = nullptr;
    if (svgdoc_attr_get_string(attributes, name, &text, nullptr) != SVGDOC_STATUS_SUCCESS || !text)
        return SVGDOC_STATUS_SUCCESS;
    // An absent attribute has already returned with the units unchanged. Matching is exact, so
    // "userspaceonuse" fails as an invalid value.
    if (std::strcmp(text, "userSpaceOnUse") == 0)
        *units = SVGDOC_UNITS_USER_SPACE_ON_USE;
    else if (std::strcmp(text, "objectBoundingBox") == 0)
        *units = SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
    else
        return svgdoc_element_fail_attribute(element, name, SVGDOC_STATUS_INVALID_VALUE);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_definition_init(svgdoc_element_data_t *data, svgdoc_element_t *element) {
    svgdoc_element_list_init(&data->children);
    data->rendering = 0;
    data->inherited_child_count = 0;
    return svgdoc_element_handle_create(&data->handle, element);
}

svgdoc_status_t svgdoc_definition_copy(svgdoc_element_data_t *destination,
                                       svgdoc_element_t *destination_element,
                                       const svgdoc_element_data_t *source) {
    // The copy needs a handle to its own element: deinit frees the handle, so sharing the source's
    // would free it twice. Children are copied only once the handle exists.
    svgdoc_status_t s = svgdoc_element_handle_create(&destination->handle, destination_element);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    destination->rendering = source->rendering;
    destination->inherited_child_count = source->inherited_child_count;
    return svgdoc_element_list_copy(&destination->children, &source->children);
}

void svgdoc_definition_deinit(svgdoc_element_data_t *data) {
    svgdoc_element_list_destroy(&data->children);
    svgdoc_element_handle_free(data->handle);
    data->handle = nullptr;
    data->inherited_child_count = 0;
}

svgdoc_status_t svgdoc_definition_render_group(svgdoc_element_t *element,
                                               const svgdoc_render_ops_t *ops, void *closure) {
    // A definition met in an ordinary walk of the tree draws nothing and still succeeds; the flag
    // must be set beforehand.
    if (!element->data.rendering) return SVGDOC_STATUS_SUCCESS;
    svgdoc_xml_node_t *node = element->node;
    // Read once, so that the group is opened and closed with the same opacity.
    const double opacity = svgdoc_style_opacity(node->style);
    svgdoc_status_t s =
        svgdoc_ops_begin_group(ops, closure, opacity, element->id, element->class_name);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_emit_transform(element->transform, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_begin_style(ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_emit(node, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_element_list_render(&element->data.children, ops, closure);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    return svgdoc_ops_end_group(ops, closure, opacity);
}
