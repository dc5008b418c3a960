/*
 * A single macro list of slots drives everything here: it is expanded into a record of function
 * pointers, into a constant that counts them, and into a dispatcher and a has-slot test for each
 * entry. A call goes from library code to a dispatcher, which takes the table and the engine's
 * closure, and from there to the engine's function with the closure as first argument. The
 * engine's state travels in that closure, since the table holds nothing but functions. The
 * enumerations give names to the plain integers that some slots receive.
 */
#pragma once

#include "svgdoc/length.h"
#include "svgdoc/status.h"
#include "svgdoc/transform.h"
#include "svgdoc/view_box.h"

// The render-engine interface: 49 operations in a fixed slot order. The library calls an
// engine only through the svgdoc_ops_* dispatchers below; a null slot is an operation the
// engine does not support. The slots are listed once, in SVGDOC_RENDER_OPS_SLOTS; the table
// record, the dispatchers and the has-slot tests are generated from that list.

struct svgdoc_color_t;
// Declarations are enough here because the slots pass these records by pointer only. An engine
// that reads their fields has to include the headers that define them.
struct svgdoc_paint_t;
struct svgdoc_clip_path_ref_t;
struct svgdoc_mask_ref_t;
struct svgdoc_marker_ref_t;
// render_path gets one pointer and no count. Nodes differ in size by kind, so an engine steps with
// svgdoc_path_op_next until it returns null; indexing the pointer as an array would land inside a
// node.
struct svgdoc_path_op_t;

// Enumerations travel through the table as plain integers.
enum svgdoc_fill_rule_t : int {
    // The two rules differ where outlines overlap. With two nested squares drawn in the same
    // direction, the winding number inside the inner one is 2: nonzero fills it, evenodd leaves a
    // hole.
    SVGDOC_FILL_RULE_NONZERO = 0,
    SVGDOC_FILL_RULE_EVENODD = 1,
};

enum svgdoc_line_cap_t : int {
    SVGDOC_LINE_CAP_BUTT = 0,
    SVGDOC_LINE_CAP_ROUND = 1,
    SVGDOC_LINE_CAP_SQUARE = 2,
};

enum svgdoc_line_join_t : int {
    // Bevel is 0 here although the initial join in SVG is miter, so a zeroed value does not mean
    // the SVG default. An engine should translate these numbers by name, not cast them to its
    // drawing library's own enumeration.
    SVGDOC_LINE_JOIN_BEVEL = 0,
    SVGDOC_LINE_JOIN_MITER = 1,
    SVGDOC_LINE_JOIN_ROUND = 2,
};

enum svgdoc_font_style_t : int {
    SVGDOC_FONT_STYLE_NORMAL = 0,
    SVGDOC_FONT_STYLE_ITALIC = 1,
    SVGDOC_FONT_STYLE_OBLIQUE = 2,
};

enum svgdoc_text_anchor_t : int {
    // For left-to-right text 80 wide placed at x = 100, drawing begins at 100 for start, 60 for
    // middle and 20 for end.
    SVGDOC_TEXT_ANCHOR_START = 0,
    SVGDOC_TEXT_ANCHOR_MIDDLE = 1,
    SVGDOC_TEXT_ANCHOR_END = 2,
};

// Visibility values: 1 visible, 0 hidden.
enum : int {
    // Hidden is not the same as display 0 in a style: a descendant of a hidden element can make
    // itself visible again, while display 0 drops the whole subtree.
    SVGDOC_VISIBILITY_HIDDEN = 0,
    SVGDOC_VISIBILITY_VISIBLE = 1,
};

using svgdoc_length_arg_t = const svgdoc_length_t *;

