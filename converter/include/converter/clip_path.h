#pragma once

// Clip layers: each clip is a pair of movie clips, the clip shape and the content it
// clips, placed together when the state that pushed the node ends.

#include "converter/bbox.h"
#include "converter/matrix.h"
#include "svgdoc/status.h"

namespace swf {
class MovieClip;
class Shape;
struct Rgba;
} // namespace swf

struct pel_gstate_t;
struct pel_movie_t;

struct pel_clip_node_t {
    pel_clip_node_t *next;
    swf::MovieClip *shape_clip; // the clip geometry
    int drawing;                // 1 while the geometry is drawn
    swf::MovieClip *content_clip;
    pel_bbox_t bounds; // of the content so far, in the space of matrix
    pel_gstate_t *owner;
    pel_matrix_t matrix; // the owner's ctm at push
};

svgdoc_status_t pel_clip_push(pel_movie_t *movie, pel_gstate_t *state, const pel_matrix_t *matrix);
void pel_clip_begin_drawing(pel_movie_t *movie);
void pel_clip_end_drawing(pel_movie_t *movie);
// Finishes and places every top node owned by the state.
svgdoc_status_t pel_clip_pop(pel_movie_t *movie, pel_gstate_t *state);
// A registered shape filling the rectangle with a solid colour, its line hidden or, with
// a transparent_line, a transparent hairline; none when memory runs out.
swf::Shape *pel_rect_shape(pel_movie_t *movie, double x, double y, double width, double height,
                           swf::Rgba fill, bool transparent_line);
// Unites with bounds (kept in the space of matrix space) a box given in the space of matrix:
// as it is when the two matrices are the same bytes, else the box of its mapped corners.
void pel_bbox_union_in_space(pel_bbox_t *bounds, const pel_matrix_t *space,
                             const pel_matrix_t *matrix, const pel_bbox_t *box);
// The matrix for bounding-box contents drawn in units of 1000 of the box.
void pel_bbox_unit_matrix(const pel_matrix_t *matrix, const pel_bbox_t *box, pel_matrix_t *out);
