/*
 * Turns the finished XML tree into the document's elements by walking it depth first from the
 * root. For an element node the CSS declarations are selected and the style computed, then a table
 * row's start handler creates the element, its attributes are applied, its id is registered, its
 * children are built and the end handler runs. What descendants inherit from their surroundings
 * travels in a stack of frames, one pushed per element being built. An element that names a
 * reference not yet registered is put on the deferred list with a copy of its frame, and its
 * subtree waits. Once the walk is over, the list is retried in passes until it is empty or a pass
 * resolves nothing.
 */
#include "css_bridge/css_bridge.h"
#include "elements/element_attributes.h"
#include "svgdoc/document.h"
#include "svgdoc/style.h"
#include "xml/attr.h"
#include "xml/parser.h"

#include "elements/path_check_ahead.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Counts the node itself, so the root gives 1, the value build_depth has while the root's children
// are built.
int node_depth(const svgdoc_xml_node_t *node) {
    int depth = 0;
    for (const svgdoc_xml_node_t *n = node; n; n = n->parent)
        ++depth;
    return depth;
}

// Fills the two declaration slots of a node: 0 for what the style sheet selects, 1 for the style
// attribute. The node takes over both arrays, and svgdoc_xml_node_set_declarations frees them
// itself when it fails, so nothing is released here.
svgdoc_status_t select_declarations(svgdoc_parser_t *p, svgdoc_xml_node_t *node,
                                    svgdoc_xml_attr_t *style_attribute) {
    svgdoc_css_declaration_t *decls = nullptr;
    int count = 0;
    svgdoc_status_t s = svgdoc_css_select(&decls, &count, node, p->sheet);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    s = svgdoc_xml_node_set_declarations(&p->tree, node, 0, decls, count);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    const char *style = svgdoc_element_attribute_text(style_attribute);
    if (!style) return SVGDOC_STATUS_SUCCESS;
    // The first array belongs to the node now; the variables start afresh for the second.
    decls = nullptr;
    count = 0;
    s = svgdoc_css_parse_style_attribute(&decls, &count, style,
                                         static_cast<int>(std::strlen(style)));
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_parser_fail_attribute(p, "style", s);
    return svgdoc_xml_node_set_declarations(&p->tree, node, 1, decls, count);
}

// Stops at the first failure. The next link is read after a child has been built, so a node linked
// behind it during that build is visited too.
svgdoc_status_t build_children(svgdoc_parser_t *p, svgdoc_xml_node_t *node) {
    for (svgdoc_xml_node_t *c = node->first_child; c; c = c->next) {
        svgdoc_status_t s = svgdoc_parser_build_node(p, c);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    return SVGDOC_STATUS_SUCCESS;
}

// Retries one deferred element. *still_deferred is set only when the element's own
// attribute application asked for another pass; any other 10 is a failure.
svgdoc_status_t retry_deferred(svgdoc_parser_t *p, svgdoc_parser_deferred_t *record,
                               bool *still_deferred) {
    *still_deferred = false;
    svgdoc_element_t *element = record->element;
    svgdoc_parser_frame_t *previous = p->frames;
    int previous_depth = p->build_depth;
    // Works on a copy, so that the record keeps the frame as it was when the element was deferred
    // and can be tried again in a later pass.
    svgdoc_parser_frame_t top = record->saved;
    top.next = nullptr;
    p->frames = &top;
    // Takes the depth from the node's place in the tree, so that the nesting limit holds for a
    // subtree built from here as it does in the first walk.
    p->build_depth = node_depth(element->node);
    svgdoc_status_t s = svgdoc_element_apply_attributes(element);
    if (s == SVGDOC_STATUS_UNKNOWN_REFERENCE) {
        *still_deferred = true;
    } else if (s == SVGDOC_STATUS_SUCCESS) {
        // From here the order is that of svgdoc_parser_build_element: id, children, end handler.
        // Children may be deferred in their turn, which adds records at the head of the list.
        if (element->id) s = svgdoc_register_id(p->document, element);
        if (s == SVGDOC_STATUS_SUCCESS) s = build_children(p, element->node);
        if (s == SVGDOC_STATUS_SUCCESS && top.handlers.end) s = top.handlers.end(p, element);
    }
    // Frames pushed above ours are popped by their own elements; ours lives here.
    p->frames = previous;
    p->build_depth = previous_depth;
    return s;
}

// Repeats until the list is empty or a pass resolves nothing. Example: Y refers to Z and X refers
// to Y, in the order Y, X, Z. The list is then X, Y; in the first pass X still fails and Y
// succeeds, and in the second X finds Y registered.
svgdoc_status_t retry_passes(svgdoc_parser_t *p) {
    try {
        std::vector<svgdoc_parser_deferred_t *> pass;
        bool resolved = true;
        while (p->deferred && resolved) {
            resolved = false;
            pass.clear();
            // A snapshot, because retrying puts new records into the list. They come from the
            // children of an element that was just resolved, so resolved is true by then and
            // another pass picks them up.
            for (svgdoc_parser_deferred_t *r = p->deferred; r; r = r->next)
                pass.push_back(r);
            for (svgdoc_parser_deferred_t *r : pass) {
                bool still = false;
                svgdoc_status_t s = retry_deferred(p, r, &still);
                if (still) continue;
                if (s != SVGDOC_STATUS_SUCCESS)
                    return svgdoc_parser_fail_at_node(p, r->element->node, s);
                // The null element is the mark; the record itself stays linked until the sweep,
                // which has the link pointing at it at hand.
                r->element = nullptr; // resolved: dropped below
                resolved = true;
            }
            // Records added during the pass sit at the head; keep them and the unresolved.
            for (svgdoc_parser_deferred_t **link = &p->deferred; *link;) {
                if (!(*link)->element) {
                    svgdoc_parser_deferred_t *done = *link;
                    *link = done->next;
                    std::free(done);
                } else {
                    link = &(*link)->next;
                }
            }
        }
    } catch (const std::bad_alloc &) {
        return svgdoc_parser_fail(p, SVGDOC_STATUS_NO_MEMORY);
    }
    if (!p->deferred) return SVGDOC_STATUS_SUCCESS;
    // Records are added at the head, so the tail is the one deferred first, and the error is
    // reported there.
    svgdoc_parser_deferred_t *earliest = p->deferred;
    while (earliest->next)
        earliest = earliest->next;
    return svgdoc_parser_fail_at_node(p, earliest->element->node, SVGDOC_STATUS_UNKNOWN_REFERENCE);
}

} // namespace

