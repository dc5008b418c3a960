/*
 * Keeps a small style record of flags and display. Computing a node's style depends on its parent:
 * a root gets the defaults, and a child is reset to the initial record, with nothing read from the
 * parent's style.
 */
#include "svgdoc/style.h"

#include "svgdoc/xml_tree.h"

// Only display is carried so far; the property table replaces these bodies.

svgdoc_status_t svgdoc_style_init(svgdoc_style_t *style) {
    style->flags = 0;
    style->display = 1;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_style_deinit(svgdoc_style_t *style) {
    style->flags = 0;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_style_inherit(svgdoc_style_t *child, const svgdoc_style_t *parent) {
    svgdoc_style_init(child);
    (void)parent; // display is not inherited
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_style_set_defaults(svgdoc_xml_node_t *node, svgdoc_t *document) {
    (void)document;
    svgdoc_style_init(&node->style);
    // Has to follow the init, which clears the flags; a root ends with all 64 bits set, a child
    // with none.
    node->style.flags = ~uint64_t{0};
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_style_compute(svgdoc_xml_node_t *node, svgdoc_t *document) {
    if (node->parent) return svgdoc_style_inherit(&node->style, &node->parent->style);
    return svgdoc_style_set_defaults(node, document);
}

void svgdoc_style_force_display(svgdoc_style_t *style) {
    style->display = 1;
}

int svgdoc_style_is_displayed(const svgdoc_style_t *style) {
    return style->display;
}
