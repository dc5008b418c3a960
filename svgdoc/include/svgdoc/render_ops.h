#pragma once

#include "svgdoc/length.h"
#include "svgdoc/status.h"
#include "svgdoc/transform.h"
#include "svgdoc/view_box.h"

// The render-engine interface: 49 operations in a fixed slot order. The library calls an
// engine only through the svgdoc_ops_* dispatchers below; a null slot is an operation the
// engine does not support.

struct svgdoc_color_t;
struct svgdoc_paint_t;
struct svgdoc_clip_path_ref_t;
struct svgdoc_mask_ref_t;
struct svgdoc_marker_ref_t;
struct svgdoc_path_op_t;

// Enumerations travel through the table as plain integers.
enum svgdoc_fill_rule_t : int {
    SVGDOC_FILL_RULE_NONZERO = 0,
    SVGDOC_FILL_RULE_EVENODD = 1,
};

enum svgdoc_line_cap_t : int {
    SVGDOC_LINE_CAP_BUTT = 0,
    SVGDOC_LINE_CAP_ROUND = 1,
    SVGDOC_LINE_CAP_SQUARE = 2,
};

enum svgdoc_line_join_t : int {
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
    SVGDOC_TEXT_ANCHOR_START = 0,
    SVGDOC_TEXT_ANCHOR_MIDDLE = 1,
    SVGDOC_TEXT_ANCHOR_END = 2,
};

// Visibility values: 1 visible, 0 hidden.
enum : int {
    SVGDOC_VISIBILITY_HIDDEN = 0,
    SVGDOC_VISIBILITY_VISIBLE = 1,
};

enum : int { SVGDOC_RENDER_OPS_SLOT_COUNT = 49 };

using svgdoc_length_arg_t = const svgdoc_length_t *;