// The new frame starts as a copy of the one below, which is how container, text, run and tspan
// reach nested elements. What a start handler then changes is in its own frame and is gone after
// the pop.
svgdoc_status_t svgdoc_parser_push_frame(svgdoc_parser_t *parser,
                                         const svgdoc_parser_handlers_t *handlers) {
    svgdoc_parser_frame_t *f = parser->spare_frames;
    if (f) {
        parser->spare_frames = f->next;
        *f = svgdoc_parser_frame_t{};
    } else {
        f = static_cast<svgdoc_parser_frame_t *>(std::calloc(1, sizeof(svgdoc_parser_frame_t)));
        if (!f) return SVGDOC_STATUS_NO_MEMORY;
    }
    // Copies the handlers and the link as well, so both have to be set after this line.
    if (parser->frames) *f = *parser->frames;
    f->handlers = *handlers;
    f->next = parser->frames;
    parser->frames = f;
    return SVGDOC_STATUS_SUCCESS;
}

void svgdoc_parser_pop_frame(svgdoc_parser_t *parser) {
    svgdoc_parser_frame_t *f = parser->frames;
    if (!f) return;
    parser->frames = f->next;
    // Every element pushes and pops one: keep the record for the next.
    f->next = parser->spare_frames;
    parser->spare_frames = f;
}

// Keeps the top frame as the start handler left it, since that frame is popped and reused as soon
// as the caller returns.
svgdoc_status_t svgdoc_parser_defer(svgdoc_parser_t *parser, svgdoc_element_t *element) {
    auto *r =
        static_cast<svgdoc_parser_deferred_t *>(std::calloc(1, sizeof(svgdoc_parser_deferred_t)));
    if (!r) return SVGDOC_STATUS_NO_MEMORY;
    r->element = element;
    if (parser->frames) r->saved = *parser->frames;
    // The frames below will be recycled, so the link would point at something else by the time of
    // the retry.
    r->saved.next = nullptr;
    r->next = parser->deferred;
    parser->deferred = r;
    return SVGDOC_STATUS_SUCCESS;
}

// Text under an element without a characters handler is ignored, such as the white space between
// shapes.
svgdoc_status_t svgdoc_parser_build_text(svgdoc_parser_t *parser, svgdoc_xml_node_t *node) {
    svgdoc_parser_frame_t *top = parser->frames;
    if (!top || !top->handlers.characters || node->text_size <= 0) return SVGDOC_STATUS_SUCCESS;
    char *text = nullptr;
    int length = 0;
    svgdoc_status_t s = svgdoc_xml_node_text(node, &text, &length);
    // Success with null text means that nothing was left after white space was handled.
    if (s != SVGDOC_STATUS_SUCCESS || !text) return s;
    s = top->handlers.characters(parser, node, text, length);
    // The bytes live just for the call: a handler has to copy what it wants to keep.
    std::free(text);
    return s;
}

