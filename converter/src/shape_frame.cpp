/*
 * Takes a shape from creation to its place in the display. The caller gets an empty shape kept by
 * the movie, draws on it, and hands it back to be baked and placed with the state's matrix, which
 * also updates the movie's bounds.
 */
#include "converter/engine.h"
#include "converter/movie.h"
#include "converter/shapes.h"

#include "swf/display.h"
#include "swf/shape.h"

svgdoc_status_t pel_shape_new(pel_engine_t *engine, swf::Shape **shape) {
    *shape = pel_movie_keep(engine->movie, swf::Shape::create(), PEL_OBJECT_SHAPE);
    // Null is reported as out of memory, so *shape may be drawn on only after success.
    return *shape ? SVGDOC_STATUS_SUCCESS : SVGDOC_STATUS_NO_MEMORY;
}

svgdoc_status_t pel_shape_place(pel_engine_t *engine, pel_gstate_t *state, swf::Shape *shape,
                                const pel_bbox_t *box) {
    // A placed shape is never drawn on again, so the movie keeps only its file form.
    return pel_shape_place_character(engine, state, pel_movie_bake_shape(engine->movie, shape),
                                     box);
}

svgdoc_status_t pel_shape_place_character(pel_engine_t *engine, pel_gstate_t *state,
                                          swf::Character *character, const pel_bbox_t *box,
                                          swf::DisplayItem **placed) {
    swf::DisplayItem *item = pel_engine_add_element_item(engine, character);
    if (!item) return SVGDOC_STATUS_NO_MEMORY;
    if (placed) *placed = item;
    const pel_matrix_t &m = state->ctm;
    // The outline stays in the element's own coordinates; the matrix goes on the item, and the
    // same matrix accompanies the box below.
    item->set_matrix(m.a, m.b, m.c, m.d, m.e, m.f);
    pel_movie_update_bounds(engine->movie, state, &state->ctm, box);
    return SVGDOC_STATUS_SUCCESS;
}
