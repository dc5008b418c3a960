/*
 * Keeps a clip path definition and the reference record through which it is used. The shared
 * definition code manages the handle and the children; the functions here keep clip_path_ref on
 * that same handle and read its units. Drawing goes through the common group renderer.
 */
#include "elements/definition_elements.h"
#include "elements/definitions.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"

svgdoc_status_t svgdoc_clip_path_init(svgdoc_clip_path_data_t *data, svgdoc_element_t *element) {
    svgdoc_status_t s = svgdoc_definition_init(data, element);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // The ref shares the handle, so it can be filled only after svgdoc_definition_init has made
    // one. User space is the SVG default for these units.
    data->clip_path_ref = svgdoc_clip_path_ref_t{data->handle, SVGDOC_UNITS_USER_SPACE_ON_USE};
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_clip_path_copy(svgdoc_clip_path_data_t *destination,
                                      svgdoc_element_t *destination_element,
                                      const svgdoc_clip_path_data_t *source) {
    destination->clip_path_ref = source->clip_path_ref;
    svgdoc_status_t s = svgdoc_definition_copy(destination, destination_element, source);
    // The assignment above also took the source's handle; without this line the copy would refer
    // to the source element.
    destination->clip_path_ref.handle = destination->handle;
    return s;
}

svgdoc_status_t svgdoc_clip_path_deinit(svgdoc_clip_path_data_t *data) {
    svgdoc_definition_deinit(data);
    // The ref held the same pointer that was just released.
    data->clip_path_ref.handle = nullptr;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_clip_path_apply(svgdoc_element_t *element,
                                       svgdoc_xml_attr_list_t *attributes) {
    // Drawn when referenced, whatever its display value.
    if (svgdoc_style_force_display(element->node, element->document) != SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_NO_MEMORY;
    // Without the attribute, the units already in the ref stay.
    return svgdoc_units_apply(element, attributes, "clipPathUnits",
                              &element->data.clip_path_ref.units);
}

bool svgdoc_clip_path_is_renderable(const svgdoc_element_t *element,
                                    const svgdoc_render_ops_t *ops) {
    return svgdoc_element_list_any_renderable(&element->data.children, ops);
}

svgdoc_status_t svgdoc_clip_path_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                        void *closure) {
    return svgdoc_definition_render_group(element, ops, closure);
}

const svgdoc_clip_path_ref_t *svgdoc_clip_path_get_ref(const svgdoc_element_t *element) {
    // Another kind of element, or one without a handle, gives null. Otherwise the result points
    // into the element and lasts no longer than it does.
    if (!element || element->kind != SVGDOC_ELEMENT_CLIP_PATH || !element->data.handle)
        return nullptr;
    return &element->data.clip_path_ref;
}
