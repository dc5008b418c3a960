/*
 * Lets the selection engine walk the XML tree through opaque node handles. Movement between nodes
 * passes over those flagged as shared, and the attribute functions match local names only. The
 * functions are gathered in svgdoc_css_node_interface at the end, except the peek, which is handed
 * to the engine separately and spares it a copy.
 */
#include "css_bridge/css_bridge.h"

#include "css_bridge/css_bridge_internal.h"
#include "svgdoc/xml_tree.h"

#include <cstdlib>
#include <cstring>

// The XML tree behind the selection engine's eight node operations. Clones that a use
// element makes carry the declarations of the nodes they copy, so selectors never see them.

namespace {

svgdoc_xml_node_t *node_of(css::XmlNode node) {
    return static_cast<svgdoc_xml_node_t *>(node);
}

// Goes on in the direction of travel until a node that is not a clone, or null when only clones
// remain.
svgdoc_xml_node_t *skip_clones(svgdoc_xml_node_t *n, bool forward) {
    while (n && n->shared)
        n = forward ? n->next : n->previous;
    return n;
}

} // namespace

css::XmlNode svgdoc_css_node_parent(css::XmlNode node) {
    svgdoc_xml_node_t *p = node ? node_of(node)->parent : nullptr;
    // A clone's place is taken by its nearest ancestor that is not a clone.
    while (p && p->shared)
        p = p->parent;
    return p;
}

css::XmlNode svgdoc_css_node_first_child(css::XmlNode node) {
    return node ? skip_clones(node_of(node)->first_child, true) : nullptr;
}

css::XmlNode svgdoc_css_node_next_sibling(css::XmlNode node) {
    return node ? skip_clones(node_of(node)->next, true) : nullptr;
}

css::XmlNode svgdoc_css_node_previous_sibling(css::XmlNode node) {
    return node ? skip_clones(node_of(node)->previous, false) : nullptr;
}

const char *svgdoc_css_node_local_name(css::XmlNode node) {
    svgdoc_xml_node_t *n = node_of(node);
    if (!n || n->kind != SVGDOC_XML_ELEMENT || !n->name) return nullptr;
    return n->name->local;
}

// The first match in attribute order wins. Null means absent, while an attribute without a value
// gives "".
const char *svgdoc_css_node_peek_attribute(css::XmlNode node, const char *name) {
    svgdoc_xml_node_t *n = node_of(node);
    if (!n || !name || n->kind != SVGDOC_XML_ELEMENT || !n->attributes) return nullptr;
    for (int i = 0; i < n->attributes->count; ++i) {
        const svgdoc_xml_attr_t &a = n->attributes->items[i];
        // Comparing the first character spares most strcmp calls; two empty names still compare
        // correctly.
        if (a.name && a.name->local[0] == name[0] && std::strcmp(a.name->local, name) == 0)
            return a.value ? a.value : "";
    }
    return nullptr;
}

// Null stands for an absent attribute and also for a failed allocation.
char *svgdoc_css_node_get_attribute(css::XmlNode node, const char *name) {
    const char *value = svgdoc_css_node_peek_attribute(node, name);
    return value ? svgdoc_css_copy_text(value) : nullptr;
}

void svgdoc_css_node_free_attribute(char *copy) {
    std::free(copy);
}

int svgdoc_css_node_is_element(css::XmlNode node) {
    return node && node_of(node)->kind == SVGDOC_XML_ELEMENT ? 1 : 0;
}

// The entries are matched by position, so their order must follow the fields of
// css::NodeInterface.
const css::NodeInterface svgdoc_css_node_interface = {
    svgdoc_css_node_parent,           svgdoc_css_node_first_child, svgdoc_css_node_next_sibling,
    svgdoc_css_node_previous_sibling, svgdoc_css_node_local_name,  svgdoc_css_node_get_attribute,
    svgdoc_css_node_free_attribute,   svgdoc_css_node_is_element,
};
