/*
 * Builds, copies and draws patterns, and lets one pattern inherit from another through its href.
 * Init allocates the pattern record and fills in the defaults. Apply first takes over the
 * referenced pattern's record and, while this one has no children, copies of its children, then
 * lays its own attributes on top. When the element ends, svgdoc_parser_end_pattern drops the
 * copies if own children followed them. Copies are charged to a count in the document's parser, so
 * its patterns share one limit. Rendering emits the children as a group, but only while the data's
 * rendering flag is set.
 */
#include "document/document_record.h"
#include "elements/definition_elements.h"
#include "svgdoc/document.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"
#include "xml/attr.h"
#include "xml/parser.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

void set_px(svgdoc_length_t *l, svgdoc_length_orientation_t orientation) {
    svgdoc_length_init(l, 0, SVGDOC_LENGTH_UNIT_PX, orientation);
}

// Elements in the lists below list, counted up to limit.
long element_count(const svgdoc_element_list_t *list, long limit) {
    // Stops once the count passes limit, so a huge tree costs little and the result is at most
    // limit + 1. With a limit of 2 and five childless elements it returns 3, which is enough for
    // the caller to see the excess. Nested calls get what is left; a remainder of -1 makes them
    // return 0.
    long count = 0;
    for (int i = 0; i < list->count && count <= limit; ++i) {
        ++count;
        if (const svgdoc_element_list_t *children = svgdoc_element_children(list->items[i]))
            count += element_count(children, limit - count);
    }
    return count;
}

// One geometry attribute into a temporary; it replaces the field only when present.
svgdoc_status_t read_geometry(svgdoc_element_t *element, svgdoc_xml_attr_list_t *attributes,
                              const char *name, svgdoc_length_t *slot, bool size) {
    svgdoc_length_t l{};
    svgdoc_status_t s = svgdoc_attr_get_length(attributes, name, &l, "0");
    if (s == SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND) return SVGDOC_STATUS_SUCCESS;
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, name, s);
    // Zero passes. A negative width or height is refused before the slot is written, so the slot
    // keeps its earlier value.
    if (size && l.value < 0)
        return svgdoc_element_fail_attribute(element, name, SVGDOC_STATUS_INVALID_VALUE);
    // The parsing call is not told which axis the length belongs to, so the slot's own orientation
    // is carried over.
    l.orientation = slot->orientation;
    *slot = l;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t inherit(svgdoc_element_t *element, const char *href) {
    svgdoc_xml_node_t *node = element->node;
    svgdoc_element_t *target = nullptr;
    svgdoc_status_t s =
        svgdoc_resolve_reference(element->document, svgdoc_xml_node_document_uri(node),
                                 svgdoc_xml_node_base_uri(node), href, &target);
    // An unknown reference is handed back as it is, while the other failures are recorded on the
    // href attribute.
    if (s == SVGDOC_STATUS_UNKNOWN_REFERENCE) return s;
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, "href", s);
    if (!target || target->kind != SVGDOC_ELEMENT_PATTERN || !target->data.pattern_ref)
        return svgdoc_element_fail_attribute(element, "href", SVGDOC_STATUS_INVALID_VALUE);
    svgdoc_pattern_data_t *own = &element->data;
    const svgdoc_pattern_data_t *from = &target->data;
    // A pattern that refers to itself skips the copy, since source and destination would be the
    // same list.
    if (own->children.count == 0 && target != element) {
        svgdoc_parser_t *parser = &element->document->parser;
        const long budget = SVGDOC_PATTERN_MAX_COPIED_ELEMENTS - parser->pattern_copies;
        const long size = element_count(&from->children, budget);
        // With room for 10 more copies, a target holding 10 elements passes and uses up the
        // budget; one holding 11 fails before anything is copied.
        if (size > budget)
            return svgdoc_element_fail_attribute(element, "href", SVGDOC_STATUS_INVALID_VALUE);
        parser->pattern_copies += size;
        s = svgdoc_element_list_copy(&own->children, &from->children);
        if (s != SVGDOC_STATUS_SUCCESS) {
            // Discards what was copied before the failure, so no partial set of inherited children
            // stays behind.
            svgdoc_element_list_destroy(&own->children);
            return svgdoc_element_fail_attribute(element, "href", s);
        }
        // The list was empty, so the copies are its first entries. This number tells
        // svgdoc_parser_end_pattern how many to drop from the front.
        own->inherited_child_count = own->children.count;
    }
    *own->pattern_ref = *from->pattern_ref;
    // The whole-record assignment brought the target's handle along; without this line the record
    // would name the other pattern.
    own->pattern_ref->handle = own->handle;
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

