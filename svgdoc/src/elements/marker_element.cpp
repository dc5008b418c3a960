/*
 * Reads marker elements and draws them as instances on request. svgdoc_marker_render_instance
 * takes a marker reference, lends the marker the stroke width of the shape and goes through
 * svgdoc_render_definition. svgdoc_marker_render then opens an outer group for the instance's
 * scale and surrounding style, and an inner one for the marker's own viewport, style and children.
 * The stroke width is kept in the marker record for the length of that call, because the render
 * functions in between do not take it as an argument.
 */
#include "svgdoc/marker_element.h"

#include "base/number.h"
#include "document/document_record.h"
#include "svgdoc/document.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/style.h"
#include "svgdoc/transform.h"
#include "svgdoc/xml_tree.h"
#include "xml/attr.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

svgdoc_marker_data_t *marker_of(svgdoc_element_t *element) {
    return element->data.marker;
}

// The record is allocated without an initializer, so its plain fields hold nothing usable until
// this runs; a new field needs its default here. The orientations set here are the ones
// read_length keeps later.
void set_defaults(svgdoc_marker_data_t *m, svgdoc_element_handle_t *handle) {
    m->ref.handle = handle;
    m->ref.angle = 0;
    m->ref.auto_orient = 0;
    m->units = SVGDOC_MARKER_UNITS_STROKE_WIDTH;
    svgdoc_length_init(&m->marker_width, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_HORIZONTAL);
    svgdoc_length_init(&m->marker_height, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_VERTICAL);
    svgdoc_length_init(&m->ref_x, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_HORIZONTAL);
    svgdoc_length_init(&m->ref_y, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_VERTICAL);
    // Set for the length of a call by svgdoc_marker_render_instance, not by an attribute.
    m->stroke_width = 0;
    svgdoc_view_box_init(&m->view_box);
}

// A length attribute with its default; absence is no failure, the orientation is kept.
svgdoc_status_t read_length(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes,
                            const char *name, svgdoc_length_t *length, const char *default_text) {
    // A value that fails to parse is recorded under its attribute name and leaves the length
    // untouched.
    svgdoc_length_t l = *length;
    svgdoc_status_t s = svgdoc_attr_get_length(attributes, name, &l, default_text);
    l.orientation = length->orientation;
    if (s != SVGDOC_STATUS_SUCCESS && s != SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND)
        return svgdoc_element_fail_attribute(element, name, s);
    *length = l;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t read_units(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes,
                           svgdoc_marker_units_t *units) {
    const char *text = nullptr;
    // The status can be ignored because the default text stands in for a missing attribute, which
    // then passes through the comparison below like a written one.
    svgdoc_attr_get_string(attributes, "markerUnits", &text, "strokeWidth");
    if (std::strcmp(text, "userSpaceOnUse") == 0)
        *units = SVGDOC_MARKER_UNITS_USER_SPACE_ON_USE;
    else if (std::strcmp(text, "strokeWidth") == 0)
        *units = SVGDOC_MARKER_UNITS_STROKE_WIDTH;
    else
        return svgdoc_element_fail_attribute(element, "markerUnits", SVGDOC_STATUS_INVALID_VALUE);
    return SVGDOC_STATUS_SUCCESS;
}

// Writes the angle and the auto flag together, so neither keeps a value from before: auto gives
// flag 1 and angle 0, while 45 gives flag 0 and angle 45. A bad angle changes neither.
svgdoc_status_t read_orient(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes,
                            svgdoc_marker_ref_t *ref) {
    const char *text = nullptr;
    svgdoc_attr_get_string(attributes, "orient", &text, "0");
    if (std::strcmp(text, "auto") == 0) {
        ref->auto_orient = 1;
        ref->angle = 0;
        return SVGDOC_STATUS_SUCCESS;
    }
    double degrees = 0;
    svgdoc_status_t s = svgdoc_scan_angle(text, &degrees);
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, "orient", s);
    ref->angle = degrees;
    ref->auto_orient = 0;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t read_view_box(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes,
                              svgdoc_view_box_t *box) {
    const char *text = nullptr;
    // Without a viewBox there is nothing to fit, so preserveAspectRatio is not read at all and a
    // bad value in it causes no failure.
    if (svgdoc_attr_get_string(attributes, "viewBox", &text, nullptr) != SVGDOC_STATUS_SUCCESS ||
        !text)
        return SVGDOC_STATUS_SUCCESS;
    svgdoc_status_t s = svgdoc_view_box_parse(text, box);
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, "viewBox", s);
    // Read after the box, as both parsers write to the same record.
    svgdoc_attr_get_string(attributes, "preserveAspectRatio", &text, "xMidYMid meet");
    s = svgdoc_view_box_parse_aspect_ratio(text, box);
    if (s != SVGDOC_STATUS_SUCCESS)
        return svgdoc_element_fail_attribute(element, "preserveAspectRatio", s);
    return SVGDOC_STATUS_SUCCESS;
}

