#pragma once

#include "svgdoc/color.h"
#include "svgdoc/length.h"
#include "svgdoc/paint.h"
#include "svgdoc/status.h"

#include <cstdint>

// Computed style of an element node: the values of the style properties and one mark per
// property that the node sets or resets (and so must tell the render engine about). Nodes
// share equal styles: a node's style is read through node->style and changed only through
// svgdoc_style_edit, which gives the node a copy of its own, until svgdoc_style_commit
// hands that copy to the document's table of shared styles.

struct svgdoc_t;
struct svgdoc_xml_node_t;
struct svgdoc_render_ops_t;
struct svgdoc_clip_path_ref_t;
struct svgdoc_mask_ref_t;
struct svgdoc_marker_ref_t;

// Bit numbers of the marks.
enum svgdoc_prop_t : int {
    SVGDOC_PROP_CLIP_RULE = 0,
    SVGDOC_PROP_COLOR = 1,
    SVGDOC_PROP_DISPLAY = 8,
    SVGDOC_PROP_FILL_OPACITY = 9,
    SVGDOC_PROP_FILL = 10,
    SVGDOC_PROP_FILL_RULE = 11,
    SVGDOC_PROP_FONT_FAMILY = 12,
    SVGDOC_PROP_FONT_SIZE = 13,
    SVGDOC_PROP_FONT_STYLE = 16,
    SVGDOC_PROP_FONT_WEIGHT = 18,
    SVGDOC_PROP_MARKER_END = 24,
    SVGDOC_PROP_MARKER_MID = 25,
    SVGDOC_PROP_MARKER_START = 26,
    SVGDOC_PROP_OPACITY = 27,
    SVGDOC_PROP_STROKE_DASHARRAY = 30,
    SVGDOC_PROP_STROKE_DASHOFFSET = 31,
    SVGDOC_PROP_STROKE_LINECAP = 32,
    SVGDOC_PROP_STROKE_LINEJOIN = 33,
    SVGDOC_PROP_STROKE_MITERLIMIT = 34,
    SVGDOC_PROP_STROKE_OPACITY = 35,
    SVGDOC_PROP_STROKE = 36,
    SVGDOC_PROP_STROKE_WIDTH = 37,
    SVGDOC_PROP_TEXT_ANCHOR = 38,
    SVGDOC_PROP_VISIBILITY = 40,
    SVGDOC_PROP_OVERFLOW = 43,
    SVGDOC_PROP_CLIP = 44,
    SVGDOC_PROP_CLIP_PATH = 45,
    SVGDOC_PROP_MASK = 46,
    SVGDOC_PROP_STOP_COLOR = 47,
    SVGDOC_PROP_STOP_OPACITY = 48,
};

// Fields are grouped by size so that the record carries no padding.
struct svgdoc_style_t {
    uint64_t flags; // bit n: property n is set or reset on this node
    int display;    // 0: the element and its descendants are not drawn
    int visibility; // 1 visible, 0 hidden
    int fill_rule;
    int font_size_inherited; // 1: "inherit" given, the parent's resolved size is taken
    int font_style;
    int font_weight;
    int dash_count; // always even
    int line_cap;
    int line_join;
    int text_anchor;
    int overflow; // 1: content is clipped to the viewport
    int clip_rule;
    svgdoc_color_t color;
    svgdoc_color_t stop_color;
    double fill_opacity;
    double opacity;
    double miter_limit;
    double stroke_opacity;
    double stop_opacity;
    svgdoc_paint_t fill;
    svgdoc_paint_t stroke;
    char *font_family;  // the whole value as written; shared with the styles inheriting it
    double *dash_array; // owned, or null
    svgdoc_length_t font_size;
    svgdoc_length_t dash_offset;
    svgdoc_length_t stroke_width;
    svgdoc_length_t clip[4]; // insets: top, right, bottom, left
    const svgdoc_clip_path_ref_t *clip_path;
    const svgdoc_mask_ref_t *mask;
    const svgdoc_marker_ref_t *marker_start;
    const svgdoc_marker_ref_t *marker_mid;
    const svgdoc_marker_ref_t *marker_end;
};

// Index of each edge in svgdoc_style_t::clip.
enum : int {
    SVGDOC_CLIP_TOP = 0,
    SVGDOC_CLIP_RIGHT = 1,
    SVGDOC_CLIP_BOTTOM = 2,
    SVGDOC_CLIP_LEFT = 3
};

using svgdoc_style_parser_fn = svgdoc_status_t (*)(svgdoc_xml_node_t *node, svgdoc_t *document,
                                                   const char *value);