struct svgdoc_render_ops_t {
    svgdoc_status_t (*begin_group)(void *closure, double opacity, const char *id,
                                   const char *class_name);
    svgdoc_status_t (*begin_element)(void *closure, const char *id, const char *class_name);
    svgdoc_status_t (*end_element)(void *closure);
    svgdoc_status_t (*end_group)(void *closure, double opacity);
    svgdoc_status_t (*set_viewport)(void *closure, svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                    svgdoc_length_arg_t width, svgdoc_length_arg_t height);
    svgdoc_status_t (*apply_view_box)(void *closure, const svgdoc_view_box_t *view_box,
                                      svgdoc_length_arg_t width, svgdoc_length_arg_t height);
    svgdoc_status_t (*viewport_clipping_path)(void *closure, svgdoc_length_arg_t top,
                                              svgdoc_length_arg_t right, svgdoc_length_arg_t bottom,
                                              svgdoc_length_arg_t left);
    svgdoc_status_t (*transform)(void *closure, const svgdoc_matrix_t *matrix);
    svgdoc_status_t (*begin_style)(void *closure);
    svgdoc_status_t (*set_clip_path)(void *closure, const svgdoc_clip_path_ref_t *clip_path);
    svgdoc_status_t (*set_clip_rule)(void *closure, int rule);
    svgdoc_status_t (*set_color)(void *closure, const svgdoc_color_t *color);
    svgdoc_status_t (*set_fill_opacity)(void *closure, double opacity);
    svgdoc_status_t (*set_fill_paint)(void *closure, const svgdoc_paint_t *paint);
    svgdoc_status_t (*set_fill_rule)(void *closure, int rule);
    svgdoc_status_t (*set_font_family)(void *closure, const char *family);
    svgdoc_status_t (*set_font_size)(void *closure, double size);
    svgdoc_status_t (*set_font_style)(void *closure, int style);
    svgdoc_status_t (*set_font_weight)(void *closure, int weight);
    svgdoc_status_t (*set_marker_end)(void *closure, const svgdoc_marker_ref_t *marker);
    svgdoc_status_t (*set_marker_mid)(void *closure, const svgdoc_marker_ref_t *marker);
    svgdoc_status_t (*set_marker_start)(void *closure, const svgdoc_marker_ref_t *marker);
    svgdoc_status_t (*set_mask)(void *closure, const svgdoc_mask_ref_t *mask);
    svgdoc_status_t (*set_opacity)(void *closure, double opacity);
    svgdoc_status_t (*set_stroke_dash_array)(void *closure, const double *dashes, int count);
    svgdoc_status_t (*set_stroke_dash_offset)(void *closure, svgdoc_length_arg_t offset);
    svgdoc_status_t (*set_stroke_line_cap)(void *closure, int cap);
    svgdoc_status_t (*set_stroke_line_join)(void *closure, int join);
    svgdoc_status_t (*set_stroke_miter_limit)(void *closure, double limit);
    svgdoc_status_t (*set_stroke_opacity)(void *closure, double opacity);
    svgdoc_status_t (*set_stroke_paint)(void *closure, const svgdoc_paint_t *paint);
    svgdoc_status_t (*set_stroke_width)(void *closure, svgdoc_length_arg_t width);
    svgdoc_status_t (*set_text_anchor)(void *closure, int anchor);
    svgdoc_status_t (*set_visibility)(void *closure, int visible);
    svgdoc_status_t (*end_style)(void *closure);
    svgdoc_status_t (*set_text_advance_x)(void *closure, const char *text, double *advance);
    svgdoc_status_t (*set_text_position_x)(void *closure, svgdoc_length_arg_t x);
    svgdoc_status_t (*set_text_position_y)(void *closure, svgdoc_length_arg_t y);
    svgdoc_status_t (*adjust_text_position)(void *closure, svgdoc_length_arg_t dx,
                                            svgdoc_length_arg_t dy);
    svgdoc_status_t (*set_text_chunk_width)(void *closure, double width);
    svgdoc_status_t (*render_line)(void *closure, svgdoc_length_arg_t x1, svgdoc_length_arg_t y1,
                                   svgdoc_length_arg_t x2, svgdoc_length_arg_t y2);
    svgdoc_status_t (*render_path)(void *closure, const svgdoc_path_op_t *path);
    svgdoc_status_t (*render_circle)(void *closure, svgdoc_length_arg_t cx, svgdoc_length_arg_t cy,
                                     svgdoc_length_arg_t r);
    svgdoc_status_t (*render_ellipse)(void *closure, svgdoc_length_arg_t cx, svgdoc_length_arg_t cy,
                                      svgdoc_length_arg_t rx, svgdoc_length_arg_t ry);
    svgdoc_status_t (*render_rect)(void *closure, svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                   svgdoc_length_arg_t width, svgdoc_length_arg_t height,
                                   svgdoc_length_arg_t rx, svgdoc_length_arg_t ry);
    svgdoc_status_t (*render_text)(void *closure, const char *text);
    // uri_index: the URI's place in the document's table of image references.
    svgdoc_status_t (*render_image)(void *closure, const char *uri, int uri_index,
                                    const svgdoc_view_box_t *aspect_ratio, svgdoc_length_arg_t x,
                                    svgdoc_length_arg_t y, svgdoc_length_arg_t width,
                                    svgdoc_length_arg_t height);
    svgdoc_status_t (*measure_position)(void *closure, svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                        double *out_x, double *out_y);
    svgdoc_status_t (*measure_font_size)(void *closure, const char *family, double parent_size,
                                         svgdoc_length_arg_t size, double *out_size);
};

// Dispatchers: call the slot when it is set and return its status unchanged; a null slot
// (or a null table) returns 0 without a call, after storing 0.0 in every out argument.
svgdoc_status_t svgdoc_ops_begin_group(const svgdoc_render_ops_t *ops, void *closure,
                                       double opacity, const char *id, const char *class_name);
svgdoc_status_t svgdoc_ops_begin_element(const svgdoc_render_ops_t *ops, void *closure,
                                         const char *id, const char *class_name);
svgdoc_status_t svgdoc_ops_end_element(const svgdoc_render_ops_t *ops, void *closure);
svgdoc_status_t svgdoc_ops_end_group(const svgdoc_render_ops_t *ops, void *closure, double opacity);
svgdoc_status_t svgdoc_ops_set_viewport(const svgdoc_render_ops_t *ops, void *closure,
                                        svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                        svgdoc_length_arg_t width, svgdoc_length_arg_t height);