// Minus a coordinate, with a zero kept positive so that it draws and prints as 0.
double negated(double v) {
    // Negative zero also compares equal to 0, so either zero comes back as positive.
    return v == 0 ? 0.0 : -v;
}

// The marker's viewport origin: the reference point moved to the instance's origin.
svgdoc_status_t viewport_origin(const svgdoc_marker_data_t *m, const svgdoc_render_ops_t *ops,
                                void *closure, double *x, double *y) {
    double mw = 0, mh = 0, rx = 0, ry = 0;
    svgdoc_status_t s =
        svgdoc_ops_measure_position(ops, closure, &m->marker_width, &m->marker_height, &mw, &mh);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_ops_measure_position(ops, closure, &m->ref_x, &m->ref_y, &rx, &ry);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // Without a view box the content is not scaled, so the origin is simply minus the measured
    // reference point.
    if (svgdoc_view_box_is_unset(&m->view_box)) {
        *x = negated(rx);
        *y = negated(ry);
        return SVGDOC_STATUS_SUCCESS;
    }
    // A percentage of the reference point is one of the view box, not of the viewport.
    if (m->ref_x.unit == SVGDOC_LENGTH_UNIT_PERCENT) rx = m->ref_x.value / 100 * m->view_box.width;
    if (m->ref_y.unit == SVGDOC_LENGTH_UNIT_PERCENT) ry = m->ref_y.value / 100 * m->view_box.height;
    // The reference point is in view box units and has to be mapped into the viewport before it is
    // negated. If the matrix scales by 0.3 without an offset, a reference x of 5 becomes 1.5 and
    // the origin -1.5.
    svgdoc_matrix_t vb;
    s = svgdoc_view_box_compute_matrix(&m->view_box, mw, mh, &vb);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    *x = negated(vb.a * rx + vb.c * ry + vb.e);
    *y = negated(vb.b * rx + vb.d * ry + vb.f);
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

svgdoc_status_t svgdoc_marker_init(svgdoc_element_data_t *data, svgdoc_element_t *element) {
    svgdoc_element_list_init(&data->children);
    data->rendering = 0;
    // Null until the record exists, so that after a failed init there is no stray pointer for
    // svgdoc_marker_deinit to delete.
    data->marker = nullptr;
    // The handle comes before the record because set_defaults stores it in the record's ref.
    svgdoc_status_t s = svgdoc_element_handle_create(&data->handle, element);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    data->marker = new (std::nothrow) svgdoc_marker_data_t;
    if (!data->marker) return SVGDOC_STATUS_NO_MEMORY;
    set_defaults(data->marker, data->handle);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_marker_copy(svgdoc_element_data_t *destination,
                                   svgdoc_element_t *destination_element,
                                   const svgdoc_element_data_t *source) {
    svgdoc_status_t s = svgdoc_marker_init(destination, destination_element);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // The assignment below also copies the source's handle, which would make references to the
    // copy draw the source. The destination's own handle is therefore saved and put back.
    svgdoc_element_handle_t *handle = destination->handle;
    *destination->marker = *source->marker;
    destination->marker->ref.handle = handle;
    return svgdoc_element_list_copy(&destination->children, &source->children);
}

svgdoc_status_t svgdoc_marker_deinit(svgdoc_element_data_t *data) {
    svgdoc_element_list_destroy(&data->children);
    // The handle in the record's ref is a second pointer to this same one, so it is freed only
    // here.
    svgdoc_element_handle_free(data->handle);
    data->handle = nullptr;
    delete data->marker;
    data->marker = nullptr;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_marker_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes) {
    // Attributes are read in a fixed order and the first failure ends the reading, so fields read
    // before it keep their new values. An absent marker size becomes 3 here, not the 0 set by
    // set_defaults.
    svgdoc_marker_data_t *m = marker_of(element);
    // Drawn on request whatever its display value.
    if (svgdoc_style_force_display(element->node, element->document) != SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_NO_MEMORY;
    svgdoc_status_t s = read_units(element, attributes, &m->units);
    if (s == SVGDOC_STATUS_SUCCESS) s = read_length(element, attributes, "refX", &m->ref_x, "0");
    if (s == SVGDOC_STATUS_SUCCESS) s = read_length(element, attributes, "refY", &m->ref_y, "0");
    if (s == SVGDOC_STATUS_SUCCESS)
        s = read_length(element, attributes, "markerWidth", &m->marker_width, "3");
    if (s == SVGDOC_STATUS_SUCCESS)
        s = read_length(element, attributes, "markerHeight", &m->marker_height, "3");
    if (s == SVGDOC_STATUS_SUCCESS) s = read_orient(element, attributes, &m->ref);
    if (s == SVGDOC_STATUS_SUCCESS) s = read_view_box(element, attributes, &m->view_box);
    return s;
}

bool svgdoc_marker_is_renderable(const svgdoc_element_data_t *data,
                                 const svgdoc_render_ops_t *ops) {
    // Only the children count; the marker's own display value and size are not looked at.
    return svgdoc_element_list_any_renderable(&data->children, ops);
}

// Opens the outer group of an instance, with its scale and the style that surrounds the marker. On
// success the group is left open, and svgdoc_marker_end_instance must close it.
svgdoc_status_t svgdoc_marker_begin_instance(svgdoc_element_t *element,
                                             const svgdoc_render_ops_t *ops, void *closure) {
    svgdoc_xml_node_t *own = element->node;
    // A marker without a parent node takes its surrounding style from itself.
    svgdoc_xml_node_t *parent = own->parent ? own->parent : own;
    // The instance starts from the style around the marker element, with the properties
    // that are not inherited back at their initial values.
    svgdoc_xml_node_t *node = nullptr;
    if (svgdoc_xml_node_new(&node, SVGDOC_XML_ELEMENT) != SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_NO_MEMORY;
    // The parent does not list this node as a child, so the document tree stays unchanged and the
    // node can be freed at the end.
    node->parent = parent; // upwards only, for the font size
    node->font_size_resolved = parent->font_size_resolved;
    // The instance keeps its style of its own: it lives only while it is drawn.
    svgdoc_style_t *mine = svgdoc_style_edit(node);
    // A missing style becomes a status instead of an early return, so that every path from here on
    // reaches the free below.
    svgdoc_status_t s = mine ? svgdoc_style_inherit(mine, parent->style) : SVGDOC_STATUS_NO_MEMORY;
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_begin_group(ops, closure, 1.0, nullptr, nullptr);
    const svgdoc_marker_data_t *m = marker_of(element);
    // With a stroke width of 2, a marker 3 wide covers 6 units. In userSpaceOnUse the lengths are
    // used as they are.
    if (s == SVGDOC_STATUS_SUCCESS && m->units == SVGDOC_MARKER_UNITS_STROKE_WIDTH) {
        svgdoc_matrix_t scale;
        svgdoc_matrix_init_identity(&scale);
        svgdoc_matrix_scale(&scale, m->stroke_width, m->stroke_width);
        s = svgdoc_ops_transform(ops, closure, &scale);
    }
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_begin_style(ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_emit(node, ops, closure);
    // Must come after svgdoc_style_emit, which still reads the node's style.
    svgdoc_xml_node_free(node);
    return s;
}

svgdoc_status_t svgdoc_marker_end_instance(svgdoc_element_t *, const svgdoc_render_ops_t *ops,
                                           void *closure) {
    // The opacity is the same 1.0 with which svgdoc_marker_begin_instance opened the group.
    return svgdoc_ops_end_group(ops, closure, 1.0);
}

svgdoc_status_t svgdoc_marker_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                     void *closure) {
    if (element->document->status != SVGDOC_STATUS_SUCCESS) return SVGDOC_STATUS_INVALID_CALL;
    // A marker that is merely met while its surroundings are drawn has this flag at 0 and draws
    // nothing.
    if (!element->data.rendering) return SVGDOC_STATUS_SUCCESS;
    svgdoc_status_t s = svgdoc_marker_begin_instance(element, ops, closure);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    const svgdoc_marker_data_t *m = marker_of(element);
    double ox = 0, oy = 0;
    // Measured after the instance's scale and style have been emitted, so the results belong to
    // that state.
    s = viewport_origin(m, ops, closure, &ox, &oy);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    svgdoc_length_t x, y;
    // The origin is already measured and negated, so it is passed on as plain px.
    svgdoc_length_init_px(&x, ox);
    svgdoc_length_init_px(&y, oy);
    svgdoc_xml_node_t *node = element->node;
    // Read once, so that the inner group is opened and closed with the same value.
    const double opacity = svgdoc_style_opacity(node->style);
    s = svgdoc_ops_begin_group(ops, closure, opacity, element->id, element->class_name);
    // The viewport is set before the view box that is fitted into it, and the marker's own
    // transform and style follow before the children, which are drawn under all of these.
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_ops_set_viewport(ops, closure, &x, &y, &m->marker_width, &m->marker_height);
    if (s == SVGDOC_STATUS_SUCCESS && !svgdoc_view_box_is_unset(&m->view_box))
        s = svgdoc_ops_apply_view_box(ops, closure, &m->view_box, &m->marker_width,
                                      &m->marker_height);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_emit_viewport_clip(node->style, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_emit_transform(element->transform, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_begin_style(ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_emit(node, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_element_list_render(&element->data.children, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_end_group(ops, closure, opacity);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    return svgdoc_marker_end_instance(element, ops, closure);
}

svgdoc_status_t svgdoc_marker_render_instance(const svgdoc_marker_ref_t *marker,
                                              double stroke_width, const svgdoc_render_ops_t *ops,
                                              void *closure) {
    // A handle can be left without an element, so it is tested before use. The kind is tested as
    // well, because the marker field has meaning only for a marker element.
    if (!marker || !marker->handle || !marker->handle->element) return SVGDOC_STATUS_INVALID_CALL;
    svgdoc_element_t *element = marker->handle->element;
    if (element->kind != SVGDOC_ELEMENT_MARKER || !element->data.marker)
        return SVGDOC_STATUS_INVALID_CALL;
    svgdoc_marker_data_t *m = element->data.marker;
    // Saved so that an instance drawn while another of the same marker is in progress gives the
    // outer one its width back. It is restored whatever the status of the drawing.
    const double previous = m->stroke_width;
    m->stroke_width = stroke_width;
    svgdoc_status_t s = svgdoc_render_definition(marker->handle, ops, closure);
    m->stroke_width = previous;
    return s;
}
