// Clip paths, masks and opacity groups are not drawn yet: their stacks stay empty, so
// items go to the top level of the movie.
#include "converter/containers.h"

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

swf::DisplayItem *pel_mask_add_item(pel_movie_t *, swf::Character *) {
    return nullptr;
}
swf::DisplayItem *pel_clip_add_item(pel_movie_t *, swf::Character *) {
    return nullptr;
}
swf::DisplayItem *pel_opacity_add_item(pel_movie_t *, swf::Character *) {
    return nullptr;
}

void pel_mask_update_bounds(pel_movie_t *, const pel_matrix_t *, const pel_bbox_t *) {}
void pel_clip_update_bounds(pel_movie_t *, const pel_matrix_t *, const pel_bbox_t *) {}

void pel_clip_stack_free(pel_movie_t *) {}
void pel_mask_stack_free(pel_movie_t *) {}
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

// Patterns are not drawn yet: a pattern paint gives no fill and a transparent line.
swf::FillStyle *pel_paint_pattern_fill(pel_engine_t *, pel_gstate_t *, const svgdoc_pattern_ref_t *,
                                       const pel_bbox_t *) {
    return nullptr;
}
