/*
 * Reads an image element's position, size, aspect-ratio rule and reference, and draws it through
 * the render operations. svgdoc_image_init sets the lengths and their orientations, which
 * svgdoc_image_apply keeps while it fills in the values and stores the reference as an index into
 * the document's interned strings. Rendering turns that index back into text, so it depends on a
 * successful apply.
 */
#include "svgdoc/image.h"

#include "svgdoc/document.h"
#include "svgdoc/element.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/uri.h"
#include "svgdoc/xml_tree.h"
#include "xml/attr.h"

// The image element: its placement, its aspect-ratio rule and its reference, resolved and
// interned so that equal references share one text.

namespace {

// With required, absence is a failure and so is a negative value; optional allows both, so x may
// be -5 where width may not. Zero passes in either case.
enum class Need { optional, required };

svgdoc_status_t read_length(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes,
                            const char *name, svgdoc_length_t *field, Need need) {
    // The field is written only on success, so a bad value leaves it as it was.
    svgdoc_length_t l = *field;
    svgdoc_status_t s = svgdoc_attr_get_length(attributes, name, &l, "0");
    l.orientation = field->orientation;
    if (s == SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND && need == Need::optional) {
        *field = l;
        return SVGDOC_STATUS_SUCCESS;
    }
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, name, s);
    if (need == Need::required && l.value < 0)
        return svgdoc_element_fail_attribute(element, name, SVGDOC_STATUS_INVALID_VALUE);
    *field = l;
    return SVGDOC_STATUS_SUCCESS;
}

// The reference as the engines get it: data: as written, a relative one against the
// node's base, anything else as parsed.
svgdoc_status_t read_reference(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes,
                               svgdoc_uri_t **out) {
    *out = nullptr;
    const char *href = nullptr;
    if (svgdoc_attr_get_ns_string(attributes, SVGDOC_NS_XLINK, "href", &href, nullptr) !=
        SVGDOC_STATUS_SUCCESS)
        return svgdoc_element_fail_attribute(element, "href", SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND);
    svgdoc_uri_t *parsed = nullptr;
    svgdoc_status_t s = svgdoc_uri_parse(href, &parsed);
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, "href", s);
    // An empty href is kept as it is, since resolving it would give the base itself.
    if (!svgdoc_uri_is_data(parsed) && href[0] != '\0' && svgdoc_uri_is_relative(parsed)) {
        svgdoc_uri_t *resolved = nullptr;
        s = svgdoc_uri_resolve(svgdoc_xml_node_base_uri(element->node), parsed, &resolved);
        // Freed before the status is looked at, so that the unresolved URI is released on both
        // paths.
        svgdoc_uri_free(parsed);
        if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, "href", s);
        parsed = resolved;
    }
    *out = parsed;
    return SVGDOC_STATUS_SUCCESS;
}

// The callback that svgdoc_image_render hands to svgdoc_element_render_drawing. The back end gets
// the index along with the text.
svgdoc_status_t draw(svgdoc_element_t *element, const svgdoc_render_ops_t *ops, void *closure) {
    const svgdoc_image_data_t *d = &element->data.image;
    const int index = element->data.image_index;
    const char *text = svgdoc_interned_string(element->document, index);
    if (!text) return SVGDOC_STATUS_INTERNAL_ERROR;
    return svgdoc_ops_render_image(ops, closure, text, index, &d->view_box, &d->x, &d->y, &d->width,
                                   &d->height);
}

} // namespace

svgdoc_status_t svgdoc_image_init(svgdoc_element_t *element) {
    svgdoc_image_data_t *data = &element->data.image;
    // Stays at -1 until svgdoc_image_apply interns a reference.
    element->data.image_index = -1;
    svgdoc_view_box_init(&data->view_box);
    svgdoc_length_init(&data->x, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_HORIZONTAL);
    svgdoc_length_init(&data->y, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_VERTICAL);
    svgdoc_length_init(&data->width, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_HORIZONTAL);
    svgdoc_length_init(&data->height, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_VERTICAL);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_image_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes) {
    svgdoc_image_data_t *d = &element->data.image;
    svgdoc_status_t s = read_length(element, attributes, "x", &d->x, Need::optional);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = read_length(element, attributes, "y", &d->y, Need::optional);
    // A width or height of 0 is accepted here and only means that nothing is drawn.
    if (s == SVGDOC_STATUS_SUCCESS)
        s = read_length(element, attributes, "width", &d->width, Need::required);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = read_length(element, attributes, "height", &d->height, Need::required);
    if (s != SVGDOC_STATUS_SUCCESS) return s;

    const char *rule = nullptr;
    svgdoc_attr_get_string(attributes, "preserveAspectRatio", &rule, "xMidYMid meet");
    // Started afresh so that nothing from an earlier apply remains beside the rule parsed next.
    svgdoc_view_box_init(&d->view_box);
    s = svgdoc_view_box_parse_aspect_ratio(rule, &d->view_box);
    if (s != SVGDOC_STATUS_SUCCESS)
        return svgdoc_element_fail_attribute(element, "preserveAspectRatio", s);

    svgdoc_uri_t *uri = nullptr;
    s = read_reference(element, attributes, &uri);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    s = svgdoc_intern_uri(element->document, uri, &element->data.image_index);
    // Freed whether or not interning worked, because the element keeps only the index.
    svgdoc_uri_free(uri);
    return s;
}

// Needs a back end that can draw images and a size that is not zero in either direction.
bool svgdoc_image_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops) {
    const svgdoc_image_data_t *d = &element->data.image;
    return svgdoc_ops_has_render_image(ops) && d->width.value != 0 && d->height.value != 0;
}

svgdoc_status_t svgdoc_image_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                    void *closure) {
    const svgdoc_image_data_t *d = &element->data.image;
    // The size is tested again for callers that skip svgdoc_image_is_renderable: an empty image is
    // a success that draws nothing.
    if (d->width.value == 0 || d->height.value == 0) return SVGDOC_STATUS_SUCCESS;
    // Looked up before the drawing starts, so that a missing reference fails without entering
    // svgdoc_element_render_drawing.
    if (!svgdoc_interned_string(element->document, element->data.image_index))
        return SVGDOC_STATUS_INTERNAL_ERROR;
    return svgdoc_element_render_drawing(element, ops, closure, draw);
}