svgdoc_status_t svgdoc_ops_apply_view_box(const svgdoc_render_ops_t *ops, void *closure,
                                          const svgdoc_view_box_t *view_box,
                                          svgdoc_length_arg_t width, svgdoc_length_arg_t height);
svgdoc_status_t svgdoc_ops_viewport_clipping_path(const svgdoc_render_ops_t *ops, void *closure,
                                                  svgdoc_length_arg_t top,
                                                  svgdoc_length_arg_t right,
                                                  svgdoc_length_arg_t bottom,
                                                  svgdoc_length_arg_t left);
svgdoc_status_t svgdoc_ops_transform(const svgdoc_render_ops_t *ops, void *closure,
                                     const svgdoc_matrix_t *matrix);
svgdoc_status_t svgdoc_ops_begin_style(const svgdoc_render_ops_t *ops, void *closure);
svgdoc_status_t svgdoc_ops_set_clip_path(const svgdoc_render_ops_t *ops, void *closure,
                                         const svgdoc_clip_path_ref_t *clip_path);
svgdoc_status_t svgdoc_ops_set_clip_rule(const svgdoc_render_ops_t *ops, void *closure, int rule);
svgdoc_status_t svgdoc_ops_set_color(const svgdoc_render_ops_t *ops, void *closure,
                                     const svgdoc_color_t *color);
svgdoc_status_t svgdoc_ops_set_fill_opacity(const svgdoc_render_ops_t *ops, void *closure,
                                            double opacity);
svgdoc_status_t svgdoc_ops_set_fill_paint(const svgdoc_render_ops_t *ops, void *closure,
                                          const svgdoc_paint_t *paint);
svgdoc_status_t svgdoc_ops_set_fill_rule(const svgdoc_render_ops_t *ops, void *closure, int rule);
svgdoc_status_t svgdoc_ops_set_font_family(const svgdoc_render_ops_t *ops, void *closure,
                                           const char *family);
svgdoc_status_t svgdoc_ops_set_font_size(const svgdoc_render_ops_t *ops, void *closure,
                                         double size);
svgdoc_status_t svgdoc_ops_set_font_style(const svgdoc_render_ops_t *ops, void *closure, int style);
svgdoc_status_t svgdoc_ops_set_font_weight(const svgdoc_render_ops_t *ops, void *closure,
                                           int weight);
svgdoc_status_t svgdoc_ops_set_marker_end(const svgdoc_render_ops_t *ops, void *closure,
                                          const svgdoc_marker_ref_t *marker);
svgdoc_status_t svgdoc_ops_set_marker_mid(const svgdoc_render_ops_t *ops, void *closure,
                                          const svgdoc_marker_ref_t *marker);
svgdoc_status_t svgdoc_ops_set_marker_start(const svgdoc_render_ops_t *ops, void *closure,
                                            const svgdoc_marker_ref_t *marker);
svgdoc_status_t svgdoc_ops_set_mask(const svgdoc_render_ops_t *ops, void *closure,
                                    const svgdoc_mask_ref_t *mask);
svgdoc_status_t svgdoc_ops_set_opacity(const svgdoc_render_ops_t *ops, void *closure,
                                       double opacity);
svgdoc_status_t svgdoc_ops_set_stroke_dash_array(const svgdoc_render_ops_t *ops, void *closure,
                                                 const double *dashes, int count);
svgdoc_status_t svgdoc_ops_set_stroke_dash_offset(const svgdoc_render_ops_t *ops, void *closure,
                                                  svgdoc_length_arg_t offset);
svgdoc_status_t svgdoc_ops_set_stroke_line_cap(const svgdoc_render_ops_t *ops, void *closure,
                                               int cap);
svgdoc_status_t svgdoc_ops_set_stroke_line_join(const svgdoc_render_ops_t *ops, void *closure,
                                                int join);
svgdoc_status_t svgdoc_ops_set_stroke_miter_limit(const svgdoc_render_ops_t *ops, void *closure,
                                                  double limit);
svgdoc_status_t svgdoc_ops_set_stroke_opacity(const svgdoc_render_ops_t *ops, void *closure,
                                              double opacity);
svgdoc_status_t svgdoc_ops_set_stroke_paint(const svgdoc_render_ops_t *ops, void *closure,
                                            const svgdoc_paint_t *paint);