svgdoc_status_t svgdoc_parser_build_element(svgdoc_parser_t *parser, svgdoc_xml_node_t *node) {
    // Bounds the recursion through build_children and svgdoc_parser_build_node.
    if (parser->build_depth >= SVGDOC_PARSER_MAX_DEPTH) return SVGDOC_STATUS_PARSE_ERROR;
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    svgdoc_element_attributes_t found;
    svgdoc_element_find_attributes(node->attributes, &found);
    // A cloned node points at the declarations of its source, so they are neither selected nor
    // replaced; its style is still computed, from its own place in the tree.
    if (!node->shared) s = select_declarations(parser, node, found.style);
    if (s == SVGDOC_STATUS_SUCCESS) s = svgdoc_style_compute(node, parser->document);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    const svgdoc_parser_element_row_t *row = svgdoc_parser_find_row(node->name);
    if (!row) return SVGDOC_STATUS_SUCCESS; // outside the table: the whole subtree is skipped
    // Pushed before the start handler runs, because the handler writes its container or text into
    // the top frame.
    s = svgdoc_parser_push_frame(parser, &row->handlers);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    ++parser->build_depth;
    svgdoc_element_t *element = nullptr;
    s = row->handlers.start(parser, node, &element);
    if (s == SVGDOC_STATUS_SUCCESS) {
        // The attributes in found are those of node; an element that stands for another node has
        // its own looked up.
        s = element->node == node ? svgdoc_element_apply_found(element, &found)
                                  : svgdoc_element_apply_attributes(element);
        if (s == SVGDOC_STATUS_UNKNOWN_REFERENCE) {
            // Referenced element not registered yet: retried after the whole tree is built.
            s = svgdoc_parser_defer(parser, element);
        } else {
            // The id is registered ahead of the children, so a descendant can already refer to
            // this element.
            if (s == SVGDOC_STATUS_SUCCESS && element->id)
                s = svgdoc_register_id(parser->document, element);
            if (s == SVGDOC_STATUS_SUCCESS) s = build_children(parser, node);
            if (s == SVGDOC_STATUS_SUCCESS && parser->frames->handlers.end)
                s = parser->frames->handlers.end(parser, element);
        }
    }
    // Reached on failure too, so that depth and frame stack are balanced for the caller.
    --parser->build_depth;
    svgdoc_parser_pop_frame(parser);
    return s;
}

// A node of a kind other than element is treated as text. A failure is tied to the node here, so
// the callees return bare codes.
svgdoc_status_t svgdoc_parser_build_node(svgdoc_parser_t *parser, svgdoc_xml_node_t *node) {
    svgdoc_status_t s = node->kind == SVGDOC_XML_ELEMENT ? svgdoc_parser_build_element(parser, node)
                                                         : svgdoc_parser_build_text(parser, node);
    if (s != SVGDOC_STATUS_SUCCESS) return svgdoc_parser_fail_at_node(parser, node, s);
    return SVGDOC_STATUS_SUCCESS;
}

// Entry point, called once the tree has been read. The order counts: root checks, the walk,
// release of the path checks, and then the deferred elements, which may refer to anything the walk
// registered.
svgdoc_status_t svgdoc_parser_build(svgdoc_parser_t *parser) {
    svgdoc_xml_tree_t *tree = &parser->tree;
    // A current node left over means that some element was not closed.
    if (tree->current) return svgdoc_parser_fail(parser, SVGDOC_STATUS_PARSE_ERROR);
    svgdoc_xml_node_t *root = tree->root;
    if (!root) return svgdoc_parser_fail(parser, SVGDOC_STATUS_EMPTY_DOCUMENT);
    if (svgdoc_xml_qname_compare_svg(root->name, "svg") != 0) {
        // Tells a root called svg without a namespace from a root of another kind, so that the two
        // get different errors.
        bool bare_svg = root->name && root->name->ns == SVGDOC_NS_NONE &&
                        std::strcmp(root->name->local, "svg") == 0;
        return svgdoc_parser_fail(parser, bare_svg ? SVGDOC_STATUS_MISSING_SVG_NAMESPACE
                                                   : SVGDOC_STATUS_ROOT_NOT_SVG);
    }
    parser->build_depth = 0;
    svgdoc_status_t s = svgdoc_parser_build_node(parser, root);
    // The checks made ahead were for the build of the tree as read; later builds (clones,
    // copies) check in turn.
    svgdoc_path_checks_free(parser->path_checks);
    parser->path_checks = nullptr;
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    return retry_passes(parser);
}
