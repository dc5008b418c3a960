#pragma once

#include "svgdoc/element.h"
#include "svgdoc/status.h"
#include "svgdoc/xml_tree.h"

// The parser context: XML phase through expat, then the build of the element tree.

struct svgdoc_t;
struct svgdoc_css_sheet_t;
struct XML_ParserStruct;

struct svgdoc_parser_t;

using svgdoc_parser_start_fn = svgdoc_status_t (*)(svgdoc_parser_t *parser, svgdoc_xml_node_t *node,
                                                   svgdoc_element_t **element);
using svgdoc_parser_end_fn = svgdoc_status_t (*)(svgdoc_parser_t *parser,
                                                 svgdoc_element_t *element);
using svgdoc_parser_characters_fn = svgdoc_status_t (*)(svgdoc_parser_t *parser,
                                                        svgdoc_xml_node_t *text_node,
                                                        const char *bytes, int length);

struct svgdoc_parser_handlers_t {
    svgdoc_parser_start_fn start;
    svgdoc_parser_end_fn end;
    svgdoc_parser_characters_fn characters;
};

struct svgdoc_parser_element_row_t {
    const char *name;
    svgdoc_parser_handlers_t handlers;
};

extern const svgdoc_parser_element_row_t svgdoc_parser_elements[23];

struct svgdoc_parser_frame_t {
    svgdoc_parser_handlers_t handlers;
    svgdoc_element_t *container;
    svgdoc_element_t *text;  // enclosing text element
    svgdoc_element_t *run;   // current text run directly inside text
    svgdoc_element_t *tspan; // innermost enclosing tspan
    svgdoc_parser_frame_t *next;
};

struct svgdoc_parser_deferred_t {
    svgdoc_element_t *element;
    svgdoc_parser_frame_t saved;
    svgdoc_parser_deferred_t *next;
};

// Deepest element nesting accepted, in the input and in the built tree.
constexpr int SVGDOC_PARSER_MAX_DEPTH = 1000;

struct svgdoc_path_checks_t;

struct svgdoc_parser_t {
    svgdoc_t *document;
    XML_ParserStruct *expat;
    svgdoc_xml_tree_t tree;
    svgdoc_css_sheet_t *sheet;
    svgdoc_parser_deferred_t *deferred;
    svgdoc_parser_frame_t *frames;
    svgdoc_parser_frame_t *spare_frames; // popped frames kept for the next push
    svgdoc_status_t status;
    int open_depth;   // elements open in the XML phase
    int build_depth;  // elements being built
    long clone_nodes; // nodes cloned for use elements so far
    // Input held back while one token (a long attribute, say) spans many pieces: expat
    // scans an unfinished token again from its start on every piece it gets.
    unsigned long events; // handler calls so far: expat got past a token
    size_t stalled_bytes; // bytes given to expat since the last handler call
    char *pending;        // owned, pending_size bytes not yet given to expat
    size_t pending_size;
    size_t pending_capacity;
    bool fed;      // expat has had input
    bool finished; // and its last piece: the end only ends
    // The whole input while expat reads it in one piece (svgdoc_parser_parse_whole): lines
    // are counted here, and expat never makes its own pass over the bytes for them.
    const char *whole; // in expat's buffer
    size_t whole_size;
    size_t lines_counted_to; // bytes of whole whose line breaks are in lines_before
    long lines_before;
    bool whole_has_cr;
    long pattern_copies;               // elements copied into patterns from their href so far
    svgdoc_path_checks_t *path_checks; // owned: the paths' "d" checked ahead of the build
    size_t path_checks_from;           // paths read before the checks ahead start (SIZE_MAX: never)
};

svgdoc_status_t svgdoc_parser_init(svgdoc_parser_t *parser, svgdoc_t *document);
svgdoc_status_t svgdoc_parser_deinit(svgdoc_parser_t *parser);
// svgdoc_discard's part: the tree's storage given back unvisited, and the checking thread
// stopped.
void svgdoc_parser_discard(svgdoc_parser_t *parser);
svgdoc_status_t svgdoc_parser_begin(svgdoc_parser_t *parser);
svgdoc_status_t svgdoc_parser_feed(svgdoc_parser_t *parser, const char *bytes, size_t length);
svgdoc_status_t svgdoc_parser_end(svgdoc_parser_t *parser);
// An input of known size read in one go, before anything is fed: expat's own buffer for its
// size bytes (null when it cannot be had, or when something was fed already), then the
// parse of those bytes. Last: they are the whole input, and svgdoc_parser_end only ends.
char *svgdoc_parser_whole_buffer(svgdoc_parser_t *parser, size_t size);
svgdoc_status_t svgdoc_parser_parse_whole(svgdoc_parser_t *parser, size_t size, bool last);
svgdoc_status_t svgdoc_parser_build(svgdoc_parser_t *parser);
svgdoc_status_t svgdoc_parser_stop(svgdoc_parser_t *parser);
svgdoc_status_t svgdoc_parser_parse_pseudo_element(svgdoc_xml_tree_t *tree, const char *text,
                                                   int length);
