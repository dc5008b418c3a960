/*
 * Holds the data, attribute reading and drawing of the elements that contain others. Drawing an
 * svg, a group or a use goes through render_group_frame, which takes an optional hook for what
 * differs: an svg sets up its viewport there, and a use adds its position to the matrix. A use is
 * expanded when its attributes are applied: the target's node is cloned for the use's node, within
 * limits on depth and on a total kept in the document's parser. The clone's root is marked with
 * use_root, and the depth and size helpers depend on that mark.
 */
#include "elements/structure.h"

#include "document/document_record.h"
#include "svgdoc/document.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"
#include "xml/attr.h"

// The structure kinds: svg, g and a, defs, symbol and use.

namespace {

svgdoc_status_t copy_children(svgdoc_element_data_t *destination,
                              const svgdoc_element_data_t *source) {
    return svgdoc_element_list_copy(&destination->children, &source->children);
}

// A length attribute: absence keeps the default and is no failure.
svgdoc_status_t read_length(svgdoc_element_t *element, const char *name, svgdoc_length_t *length,
                            const char *default_text) {
    // Works on a copy, so a text that fails to parse leaves the caller's length unchanged.
    svgdoc_length_t l = *length;
    svgdoc_status_t s = svgdoc_attr_get_length(element->node->attributes, name, &l, default_text);
    // The parsing call is given no axis, so the orientation set at init is put back before either
    // assignment below.
    l.orientation = length->orientation;
    // The call has put the default text's value in l, so absence stores that default and replaces
    // whatever the length held.
    if (s == SVGDOC_STATUS_ATTRIBUTE_NOT_FOUND) {
        *length = l;
        return SVGDOC_STATUS_SUCCESS;
    }
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, name, s);
    *length = l;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t read_size(svgdoc_element_t *element, const char *name, svgdoc_length_t *length) {
    svgdoc_status_t s = read_length(element, name, length, "100%");
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // Zero is accepted. The field already holds the negative value when this failure is reported.
    if (length->value < 0)
        return svgdoc_element_fail_attribute(element, name, SVGDOC_STATUS_INVALID_VALUE);
    return SVGDOC_STATUS_SUCCESS;
}

// viewBox, and preserveAspectRatio only when there is a view box.
svgdoc_status_t read_view_box(svgdoc_element_t *element, svgdoc_view_box_t *box) {
    svgdoc_xml_attr_list_t *attrs = element->node->attributes;
    const char *text = nullptr;
    // Without a view box the caller's box stays as init left it, which svg_viewport later
    // recognises as unset.
    if (svgdoc_attr_get_string(attrs, "viewBox", &text, nullptr) != SVGDOC_STATUS_SUCCESS || !text)
        return SVGDOC_STATUS_SUCCESS;
    svgdoc_status_t s = svgdoc_view_box_parse(text, box);
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, "viewBox", s);
    svgdoc_attr_get_string(attrs, "preserveAspectRatio", &text, "xMidYMid meet");
    s = svgdoc_view_box_parse_aspect_ratio(text, box);
    if (s != SVGDOC_STATUS_SUCCESS)
        return svgdoc_element_fail_attribute(element, "preserveAspectRatio", s);
    return SVGDOC_STATUS_SUCCESS;
}

