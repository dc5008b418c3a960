#pragma once

// The four container stacks into which drawn items are diverted: clip paths, masks,
// markers and opacity groups. Their nodes belong to the state that pushed them.

#include "converter/bbox.h"
#include "converter/matrix.h"
#include "svgdoc/status.h"

namespace swf {
class DisplayItem;
class Character;
} // namespace swf

struct pel_engine_t;
struct pel_gstate_t;
struct pel_movie_t;

struct pel_clip_node_t;
struct pel_mask_node_t;
struct pel_marker_node_t;
struct pel_opacity_node_t;
struct svgdoc_path_op_t;
struct svgdoc_pattern_ref_t;

namespace swf {
class FillStyle;
} // namespace swf

// One segment as markers see it; angles in degrees as atan2 gives them.
struct pel_vertex_t {
    double start_x;
    double start_y;
    double start_angle;
    double end_x;
    double end_y;
    double end_angle;
};

// Who decides where an item goes.
bool pel_marker_is_drawing_for(const pel_movie_t *movie, const pel_gstate_t *state);
bool pel_mask_is_drawing_for(const pel_movie_t *movie, const pel_gstate_t *state);
bool pel_clip_is_drawing_for(const pel_movie_t *movie, const pel_gstate_t *state);
bool pel_mask_is_owned_by(const pel_movie_t *movie, const pel_gstate_t *state);
bool pel_clip_is_owned_by(const pel_movie_t *movie, const pel_gstate_t *state);
bool pel_opacity_is_owned_by(const pel_movie_t *movie, const pel_gstate_t *state);

swf::DisplayItem *pel_marker_add_item(pel_movie_t *movie, swf::Character *character);
swf::DisplayItem *pel_mask_add_item(pel_movie_t *movie, swf::Character *character);
swf::DisplayItem *pel_clip_add_item(pel_movie_t *movie, swf::Character *character);
swf::DisplayItem *pel_opacity_add_item(pel_movie_t *movie, swf::Character *character);

void pel_marker_update_bounds(pel_movie_t *movie, const pel_matrix_t *matrix,
                              const pel_bbox_t *box);
void pel_mask_update_bounds(pel_movie_t *movie, const pel_matrix_t *matrix, const pel_bbox_t *box);
void pel_clip_update_bounds(pel_movie_t *movie, const pel_matrix_t *matrix, const pel_bbox_t *box);

void pel_clip_stack_free(pel_movie_t *movie);
void pel_mask_stack_free(pel_movie_t *movie);
void pel_marker_stack_free(pel_movie_t *movie);
void pel_opacity_stack_free(pel_movie_t *movie);

// Opening and closing containers from the group and element handlers.
svgdoc_status_t pel_opacity_push(pel_movie_t *movie, pel_gstate_t *state, double opacity);
svgdoc_status_t pel_opacity_pop(pel_movie_t *movie, pel_gstate_t *state);
svgdoc_status_t pel_apply_mask(pel_engine_t *engine, pel_gstate_t *state);
svgdoc_status_t pel_apply_clip_path(pel_engine_t *engine, pel_gstate_t *state);
svgdoc_status_t pel_clip_push_rect(pel_movie_t *movie, pel_gstate_t *state,
                                   const pel_matrix_t *matrix, double x, double y, double width,
                                   double height);
// Exchanges the two top clip nodes, so that a rectangle clip pushed after a state's clip
// path lies outside it; 25 unless both belong to the state.
svgdoc_status_t pel_clip_swap_top(pel_movie_t *movie, pel_gstate_t *state);

// True while any clip path is being drawn: shapes are then filled opaque black without a line.
bool pel_clip_any_drawing(const pel_movie_t *movie);

// Marker placement at the end of render_line and render_path.
svgdoc_status_t pel_render_line_markers(pel_engine_t *engine, pel_gstate_t *state,
                                        const pel_vertex_t *records, int count);
svgdoc_status_t pel_render_path_markers(pel_engine_t *engine, pel_gstate_t *state,
                                        const svgdoc_path_op_t *path, double factor);

// The tiled bitmap fill of a pattern paint, or none.
swf::FillStyle *pel_paint_pattern_fill(pel_engine_t *engine, pel_gstate_t *state,
                                       const svgdoc_pattern_ref_t *pattern, const pel_bbox_t *box);