long svgdoc_parser_current_line(svgdoc_parser_t *parser);
svgdoc_status_t svgdoc_parser_status_from_expat(int expat_error);

// Build phase.
svgdoc_status_t svgdoc_parser_build_node(svgdoc_parser_t *parser, svgdoc_xml_node_t *node);
svgdoc_status_t svgdoc_parser_build_element(svgdoc_parser_t *parser, svgdoc_xml_node_t *node);
svgdoc_status_t svgdoc_parser_build_text(svgdoc_parser_t *parser, svgdoc_xml_node_t *node);
svgdoc_status_t svgdoc_parser_push_frame(svgdoc_parser_t *parser,
                                         const svgdoc_parser_handlers_t *handlers);
void svgdoc_parser_pop_frame(svgdoc_parser_t *parser);
svgdoc_status_t svgdoc_parser_defer(svgdoc_parser_t *parser, svgdoc_element_t *element);
const svgdoc_parser_element_row_t *svgdoc_parser_find_row(const svgdoc_xml_qname_t *name);

// Start handlers of the element table and what they share.
svgdoc_status_t svgdoc_parser_create_child(svgdoc_parser_t *parser, svgdoc_xml_node_t *node,
                                           svgdoc_element_kind_t kind, svgdoc_element_t **element);
svgdoc_status_t svgdoc_parser_create_container(svgdoc_parser_t *parser, svgdoc_xml_node_t *node,
                                               svgdoc_element_kind_t kind,
                                               svgdoc_element_t **element);
svgdoc_status_t svgdoc_parser_create_svg(svgdoc_parser_t *parser, svgdoc_xml_node_t *node,
                                         svgdoc_element_t **element);
svgdoc_status_t svgdoc_parser_create_text_run(svgdoc_parser_t *parser, svgdoc_xml_node_t *node,
                                              svgdoc_element_t **element);
svgdoc_status_t svgdoc_parser_text_characters(svgdoc_parser_t *parser, svgdoc_xml_node_t *node,
                                              const char *bytes, int length);
svgdoc_status_t svgdoc_parser_tspan_characters(svgdoc_parser_t *parser, svgdoc_xml_node_t *node,
                                               const char *bytes, int length);
svgdoc_status_t svgdoc_parser_end_gradient(svgdoc_parser_t *parser, svgdoc_element_t *element);
svgdoc_status_t svgdoc_parser_end_pattern(svgdoc_parser_t *parser, svgdoc_element_t *element);

// Failure recorders, writing into the document's first-failure record.
svgdoc_status_t svgdoc_parser_set_line_error(svgdoc_parser_t *parser, long line,
                                             svgdoc_status_t status);
svgdoc_status_t svgdoc_parser_set_element_error(svgdoc_parser_t *parser,
                                                const svgdoc_xml_qname_t *name, long line,
                                                svgdoc_status_t status);
svgdoc_status_t svgdoc_parser_set_attribute_error(svgdoc_parser_t *parser, const char *name,
                                                  svgdoc_status_t status);
svgdoc_status_t svgdoc_parser_fail_attribute(svgdoc_parser_t *parser, const char *name,
                                             svgdoc_status_t status);
svgdoc_status_t svgdoc_parser_fail(svgdoc_parser_t *parser, svgdoc_status_t status);
svgdoc_status_t svgdoc_parser_fail_at_node(svgdoc_parser_t *parser, const svgdoc_xml_node_t *node,
                                           svgdoc_status_t status);

// Start handlers of the element table, one per row.
svgdoc_status_t svgdoc_parser_start_a(svgdoc_parser_t *, svgdoc_xml_node_t *, svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_svg(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                        svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_g(svgdoc_parser_t *, svgdoc_xml_node_t *, svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_path(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                         svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_line(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                         svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_rect(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                         svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_circle(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                           svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_ellipse(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                            svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_defs(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                         svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_use(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                        svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_symbol(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                           svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_polygon(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                            svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_polyline(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                             svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_text(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                         svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_tspan(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                          svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_image(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                          svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_linear_gradient(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                                    svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_radial_gradient(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                                    svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_stop(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                         svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_pattern(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                            svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_clip_path(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                              svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_mask(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                         svgdoc_element_t **);
svgdoc_status_t svgdoc_parser_start_marker(svgdoc_parser_t *, svgdoc_xml_node_t *,
                                           svgdoc_element_t **);