svgdoc_status_t svgdoc_pattern_init(svgdoc_pattern_data_t *data, svgdoc_element_t *element) {
    // Comes first because the record below takes its handle from the data this call sets up.
    svgdoc_status_t s = svgdoc_definition_init(data, element);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    data->pattern_ref = new (std::nothrow) svgdoc_pattern_ref_t{};
    if (!data->pattern_ref) return SVGDOC_STATUS_NO_MEMORY;
    svgdoc_pattern_ref_t &ref = *data->pattern_ref;
    ref = svgdoc_pattern_ref_t{};
    ref.handle = data->handle;
    ref.units = SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
    ref.content_units = SVGDOC_UNITS_USER_SPACE_ON_USE;
    set_px(&ref.x, SVGDOC_ORIENTATION_HORIZONTAL);
    set_px(&ref.y, SVGDOC_ORIENTATION_VERTICAL);
    set_px(&ref.width, SVGDOC_ORIENTATION_HORIZONTAL);
    set_px(&ref.height, SVGDOC_ORIENTATION_VERTICAL);
    ref.has_view_box = 0;
    svgdoc_matrix_init_identity(&ref.transform);
    svgdoc_view_box_init(&ref.view_box);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_pattern_copy(svgdoc_pattern_data_t *destination,
                                    svgdoc_element_t *destination_element,
                                    const svgdoc_pattern_data_t *source) {
    // Copies the record by value, so source and destination each own one. When memory runs out
    // here, the shared definition part is not copied at all.
    destination->pattern_ref = new (std::nothrow) svgdoc_pattern_ref_t(*source->pattern_ref);
    if (!destination->pattern_ref) return SVGDOC_STATUS_NO_MEMORY;
    svgdoc_status_t s = svgdoc_definition_copy(destination, destination_element, source);
    // The copied record still holds the source's handle. It is replaced even when the definition
    // copy failed, and that failure is then returned.
    destination->pattern_ref->handle = destination->handle;
    return s;
}

// Deleting a null record does nothing, so data whose init could not allocate the record can pass
// through here as well.
svgdoc_status_t svgdoc_pattern_deinit(svgdoc_pattern_data_t *data) {
    svgdoc_definition_deinit(data);
    delete data->pattern_ref;
    data->pattern_ref = nullptr;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_pattern_apply(svgdoc_element_t *element,
                                     svgdoc_xml_attr_list_t *attributes) {
    if (svgdoc_style_force_display(element->node, element->document) != SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_NO_MEMORY;
    svgdoc_pattern_ref_t &ref = *element->data.pattern_ref;
    const char *text = nullptr;
    if (svgdoc_attr_get_ns_string(attributes, SVGDOC_NS_XLINK, "href", &text, nullptr) ==
            SVGDOC_STATUS_SUCCESS &&
        text) {
        // Has to precede the other attributes, because inherit overwrites the whole record and
        // would wipe out anything read earlier. With a target 20 wide and 10 high and an own width
        // of 5, the result is 5 by 10.
        svgdoc_status_t s = inherit(element, text);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    svgdoc_status_t s = svgdoc_units_apply(element, attributes, "patternUnits", &ref.units);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_units_apply(element, attributes, "patternContentUnits", &ref.content_units);
    if (s == SVGDOC_STATUS_SUCCESS) s = read_geometry(element, attributes, "x", &ref.x, false);
    if (s == SVGDOC_STATUS_SUCCESS) s = read_geometry(element, attributes, "y", &ref.y, false);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = read_geometry(element, attributes, "width", &ref.width, true);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = read_geometry(element, attributes, "height", &ref.height, true);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    if (svgdoc_attr_get_string(attributes, "patternTransform", &text, nullptr) ==
            SVGDOC_STATUS_SUCCESS &&
        text) {
        // Parsed into a local, so a faulty text leaves the record's transform as it was. An own
        // transform replaces an inherited one; the two are not multiplied.
        svgdoc_matrix_t m;
        svgdoc_matrix_init_identity(&m);
        s = svgdoc_transform_parse(&m, text);
        if (s != SVGDOC_STATUS_SUCCESS)
            return svgdoc_element_fail_attribute(element, "patternTransform", s);
        ref.transform = m;
    }
    if (svgdoc_attr_get_string(attributes, "viewBox", &text, nullptr) == SVGDOC_STATUS_SUCCESS &&
        text) {
        s = svgdoc_view_box_parse(text, &ref.view_box);
        if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, "viewBox", s);
        // Set only after the text has parsed, since both the alignment step below and render rely
        // on this flag.
        ref.has_view_box = 1;
    }
    if (ref.has_view_box) {
        // An inherited view box takes this pattern's alignment, or the default.
        svgdoc_attr_get_string(attributes, "preserveAspectRatio", &text, "xMidYMid meet");
        s = svgdoc_view_box_parse_aspect_ratio(text, &ref.view_box);
        if (s != SVGDOC_STATUS_SUCCESS)
            return svgdoc_element_fail_attribute(element, "preserveAspectRatio", s);
    }
    return SVGDOC_STATUS_SUCCESS;
}

bool svgdoc_pattern_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops) {
    return svgdoc_element_list_any_renderable(&element->data.children, ops);
}

svgdoc_status_t svgdoc_pattern_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                      void *closure) {
    svgdoc_pattern_data_t *d = &element->data;
    // A draw that reaches the pattern without the flag set succeeds and makes no engine calls.
    if (!d->rendering) return SVGDOC_STATUS_SUCCESS;
    svgdoc_xml_node_t *node = element->node;
    const svgdoc_pattern_ref_t &ref = *d->pattern_ref;
    const double opacity = svgdoc_style_opacity(node->style);
    svgdoc_status_t s =
        svgdoc_ops_begin_group(ops, closure, opacity, element->id, element->class_name);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    svgdoc_length_t zero_x, zero_y;
    set_px(&zero_x, SVGDOC_ORIENTATION_HORIZONTAL);
    set_px(&zero_y, SVGDOC_ORIENTATION_VERTICAL);
    // The viewport starts at zero; the record's x and y are not sent to the engine here and have
    // to be read from the record.
    s = svgdoc_ops_set_viewport(ops, closure, &zero_x, &zero_y, &ref.width, &ref.height);
    if (s == SVGDOC_STATUS_SUCCESS && ref.has_view_box)
        s = svgdoc_ops_apply_view_box(ops, closure, &ref.view_box, &ref.width, &ref.height);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_emit_viewport_clip(node->style, ops, closure);
    // The pattern transform stays in the record for the engine.
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_emit_transform(element->transform, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_begin_style(ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_emit(node, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_element_list_render(&d->children, ops, closure);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    return svgdoc_ops_end_group(ops, closure, opacity);
}

// The result points at the element's own record, which svgdoc_pattern_deinit deletes, so it must
// not be kept beyond that.
const svgdoc_pattern_ref_t *svgdoc_pattern_get_ref(const svgdoc_element_t *element) {
    if (!element || element->kind != SVGDOC_ELEMENT_PATTERN) return nullptr;
    return element->data.pattern_ref;
}

// Own children replace inherited ones; a pattern with none keeps those of its href.
svgdoc_status_t svgdoc_parser_end_pattern(svgdoc_parser_t *, svgdoc_element_t *element) {
    if (!element || element->kind != SVGDOC_ELEMENT_PATTERN) return SVGDOC_STATUS_SUCCESS;
    svgdoc_pattern_data_t *d = &element->data;
    svgdoc_element_list_t *list = &d->children;
    const int inherited = d->inherited_child_count;
    // With nothing inherited there is nothing to drop, and with a count equal to the inherited
    // number no own child was added, so the copies stay.
    if (inherited <= 0 || inherited >= list->count) return SVGDOC_STATUS_SUCCESS;
    for (int i = 0; i < inherited; ++i)
        svgdoc_element_free(list->items[i]);
    // With 3 inherited and 5 in the list, entries 3 and 4 move to places 0 and 1 and the count
    // becomes 2. The ranges can overlap when own children outnumber inherited ones, hence memmove.
    std::memmove(list->items, list->items + inherited,
                 sizeof(svgdoc_element_t *) * static_cast<size_t>(list->count - inherited));
    list->count -= inherited;
    // The remaining children are the pattern's own; a stale number here would make a second call
    // free some of them.
    d->inherited_child_count = 0;
    return SVGDOC_STATUS_SUCCESS;
}
