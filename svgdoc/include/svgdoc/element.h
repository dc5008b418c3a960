#pragma once

#include "svgdoc/basic_shapes.h"
#include "svgdoc/image.h"
#include "svgdoc/length.h"
#include "svgdoc/path_data.h"
#include "svgdoc/refs.h"
#include "svgdoc/status.h"
#include "svgdoc/transform.h"
#include "svgdoc/view_box.h"

#include <cstddef>

// Element objects: the drawable form of one SVG element, the dispatch of the per-kind
// operations, and the render walk.

struct svgdoc_t;
struct svgdoc_xml_node_t;
struct svgdoc_render_ops_t;
struct svgdoc_gradient_t;
struct svgdoc_gradient_stop_t;
struct svgdoc_marker_data_t;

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

// Kind data. The drawing kinds (path, the basic shapes, image) hold only their geometry;
// every other kind shares the general part: children and the viewport fields for the
// structure kinds, and what the later kinds keep until each gets a record of its own. An
// element record is allocated only as far as its kind's part reaches (see
// svgdoc_element_size), so nothing may read or write the parts of other kinds.
struct svgdoc_element_data_t {
    union {
        // every kind but path, circle, ellipse, line, rect and image
        struct {
            svgdoc_element_list_t children;  // container kinds
            char *text;                      // tspan and text runs: collected character data
            svgdoc_xml_node_t *run_node;     // text runs: the synthetic node, owned
            svgdoc_element_handle_t *handle; // pattern, clip path, mask, marker: names the element
            svgdoc_gradient_t *gradient;     // gradients: owned; gradient paints point here
            svgdoc_gradient_stop_t *stop;    // stops: owned
            int subkind;                     // gradient kind
            int text_size;
            int rendering; // definitions: 1 while drawn on an engine's request
            union {
                // svg, use, symbol, text, tspan
                struct {
                    svgdoc_length_t x; // svg, use, text, tspan
                    svgdoc_length_t y; // svg, use, text, tspan
                    union {
                        struct {
                            svgdoc_length_t width;      // svg
                            svgdoc_length_t height;     // svg
                            svgdoc_view_box_t view_box; // svg, symbol
                        };
                        struct {
                            svgdoc_length_t dx; // text, tspan
                            svgdoc_length_t dy; // text, tspan
                            int has_x;          // tspan: x given
                            int has_y;          // tspan: y given
                        };
                    };
                };
                // pattern, clipPath, mask: the record that paints and properties point to;
                // its handle is the element's own. A pattern's larger record is held apart,
                // owned.
                struct {
                    union {
                        svgdoc_pattern_ref_t *pattern_ref;
                        svgdoc_clip_path_ref_t clip_path_ref;
                        svgdoc_mask_ref_t mask_ref;
                    };
                    int inherited_child_count; // pattern: children at the head copied from its href
                };
                // marker: owned
                svgdoc_marker_data_t *marker;
            };
        };
        svgdoc_path_data_t path;   // path, polygon, polyline: the operation list
        svgdoc_shape_data_t shape; // circle, ellipse, line, rect: only the kind's member
        struct {
            svgdoc_image_data_t image;
            int image_index; // its reference's text among the document's interned strings
        };
    };
};

using svgdoc_svg_data_t = svgdoc_element_data_t;
using svgdoc_use_data_t = svgdoc_element_data_t;
using svgdoc_symbol_data_t = svgdoc_element_data_t;

struct svgdoc_element_t {
    svgdoc_element_t *parent;
    svgdoc_element_kind_t kind;
    unsigned char in_arena;       // the record is the document's, released with it
    unsigned char owns_transform; // transform is malloc's, released with the element
    svgdoc_t *document;
    svgdoc_xml_node_t *node;
    // The id and class attributes' texts, borrowed from the node's attribute list (which
    // outlives the element); null when absent.
    char *id;
    char *class_name;
    // svgdoc_matrix_identity when the attribute is absent, else the document's (or owned)
    const svgdoc_matrix_t *transform;
    svgdoc_element_data_t data; // allocated only as far as the kind's part reaches
};

// Bytes of an element record of the kind: the common fields and the kind's own data.
std::size_t svgdoc_element_size(svgdoc_element_kind_t kind);

bool svgdoc_element_kind_is_container(svgdoc_element_kind_t kind);
// The children list of a container element, or null for other kinds.
svgdoc_element_list_t *svgdoc_element_children(svgdoc_element_t *element);