struct svgdoc_style_property_t {
    const char *name;
    svgdoc_style_parser_fn parse;
    const char *default_text;
};

// The property table, in the order in which defaults and presentation attributes apply.
enum : int { SVGDOC_STYLE_PROPERTY_COUNT = 31 };
extern const svgdoc_style_property_t svgdoc_style_properties[SVGDOC_STYLE_PROPERTY_COUNT];

svgdoc_status_t svgdoc_style_init(svgdoc_style_t *style);
svgdoc_status_t svgdoc_style_deinit(svgdoc_style_t *style);
// The initial style (svgdoc_style_init's), which new nodes point to.
const svgdoc_style_t *svgdoc_style_initial();
// The node's style for changing: its own copy, made from the style it shares when it has
// none yet. Null when memory runs out.
svgdoc_style_t *svgdoc_style_edit(svgdoc_xml_node_t *node);
// Gives the node's own copy, if any, to the document's table: the node then shares the
// table's equal style. Without a document the node keeps its copy.
svgdoc_status_t svgdoc_style_commit(svgdoc_xml_node_t *node, svgdoc_t *document);
// Lets go of the node's own copy, if any; the node then points to the initial style.
void svgdoc_style_release(svgdoc_xml_node_t *node);
// A copy of the whole record (family shared, dash array copied); 1 when memory runs out.
svgdoc_status_t svgdoc_style_copy(svgdoc_style_t *to, const svgdoc_style_t *from);
// 1 when a copy of the family or dash array cannot be made.
svgdoc_status_t svgdoc_style_inherit(svgdoc_style_t *child, const svgdoc_style_t *parent);
svgdoc_status_t svgdoc_style_set_defaults(svgdoc_xml_node_t *node, svgdoc_t *document);
svgdoc_status_t svgdoc_style_compute(svgdoc_xml_node_t *node, svgdoc_t *document);
svgdoc_status_t svgdoc_style_apply_css(svgdoc_xml_node_t *node, svgdoc_t *document, int important);
svgdoc_status_t svgdoc_style_resolve_current_color(svgdoc_xml_node_t *node);
svgdoc_status_t svgdoc_style_force_display(svgdoc_xml_node_t *node, svgdoc_t *document);
bool svgdoc_style_is_displayed(const svgdoc_style_t *style);
double svgdoc_style_opacity(const svgdoc_style_t *style);
svgdoc_status_t svgdoc_style_set_error(svgdoc_t *document, const char *property,
                                       svgdoc_status_t status);

// Value parsers of the table rows, and what several rows share.
svgdoc_status_t svgdoc_style_parse_clip(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_clip_path(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_clip_rule(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_color(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_display(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_fill_opacity(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_fill(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_fill_rule(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_font_family(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_font_size(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_font_style(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_font_weight(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_marker(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_marker_end(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_marker_mid(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_marker_start(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_mask(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_opacity(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_overflow(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_stroke_dasharray(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_stroke_dashoffset(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_stroke_linecap(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_stroke_linejoin(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_stroke_miterlimit(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_stroke_opacity(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_stroke(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_stroke_width(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_text_anchor(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_visibility(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_stop_opacity(svgdoc_xml_node_t *, svgdoc_t *, const char *);
svgdoc_status_t svgdoc_style_parse_stop_color(svgdoc_xml_node_t *, svgdoc_t *, const char *);
// An opacity number: '%' right after it scales by 0.01; clamped to 0..1; 17 without a number.
svgdoc_status_t svgdoc_style_parse_opacity_value(const char *text, double *value);
// One clip edge at *cursor ("auto..." is 0 px); *cursor moves past it.
svgdoc_status_t svgdoc_style_parse_clip_edge(const char **cursor, svgdoc_length_t *edge);
// A marker reference: null for "none", else the referenced marker's record.
svgdoc_status_t svgdoc_style_resolve_marker(svgdoc_xml_node_t *node, svgdoc_t *document,
                                            const char *value, const svgdoc_marker_ref_t **marker);

// Emission to a render engine.
svgdoc_status_t svgdoc_style_emit(svgdoc_xml_node_t *node, const svgdoc_render_ops_t *ops,
                                  void *closure);
svgdoc_status_t svgdoc_style_resolve_font_size(svgdoc_xml_node_t *node,
                                               const svgdoc_render_ops_t *ops, void *closure);
svgdoc_status_t svgdoc_style_emit_viewport_clip(const svgdoc_style_t *style,
                                                const svgdoc_render_ops_t *ops, void *closure);
