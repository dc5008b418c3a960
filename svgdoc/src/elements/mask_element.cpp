/*
 * Keeps the state of a mask element: its region, its two unit settings and a handle, gathered in
 * one mask_ref that other code reads through a pointer. Init fills in the defaults, apply then
 * overwrites them from the attributes, so apply relies on init having run. Copy and deinit keep
 * the handle inside mask_ref in step with the element's own, while rendering is left to the shared
 * definition code.
 */
#include "elements/definition_elements.h"
#include "elements/definitions.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"
#include "xml/attr.h"

namespace {

void set_percent(svgdoc_length_t *l, double value, svgdoc_length_orientation_t orientation) {
    svgdoc_length_init(l, value, SVGDOC_LENGTH_UNIT_PERCENT, orientation);
}

// A region attribute; absence keeps the default, negative values are accepted.
svgdoc_status_t read_region(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes,
                            const char *name, const char *default_text, svgdoc_length_t *slot) {
    // Parsing goes into a copy, so a failed read leaves the slot as it was.
    svgdoc_length_t l = *slot;
    svgdoc_status_t s = svgdoc_attr_get_length(attributes, name, &l, default_text);
    if (s == SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND) return SVGDOC_STATUS_SUCCESS;
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, name, s);
    // The slot's axis wins over whatever the parse left in the copy, so x and width stay
    // horizontal, y and height vertical.
    l.orientation = slot->orientation;
    *slot = l;
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

svgdoc_status_t svgdoc_mask_init(svgdoc_mask_data_t *data, svgdoc_element_t *element) {
    svgdoc_status_t s = svgdoc_definition_init(data, element);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    svgdoc_mask_ref_t &ref = data->mask_ref;
    ref = svgdoc_mask_ref_t{};
    ref.handle = data->handle;
    ref.units = SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
    ref.content_units = SVGDOC_UNITS_USER_SPACE_ON_USE;
    // The default region reaches a tenth past the bounding box on each side: for a box at x 50 and
    // 200 wide, it starts at 30 and is 240 wide, ending at 270.
    set_percent(&ref.x, -10, SVGDOC_ORIENTATION_HORIZONTAL);
    set_percent(&ref.y, -10, SVGDOC_ORIENTATION_VERTICAL);
    set_percent(&ref.width, 120, SVGDOC_ORIENTATION_HORIZONTAL);
    set_percent(&ref.height, 120, SVGDOC_ORIENTATION_VERTICAL);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_mask_copy(svgdoc_mask_data_t *destination,
                                 svgdoc_element_t *destination_element,
                                 const svgdoc_mask_data_t *source) {
    destination->mask_ref = source->mask_ref;
    svgdoc_status_t s = svgdoc_definition_copy(destination, destination_element, source);
    // The whole-struct assignment above brought in the source's handle. This replaces it with the
    // destination's own, even when the definition copy failed.
    destination->mask_ref.handle = destination->handle;
    return s;
}

svgdoc_status_t svgdoc_mask_deinit(svgdoc_mask_data_t *data) {
    svgdoc_definition_deinit(data);
    data->mask_ref.handle = nullptr;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_mask_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes) {
    // Any failure here is reported as out of memory, whatever status came back.
    if (svgdoc_style_force_display(element->node, element->document) != SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_NO_MEMORY;
    svgdoc_mask_ref_t &ref = element->data.mask_ref;
    svgdoc_status_t s = svgdoc_units_apply(element, attributes, "maskUnits", &ref.units);
    // The first failure skips the remaining reads and is returned; attributes read before it stay
    // applied.
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_units_apply(element, attributes, "maskContentUnits", &ref.content_units);
    if (s == SVGDOC_STATUS_SUCCESS) s = read_region(element, attributes, "x", "-10%", &ref.x);
    if (s == SVGDOC_STATUS_SUCCESS) s = read_region(element, attributes, "y", "-10%", &ref.y);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = read_region(element, attributes, "width", "120%", &ref.width);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = read_region(element, attributes, "height", "120%", &ref.height);
    return s;
}

bool svgdoc_mask_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops) {
    return svgdoc_element_list_any_renderable(&element->data.children, ops);
}

svgdoc_status_t svgdoc_mask_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure) {
    return svgdoc_definition_render_group(element, ops, closure);
}

const svgdoc_mask_ref_t *svgdoc_mask_get_ref(const svgdoc_element_t *element) {
    // The kind is tested before the handle, and the result points into the element itself, so it
    // must not outlive it.
    if (!element || element->kind != SVGDOC_ELEMENT_MASK || !element->data.handle) return nullptr;
    return &element->data.mask_ref;
}