// X(name, (parameters), (arguments)) for every slot, in table order. The parameters begin
// with the engine's closure. In render_image, uri_index is the URI's place in the document's
// table of image references.
// clang-format off
#define SVGDOC_RENDER_OPS_SLOTS(X) \
    X(begin_group, (void *closure, double opacity, const char *id, const char *class_name), (closure, opacity, id, class_name)) \
    X(begin_element, (void *closure, const char *id, const char *class_name), (closure, id, class_name)) \
    X(end_element, (void *closure), (closure)) \
    X(end_group, (void *closure, double opacity), (closure, opacity)) \
    X(set_viewport, (void *closure, svgdoc_length_arg_t x, svgdoc_length_arg_t y, svgdoc_length_arg_t width, svgdoc_length_arg_t height), (closure, x, y, width, height)) \
    X(apply_view_box, (void *closure, const svgdoc_view_box_t *view_box, svgdoc_length_arg_t width, svgdoc_length_arg_t height), (closure, view_box, width, height)) \
    X(viewport_clipping_path, (void *closure, svgdoc_length_arg_t top, svgdoc_length_arg_t right, svgdoc_length_arg_t bottom, svgdoc_length_arg_t left), (closure, top, right, bottom, left)) \
    X(transform, (void *closure, const svgdoc_matrix_t *matrix), (closure, matrix)) \
    X(begin_style, (void *closure), (closure)) \
    X(set_clip_path, (void *closure, const svgdoc_clip_path_ref_t *clip_path), (closure, clip_path)) \
    X(set_clip_rule, (void *closure, int rule), (closure, rule)) \
    X(set_color, (void *closure, const svgdoc_color_t *color), (closure, color)) \
    X(set_fill_opacity, (void *closure, double opacity), (closure, opacity)) \
    X(set_fill_paint, (void *closure, const svgdoc_paint_t *paint), (closure, paint)) \
    X(set_fill_rule, (void *closure, int rule), (closure, rule)) \
    X(set_font_family, (void *closure, const char *family), (closure, family)) \
    X(set_font_size, (void *closure, double size), (closure, size)) \
    X(set_font_style, (void *closure, int style), (closure, style)) \
    X(set_font_weight, (void *closure, int weight), (closure, weight)) \
    X(set_marker_end, (void *closure, const svgdoc_marker_ref_t *marker), (closure, marker)) \
    X(set_marker_mid, (void *closure, const svgdoc_marker_ref_t *marker), (closure, marker)) \
    X(set_marker_start, (void *closure, const svgdoc_marker_ref_t *marker), (closure, marker)) \
    X(set_mask, (void *closure, const svgdoc_mask_ref_t *mask), (closure, mask)) \
    X(set_opacity, (void *closure, double opacity), (closure, opacity)) \
    X(set_stroke_dash_array, (void *closure, const double *dashes, int count), (closure, dashes, count)) \
    X(set_stroke_dash_offset, (void *closure, svgdoc_length_arg_t offset), (closure, offset)) \
    X(set_stroke_line_cap, (void *closure, int cap), (closure, cap)) \
    X(set_stroke_line_join, (void *closure, int join), (closure, join)) \
    X(set_stroke_miter_limit, (void *closure, double limit), (closure, limit)) \
    X(set_stroke_opacity, (void *closure, double opacity), (closure, opacity)) \
    X(set_stroke_paint, (void *closure, const svgdoc_paint_t *paint), (closure, paint)) \
    X(set_stroke_width, (void *closure, svgdoc_length_arg_t width), (closure, width)) \
    X(set_text_anchor, (void *closure, int anchor), (closure, anchor)) \
    X(set_visibility, (void *closure, int visible), (closure, visible)) \
    X(end_style, (void *closure), (closure)) \
    X(set_text_advance_x, (void *closure, const char *text, double *advance), (closure, text, advance)) \
    X(set_text_position_x, (void *closure, svgdoc_length_arg_t x), (closure, x)) \
    X(set_text_position_y, (void *closure, svgdoc_length_arg_t y), (closure, y)) \
    X(adjust_text_position, (void *closure, svgdoc_length_arg_t dx, svgdoc_length_arg_t dy), (closure, dx, dy)) \
    X(set_text_chunk_width, (void *closure, double width), (closure, width)) \
    X(render_line, (void *closure, svgdoc_length_arg_t x1, svgdoc_length_arg_t y1, svgdoc_length_arg_t x2, svgdoc_length_arg_t y2), (closure, x1, y1, x2, y2)) \
    X(render_path, (void *closure, const svgdoc_path_op_t *path), (closure, path)) \
    X(render_circle, (void *closure, svgdoc_length_arg_t cx, svgdoc_length_arg_t cy, svgdoc_length_arg_t r), (closure, cx, cy, r)) \
    X(render_ellipse, (void *closure, svgdoc_length_arg_t cx, svgdoc_length_arg_t cy, svgdoc_length_arg_t rx, svgdoc_length_arg_t ry), (closure, cx, cy, rx, ry)) \
    X(render_rect, (void *closure, svgdoc_length_arg_t x, svgdoc_length_arg_t y, svgdoc_length_arg_t width, svgdoc_length_arg_t height, svgdoc_length_arg_t rx, svgdoc_length_arg_t ry), (closure, x, y, width, height, rx, ry)) \
    X(render_text, (void *closure, const char *text), (closure, text)) \
    X(render_image, (void *closure, const char *uri, int uri_index, const svgdoc_view_box_t *aspect_ratio, svgdoc_length_arg_t x, svgdoc_length_arg_t y, svgdoc_length_arg_t width, svgdoc_length_arg_t height), (closure, uri, uri_index, aspect_ratio, x, y, width, height)) \
    X(measure_position, (void *closure, svgdoc_length_arg_t x, svgdoc_length_arg_t y, double *out_x, double *out_y), (closure, x, y, out_x, out_y)) \
    X(measure_font_size, (void *closure, const char *family, double parent_size, svgdoc_length_arg_t size, double *out_size), (closure, family, parent_size, size, out_size))
