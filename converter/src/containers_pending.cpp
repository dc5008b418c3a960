// Clip paths, masks, markers and opacity groups are not drawn yet: every stack stays
// empty, so items go to the top level of the movie.
#include "converter/containers.h"

int pel_marker_is_drawing_for(const pel_movie_t *, const pel_gstate_t *) {
    return 0;
}
int pel_mask_is_drawing_for(const pel_movie_t *, const pel_gstate_t *) {
    return 0;
}
int pel_clip_is_drawing_for(const pel_movie_t *, const pel_gstate_t *) {
    return 0;
}
int pel_mask_is_owned_by(const pel_movie_t *, const pel_gstate_t *) {
    return 0;
}
int pel_clip_is_owned_by(const pel_movie_t *, const pel_gstate_t *) {
    return 0;
}
int pel_opacity_is_owned_by(const pel_movie_t *, const pel_gstate_t *) {
    return 0;
}

swf::DisplayItem *pel_marker_add_item(pel_movie_t *, swf::Character *) {
    return nullptr;
}
swf::DisplayItem *pel_mask_add_item(pel_movie_t *, swf::Character *) {
    return nullptr;
}
swf::DisplayItem *pel_clip_add_item(pel_movie_t *, swf::Character *) {
    return nullptr;
}
swf::DisplayItem *pel_opacity_add_item(pel_movie_t *, swf::Character *) {
    return nullptr;
}

void pel_marker_update_bounds(pel_movie_t *, const pel_matrix_t *, const pel_bbox_t *) {}
void pel_mask_update_bounds(pel_movie_t *, const pel_matrix_t *, const pel_bbox_t *) {}
void pel_clip_update_bounds(pel_movie_t *, const pel_matrix_t *, const pel_bbox_t *) {}

void pel_clip_stack_free(pel_movie_t *) {}
void pel_mask_stack_free(pel_movie_t *) {}
void pel_marker_stack_free(pel_movie_t *) {}
void pel_opacity_stack_free(pel_movie_t *) {}

svgdoc_status_t pel_opacity_push(pel_movie_t *, pel_gstate_t *, double) {
    return 0;
}
svgdoc_status_t pel_opacity_pop(pel_movie_t *, pel_gstate_t *) {
    return 0;
}
svgdoc_status_t pel_apply_mask(pel_engine_t *, pel_gstate_t *) {
    return 0;
}
svgdoc_status_t pel_apply_clip_path(pel_engine_t *, pel_gstate_t *) {
    return 0;
}
svgdoc_status_t pel_clip_push_rect(pel_movie_t *, pel_gstate_t *, const pel_matrix_t *, double,
                                   double, double, double) {
    return 0;
}

int pel_clip_any_drawing(const pel_movie_t *) {
    return 0;
}

svgdoc_status_t pel_render_line_markers(pel_engine_t *, pel_gstate_t *, const pel_vertex_t *, int) {
    return 0;
}
svgdoc_status_t pel_render_path_markers(pel_engine_t *, pel_gstate_t *, const svgdoc_path_op_t *,
                                        double) {
    return 0;
}
