#ifndef PEL_CONTAINERS_H
#define PEL_CONTAINERS_H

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

// Who decides where an item goes.
int pel_marker_is_drawing_for(const pel_movie_t *movie, const pel_gstate_t *state);
int pel_mask_is_drawing_for(const pel_movie_t *movie, const pel_gstate_t *state);
int pel_clip_is_drawing_for(const pel_movie_t *movie, const pel_gstate_t *state);
int pel_mask_is_owned_by(const pel_movie_t *movie, const pel_gstate_t *state);
int pel_clip_is_owned_by(const pel_movie_t *movie, const pel_gstate_t *state);
int pel_opacity_is_owned_by(const pel_movie_t *movie, const pel_gstate_t *state);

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

#endif
