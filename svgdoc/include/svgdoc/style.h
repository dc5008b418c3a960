#pragma once

#include "svgdoc/status.h"

#include <cstdint>

// Computed style of an element node. For now it holds only what the document build and
// the render walk consult; the property table and its parsers fill it out later.

struct svgdoc_t;
struct svgdoc_xml_node_t;

struct svgdoc_style_t {
    uint64_t flags; // one mark per property that the element sets or resets
    int display;    // 0: the element and its descendants are not drawn
};

svgdoc_status_t svgdoc_style_init(svgdoc_style_t *style);
svgdoc_status_t svgdoc_style_deinit(svgdoc_style_t *style);
svgdoc_status_t svgdoc_style_inherit(svgdoc_style_t *child, const svgdoc_style_t *parent);
svgdoc_status_t svgdoc_style_set_defaults(svgdoc_xml_node_t *node, svgdoc_t *document);
svgdoc_status_t svgdoc_style_compute(svgdoc_xml_node_t *node, svgdoc_t *document);
void svgdoc_style_force_display(svgdoc_style_t *style);
int svgdoc_style_is_displayed(const svgdoc_style_t *style);
