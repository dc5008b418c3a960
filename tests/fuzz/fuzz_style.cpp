// Style property values as presentation attributes and CSS declarations carry them: every
// property parser on the same text, then the emission of the resulting style.

#include "svgdoc/document.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/style.h"
#include "svgdoc/xml_tree.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Builds a parent with default style and a child that inherits from it, then lets each row of
// svgdoc_style_properties parse the same text into the child. The style must keep its invariants
// whatever the parsers accepted or refused. Rows run in table order on one node, so later parsers
// see what earlier ones left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    svgdoc_t *doc = nullptr;
    if (svgdoc_create(&doc) != 0) return 0;
    svgdoc_xml_node_t *parent = nullptr;
    svgdoc_xml_node_t *node = nullptr;
    if (svgdoc_xml_node_new(&parent, SVGDOC_XML_ELEMENT) == 0 &&
        svgdoc_xml_node_new(&node, SVGDOC_XML_ELEMENT) == 0 &&
        svgdoc_style_set_defaults(parent, doc) == 0) {
        node->parent = parent;
        if (svgdoc_style_inherit(svgdoc_style_edit(node), parent->style) == 0) {
            for (const svgdoc_style_property_t &row : svgdoc_style_properties)
                row.parse(node, doc, text.c_str());
            const svgdoc_style_t &s = *node->style;
            // Must hold for any text: dash entries come in pairs, weight is 100 to 900, opacity is
            // 0 to 1 and a family is set.
            if (s.dash_count % 2 != 0 || s.font_weight < 100 || s.font_weight > 900 ||
                s.opacity < 0 || s.opacity > 1 || !s.font_family)
                __builtin_trap();
            svgdoc_render_ops_t none{};
            svgdoc_style_emit(node, &none, nullptr);
        }
    }
    if (node) {
        // The child was given a parent pointer but not linked in as a child here, so it is
        // detached and each node is freed separately.
        node->parent = nullptr;
        svgdoc_xml_node_free(node);
    }
    if (parent) svgdoc_xml_node_free(parent);
    svgdoc_destroy(doc);
    return 0;
}