// begin_group and the group's own calls up to the children, then end_group.
svgdoc_status_t render_group_frame(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                   void *closure,
                                   svgdoc_status_t (*before_transform)(svgdoc_element_t *,
                                                                       const svgdoc_render_ops_t *,
                                                                       void *, svgdoc_matrix_t *)) {
    svgdoc_xml_node_t *node = element->node;
    double opacity = svgdoc_style_opacity(node->style);
    svgdoc_status_t s =
        svgdoc_ops_begin_group(ops, closure, opacity, element->id, element->class_name);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // The hook changes this copy and not the element's transform. Otherwise a use at x 10 would be
    // shifted by 10 on its first draw and by 20 on its second.
    svgdoc_matrix_t matrix = *element->transform;
    if (before_transform) {
        // Sits between begin_group and the transform, so a viewport belongs to the group but is
        // set before the element's own transform is emitted.
        s = before_transform(element, ops, closure, &matrix);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    s = svgdoc_emit_transform(&matrix, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_ops_begin_style(ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_emit(node, ops, closure);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_element_list_render(&element->data.children, ops, closure);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // Reached only when each step before it succeeded, with the same opacity that begin_group was
    // given.
    return svgdoc_ops_end_group(ops, closure, opacity);
}

// The matrix parameter is unnamed because an svg leaves its transform alone and only makes engine
// calls.
svgdoc_status_t svg_viewport(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                             void *closure, svgdoc_matrix_t *) {
    svgdoc_svg_data_t *d = &element->data;
    svgdoc_status_t s = svgdoc_ops_set_viewport(ops, closure, &d->x, &d->y, &d->width, &d->height);
    // The view box is fitted to the width and height the viewport has just been given. An unset
    // box is skipped, so the children keep the viewport's own coordinates.
    if (s == SVGDOC_STATUS_SUCCESS && !svgdoc_view_box_is_unset(&d->view_box))
        s = svgdoc_ops_apply_view_box(ops, closure, &d->view_box, &d->width, &d->height);
    if (s == SVGDOC_STATUS_SUCCESS)
        s = svgdoc_style_emit_viewport_clip(element->node->style, ops, closure);
    return s;
}

// The use's measured position goes in front of its own transform.
svgdoc_status_t use_translation(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                void *closure, svgdoc_matrix_t *matrix) {
    double ox = 0, oy = 0;
    // The engine turns the two lengths into numbers at each draw, so units that depend on its
    // current viewport are not fixed when the attributes are read.
    svgdoc_status_t s =
        svgdoc_ops_measure_position(ops, closure, &element->data.x, &element->data.y, &ox, &oy);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    svgdoc_matrix_translate(matrix, ox, oy);
    return SVGDOC_STATUS_SUCCESS;
}

// The walk starts at node itself, so a use that refers to itself is caught as well as one inside
// its target.
bool is_ancestor_or_self(const svgdoc_xml_node_t *candidate, const svgdoc_xml_node_t *node) {
    for (const svgdoc_xml_node_t *n = node; n; n = n->parent)
        if (n == candidate) return true;
    return false;
}

// Counts the clone roots from node upwards, node included. A use inside a clone that itself lies
// inside another clone has depth 2.
int clone_depth(const svgdoc_xml_node_t *node) {
    int depth = 0;
    for (const svgdoc_xml_node_t *n = node; n; n = n->parent)
        if (n->use_root) ++depth;
    return depth;
}

// Nodes the clone of top will hold (nested use clones are not copied), counted up to limit.
long subtree_size(const svgdoc_xml_node_t *top, long limit) {
    // Walks the tree in document order through the parent and sibling links, without recursion, so
    // deep nesting uses no stack. A group holding a rect and an already expanded use counts 3: the
    // group, the rect and the use, but not the clone under the use. Counting ends at limit + 1.
    long count = 0;
    const svgdoc_xml_node_t *n = top;
    while (n && count <= limit) {
        ++count;
        const svgdoc_xml_node_t *child = n->first_child;
        while (child && child->use_root)
            child = child->next;
        if (child) {
            n = child;
            continue;
        }
        // With no child to enter, climbs until some node has a following sibling that is not a
        // clone root.
        for (;;) {
            // Tested before the sibling search, so the walk ends at top and does not run on into
            // the siblings of top.
            if (n == top) {
                n = nullptr;
                break;
            }
            const svgdoc_xml_node_t *next = n->next;
            while (next && next->use_root)
                next = next->next;
            if (next) {
                n = next;
                break;
            }
            n = n->parent;
        }
    }
    return count;
}

} // namespace

// Width and height start at 100%, the same values read_size stores when the attributes are absent.
svgdoc_status_t svgdoc_svg_init(svgdoc_svg_data_t *d) {
    svgdoc_element_list_init(&d->children);
    svgdoc_length_init(&d->x, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_HORIZONTAL);
    svgdoc_length_init(&d->y, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_VERTICAL);
    svgdoc_length_init(&d->width, 100, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_HORIZONTAL);
    svgdoc_length_init(&d->height, 100, SVGDOC_LENGTH_UNIT_PERCENT, SVGDOC_ORIENTATION_VERTICAL);
    svgdoc_view_box_init(&d->view_box);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_svg_copy(svgdoc_svg_data_t *destination, const svgdoc_svg_data_t *source) {
    // The children's status is kept until the end, so the lengths and the view box are copied even
    // when the list copy fails.
    svgdoc_status_t s = copy_children(destination, source);
    destination->x = source->x;
    destination->y = source->y;
    destination->width = source->width;
    destination->height = source->height;
    destination->view_box = source->view_box;
    return s;
}

svgdoc_status_t svgdoc_svg_deinit(svgdoc_svg_data_t *d) {
    return svgdoc_element_list_destroy(&d->children);
}

// Stops at the first failure; fields read before it keep their new values and later ones keep what
// they had.
svgdoc_status_t svgdoc_svg_apply(svgdoc_element_t *element) {
    svgdoc_svg_data_t *d = &element->data;
    svgdoc_status_t s = read_length(element, "x", &d->x, "0");
    if (s == SVGDOC_STATUS_SUCCESS) s = read_length(element, "y", &d->y, "0");
    if (s == SVGDOC_STATUS_SUCCESS) s = read_size(element, "width", &d->width);
    if (s == SVGDOC_STATUS_SUCCESS) s = read_size(element, "height", &d->height);
    if (s == SVGDOC_STATUS_SUCCESS) s = read_view_box(element, &d->view_box);
    return s;
}

// Only the children decide; a zero width or height does not make an svg count as unrenderable
// here.
bool svgdoc_svg_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops) {
    return svgdoc_element_list_any_renderable(&element->data.children, ops);
}

svgdoc_status_t svgdoc_svg_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                  void *closure) {
    return render_group_frame(element, ops, closure, svg_viewport);
}

// Gives the lengths with their units as they were read, not measured ones: an svg without a width
// yields 100 percent. Both output pointers must be valid.
svgdoc_status_t svgdoc_svg_get_size(const svgdoc_svg_data_t *d, svgdoc_length_t *width,
                                    svgdoc_length_t *height) {
    *width = d->width;
    *height = d->height;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_group_init(svgdoc_element_data_t *d) {
    return svgdoc_element_list_init(&d->children);
}

svgdoc_status_t svgdoc_group_copy(svgdoc_element_data_t *destination,
                                  const svgdoc_element_data_t *source) {
    return copy_children(destination, source);
}

svgdoc_status_t svgdoc_group_deinit(svgdoc_element_data_t *d) {
    return svgdoc_element_list_destroy(&d->children);
}

// Nothing is read here for a group, so applying it cannot fail.
svgdoc_status_t svgdoc_group_apply(svgdoc_element_t *) {
    return SVGDOC_STATUS_SUCCESS;
}

bool svgdoc_group_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops) {
    return svgdoc_element_list_any_renderable(&element->data.children, ops);
}

svgdoc_status_t svgdoc_group_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                    void *closure) {
    return render_group_frame(element, ops, closure, nullptr);
}