svgdoc_status_t svgdoc_element_create(svgdoc_element_t **element, svgdoc_element_kind_t kind,
                                      svgdoc_xml_node_t *node, svgdoc_element_t *parent,
                                      svgdoc_t *document);
svgdoc_status_t svgdoc_element_init(svgdoc_element_t *element, svgdoc_element_kind_t kind,
                                    svgdoc_xml_node_t *node, svgdoc_element_t *parent,
                                    svgdoc_t *document);
svgdoc_status_t svgdoc_element_deinit(svgdoc_element_t *element);
svgdoc_status_t svgdoc_element_copy_into(svgdoc_element_t *destination,
                                         const svgdoc_element_t *source);
svgdoc_status_t svgdoc_element_clone(svgdoc_element_t **element, const svgdoc_element_t *source);
svgdoc_status_t svgdoc_element_free(svgdoc_element_t *element);
svgdoc_status_t svgdoc_element_create_text_run(svgdoc_element_t **element,
                                               svgdoc_element_kind_t kind, svgdoc_xml_node_t *owner,
                                               svgdoc_element_t *parent, svgdoc_t *document);
// 0; 10 when a referenced element is not registered yet; any other failure.
svgdoc_status_t svgdoc_element_apply_attributes(svgdoc_element_t *element);
svgdoc_status_t svgdoc_element_fail_attribute(svgdoc_element_t *element, const char *name,
                                              svgdoc_status_t status);
// True when the element would draw anything with this engine table.
bool svgdoc_element_is_renderable(const svgdoc_element_t *element, const svgdoc_render_ops_t *ops);
[[nodiscard]] svgdoc_status_t svgdoc_element_render(svgdoc_element_t *element,
                                                    const svgdoc_render_ops_t *ops, void *closure);
// The frame of a drawing element: begin_element, transform, style, draw(), end_element.
svgdoc_status_t svgdoc_element_render_drawing(
    svgdoc_element_t *element, const svgdoc_render_ops_t *ops, void *closure,
    svgdoc_status_t (*draw)(svgdoc_element_t *, const svgdoc_render_ops_t *, void *));

svgdoc_status_t svgdoc_element_handle_create(svgdoc_element_handle_t **handle,
                                             svgdoc_element_t *element);
void svgdoc_element_handle_free(svgdoc_element_handle_t *handle);
svgdoc_status_t svgdoc_element_handle_copy(svgdoc_element_handle_t **handle,
                                           const svgdoc_element_handle_t *source);

// Most definition renders that nest inside one another, and that one document makes.
constexpr int SVGDOC_DEFINITION_MAX_DEPTH = 32;
constexpr long SVGDOC_DEFINITION_MAX_RENDERS = 1000000;
// Draws a pattern, clip path, mask or marker on an engine's request, with its whole style.
// 16 after a document failure; 25 past the bounds above.
[[nodiscard]] svgdoc_status_t svgdoc_render_definition(const svgdoc_element_handle_t *handle,
                                                       const svgdoc_render_ops_t *ops,
                                                       void *closure);

svgdoc_status_t svgdoc_element_list_init(svgdoc_element_list_t *list);
svgdoc_status_t svgdoc_element_list_push(svgdoc_element_list_t *list, svgdoc_element_t *element);
svgdoc_status_t svgdoc_element_list_reserve(svgdoc_element_list_t *list, int more);
svgdoc_status_t svgdoc_element_list_destroy(svgdoc_element_list_t *list);
svgdoc_status_t svgdoc_element_list_copy(svgdoc_element_list_t *destination,
                                         const svgdoc_element_list_t *source);
bool svgdoc_element_list_any_renderable(const svgdoc_element_list_t *list,
                                        const svgdoc_render_ops_t *ops);
svgdoc_status_t svgdoc_element_list_render(svgdoc_element_list_t *list,
                                           const svgdoc_render_ops_t *ops, void *closure);

// Text runs and tspans collect their character data.
svgdoc_status_t svgdoc_tspan_append_text(svgdoc_element_t *tspan, const char *bytes, int length);

// Text: drawn when the engine has render_text and a run has characters.
bool svgdoc_text_is_renderable(const svgdoc_element_t *text, const svgdoc_render_ops_t *ops);
bool svgdoc_tspan_is_renderable(const svgdoc_element_t *tspan, const svgdoc_render_ops_t *ops);
svgdoc_status_t svgdoc_text_render(svgdoc_element_t *text, const svgdoc_render_ops_t *ops,
                                   void *closure);
