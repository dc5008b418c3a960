/*
 * Maps SVG element names to handlers and implements the handlers that create elements. The table
 * at the end has a row for a name with its start, end and characters handlers, and
 * svgdoc_parser_find_row looks it up through chains by first letter. A start handler runs with its
 * own frame already on top of the parser's stack, makes the element and adds it to the frame's
 * container; kinds that hold others then become the container themselves, for their descendants.
 * Text goes to the tspan of the top frame, or else to a run created for the text node.
 */
#include "document/document_record.h"
#include "elements/gradient_element.h"
#include "svgdoc/document.h"
#include "svgdoc/element.h"
#include "xml/parser.h"

#include <cstring>

namespace {

// Sub-kinds: the path kind and the gradient kind, also set in the kinds' own records.
constexpr int path_kind_path = 0;
// These numbers are cast to svgdoc_path_kind_t and svgdoc_gradient_kind_t in with_subkind, so they
// have to follow those enums.
constexpr int path_kind_polygon = 1;
constexpr int path_kind_polyline = 2;
constexpr int gradient_linear = 0;
constexpr int gradient_radial = 1;

// Creates an element and adds it to the children of container. A container without a list of
// children is a parse error, found before anything is allocated. The out pointer stays null until
// the element is in the list.
svgdoc_status_t append_new(svgdoc_parser_t *p, svgdoc_xml_node_t *node, svgdoc_element_kind_t kind,
                           svgdoc_element_t *container, svgdoc_element_t **out) {
    *out = nullptr;
    svgdoc_element_list_t *children = svgdoc_element_children(container);
    if (!children) return SVGDOC_STATUS_PARSE_ERROR;
    svgdoc_element_t *e = nullptr;
    svgdoc_status_t s = svgdoc_element_create(&e, kind, node, container, p->document);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    s = svgdoc_element_list_push(children, e);
    if (s != SVGDOC_STATUS_SUCCESS) {
        // The list did not take the element, so it is still ours to free.
        svgdoc_element_free(e);
        return s;
    }
    *out = e;
    return SVGDOC_STATUS_SUCCESS;
}

// Wraps a create call: its status comes in as an argument and is passed on if it is a failure,
// with the element left alone. The element is taken through a pointer because it is read here,
// after the create call has filled it.
svgdoc_status_t with_subkind(svgdoc_status_t s, svgdoc_element_t **element, int subkind) {
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    svgdoc_element_t *e = *element;
    // A path's record holds its path data only: the kind lives there.
    if (e->kind == SVGDOC_ELEMENT_PATH) {
        e->data.path.kind = static_cast<svgdoc_path_kind_t>(subkind);
        return s;
    }
    e->data.subkind = subkind;
    // The subkind is set first, then the gradient's own record. If that fails, the element is
    // already in its container's list, so it is not freed here.
    if (e->kind == SVGDOC_ELEMENT_GRADIENT)
        return svgdoc_gradient_set_kind(&e->data, static_cast<svgdoc_gradient_kind_t>(subkind));
    return s;
}

} // namespace

// Leaves the container of the frame as it is, so elements nested in this one become its siblings:
// in a g holding a rect with a circle inside, both shapes end up as children of the group.
svgdoc_status_t svgdoc_parser_create_child(svgdoc_parser_t *parser, svgdoc_xml_node_t *node,
                                           svgdoc_element_kind_t kind, svgdoc_element_t **element) {
    return append_new(parser, node, kind, parser->frames->container, element);
}

// As svgdoc_parser_create_child, but descendants go into the new element. The change is made in
// this element's frame, so siblings that follow still see the outer container.
svgdoc_status_t svgdoc_parser_create_container(svgdoc_parser_t *parser, svgdoc_xml_node_t *node,
                                               svgdoc_element_kind_t kind,
                                               svgdoc_element_t **element) {
    // Reads the container before the next line replaces it: the element itself belongs to the
    // outer one.
    svgdoc_status_t s = append_new(parser, node, kind, parser->frames->container, element);
    if (s == SVGDOC_STATUS_SUCCESS) parser->frames->container = *element;
    return s;
}

// Without a container this is the outermost svg, which becomes the document's root; a nested one
// is an ordinary container inside its parent.
svgdoc_status_t svgdoc_parser_create_svg(svgdoc_parser_t *parser, svgdoc_xml_node_t *node,
                                         svgdoc_element_t **element) {
    if (parser->frames->container)
        return svgdoc_parser_create_container(parser, node, SVGDOC_ELEMENT_SVG, element);
    *element = nullptr;
    svgdoc_t *doc = parser->document;
    // A document has one root; another svg with no container around it is refused.
    if (doc->root) return SVGDOC_STATUS_PARSE_ERROR;
    // The root is created with a null container and goes into no list; doc->root holds it instead.
    svgdoc_status_t s = svgdoc_element_create(element, SVGDOC_ELEMENT_SVG, node, nullptr, doc);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    doc->root = *element;
    parser->frames->container = *element;
    return SVGDOC_STATUS_SUCCESS;
}

