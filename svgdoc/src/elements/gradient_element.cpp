/*
 * Builds gradient records and their colour stops from element attributes, references to other
 * gradients and child elements. svgdoc_gradient_init sets the defaults, svgdoc_gradient_set_kind
 * must then fix the kind, svgdoc_gradient_apply inherits through href and reads the element's own
 * attributes, and svgdoc_parser_end_gradient finally collects the stop children. A stop array is
 * either owned by its record or borrowed from another gradient, and stops_shared tells which; code
 * that drops, frees or grows the array has to look at it first.
 */
#include "elements/gradient_element.h"

#include "svgdoc/document.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"
#include "xml/attr.h"
#include "xml/parser.h"

#include <cstdlib>
#include <cstring>

namespace {

void set_length(svgdoc_length_t *l, double percent, svgdoc_length_orientation_t orientation) {
    svgdoc_length_init(l, percent, SVGDOC_LENGTH_UNIT_PERCENT, orientation);
}

// Leaves g without stops and frees the array only when g owns it, since a shared one belongs to
// another gradient. Clearing stops_shared makes the next append allocate an array for g itself.
void forget_stops(svgdoc_gradient_t *g) {
    if (!g->stops_shared) std::free(g->stops);
    g->stops = nullptr;
    g->stop_count = 0;
    g->stop_capacity = 0;
    g->stops_shared = 0;
}

// Reads one geometry attribute; an absent one leaves the slot as inherited or defaulted.
svgdoc_status_t read_slot(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes,
                          const char *name, const char *default_text, svgdoc_length_t *slot,
                          bool *given = nullptr) {
    // Works on a copy, so a value that fails to parse leaves the slot as it was. The slot's own
    // orientation is put back whatever the reader stored in the copy, as it belongs to the slot
    // and not to the text.
    svgdoc_length_t l = *slot;
    svgdoc_status_t s = svgdoc_attr_get_length(attributes, name, &l, default_text);
    l.orientation = slot->orientation;
    if (given) *given = s != SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND;
    if (s == SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND) return SVGDOC_STATUS_SUCCESS;
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, name, s);
    *slot = l;
    return SVGDOC_STATUS_SUCCESS;
}

// Takes over the referenced gradient's whole record, then puts back what must stay this element's
// own. The checks all come before the first change, so a failed reference leaves the record as it
// was.
svgdoc_status_t inherit(svgdoc_element_t *element, const char *href) {
    svgdoc_xml_node_t *node = element->node;
    svgdoc_element_t *target = nullptr;
    svgdoc_status_t s =
        svgdoc_resolve_reference(element->document, svgdoc_xml_node_document_uri(node),
                                 svgdoc_xml_node_base_uri(node), href, &target);
    if (s == SVGDOC_STATUS_UNKNOWN_REFERENCE) return s;
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, "href", s);
    if (!target || target->kind != SVGDOC_ELEMENT_GRADIENT || !target->data.gradient)
        return svgdoc_element_fail_attribute(element, "href", SVGDOC_STATUS_WRONG_REFERENCE_TYPE);
    svgdoc_gradient_t *own = element->data.gradient;
    const svgdoc_gradient_kind_t kind = own->kind;
    svgdoc_length_t geometry[SVGDOC_GRADIENT_GEOMETRY_COUNT];
    std::memcpy(geometry, own->geometry, sizeof geometry);
    // An owned array must go before the assignment below overwrites the pointer to it.
    forget_stops(own);
    const svgdoc_gradient_t *from = target->data.gradient;
    *own = *from;
    // The array is borrowed, not copied, so its owner must keep it in place for as long as this
    // record uses it.
    own->stops_shared = own->stop_count > 0;
    // With nothing to share the flag is 0, which forget_stops takes as ownership, so the pointer
    // has to be null.
    if (!own->stops_shared) {
        own->stops = nullptr;
        own->stop_capacity = 0;
    }
    // Geometry only comes from a gradient of the same kind.
    if (from->kind != kind) {
        // A radial gradient that refers to a linear one thus keeps its own centre, radius and
        // focus but takes the units, spread, transform and stops.
        own->kind = kind;
        std::memcpy(own->geometry, geometry, sizeof geometry);
    }
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

