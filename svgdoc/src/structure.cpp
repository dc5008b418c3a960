/*
 * Sets the size of an svg element from its attributes and expands a use element into a clone of
 * the subtree it references. The expansion resolves the href, refuses a target that contains the
 * use, charges the target's node count to a budget held in the document's parser, then clones and
 * adjusts the copy. Both checks have to come before the clone, because they are what bounds it.
 */
#include "svgdoc/structure.h"

#include "svgdoc/attr.h"
#include "svgdoc/document.h"
#include "svgdoc/xml_tree.h"

svgdoc_status_t svgdoc_svg_apply(svgdoc_element_t *element) {
    svgdoc_xml_attr_list_t *attrs = element->node->attributes;
    // A size that does not parse keeps the default for now.
    svgdoc_attr_get_length(attrs, "width", &element->data.width, "100%");
    svgdoc_attr_get_length(attrs, "height", &element->data.height, "100%");
    return SVGDOC_STATUS_SUCCESS;
}

namespace {

bool is_ancestor_or_self(const svgdoc_xml_node_t *candidate, const svgdoc_xml_node_t *node) {
    for (const svgdoc_xml_node_t *n = node; n; n = n->parent)
        if (n == candidate) return true;
    return false;
}

// Walks in document order without recursion, so a deep tree costs no stack. Counting ends at limit
// + 1, which is enough to show that the limit is passed: ten nodes with a limit of 3 give 4.
long subtree_size(const svgdoc_xml_node_t *top, long limit) {
    long count = 0;
    const svgdoc_xml_node_t *n = top;
    while (n && count <= limit) {
        ++count;
        if (n->first_child) {
            n = n->first_child;
            continue;
        }
        // Climbs to the nearest node with a next sibling but stops at top, whose own siblings lie
        // outside the subtree.
        while (n != top && !n->next)
            n = n->parent;
        n = n == top ? nullptr : n->next;
    }
    return count;
}

} // namespace

svgdoc_status_t svgdoc_use_apply(svgdoc_element_t *element) {
    svgdoc_xml_node_t *node = element->node;
    svgdoc_t *doc = element->document;
    const char *href = nullptr;
    if (svgdoc_attr_get_ns_string(node->attributes, SVGDOC_NS_XLINK, "href", &href, nullptr) !=
        SVGDOC_STATUS_SUCCESS)
        return svgdoc_element_fail_attribute(element, "href", SVGDOC_STATUS_INVALID_VALUE);
    svgdoc_element_t *target = nullptr;
    svgdoc_status_t s =
        svgdoc_resolve_reference(doc, node->document_uri, node->base_uri, href, &target);
    if (s == SVGDOC_STATUS_UNKNOWN_REFERENCE) return s;
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_element_fail_attribute(element, "href", s);
    // A use inside what it references would clone itself without end.
    if (is_ancestor_or_self(target->node, node))
        return svgdoc_element_fail_attribute(element, "href", SVGDOC_STATUS_PARSE_ERROR);
    svgdoc_parser_t *parser = &doc->parser;
    long size = subtree_size(target->node, SVGDOC_USE_MAX_CLONED_NODES);
    // clone_nodes adds up over successive uses, so many small clones run into the same limit as
    // one large one.
    if (parser->clone_nodes + size > SVGDOC_USE_MAX_CLONED_NODES)
        return svgdoc_element_fail_attribute(element, "href", SVGDOC_STATUS_PARSE_ERROR);

    const char *width = nullptr;
    const char *height = nullptr;
    // A symbol takes width and height whatever these flags say, so it relies on the 100% default;
    // an svg target takes only those read with success.
    int has_width =
        svgdoc_attr_get_string(node->attributes, "width", &width, "100%") == SVGDOC_STATUS_SUCCESS;
    int has_height = svgdoc_attr_get_string(node->attributes, "height", &height, "100%") ==
                     SVGDOC_STATUS_SUCCESS;

    svgdoc_xml_node_t *clone = nullptr;
    s = svgdoc_xml_node_clone(&clone, node, target->node);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // Charged only once the clone exists, so a failed clone uses up none of the budget.
    parser->clone_nodes += size;
    // The style computation reads this mark and sets display to 1 on the clone's root.
    clone->use_root = 1;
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
        if (has_width) s = svgdoc_xml_node_set_attribute(clone, SVGDOC_NS_SVG, "width", width);
        if (s == SVGDOC_STATUS_SUCCESS && has_height)
            s = svgdoc_xml_node_set_attribute(clone, SVGDOC_NS_SVG, "height", height);
    }
    return s;
}