// A link becomes a plain group, so its kind is the same as that of a g; the node's name still
// tells them apart.
svgdoc_status_t svgdoc_parser_start_a(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                      svgdoc_element_t **e) {
    return svgdoc_parser_create_container(p, n, SVGDOC_ELEMENT_GROUP, e);
}

svgdoc_status_t svgdoc_parser_start_svg(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                        svgdoc_element_t **e) {
    return svgdoc_parser_create_svg(p, n, e);
}

svgdoc_status_t svgdoc_parser_start_g(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                      svgdoc_element_t **e) {
    return svgdoc_parser_create_container(p, n, SVGDOC_ELEMENT_GROUP, e);
}

// Path, polygon and polyline share one element kind and differ in the path kind recorded by
// with_subkind.
svgdoc_status_t svgdoc_parser_start_path(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                         svgdoc_element_t **e) {
    return with_subkind(svgdoc_parser_create_child(p, n, SVGDOC_ELEMENT_PATH, e), e,
                        path_kind_path);
}

// The basic shapes need no more than creation: their geometry comes in when the caller applies the
// attributes.
svgdoc_status_t svgdoc_parser_start_line(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                         svgdoc_element_t **e) {
    return svgdoc_parser_create_child(p, n, SVGDOC_ELEMENT_LINE, e);
}

svgdoc_status_t svgdoc_parser_start_rect(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                         svgdoc_element_t **e) {
    return svgdoc_parser_create_child(p, n, SVGDOC_ELEMENT_RECT, e);
}

svgdoc_status_t svgdoc_parser_start_circle(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                           svgdoc_element_t **e) {
    return svgdoc_parser_create_child(p, n, SVGDOC_ELEMENT_CIRCLE, e);
}

svgdoc_status_t svgdoc_parser_start_ellipse(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                            svgdoc_element_t **e) {
    return svgdoc_parser_create_child(p, n, SVGDOC_ELEMENT_ELLIPSE, e);
}

// What is defined inside goes into the defs element and not into the container around it.
svgdoc_status_t svgdoc_parser_start_defs(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                         svgdoc_element_t **e) {
    return svgdoc_parser_create_container(p, n, SVGDOC_ELEMENT_DEFS, e);
}

// A container, so elements created while its frame is the top one are placed inside the use
// element.
svgdoc_status_t svgdoc_parser_start_use(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                        svgdoc_element_t **e) {
    return svgdoc_parser_create_container(p, n, SVGDOC_ELEMENT_USE, e);
}

svgdoc_status_t svgdoc_parser_start_symbol(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                           svgdoc_element_t **e) {
    return svgdoc_parser_create_container(p, n, SVGDOC_ELEMENT_SYMBOL, e);
}

// Gets the same element kind as a path; the path kind alone records that it came from a polygon.
svgdoc_status_t svgdoc_parser_start_polygon(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                            svgdoc_element_t **e) {
    return with_subkind(svgdoc_parser_create_child(p, n, SVGDOC_ELEMENT_PATH, e), e,
                        path_kind_polygon);
}

svgdoc_status_t svgdoc_parser_start_polyline(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                             svgdoc_element_t **e) {
    return with_subkind(svgdoc_parser_create_child(p, n, SVGDOC_ELEMENT_PATH, e), e,
                        path_kind_polyline);
}

// A container for its runs and tspans, and the text that tspans below it look for in their frame.
svgdoc_status_t svgdoc_parser_start_text(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                         svgdoc_element_t **e) {
    svgdoc_status_t s = svgdoc_parser_create_container(p, n, SVGDOC_ELEMENT_TEXT, e);
    if (s == SVGDOC_STATUS_SUCCESS) {
        p->frames->text = *e;
        // The frame was copied from the one below, which may belong to another text; clearing run
        // and tspan keeps characters of this text from being added there.
        p->frames->run = nullptr;
        p->frames->tspan = nullptr;
    }
    return s;
}

// Needs a text element among its ancestors, known from the text field its frame inherited; outside
// of one it is a parse error.
svgdoc_status_t svgdoc_parser_start_tspan(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                          svgdoc_element_t **e) {
    *e = nullptr;
    if (!p->frames->text) return SVGDOC_STATUS_PARSE_ERROR;
    // A child and not a container: a tspan within a tspan goes into the same container as the
    // outer one.
    svgdoc_status_t s = svgdoc_parser_create_child(p, n, SVGDOC_ELEMENT_TSPAN, e);
    // Set in this frame alone, so once it is popped the characters that follow go to the outer
    // tspan or to a run again.
    if (s == SVGDOC_STATUS_SUCCESS) p->frames->tspan = *e;
    return s;
}