svgdoc_status_t svgdoc_gradient_init(svgdoc_gradient_data_t *data) {
    svgdoc_element_list_init(&data->children);
    // A record that is already there is reused, so the pointer must be null or valid on entry.
    if (!data->gradient) {
        data->gradient =
            static_cast<svgdoc_gradient_t *>(std::calloc(1, sizeof(svgdoc_gradient_t)));
        if (!data->gradient) return SVGDOC_STATUS_NO_MEMORY;
    }
    svgdoc_gradient_t *g = data->gradient;
    *g = svgdoc_gradient_t{};
    g->units = SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
    g->spread = SVGDOC_SPREAD_PAD;
    svgdoc_matrix_init_identity(&g->transform);
    return svgdoc_gradient_set_kind(data, SVGDOC_GRADIENT_LINEAR);
}

svgdoc_status_t svgdoc_gradient_set_kind(svgdoc_gradient_data_t *data,
                                         svgdoc_gradient_kind_t kind) {
    svgdoc_gradient_t *g = data->gradient;
    if (!g) return SVGDOC_STATUS_INVALID_CALL;
    g->kind = kind;
    // What a slot means depends on the kind: cx, cy, r, fx, fy for radial and x1, y1, x2, y2 for
    // linear, the order in which svgdoc_gradient_apply reads them. All five slots are rewritten,
    // so the kind must be set before the attributes are applied.
    svgdoc_length_t *slot = g->geometry;
    if (kind == SVGDOC_GRADIENT_RADIAL) {
        set_length(&slot[0], 50, SVGDOC_ORIENTATION_HORIZONTAL);
        set_length(&slot[1], 50, SVGDOC_ORIENTATION_VERTICAL);
        set_length(&slot[2], 50, SVGDOC_ORIENTATION_OTHER);
        set_length(&slot[3], 50, SVGDOC_ORIENTATION_HORIZONTAL);
        set_length(&slot[4], 50, SVGDOC_ORIENTATION_VERTICAL);
    } else {
        set_length(&slot[0], 0, SVGDOC_ORIENTATION_HORIZONTAL);
        set_length(&slot[1], 0, SVGDOC_ORIENTATION_VERTICAL);
        set_length(&slot[2], 100, SVGDOC_ORIENTATION_HORIZONTAL);
        set_length(&slot[3], 0, SVGDOC_ORIENTATION_VERTICAL);
        svgdoc_length_init(&slot[4], 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_OTHER);
    }
    return SVGDOC_STATUS_SUCCESS;
}