// clang-format on

#define SVGDOC_RENDER_OPS_UNPAREN(...) __VA_ARGS__

// A value-initialised table has every slot null, so an engine need only set the slots it supports.
// Slot order is also the memory layout: reordering the list silently breaks tables that are filled
// by position.
struct svgdoc_render_ops_t {
// params keeps its own parentheses, which hide its commas from the preprocessor and then serve as
// the parameter list. The end_group entry becomes svgdoc_status_t(*end_group) (void *closure,
// double opacity);
#define SVGDOC_RENDER_OPS_FIELD(name, params, args) svgdoc_status_t(*name) params;
    SVGDOC_RENDER_OPS_SLOTS(SVGDOC_RENDER_OPS_FIELD)
#undef SVGDOC_RENDER_OPS_FIELD
};

// Each entry contributes +1 and ignores its arguments, so the constant below expands to 0 +1 +1
// and so on, evaluated at compile time.
#define SVGDOC_RENDER_OPS_COUNT_ONE(name, params, args) +1
enum : int {
    SVGDOC_RENDER_OPS_SLOT_COUNT = 0 SVGDOC_RENDER_OPS_SLOTS(SVGDOC_RENDER_OPS_COUNT_ONE)
};
#undef SVGDOC_RENDER_OPS_COUNT_ONE
// Adding or removing an entry stops the build until this number is changed too. Only the count is
// checked: two swapped entries still pass.
static_assert(SVGDOC_RENDER_OPS_SLOT_COUNT == 49);

// Dispatchers, svgdoc_ops_NAME(ops, closure, ...): call the slot when it is set and return
// its status unchanged; a null slot (or a null table) returns 0 without a call, after
// storing 0.0 in every out argument.
// Has-slot tests, svgdoc_ops_has_NAME(ops): true when the engine implements the slot.
#define SVGDOC_RENDER_OPS_DECLARE(name, params, args)                                              \
    [[nodiscard]] svgdoc_status_t svgdoc_ops_##name(const svgdoc_render_ops_t *ops,                \
                                                    SVGDOC_RENDER_OPS_UNPAREN params);             \
    bool svgdoc_ops_has_##name(const svgdoc_render_ops_t *ops);
// The UNPAREN helper strips the parentheses so that ops can go in front: end_group gives
// svgdoc_ops_end_group(ops, closure, opacity). Status 0 with 0.0 results can come from a null slot
// as well as from a real measurement, so a caller that needs to tell them apart must use the
// has-slot test.
SVGDOC_RENDER_OPS_SLOTS(SVGDOC_RENDER_OPS_DECLARE)
#undef SVGDOC_RENDER_OPS_DECLARE