svgdoc_status_t svgdoc_ops_set_stroke_width(const svgdoc_render_ops_t *ops, void *closure,
                                            svgdoc_length_arg_t width);
svgdoc_status_t svgdoc_ops_set_text_anchor(const svgdoc_render_ops_t *ops, void *closure,
                                           int anchor);
svgdoc_status_t svgdoc_ops_set_visibility(const svgdoc_render_ops_t *ops, void *closure,
                                          int visible);
svgdoc_status_t svgdoc_ops_end_style(const svgdoc_render_ops_t *ops, void *closure);
svgdoc_status_t svgdoc_ops_set_text_advance_x(const svgdoc_render_ops_t *ops, void *closure,
                                              const char *text, double *advance);
svgdoc_status_t svgdoc_ops_set_text_position_x(const svgdoc_render_ops_t *ops, void *closure,
                                               svgdoc_length_arg_t x);
svgdoc_status_t svgdoc_ops_set_text_position_y(const svgdoc_render_ops_t *ops, void *closure,
                                               svgdoc_length_arg_t y);
svgdoc_status_t svgdoc_ops_adjust_text_position(const svgdoc_render_ops_t *ops, void *closure,
                                                svgdoc_length_arg_t dx, svgdoc_length_arg_t dy);
svgdoc_status_t svgdoc_ops_set_text_chunk_width(const svgdoc_render_ops_t *ops, void *closure,
                                                double width);
svgdoc_status_t svgdoc_ops_render_line(const svgdoc_render_ops_t *ops, void *closure,
                                       svgdoc_length_arg_t x1, svgdoc_length_arg_t y1,
                                       svgdoc_length_arg_t x2, svgdoc_length_arg_t y2);
svgdoc_status_t svgdoc_ops_render_path(const svgdoc_render_ops_t *ops, void *closure,
                                       const svgdoc_path_op_t *path);
svgdoc_status_t svgdoc_ops_render_circle(const svgdoc_render_ops_t *ops, void *closure,
                                         svgdoc_length_arg_t cx, svgdoc_length_arg_t cy,
                                         svgdoc_length_arg_t r);
svgdoc_status_t svgdoc_ops_render_ellipse(const svgdoc_render_ops_t *ops, void *closure,
                                          svgdoc_length_arg_t cx, svgdoc_length_arg_t cy,
                                          svgdoc_length_arg_t rx, svgdoc_length_arg_t ry);
svgdoc_status_t svgdoc_ops_render_rect(const svgdoc_render_ops_t *ops, void *closure,
                                       svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                       svgdoc_length_arg_t width, svgdoc_length_arg_t height,
                                       svgdoc_length_arg_t rx, svgdoc_length_arg_t ry);
svgdoc_status_t svgdoc_ops_render_text(const svgdoc_render_ops_t *ops, void *closure,
                                       const char *text);
svgdoc_status_t svgdoc_ops_render_image(const svgdoc_render_ops_t *ops, void *closure,
                                        const char *uri, int uri_index,
                                        const svgdoc_view_box_t *aspect_ratio,
                                        svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                        svgdoc_length_arg_t width, svgdoc_length_arg_t height);
svgdoc_status_t svgdoc_ops_measure_position(const svgdoc_render_ops_t *ops, void *closure,
                                            svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                            double *out_x, double *out_y);
svgdoc_status_t svgdoc_ops_measure_font_size(const svgdoc_render_ops_t *ops, void *closure,
                                             const char *family, double parent_size,
                                             svgdoc_length_arg_t size, double *out_size);

// Has-slot tests of the drawing slots: 1 when the engine implements the slot, else 0.
int svgdoc_ops_has_render_line(const svgdoc_render_ops_t *ops);
int svgdoc_ops_has_render_path(const svgdoc_render_ops_t *ops);
int svgdoc_ops_has_render_circle(const svgdoc_render_ops_t *ops);
int svgdoc_ops_has_render_ellipse(const svgdoc_render_ops_t *ops);
int svgdoc_ops_has_render_rect(const svgdoc_render_ops_t *ops);
int svgdoc_ops_has_render_text(const svgdoc_render_ops_t *ops);
int svgdoc_ops_has_render_image(const svgdoc_render_ops_t *ops);
