#pragma once

// The drawing operations that make shapes (lines, paths, circles, ellipses, rectangles) and
// their helpers: extent factors that keep coordinates inside the SWF limits, path bounds,
// scaled path nodes and the closed flag of a path's line style.

#include "converter/bbox.h"
#include "svgdoc/length.h"
#include "svgdoc/path_op.h"
#include "svgdoc/status.h"

#include <cmath>
#include <new>
#include <vector>

namespace swf {
class Character;
class DisplayItem;
class Shape;
} // namespace swf

struct pel_engine_t;
struct pel_gstate_t;
struct pel_movie_t;

// Render-engine operations; the closure is the pel_engine_t.
svgdoc_status_t pel_render_line(void *engine, const svgdoc_length_t *x1, const svgdoc_length_t *y1,
                                const svgdoc_length_t *x2, const svgdoc_length_t *y2);
svgdoc_status_t pel_render_path(void *engine, const svgdoc_path_op_t *path);
svgdoc_status_t pel_render_circle(void *engine, const svgdoc_length_t *cx,
                                  const svgdoc_length_t *cy, const svgdoc_length_t *r);
svgdoc_status_t pel_render_ellipse(void *engine, const svgdoc_length_t *cx,
                                   const svgdoc_length_t *cy, const svgdoc_length_t *rx,
                                   const svgdoc_length_t *ry);
svgdoc_status_t pel_render_rect(void *engine, const svgdoc_length_t *x, const svgdoc_length_t *y,
                                const svgdoc_length_t *width, const svgdoc_length_t *height,
                                const svgdoc_length_t *rx, const svgdoc_length_t *ry);

// Factors k for the scaled push of a basic shape: max_extent / the largest measure when
// that exceeds max_extent, else 1.
double pel_line_extent_factor(const pel_movie_t *movie, const pel_gstate_t *state,
                              const svgdoc_length_t *x1, const svgdoc_length_t *y1,
                              const svgdoc_length_t *x2, const svgdoc_length_t *y2);
double pel_circle_extent_factor(const pel_movie_t *movie, const pel_gstate_t *state,
                                const svgdoc_length_t *cx, const svgdoc_length_t *cy,
                                const svgdoc_length_t *r);
double pel_ellipse_extent_factor(const pel_movie_t *movie, const pel_gstate_t *state,
                                 const svgdoc_length_t *cx, const svgdoc_length_t *cy,
                                 const svgdoc_length_t *rx, const svgdoc_length_t *ry);
double pel_rect_extent_factor(const pel_movie_t *movie, const pel_gstate_t *state,
                              const svgdoc_length_t *x, const svgdoc_length_t *y,
                              const svgdoc_length_t *width, const svgdoc_length_t *height,
                              const svgdoc_length_t *rx, const svgdoc_length_t *ry);
// The absolute scale at which a path is drawn (the state's scale when it fits).
double pel_path_extent_factor(const pel_movie_t *movie, const svgdoc_path_op_t *path, double scale);

// A copy of the node (next and kind included) with its coordinates multiplied by factor.
void pel_path_segment_scaled(const svgdoc_path_op_t *node, double factor, svgdoc_path_op_t *out);
// Box of the scaled path's points, control points and arc segments included.
void pel_path_bounds(const svgdoc_path_op_t *path, double factor, pel_bbox_t *box);
// Whether the first subpath ends with a close-path (true for an empty list).
bool pel_path_is_closed(const svgdoc_path_op_t *path);

// The steps every shape operation shares: a fresh shape registered with the movie (1 when
// it cannot be made), and its placement with the state's matrix, counted in the movie's
// bounds (1 when no display item can be made).
svgdoc_status_t pel_shape_new(pel_engine_t *engine, swf::Shape **shape);
svgdoc_status_t pel_shape_place(pel_engine_t *engine, pel_gstate_t *state, swf::Shape *shape,
                                const pel_bbox_t *box);
// The placement alone, of a shape or what stands for one; the item made, when asked for.
svgdoc_status_t pel_shape_place_character(pel_engine_t *engine, pel_gstate_t *state,
                                          swf::Character *character, const pel_bbox_t *box,
                                          swf::DisplayItem **placed = nullptr);
// Adds a point to a shape box unless it is not finite (the writer leaves such points out).
[[gnu::always_inline]] inline void pel_shape_box_add(pel_bbox_t *box, double x, double y) {
    if (std::isfinite(x) && std::isfinite(y)) pel_bbox_add_point(box, x, y);
}
