#pragma once

#include "svgdoc/length.h"
#include "svgdoc/status.h"
#include "svgdoc/transform.h"

// Element objects: the drawable form of one SVG element. This version carries the fields
// that the document build needs (kind, XML node, parent and children, id, class); the data
// of each kind grows with the element kinds themselves.

struct svgdoc_t;
struct svgdoc_xml_node_t;
struct svgdoc_render_ops_t;

enum svgdoc_element_kind_t : int {
    SVGDOC_ELEMENT_SVG = 0,
    SVGDOC_ELEMENT_GROUP = 1,
    SVGDOC_ELEMENT_DEFS = 2,
    SVGDOC_ELEMENT_USE = 3,
    SVGDOC_ELEMENT_SYMBOL = 4,
    SVGDOC_ELEMENT_PATH = 5,
    SVGDOC_ELEMENT_CIRCLE = 6,
    SVGDOC_ELEMENT_ELLIPSE = 7,
    SVGDOC_ELEMENT_LINE = 8,
    SVGDOC_ELEMENT_RECT = 9,
    SVGDOC_ELEMENT_TEXT = 10,
    SVGDOC_ELEMENT_TSPAN = 11,
    SVGDOC_ELEMENT_GRADIENT = 12,
    SVGDOC_ELEMENT_STOP = 13,
    SVGDOC_ELEMENT_PATTERN = 14,
    SVGDOC_ELEMENT_IMAGE = 15,
    SVGDOC_ELEMENT_CLIP_PATH = 16,
    SVGDOC_ELEMENT_MASK = 17,
    SVGDOC_ELEMENT_MARKER = 18,
};

struct svgdoc_element_t;

struct svgdoc_element_list_t {
    svgdoc_element_t **items; // owned elements
    int count;
    int capacity;
};

struct svgdoc_element_handle_t {
    svgdoc_element_t *element;
};

// Kind data shared by every kind until each kind gets its own record.
struct svgdoc_element_data_t {
    svgdoc_element_list_t children; // container kinds
    int subkind;                    // path kind or gradient kind
    svgdoc_length_t width;          // svg
    svgdoc_length_t height;         // svg
    char *text;                     // tspan and text runs: collected character data
    int text_size;
    svgdoc_xml_node_t *run_node; // text runs: the synthetic node, owned
};

struct svgdoc_element_t {
    svgdoc_element_t *parent;
    svgdoc_element_kind_t kind;
    svgdoc_t *document;
    svgdoc_xml_node_t *node;
    char *id;
    char *class_name;
    svgdoc_matrix_t transform; // identity when the attribute is absent
    svgdoc_element_data_t data;
};

int svgdoc_element_kind_is_container(svgdoc_element_kind_t kind);
// The children list of a container element, or null for other kinds.
svgdoc_element_list_t *svgdoc_element_children(svgdoc_element_t *element);

svgdoc_status_t svgdoc_element_create(svgdoc_element_t **element, svgdoc_element_kind_t kind,
                                      svgdoc_xml_node_t *node, svgdoc_element_t *parent,
                                      svgdoc_t *document);
svgdoc_status_t svgdoc_element_init(svgdoc_element_t *element, svgdoc_element_kind_t kind,
                                    svgdoc_xml_node_t *node, svgdoc_element_t *parent,
                                    svgdoc_t *document);
svgdoc_status_t svgdoc_element_deinit(svgdoc_element_t *element);
svgdoc_status_t svgdoc_element_free(svgdoc_element_t *element);
svgdoc_status_t svgdoc_element_create_text_run(svgdoc_element_t **element,
                                               svgdoc_element_kind_t kind, svgdoc_xml_node_t *owner,
                                               svgdoc_element_t *parent, svgdoc_t *document);
// 0; 10 when a referenced element is not registered yet; any other failure.
svgdoc_status_t svgdoc_element_apply_attributes(svgdoc_element_t *element);
svgdoc_status_t svgdoc_element_fail_attribute(svgdoc_element_t *element, const char *name,
                                              svgdoc_status_t status);
svgdoc_status_t svgdoc_element_render(svgdoc_element_t *element, const svgdoc_render_ops_t *ops,
                                      void *closure);

svgdoc_status_t svgdoc_element_list_init(svgdoc_element_list_t *list);
svgdoc_status_t svgdoc_element_list_push(svgdoc_element_list_t *list, svgdoc_element_t *element);
svgdoc_status_t svgdoc_element_list_reserve(svgdoc_element_list_t *list, int more);
svgdoc_status_t svgdoc_element_list_destroy(svgdoc_element_list_t *list);
svgdoc_status_t svgdoc_element_list_render(svgdoc_element_list_t *list,
                                           const svgdoc_render_ops_t *ops, void *closure);

// Text runs and tspans collect their character data.
svgdoc_status_t svgdoc_tspan_append_text(svgdoc_element_t *tspan, const char *bytes, int length);