svgdoc_status_t svgdoc_parser_start_image(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                          svgdoc_element_t **e) {
    return svgdoc_parser_create_child(p, n, SVGDOC_ELEMENT_IMAGE, e);
}

// A container so that its stops are added to it; the table pairs it with an end handler that runs
// after the stops are built.
svgdoc_status_t svgdoc_parser_start_linear_gradient(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                                    svgdoc_element_t **e) {
    return with_subkind(svgdoc_parser_create_container(p, n, SVGDOC_ELEMENT_GRADIENT, e), e,
                        gradient_linear);
}

svgdoc_status_t svgdoc_parser_start_radial_gradient(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                                    svgdoc_element_t **e) {
    return with_subkind(svgdoc_parser_create_container(p, n, SVGDOC_ELEMENT_GRADIENT, e), e,
                        gradient_radial);
}

// A stop is accepted where the nearest container is a gradient, and is a parse error elsewhere,
// for instance in a g.
svgdoc_status_t svgdoc_parser_start_stop(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                         svgdoc_element_t **e) {
    *e = nullptr;
    svgdoc_element_t *c = p->frames->container;
    if (!c || c->kind != SVGDOC_ELEMENT_GRADIENT) return SVGDOC_STATUS_PARSE_ERROR;
    return svgdoc_parser_create_child(p, n, SVGDOC_ELEMENT_STOP, e);
}

// The table gives it an end handler, which runs once the children of the pattern are built.
svgdoc_status_t svgdoc_parser_start_pattern(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                            svgdoc_element_t **e) {
    return svgdoc_parser_create_container(p, n, SVGDOC_ELEMENT_PATTERN, e);
}

svgdoc_status_t svgdoc_parser_start_clip_path(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                              svgdoc_element_t **e) {
    return svgdoc_parser_create_container(p, n, SVGDOC_ELEMENT_CLIP_PATH, e);
}

svgdoc_status_t svgdoc_parser_start_mask(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                         svgdoc_element_t **e) {
    return svgdoc_parser_create_container(p, n, SVGDOC_ELEMENT_MASK, e);
}

svgdoc_status_t svgdoc_parser_start_marker(svgdoc_parser_t *p, svgdoc_xml_node_t *n,
                                           svgdoc_element_t **e) {
    return svgdoc_parser_create_container(p, n, SVGDOC_ELEMENT_MARKER, e);
}

// Makes the element that holds characters standing directly in a text. It has the kind of a tspan
// but no XML element of its own, so it is created from node->parent, the element around the text
// node.
svgdoc_status_t svgdoc_parser_create_text_run(svgdoc_parser_t *parser, svgdoc_xml_node_t *node,
                                              svgdoc_element_t **element) {
    *element = nullptr;
    svgdoc_parser_frame_t *top = parser->frames;
    svgdoc_element_list_t *children = svgdoc_element_children(top->container);
    if (!children || !node->parent) return SVGDOC_STATUS_PARSE_ERROR;
    // A run brings a node of its own.
    svgdoc_status_t s = svgdoc_count_nodes(parser->document, 1);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    svgdoc_element_t *run = nullptr;
    s = svgdoc_element_create_text_run(&run, SVGDOC_ELEMENT_TSPAN, node->parent, top->container,
                                       parser->document);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    s = svgdoc_element_list_push(children, run);
    if (s != SVGDOC_STATUS_SUCCESS) {
        // Not in the list yet, so it has to be freed here.
        svgdoc_element_free(run);
        return s;
    }
    *element = run;
    return SVGDOC_STATUS_SUCCESS;
}

// Gives a text node a new run, which keeps the pieces in document order: a text of "a", a tspan
// with "b", and "c" becomes a run, the tspan and a second run.
svgdoc_status_t svgdoc_parser_text_characters(svgdoc_parser_t *parser, svgdoc_xml_node_t *node,
                                              const char *bytes, int length) {
    svgdoc_element_t *run = nullptr;
    svgdoc_status_t s = svgdoc_parser_create_text_run(parser, node, &run);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    // svgdoc_parser_tspan_characters finds its target in the frame, so the run has to be stored
    // first.
    parser->frames->run = run;
    return svgdoc_parser_tspan_characters(parser, node, bytes, length);
}

svgdoc_status_t svgdoc_parser_tspan_characters(svgdoc_parser_t *parser, svgdoc_xml_node_t *node,
                                               const char *bytes, int length) {
    (void)node;
    svgdoc_parser_frame_t *top = parser->frames;
    // The tspan comes first because its frame also inherits the run of the text around it. After
    // "a" in the text, a tspan holding "b" sees both, and "b" belongs to the tspan.
    svgdoc_element_t *target = top->tspan ? top->tspan : top->run;
    if (!target) return SVGDOC_STATUS_PARSE_ERROR;
    return svgdoc_tspan_append_text(target, bytes, length);
}

