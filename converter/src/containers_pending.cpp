// Markers and pattern fills are not drawn yet: the marker stack stays empty.
#include "converter/containers.h"

int pel_marker_is_drawing_for(const pel_movie_t *, const pel_gstate_t *) {
    return 0;
}

swf::DisplayItem *pel_marker_add_item(pel_movie_t *, swf::Character *) {
    return nullptr;
}

void pel_marker_update_bounds(pel_movie_t *, const pel_matrix_t *, const pel_bbox_t *) {}

void pel_marker_stack_free(pel_movie_t *) {}

svgdoc_status_t pel_render_line_markers(pel_engine_t *, pel_gstate_t *, const pel_vertex_t *, int) {
    return 0;
}
svgdoc_status_t pel_render_path_markers(pel_engine_t *, pel_gstate_t *, const svgdoc_path_op_t *,
                                        double) {
    return 0;
}
