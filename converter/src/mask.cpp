// Masks: the masked contents under a wrapper that turns the mask's luminance into alpha.
#include "mask.h"

#include "converter/clip_path.h"
#include "converter/containers.h"
#include "converter/engine.h"
#include "converter/gstate.h"
#include "converter/handlers.h"
#include "converter/movie.h"
#include "svgdoc/refs.h"

#include "swf/display.h"
#include "swf/filter.h"
#include "swf/shape.h"

#include <new>

namespace {

constexpr int blend_layer = 2;
constexpr int blend_alpha = 11;

// The transparent rectangle that gives the mask contents the region's extent.
svgdoc_status_t add_region_rect(pel_movie_t *movie, const pel_matrix_t *matrix, double x, double y,
                                double width, double height) {
    swf::Shape *shape = pel_rect_shape(movie, x, y, width, height, swf::Rgba{0, 0, 0, 0}, true);
    if (!shape) return SVGDOC_STATUS_NO_MEMORY;
    // The rectangle reaches the mask clip because the caller has set the drawing flag; without it
    // pel_mask_add_item would choose the masked clip.
    swf::DisplayItem *item = pel_mask_add_item(movie, shape);
    if (!item) return SVGDOC_STATUS_NO_MEMORY;
    item->set_matrix(matrix->a, matrix->b, matrix->c, matrix->d, matrix->e, matrix->f);
    return SVGDOC_STATUS_SUCCESS;
}

// Builds the group from the node's three clips: the masked contents at the bottom, and above them
// a wrapper whose alpha cuts them. The wrapper holds the mask clip twice, first turned into
// luminance and then blended by its own alpha.
svgdoc_status_t compose(pel_movie_t *movie, pel_gstate_t *state, pel_mask_node_t *node) {
    // Both content clips have their frame finished before they are placed in another clip.
    node->masked_clip->next_frame();
    node->mask_clip->next_frame();
    swf::FilterMatrix *values = pel_movie_keep(
        movie, swf::FilterMatrix::create(5, 4, pel_luminance_matrix), PEL_OBJECT_FILTER_MATRIX);
    if (!values) return SVGDOC_STATUS_NO_MEMORY;
    swf::Filter *filter =
        pel_movie_keep(movie, swf::Filter::create_color_matrix(values), PEL_OBJECT_FILTER);
    if (!filter) return SVGDOC_STATUS_NO_MEMORY;
    if (!node->group_clip->add(node->masked_clip)) return SVGDOC_STATUS_NO_MEMORY;
    swf::MovieClip *wrapper = pel_movie_new_clip(movie);
    if (!wrapper) return SVGDOC_STATUS_NO_MEMORY;
    swf::DisplayItem *luminance = wrapper->add(node->mask_clip);
    if (!luminance) return SVGDOC_STATUS_NO_MEMORY;
    luminance->cache_as_bitmap(true);
    luminance->add_filter(filter);
    // The luminance matrix ignores the mask's own alpha, so the second copy multiplies it in:
    // half-transparent white has luminance 1 and ends at about 0.5.
    swf::DisplayItem *alpha = wrapper->add(node->mask_clip);
    if (!alpha) return SVGDOC_STATUS_NO_MEMORY;
    alpha->cache_as_bitmap(true);
    alpha->set_blend_mode(blend_alpha);
    wrapper->next_frame();
    swf::DisplayItem *mask_item = node->group_clip->add(wrapper);
    if (!mask_item) return SVGDOC_STATUS_NO_MEMORY;
    mask_item->cache_as_bitmap(true);
    mask_item->set_blend_mode(blend_alpha);
    node->group_clip->next_frame();
    swf::DisplayItem *group = pel_movie_add_item(movie, state, node->group_clip);
    if (!group) return SVGDOC_STATUS_NO_MEMORY;
    // Alpha blending inside the group needs the group composited as a layer; otherwise the mask
    // would not be confined to the group's own contents.
    group->set_blend_mode(blend_layer);
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

// Four output rows of five factors: red, green, blue, alpha and a constant. The colour rows are
// zero because the alpha blend uses alpha alone. The weights add up to 1, so opaque white gives
// alpha 1, while pure red gives 0.2125.
const float pel_luminance_matrix[20] = {
    0,       0,       0,       0, 0, // red
    0,       0,       0,       0, 0, // green
    0,       0,       0,       0, 0, // blue
    0.2125f, 0.7154f, 0.0721f, 0, 0, // alpha
};

svgdoc_status_t pel_mask_push(pel_movie_t *movie, pel_gstate_t *state) {
    auto *node = new (std::nothrow) pel_mask_node_t{};
    if (!node) return SVGDOC_STATUS_NO_MEMORY;
    // Once a clip fails the later ones stay null, so the single test of mask_clip covers the
    // three.
    node->group_clip = pel_movie_new_clip(movie);
    node->masked_clip = node->group_clip ? pel_movie_new_clip(movie) : nullptr;
    node->mask_clip = node->masked_clip ? pel_movie_new_clip(movie) : nullptr;
    if (!node->mask_clip) {
        delete node;
        return SVGDOC_STATUS_NO_MEMORY;
    }
    pel_bbox_init(&node->bounds);
    node->owner = state;
    node->next = movie->masks;
    // From here on, what pel_mask_add_item receives goes to this node's masked clip until drawing
    // is switched on.
    movie->masks = node;
    return SVGDOC_STATUS_SUCCESS;
}

// The flag on the top node switches pel_mask_add_item from the masked clip to the mask clip and
// stops the bounds from growing.
void pel_mask_begin_drawing(pel_movie_t *movie) {
    if (movie->masks) movie->masks->drawing = 1;
}

void pel_mask_end_drawing(pel_movie_t *movie) {
    if (movie->masks) movie->masks->drawing = 0;
}

bool pel_mask_is_owned_by(const pel_movie_t *movie, const pel_gstate_t *state) {
    return movie->masks && movie->masks->owner == state;
}

bool pel_mask_is_drawing_for(const pel_movie_t *movie, const pel_gstate_t *state) {
    return pel_mask_is_owned_by(movie, state) && movie->masks->drawing;
}

swf::DisplayItem *pel_mask_add_item(pel_movie_t *movie, swf::Character *character) {
    pel_mask_node_t *node = movie->masks;
    if (!node) return nullptr;
    return (node->drawing ? node->mask_clip : node->masked_clip)->add(character);
}

void pel_mask_update_bounds(pel_movie_t *movie, const pel_matrix_t *matrix, const pel_bbox_t *box) {
    pel_mask_node_t *node = movie->masks;
    // The bounds cover the masked contents alone; the mask's own drawing must not change them, as
    // they are the box that bounding-box units refer to.
    if (!node || node->drawing) return;
    pel_bbox_union_in_space(&node->bounds, &node->owner->ctm, matrix, box);
}

svgdoc_status_t pel_mask_pop(pel_movie_t *movie, pel_gstate_t *state) {
    // Composes the state's nodes from the top down until another owner is on top. A failed node is
    // freed too, but the loop ends there.
    while (pel_mask_is_owned_by(movie, state)) {
        pel_mask_node_t *node = movie->masks;
        // The node is unlinked before compose, since pel_mask_add_item works on the top node and
        // could otherwise put the group clip into its own masked clip.
        movie->masks = node->next;
        svgdoc_status_t status = compose(movie, state, node);
        // As for clips: an enclosing mask sees the masked contents drawn here.
        if (!status && pel_bbox_is_valid(&node->bounds))
            pel_movie_update_bounds(movie, state, &state->ctm, &node->bounds);
        delete node;
        if (status) return status;
    }
    return SVGDOC_STATUS_SUCCESS;
}

// Drops the remaining nodes without composing them.
void pel_mask_stack_free(pel_movie_t *movie) {
    while (pel_mask_node_t *node = movie->masks) {
        movie->masks = node->next;
        delete node;
    }
}

svgdoc_status_t pel_set_mask(void *closure, const svgdoc_mask_ref_t *mask) {
    auto *engine = static_cast<pel_engine_t *>(closure);
    pel_gstate_t *state = engine->state;
    state->mask = mask;
    if (!mask) return SVGDOC_STATUS_SUCCESS;
    // The push has to come before the element's contents are drawn, so that they are collected in
    // the masked clip.
    return pel_mask_push(engine->movie, state);
}

// Runs after the element's contents are drawn, when their bounds are known: it clips to the mask's
// region, draws the mask into the node's mask clip and lets pel_mask_pop compose the result.
svgdoc_status_t pel_apply_mask(pel_engine_t *engine, pel_gstate_t *state) {
    pel_movie_t *movie = engine->movie;
    const svgdoc_mask_ref_t *ref = state->mask;
    // Without valid bounds there is no box to resolve the region against, so the node is closed
    // without rendering the mask's elements.
    if (!ref || !pel_mask_is_owned_by(movie, state) || !pel_bbox_is_valid(&movie->masks->bounds))
        return pel_mask_pop(movie, state);
    const pel_bbox_t bounds = movie->masks->bounds;
    pel_matrix_t region = state->ctm;
    const bool bbox_region = ref->units == SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
    if (bbox_region) {
        // Bounding-box units map 0 to 1 onto the box: for x from 10 to 30 and y from 5 to 15, the
        // point (0.5, 0.5) lands on (20, 10) before ctm.
        pel_bbox_unit_matrix(&state->ctm, &bounds, &region);
        pel_gstate_enter_bbox_units(state, 1000.0);
    }
    const double x = pel_length_resolve(state, &ref->x);
    const double y = pel_length_resolve(state, &ref->y);
    const double width = pel_length_resolve(state, &ref->width);
    const double height = pel_length_resolve(state, &ref->height);
    // The state returns to its normal units as soon as the four lengths are resolved, because the
    // clip and the composition below use it again.
    if (bbox_region) pel_gstate_leave_bbox_units(state);
    svgdoc_status_t status = pel_clip_push_rect(movie, state, &region, x, y, width, height);
    if (status) return status;
    if (state->clip_path) {
        status = pel_clip_swap_top(movie, state);
        if (status) return status;
    }
    // Has to precede the region rectangle and the mask's elements, which would otherwise join the
    // masked contents.
    pel_mask_begin_drawing(movie);
    status = add_region_rect(movie, &region, x, y, width, height);
    if (status) return status;
    const bool bbox_content = ref->content_units == SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
    if (bbox_content) {
        // The content units go on a state of their own, so that the ctm of the owner, which
        // pel_mask_pop uses for the bounds, stays unchanged.
        pel_gstate_t *units = nullptr;
        if (!pel_gstate_push_unclipped(engine, &units)) return SVGDOC_STATUS_NO_MEMORY;
        pel_bbox_unit_matrix(&units->ctm, &bounds, &units->ctm);
        pel_gstate_enter_bbox_units(units, 1000.0);
    }
    status = pel_engine_render_element_list(engine, engine->document, ref->handle, movie);
    if (status) return status;
    // The extra state is popped before pel_mask_pop, which works with the owner's state.
    if (bbox_content) pel_gstate_pop(engine);
    pel_mask_end_drawing(movie);
    return pel_mask_pop(movie, state);
}