// Columns: name, then the start, end and characters handlers. The start handler is called without
// a null check, so a row must have one; the other two may be null, and text is dropped where there
// is no characters handler. A name not listed here has its whole subtree skipped.
const svgdoc_parser_element_row_t svgdoc_parser_elements[23] = {
    {"a", {svgdoc_parser_start_a, nullptr, nullptr}},
    {"svg", {svgdoc_parser_start_svg, nullptr, nullptr}},
    {"g", {svgdoc_parser_start_g, nullptr, nullptr}},
    {"path", {svgdoc_parser_start_path, nullptr, nullptr}},
    {"line", {svgdoc_parser_start_line, nullptr, nullptr}},
    {"rect", {svgdoc_parser_start_rect, nullptr, nullptr}},
    {"circle", {svgdoc_parser_start_circle, nullptr, nullptr}},
    {"ellipse", {svgdoc_parser_start_ellipse, nullptr, nullptr}},
    {"defs", {svgdoc_parser_start_defs, nullptr, nullptr}},
    {"use", {svgdoc_parser_start_use, nullptr, nullptr}},
    {"symbol", {svgdoc_parser_start_symbol, nullptr, nullptr}},
    {"polygon", {svgdoc_parser_start_polygon, nullptr, nullptr}},
    {"polyline", {svgdoc_parser_start_polyline, nullptr, nullptr}},
    {"text", {svgdoc_parser_start_text, nullptr, svgdoc_parser_text_characters}},
    {"tspan", {svgdoc_parser_start_tspan, nullptr, svgdoc_parser_tspan_characters}},
    {"image", {svgdoc_parser_start_image, nullptr, nullptr}},
    {"linearGradient", {svgdoc_parser_start_linear_gradient, svgdoc_parser_end_gradient, nullptr}},
    {"radialGradient", {svgdoc_parser_start_radial_gradient, svgdoc_parser_end_gradient, nullptr}},
    {"stop", {svgdoc_parser_start_stop, nullptr, nullptr}},
    {"pattern", {svgdoc_parser_start_pattern, svgdoc_parser_end_pattern, nullptr}},
    {"clipPath", {svgdoc_parser_start_clip_path, nullptr, nullptr}},
    {"mask", {svgdoc_parser_start_mask, nullptr, nullptr}},
    {"marker", {svgdoc_parser_start_marker, nullptr, nullptr}},
};

namespace {

// Row numbers are kept in signed chars below, so the table can have 128 rows at most.
constexpr int row_count = sizeof svgdoc_parser_elements / sizeof svgdoc_parser_elements[0];

// The rows chained by the first letter of their names, so that a look-up compares only the
// names that begin as the one looked for (one in most cases).
struct rows_by_letter_t {
    // The first row for a letter, or -1 when no name begins with it.
    signed char first[256];
    // The following row with the same first letter, or -1 at the end of the chain.
    signed char next[row_count];
    rows_by_letter_t() {
        // Filling bytes works here because the entries are one byte wide: all bits set is -1.
        std::memset(first, -1, sizeof first);
        // Goes backwards and inserts at the head, so a chain ends up in table order. For 's' it is
        // svg (1), symbol (10), stop (18).
        for (int i = row_count - 1; i >= 0; --i) {
            const auto letter = static_cast<unsigned char>(svgdoc_parser_elements[i].name[0]);
            next[i] = first[letter];
            first[letter] = static_cast<signed char>(i);
        }
    }
};

// Built once at start-up, after the table above.
const rows_by_letter_t rows_by_letter;

// True when both names reach their terminators together; "text" and "tspan" part at the second
// character.
bool same_name(const char *a, const char *b) {
    for (; *a == *b; ++a, ++b)
        if (*a == '\0') return true;
    return false;
}

} // namespace

// Returns null for a null name, another namespace or an unknown name. The comparison is
// case-sensitive, so "lineargradient" is not found.
const svgdoc_parser_element_row_t *svgdoc_parser_find_row(const svgdoc_xml_qname_t *name) {
    if (!name || name->ns != SVGDOC_NS_SVG) return nullptr;
    const char *local = name->local;
    // The cast keeps bytes from 0x80 up from becoming negative indices. An empty name looks up the
    // terminator, whose chain is empty.
    for (int i = rows_by_letter.first[static_cast<unsigned char>(local[0])]; i >= 0;
         i = rows_by_letter.next[i])
        if (same_name(svgdoc_parser_elements[i].name, local)) return &svgdoc_parser_elements[i];
    return nullptr;
}