svgdoc_status_t svgdoc_symbol_init(svgdoc_symbol_data_t *d) {
    svgdoc_element_list_init(&d->children);
    svgdoc_view_box_init(&d->view_box);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_symbol_copy(svgdoc_symbol_data_t *destination,
                                   const svgdoc_symbol_data_t *source) {
    svgdoc_status_t s = copy_children(destination, source);
    destination->view_box = source->view_box;
    return s;
}

svgdoc_status_t svgdoc_symbol_deinit(svgdoc_symbol_data_t *d) {
    return svgdoc_element_list_destroy(&d->children);
}

svgdoc_status_t svgdoc_symbol_apply(svgdoc_element_t *element) {
    // Any failure of this call is reported as lack of memory, whatever status it gave, and the
    // view box is then not read.
    if (svgdoc_style_force_display(element->node, element->document) != SVGDOC_STATUS_SUCCESS)
        return SVGDOC_STATUS_NO_MEMORY;
    return read_view_box(element, &element->data.view_box);
}

// A use stores only its position. Its width and height are handed to the clone as attributes in
// svgdoc_use_apply.
svgdoc_status_t svgdoc_use_init(svgdoc_use_data_t *d) {
    svgdoc_element_list_init(&d->children);
    svgdoc_length_init(&d->x, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_HORIZONTAL);
    svgdoc_length_init(&d->y, 0, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_VERTICAL);
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_use_copy(svgdoc_use_data_t *destination, const svgdoc_use_data_t *source) {
    svgdoc_status_t s = copy_children(destination, source);
    destination->x = source->x;
    destination->y = source->y;
    return s;
}

svgdoc_status_t svgdoc_use_deinit(svgdoc_use_data_t *d) {
    return svgdoc_element_list_destroy(&d->children);
}

// The order matters: the reference, the position and the limits are all checked before the clone
// is made, so a use refused by them adds no nodes to the tree.
svgdoc_status_t svgdoc_use_apply(svgdoc_element_t *element) {
    svgdoc_xml_node_t *node = element->node;
    svgdoc_t *doc = element->document;
    const char *href = nullptr;
    // Unlike a pattern, a use cannot do without its href, so absence is a failure too.
    if (svgdoc_attr_get_ns_string(node->attributes, SVGDOC_NS_XLINK, "href", &href, nullptr) !=
        SVGDOC_STATUS_SUCCESS)
        return svgdoc_element_fail_attribute(element, "href", SVGDOC_STATUS_INVALID_VALUE);
    svgdoc_element_t *target = nullptr;
    svgdoc_status_t s = svgdoc_resolve_reference(doc, svgdoc_xml_node_document_uri(node),
                                                 svgdoc_xml_node_base_uri(node), href, &target);
    // Returned without being recorded on the attribute, and before target is used, which has no
    // element to point to in this case.
    if (s == SVGDOC_STATUS_UNKNOWN_REFERENCE) return s;
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, "href", s);
    // A use inside what it references would clone itself without end.
    if (is_ancestor_or_self(target->node, node))
        return svgdoc_element_fail_attribute(element, "href", SVGDOC_STATUS_PARSE_ERROR);
    svgdoc_use_data_t *d = &element->data;
    s = read_length(element, "x", &d->x, "0");
    if (s == SVGDOC_STATUS_SUCCESS) s = read_length(element, "y", &d->y, "0");
    if (s != SVGDOC_STATUS_SUCCESS) return s;

    // Hostile documents: clones of clones, or clones that multiply, are bounded.
    svgdoc_parser_t *parser = &doc->parser;
    // The last use allowed to expand lies at a depth one below the maximum, and its clone root
    // then brings the depth to the maximum.
    if (clone_depth(node) >= SVGDOC_USE_MAX_DEPTH)
        return svgdoc_element_fail_attribute(element, "href", SVGDOC_STATUS_INVALID_VALUE);
    long size = subtree_size(target->node, SVGDOC_USE_MAX_CLONED_NODES);
    // The total covers earlier clones of the document. If the maximum were 100 with 90 already
    // made, a target of 10 nodes would pass and one of 11 would fail. A size cut short by the walk
    // is already above the maximum, so it fails too.
    if (parser->clone_nodes + size > SVGDOC_USE_MAX_CLONED_NODES)
        return svgdoc_element_fail_attribute(element, "href", SVGDOC_STATUS_INVALID_VALUE);
    s = svgdoc_count_nodes(doc, size);
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, "href", s);

    // The texts fall back to 100%, while the two flags tell whether the use gave the attribute
    // itself. A symbol needs the text in either case; an svg needs to know the difference.
    const char *width = nullptr;
    const char *height = nullptr;
    int has_width =
        svgdoc_attr_get_string(node->attributes, "width", &width, "100%") == SVGDOC_STATUS_SUCCESS;
    int has_height = svgdoc_attr_get_string(node->attributes, "height", &height, "100%") ==
                     SVGDOC_STATUS_SUCCESS;

    svgdoc_xml_node_t *clone = nullptr;
    s = svgdoc_xml_node_clone(&clone, node, target->node);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // Charged only once the clone exists, so a failed clone does not use up the parser's total.
    parser->clone_nodes += size;
    // Without this mark, clone_depth would miss this level and subtree_size would count the clone
    // again when a later use refers to something around it.
    clone->use_root = 1;
    // The clone of a symbol becomes an svg, so it gets a viewport. Its position is 0 because the
    // use's own translation already places it. A use with a width of 50 and no height gives the
    // clone a width of 50 and a height of 100%.
    if (target->kind == SVGDOC_ELEMENT_SYMBOL) {
        s = svgdoc_xml_node_set_name(clone, SVGDOC_NS_SVG, "svg");
        if (s == SVGDOC_STATUS_SUCCESS)
            s = svgdoc_xml_node_set_attribute(clone, SVGDOC_NS_SVG, "x", "0");
        if (s == SVGDOC_STATUS_SUCCESS)
            s = svgdoc_xml_node_set_attribute(clone, SVGDOC_NS_SVG, "y", "0");
        if (s == SVGDOC_STATUS_SUCCESS)
            s = svgdoc_xml_node_set_attribute(clone, SVGDOC_NS_SVG, "width", width);
        if (s == SVGDOC_STATUS_SUCCESS)
            s = svgdoc_xml_node_set_attribute(clone, SVGDOC_NS_SVG, "height", height);
    } else if (target->kind == SVGDOC_ELEMENT_SVG) {
        // A target svg keeps its own size where the use gives none: a width of 50 on the use turns
        // 200 by 80 into 50 by 80. For targets that are neither symbol nor svg, the use's width
        // and height have no effect.
        if (has_width) s = svgdoc_xml_node_set_attribute(clone, SVGDOC_NS_SVG, "width", width);
        if (s == SVGDOC_STATUS_SUCCESS && has_height)
            s = svgdoc_xml_node_set_attribute(clone, SVGDOC_NS_SVG, "height", height);
    }
    return s;
}

bool svgdoc_use_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops) {
    return svgdoc_element_list_any_renderable(&element->data.children, ops);
}

svgdoc_status_t svgdoc_use_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                  void *closure) {
    // The hook adds the position at draw time, so x and y are not written into the element's
    // transform.
    return render_group_frame(element, ops, closure, use_translation);
}