// Copies the gradient record only and leaves the destination's child list alone. If the source
// borrows its stops itself, the destination borrows from the same owner.
svgdoc_status_t svgdoc_gradient_copy(svgdoc_gradient_data_t *destination,
                                     const svgdoc_gradient_data_t *source) {
    if (!source->gradient) return SVGDOC_STATUS_INVALID_CALL;
    if (!destination->gradient) {
        destination->gradient =
            static_cast<svgdoc_gradient_t *>(std::calloc(1, sizeof(svgdoc_gradient_t)));
        if (!destination->gradient) return SVGDOC_STATUS_NO_MEMORY;
    } else {
        forget_stops(destination->gradient);
    }
    *destination->gradient = *source->gradient;
    destination->gradient->stops_shared = source->gradient->stop_count > 0;
    if (!destination->gradient->stops_shared) {
        destination->gradient->stops = nullptr;
        destination->gradient->stop_capacity = 0;
    }
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_gradient_deinit(svgdoc_gradient_data_t *data) {
    svgdoc_element_list_destroy(&data->children);
    if (data->gradient) {
        // Must run while the record exists, as the ownership flag is read from it.
        forget_stops(data->gradient);
        std::free(data->gradient);
        data->gradient = nullptr;
    }
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_gradient_append_stop(svgdoc_gradient_data_t *data,
                                            const svgdoc_gradient_stop_t *stop) {
    svgdoc_gradient_t *g = data->gradient;
    if (!g || !stop) return SVGDOC_STATUS_INVALID_CALL;
    // The first own stop replaces the whole inherited set.
    if (g->stops_shared) {
        // Dropped without a free because another gradient owns the array; the zero capacity forces
        // an allocation below.
        g->stops = nullptr;
        g->stop_count = 0;
        g->stop_capacity = 0;
        g->stops_shared = 0;
    }
    if (g->stop_count == g->stop_capacity) {
        // Capacity runs 2, 4, 8 and so on. At 1 << 29 it can still double to 1 << 30, but doubling
        // that would overflow int, so growth ends there.
        if (g->stop_capacity > (1 << 29)) return SVGDOC_STATUS_NO_MEMORY;
        const int capacity = g->stop_capacity == 0 ? 2 : g->stop_capacity * 2;
        void *grown =
            std::realloc(g->stops, sizeof(svgdoc_gradient_stop_t) * static_cast<size_t>(capacity));
        // A failed realloc keeps the old array, so g->stops stays valid and the earlier stops
        // survive.
        if (!grown) return SVGDOC_STATUS_NO_MEMORY;
        g->stops = static_cast<svgdoc_gradient_stop_t *>(grown);
        g->stop_capacity = capacity;
    }
    // Offsets never decrease along the array: after 0.5, a stop at 0.3 is stored at 0.5. Only this
    // copy is raised, not the caller's stop.
    svgdoc_gradient_stop_t entry = *stop;
    if (g->stop_count > 0 && g->stops[g->stop_count - 1].offset > entry.offset)
        entry.offset = g->stops[g->stop_count - 1].offset;
    g->stops[g->stop_count++] = entry;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_gradient_apply(svgdoc_element_t *element,
                                      svgdoc_xml_attr_list_t *attributes) {
    svgdoc_gradient_t *g = element->data.gradient;
    if (!g) return SVGDOC_STATUS_INVALID_CALL;
    const char *text = nullptr;
    // The reference comes first because inherit overwrites the whole record; the element's own
    // attributes then replace single fields, and absent ones leave the inherited or default value.
    if (svgdoc_attr_get_ns_string(attributes, SVGDOC_NS_XLINK, "href", &text, nullptr) ==
        SVGDOC_STATUS_SUCCESS) {
        svgdoc_status_t s = inherit(element, text);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    if (svgdoc_attr_get_string(attributes, "gradientUnits", &text, nullptr) ==
        SVGDOC_STATUS_SUCCESS) {
        if (std::strcmp(text, "userSpaceOnUse") == 0)
            g->units = SVGDOC_UNITS_USER_SPACE_ON_USE;
        else if (std::strcmp(text, "objectBoundingBox") == 0)
            g->units = SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
        else
            return svgdoc_element_fail_attribute(element, "gradientUnits",
                                                 SVGDOC_STATUS_INVALID_VALUE);
    }
    if (svgdoc_attr_get_string(attributes, "gradientTransform", &text, nullptr) ==
        SVGDOC_STATUS_SUCCESS) {
        // Parsed into a fresh matrix, so an own transform replaces the inherited one instead of
        // combining with it, and a failed parse leaves g->transform alone.
        svgdoc_matrix_t m;
        svgdoc_matrix_init_identity(&m);
        svgdoc_status_t s = svgdoc_transform_parse(&m, text);
        if (s != SVGDOC_STATUS_SUCCESS)
            return svgdoc_element_fail_attribute(element, "gradientTransform", s);
        g->transform = m;
    }
    if (svgdoc_attr_get_string(attributes, "spreadMethod", &text, nullptr) ==
        SVGDOC_STATUS_SUCCESS) {
        if (std::strcmp(text, "pad") == 0)
            g->spread = SVGDOC_SPREAD_PAD;
        else if (std::strcmp(text, "reflect") == 0)
            g->spread = SVGDOC_SPREAD_REFLECT;
        else if (std::strcmp(text, "repeat") == 0)
            g->spread = SVGDOC_SPREAD_REPEAT;
        else
            return svgdoc_element_fail_attribute(element, "spreadMethod",
                                                 SVGDOC_STATUS_INVALID_VALUE);
    }
    svgdoc_length_t *slot = g->geometry;
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    if (g->kind == SVGDOC_GRADIENT_LINEAR) {
        s = read_slot(element, attributes, "x1", "0%", &slot[0]);
        if (s == SVGDOC_STATUS_SUCCESS) s = read_slot(element, attributes, "y1", "0%", &slot[1]);
        if (s == SVGDOC_STATUS_SUCCESS) s = read_slot(element, attributes, "x2", "100%", &slot[2]);
        if (s == SVGDOC_STATUS_SUCCESS) s = read_slot(element, attributes, "y2", "0%", &slot[3]);
        return s;
    }
    // Slots 3 and 4 hold a value even without fx or fy, so absence has to be noted separately.
    // With cx at 30% and no fx, slot 3 becomes 30% as well.
    bool has_fx = false, has_fy = false;
    s = read_slot(element, attributes, "cx", "50%", &slot[0]);
    if (s == SVGDOC_STATUS_SUCCESS) s = read_slot(element, attributes, "cy", "50%", &slot[1]);
    if (s == SVGDOC_STATUS_SUCCESS) s = read_slot(element, attributes, "r", "50%", &slot[2]);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = read_slot(element, attributes, "fx", "50%", &slot[3], &has_fx);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = read_slot(element, attributes, "fy", "50%", &slot[4], &has_fy);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // An absent focus is the centre that holds now, own, inherited or default.
    if (!has_fx) slot[3] = slot[0];
    if (!has_fy) slot[4] = slot[1];
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_stop_init(svgdoc_stop_data_t *data) {
    if (!data->stop) {
        data->stop =
            static_cast<svgdoc_gradient_stop_t *>(std::calloc(1, sizeof(svgdoc_gradient_stop_t)));
        if (!data->stop) return SVGDOC_STATUS_NO_MEMORY;
    }
    *data->stop = svgdoc_gradient_stop_t{};
    data->stop->opacity = 1.0;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_stop_copy(svgdoc_stop_data_t *destination,
                                 const svgdoc_stop_data_t *source) {
    if (!source->stop) return SVGDOC_STATUS_INVALID_CALL;
    // Gives the destination a record if it has none, so the assignment below has somewhere to go.
    svgdoc_status_t s = svgdoc_stop_init(destination);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    *destination->stop = *source->stop;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_stop_deinit(svgdoc_stop_data_t *data) {
    std::free(data->stop);
    data->stop = nullptr;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_stop_apply(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes) {
    svgdoc_gradient_stop_t *stop = element->data.stop;
    if (!stop) return SVGDOC_STATUS_INVALID_CALL;
    svgdoc_length_t l{};
    svgdoc_status_t s = svgdoc_attr_get_length(attributes, "offset", &l, "0");
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, "offset", s);
    // Both notations end as a fraction: 25% and 0.25 each give 0.25.
    stop->offset = l.unit == SVGDOC_LENGTH_UNIT_PERCENT ? l.value / 100.0 : l.value;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_stop_take_style(svgdoc_gradient_stop_t *stop, const svgdoc_style_t *style) {
    stop->color = style->stop_color;
    stop->opacity = style->stop_opacity;
    return SVGDOC_STATUS_SUCCESS;
}

// Meant to run once per gradient, when its children are complete: a second call would append the
// same stops again. A gradient without stop children keeps the stops it inherited.
svgdoc_status_t svgdoc_parser_end_gradient(svgdoc_parser_t *, svgdoc_element_t *element) {
    if (!element || element->kind != SVGDOC_ELEMENT_GRADIENT) return SVGDOC_STATUS_INVALID_CALL;
    const svgdoc_element_list_t *children = &element->data.children;
    for (int i = 0; i < children->count; ++i) {
        svgdoc_element_t *child = children->items[i];
        if (child->kind != SVGDOC_ELEMENT_STOP || !child->data.stop) continue;
        // The style must be taken before the append, which stores a copy of the stop; later
        // changes to the child do not reach the gradient.
        svgdoc_stop_take_style(child->data.stop, child->node->style);
        svgdoc_status_t s = svgdoc_gradient_append_stop(&element->data, child->data.stop);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    return SVGDOC_STATUS_SUCCESS;
}
