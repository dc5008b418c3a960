/*
 * Ties the engine's source files together: state records, length conversion, path painting, paint
 * sources and the handlers that receive the engine as a void closure. Drawing depends on
 * engine->cr and engine->state moving together: a begin handler saves the context and then pushes
 * a state, and the matching end pops the state before it restores the context. Lengths resolve
 * against the top state, so an earlier viewport or view box changes what later percentages mean.
 * Drawing errors stay on the cairo context and are read back through raster_mapped_status.
 */
#pragma once

#include "raster/cairo_calls.h"
#include "raster/raster_engine.h"

#include "svgdoc/length.h"
#include "svgdoc/path_op.h"
#include "svgdoc/refs.h"
#include "svgdoc/transform.h"
#include "svgdoc/view_box.h"

// Helpers and slot handlers shared by the engine's source files.

// The status of the engine's current context, mapped.
svgdoc_status_t raster_mapped_status(const raster_engine_t *engine);

// Graphic-state records.
raster_state_t *raster_state_alloc();
void raster_state_init(raster_state_t *state);
void raster_state_copy(raster_state_t *destination, const raster_state_t *source);
void raster_state_release(raster_state_t *state);
void raster_state_free(raster_state_t *state);
raster_state_t *raster_state_new_child(raster_state_t *parent);
raster_state_t *raster_state_drop(raster_state_t *state);

// Pushes a copy of the top state; with a surface, a new context on it becomes current.
svgdoc_status_t raster_state_push(raster_engine_t *engine, cairo_surface_t *surface);
// Has to bring back the context that was current before the matching push. The end handlers call
// cairo_restore(engine->cr) right after it, which must balance the cairo_save made before the
// push; restoring first would act on the group's own context.
void raster_state_pop(raster_engine_t *engine);
void raster_copy_context_settings(raster_engine_t *engine, cairo_t *from, cairo_t *to);

// Hands the top state's dashes to a context; a list cairo would refuse (a negative length,
// or nothing but zeros) draws solid.
void raster_apply_dash(const raster_engine_t *engine, cairo_t *cr);

// Lengths.
svgdoc_status_t raster_length_to_user(const raster_engine_t *engine, const svgdoc_length_t *length,
                                      double *out);
double raster_length_value(const raster_engine_t *engine, const svgdoc_length_t *length);
double raster_state_font_size(const raster_engine_t *engine);

// Whether cairo accepts the matrix: finite entries and a finite inverse. cairo refuses any
// other with a lasting error on the context (or the pattern) that it is given to.
bool raster_matrix_is_usable(const cairo_matrix_t *matrix);

// A surface size from a double: whole pixels, never negative, within what cairo accepts.
int raster_surface_extent(double value);

// Path building and painting.
svgdoc_status_t raster_move_to(raster_engine_t *engine, double x, double y);
svgdoc_status_t raster_line_to(raster_engine_t *engine, double x, double y);
svgdoc_status_t raster_curve_to(raster_engine_t *engine, double x1, double y1, double x2, double y2,
                                double x, double y);
svgdoc_status_t raster_close_path(raster_engine_t *engine);
svgdoc_status_t raster_quad_curve_to(raster_engine_t *engine, double x1, double y1, double x,
                                     double y);
svgdoc_status_t raster_arc_to(raster_engine_t *engine, double rx, double ry, double rotation,
                              int large_arc, int sweep, double x, double y);
void raster_arc_segment(raster_engine_t *engine, double cx, double cy, double a0, double a1,
                        double rx, double ry, double rotation);
// Fills first so that the stroke lies on top, keeping the path after the fill only when a stroke
// follows. The path is cleared even in a degenerate state, or it would join the next shape.
svgdoc_status_t raster_paint_path(raster_engine_t *engine);

// Sources.
svgdoc_status_t raster_set_paint_source(raster_engine_t *engine, const svgdoc_paint_t *paint,
                                        double opacity, int stroke);
// A colour marked is_current_color is replaced by the top state's colour. Alpha is the product of
// both opacities: 0.5 here and 0.5 in the state give 0.25.
svgdoc_status_t raster_set_color_source(raster_engine_t *engine, const svgdoc_color_t *color,
                                        double opacity);
// Needs the shape's path still in the context, because bounding-box units measure its fill
// extents, or its stroke extents when stroke is nonzero. The state's bbox_units is set only while
// the geometry is resolved; left on, it would make later percentages resolve against a unit
// square.
svgdoc_status_t raster_set_gradient_source(raster_engine_t *engine,
                                           const svgdoc_gradient_t *gradient, int stroke);
// Renders the tile with this same engine on a nested state, so the shape's path is copied
// beforehand and put back afterwards. A side twice RASTER_MAX_TILE_SIDE is drawn at factor 0.5. If
// no tile can be drawn, the source becomes fully transparent.
svgdoc_status_t raster_set_pattern_source(raster_engine_t *engine,
                                          const svgdoc_pattern_ref_t *pattern);
svgdoc_status_t raster_apply_font(raster_engine_t *engine);

// Slot handlers.
svgdoc_status_t raster_begin_group(void *closure, double opacity, const char *id,
                                   const char *class_name);
svgdoc_status_t raster_begin_element(void *closure, const char *id, const char *class_name);
svgdoc_status_t raster_end_element(void *closure);
// Expects the opacity given to the matching begin: a value other than 1.0 is what makes begin
// create a surface and what makes this paint it. Painting follows the pop, on the outer context
// under an identity matrix, as the surface is in target pixels.
svgdoc_status_t raster_end_group(void *closure, double opacity);
// Resolves all four lengths before replacing the bases: a width of 50% in a base 400 wide gives
// 200, and later percentages are taken of 200.
svgdoc_status_t raster_set_viewport(void *closure, svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                    svgdoc_length_arg_t width, svgdoc_length_arg_t height);
// Resolves width and height against the old bases, then makes the view box's size the new ones.
// The viewport size stays as it was, since group surfaces are sized from it.
svgdoc_status_t raster_apply_view_box(void *closure, const svgdoc_view_box_t *view_box,
                                      svgdoc_length_arg_t width, svgdoc_length_arg_t height);
svgdoc_status_t raster_transform(void *closure, const svgdoc_matrix_t *matrix);
svgdoc_status_t raster_set_color(void *closure, const svgdoc_color_t *color);
svgdoc_status_t raster_set_fill_opacity(void *closure, double opacity);
svgdoc_status_t raster_set_fill_paint(void *closure, const svgdoc_paint_t *paint);
svgdoc_status_t raster_set_fill_rule(void *closure, int rule);
svgdoc_status_t raster_set_font_family(void *closure, const char *family);
svgdoc_status_t raster_set_font_size(void *closure, double size);
svgdoc_status_t raster_set_font_style(void *closure, int style);
svgdoc_status_t raster_set_font_weight(void *closure, int weight);
svgdoc_status_t raster_set_opacity(void *closure, double opacity);
svgdoc_status_t raster_set_stroke_dash_array(void *closure, const double *dashes, int count);
svgdoc_status_t raster_set_stroke_dash_offset(void *closure, svgdoc_length_arg_t offset);
svgdoc_status_t raster_set_stroke_line_cap(void *closure, int cap);
svgdoc_status_t raster_set_stroke_line_join(void *closure, int join);
svgdoc_status_t raster_set_stroke_miter_limit(void *closure, double limit);
svgdoc_status_t raster_set_stroke_opacity(void *closure, double opacity);
svgdoc_status_t raster_set_stroke_paint(void *closure, const svgdoc_paint_t *paint);
svgdoc_status_t raster_set_stroke_width(void *closure, svgdoc_length_arg_t width);
svgdoc_status_t raster_set_text_anchor(void *closure, int anchor);
svgdoc_status_t raster_set_text_advance_x(void *closure, const char *text, double *advance);
svgdoc_status_t raster_set_text_position_x(void *closure, svgdoc_length_arg_t x);
svgdoc_status_t raster_set_text_position_y(void *closure, svgdoc_length_arg_t y);
svgdoc_status_t raster_adjust_text_position(void *closure, svgdoc_length_arg_t dx,
                                            svgdoc_length_arg_t dy);
svgdoc_status_t raster_set_text_chunk_width(void *closure, double width);
svgdoc_status_t raster_render_line(void *closure, svgdoc_length_arg_t x1, svgdoc_length_arg_t y1,
                                   svgdoc_length_arg_t x2, svgdoc_length_arg_t y2);
svgdoc_status_t raster_render_path(void *closure, const svgdoc_path_op_t *path);
svgdoc_status_t raster_render_circle(void *closure, svgdoc_length_arg_t cx, svgdoc_length_arg_t cy,
                                     svgdoc_length_arg_t r);
svgdoc_status_t raster_render_ellipse(void *closure, svgdoc_length_arg_t cx, svgdoc_length_arg_t cy,
                                      svgdoc_length_arg_t rx, svgdoc_length_arg_t ry);
svgdoc_status_t raster_render_rect(void *closure, svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                   svgdoc_length_arg_t width, svgdoc_length_arg_t height,
                                   svgdoc_length_arg_t rx, svgdoc_length_arg_t ry);
svgdoc_status_t raster_render_text(void *closure, const char *text);
// The cairo surface borrows the loaded pixels, so they are freed only after the surface is
// destroyed and the restore has dropped it as the source.
svgdoc_status_t raster_render_image(void *closure, const char *uri, int uri_index,
                                    const svgdoc_view_box_t *aspect_ratio, svgdoc_length_arg_t x,
                                    svgdoc_length_arg_t y, svgdoc_length_arg_t width,
                                    svgdoc_length_arg_t height);
svgdoc_status_t raster_measure_position(void *closure, svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                        double *out_x, double *out_y);
svgdoc_status_t raster_measure_font_size(void *closure, const char *family, double parent_size,
                                         svgdoc_length_arg_t size, double *out_size);

// The engine of a closure when it has a context to draw on, else null: a handler called
// before any context was set is an invalid call.
inline raster_engine_t *raster_drawing_engine(void *closure) {
    auto *engine = static_cast<raster_engine_t *>(closure);
    // Handlers dereference both the context and the state without further checks, so both must
    // exist.
    return engine && engine->cr && engine->state ? engine : nullptr;
}
