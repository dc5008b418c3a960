// Clip paths and rectangle clips as clip layers of the movie.
#include "converter/clip_path.h"

#include "converter/containers.h"
#include "converter/engine.h"
#include "converter/gstate.h"
#include "converter/handlers.h"
#include "converter/movie.h"
#include "svgdoc/refs.h"

#include "swf/display.h"
#include "swf/shape.h"
#include "swf/style.h"

#include <new>

// Puts a node on top of the movie's clip stack. It holds two clips, one for the clipping shape and
// one for what is drawn under it, which pel_clip_pop later places as mask and masked content. The
// node is linked only after both clips exist, so a failure leaves the stack as it was.
svgdoc_status_t pel_clip_push(pel_movie_t *movie, pel_gstate_t *state, const pel_matrix_t *matrix) {
    auto *node = new (std::nothrow) pel_clip_node_t{};
    if (!node) return SVGDOC_STATUS_NO_MEMORY;
    node->shape_clip = pel_movie_new_clip(movie);
    node->content_clip = node->shape_clip ? pel_movie_new_clip(movie) : nullptr;
    if (!node->content_clip) {
        delete node;
        return SVGDOC_STATUS_NO_MEMORY;
    }
    pel_bbox_init(&node->bounds);
    node->owner = state;
    // Copied, since the node's bounds are kept in this space however the state's own matrix
    // changes afterwards.
    node->matrix = *matrix;
    node->next = movie->clips;
    movie->clips = node;
    return SVGDOC_STATUS_SUCCESS;
}

// Here the clipping shape is known at once, so it is drawn straight after the push. On success the
// node stays on top with drawing off, ready to take content.
svgdoc_status_t pel_clip_push_rect(pel_movie_t *movie, pel_gstate_t *state,
                                   const pel_matrix_t *matrix, double x, double y, double width,
                                   double height) {
    svgdoc_status_t status = pel_clip_push(movie, state, matrix);
    if (status) return status;
    pel_clip_begin_drawing(movie);
    swf::Shape *shape = pel_rect_shape(movie, x, y, width, height, swf::Rgba{0, 0, 0, 255}, false);
    if (!shape) return SVGDOC_STATUS_NO_MEMORY;
    swf::DisplayItem *item = pel_clip_add_item(movie, shape);
    if (!item) return SVGDOC_STATUS_NO_MEMORY;
    // The shape is built in user units; the matrix goes on the placed item instead of into the
    // coordinates.
    item->set_matrix(matrix->a, matrix->b, matrix->c, matrix->d, matrix->e, matrix->f);
    pel_bbox_t box{x, y, x + width, y + height};
    // Runs while drawing is still on: pel_clip_update_bounds ignores the top node in that phase,
    // so the clip rectangle is not counted as content.
    pel_movie_update_bounds(movie, state, matrix, &box);
    pel_clip_end_drawing(movie);
    return SVGDOC_STATUS_SUCCESS;
}

swf::Shape *pel_rect_shape(pel_movie_t *movie, double x, double y, double width, double height,
                           swf::Rgba fill, bool transparent_line) {
    swf::Shape *shape = pel_movie_keep(movie, swf::Shape::create(), PEL_OBJECT_SHAPE);
    if (!shape) return nullptr;
    if (transparent_line)
        shape->set_line(0.0f, swf::Rgba{0, 0, 0, 0});
    else
        shape->hide_line();
    swf::FillStyle *style = shape->add_solid_fill_style(fill);
    if (!style) return nullptr;
    pel_movie_register(movie, style, PEL_OBJECT_FILL_STYLE);
    // The fill has to be chosen before the pen draws, because it applies to the edges that follow.
    // The four lines then return to (x, y) and close the outline.
    shape->set_left_fill_style(style);
    shape->move_pen_to(x, y);
    shape->draw_line_to(x + width, y);
    shape->draw_line_to(x + width, y + height);
    shape->draw_line_to(x, y + height);
    shape->draw_line_to(x, y);
    return shape;
}

// While the flag is set, pel_clip_add_item sends new items to the top node's shape clip; once
// cleared, they go to its content clip.
void pel_clip_begin_drawing(pel_movie_t *movie) {
    if (movie->clips) movie->clips->drawing = 1;
}

void pel_clip_end_drawing(pel_movie_t *movie) {
    if (movie->clips) movie->clips->drawing = 0;
}

// Looks at the top node alone: a state whose node lies under another state's node does not count
// as owner.
bool pel_clip_is_owned_by(const pel_movie_t *movie, const pel_gstate_t *state) {
    return movie->clips && movie->clips->owner == state;
}

bool pel_clip_is_drawing_for(const pel_movie_t *movie, const pel_gstate_t *state) {
    return pel_clip_is_owned_by(movie, state) && movie->clips->drawing;
}

// Walks the whole stack, because a node pushed while an outer clip shape is being drawn has its
// own flag off and would hide the outer one.
bool pel_clip_any_drawing(const pel_movie_t *movie) {
    for (const pel_clip_node_t *node = movie->clips; node; node = node->next)
        if (node->drawing) return true;
    return false;
}

swf::DisplayItem *pel_clip_add_item(pel_movie_t *movie, swf::Character *character) {
    pel_clip_node_t *node = movie->clips;
    if (!node) return nullptr;
    return (node->drawing ? node->shape_clip : node->content_clip)->add(character);
}

// Gathers the extent of the content only, which pel_apply_clip_path later uses as the bounding box
// for the clip's units.
void pel_clip_update_bounds(pel_movie_t *movie, const pel_matrix_t *matrix, const pel_bbox_t *box) {
    pel_clip_node_t *node = movie->clips;
    if (!node || node->drawing) return;
    pel_bbox_union_in_space(&node->bounds, &node->matrix, matrix, box);
}

// Grows bounds, kept in the coordinates of space, by a box given in the coordinates of matrix. The
// box goes out through matrix and back through the inverse of space: with a scale of 4 in matrix
// and 2 in space, a width of 10 becomes 20. Equal matrices need no mapping, so the box is added as
// it is.
void pel_bbox_union_in_space(pel_bbox_t *bounds, const pel_matrix_t *space,
                             const pel_matrix_t *matrix, const pel_bbox_t *box) {
    if (pel_matrix_equal(matrix, space)) {
        pel_bbox_union(bounds, box);
        return;
    }
    pel_matrix_t inverse = *space;
    pel_matrix_invert(&inverse);
    pel_matrix_t m;
    pel_matrix_multiply(&m, matrix, &inverse);
    pel_bbox_t mapped;
    pel_matrix_transform_bbox(&m, box, &mapped);
    pel_bbox_union(bounds, &mapped);
}

// Exchanges the two top nodes, so A, B, C becomes B, A, C. Both must belong to state; otherwise
// nothing is changed and an internal error is returned.
svgdoc_status_t pel_clip_swap_top(pel_movie_t *movie, pel_gstate_t *state) {
    pel_clip_node_t *top = movie->clips;
    if (!top || !top->next || top->owner != state || top->next->owner != state)
        return SVGDOC_STATUS_INTERNAL_ERROR;
    pel_clip_node_t *second = top->next;
    top->next = second->next;
    second->next = top;
    movie->clips = second;
    return SVGDOC_STATUS_SUCCESS;
}

// Closes the run of nodes on top that belong to state, innermost first, and stops at the first
// node of another state. A state can own several, as a rectangle clip and a clip path each push
// one.
svgdoc_status_t pel_clip_pop(pel_movie_t *movie, pel_gstate_t *state) {
    while (pel_clip_is_owned_by(movie, state)) {
        pel_clip_node_t *node = movie->clips;
        // Unlinked before its clips are placed, so that they go to whatever encloses this node and
        // not into the node itself.
        movie->clips = node->next;
        node->shape_clip->next_frame();
        node->content_clip->next_frame();
        swf::DisplayItem *shape_item = pel_movie_add_item(movie, state, node->shape_clip);
        swf::DisplayItem *content_item =
            shape_item ? pel_movie_add_item(movie, state, node->content_clip) : nullptr;
        if (!content_item) {
            delete node;
            return SVGDOC_STATUS_NO_MEMORY;
        }
        // The mask reaches up to the content's depth, which is known only once the content has
        // been placed. The shape is added first so that it lies below what it masks.
        shape_item->set_mask_level(content_item->depth());
        // An enclosing clip or mask of the same kind only sees what its own top node
        // received: hand it the content drawn here, or a clipped child would leave it empty.
        if (pel_bbox_is_valid(&node->bounds))
            pel_movie_update_bounds(movie, state, &node->matrix, &node->bounds);
        delete node;
    }
    return SVGDOC_STATUS_SUCCESS;
}

// Frees the nodes left on the stack without placing their clips in the movie.
void pel_clip_stack_free(pel_movie_t *movie) {
    while (pel_clip_node_t *node = movie->clips) {
        movie->clips = node->next;
        delete node;
    }
}

void pel_bbox_unit_matrix(const pel_matrix_t *matrix, const pel_bbox_t *box, pel_matrix_t *out) {
    pel_matrix_t m;
    pel_matrix_identity(&m);
    // A span of 1000 units covers the box: a width of 200 gives a factor of 0.2. The 1000 must
    // agree with the value pel_apply_clip_path hands to pel_gstate_enter_bbox_units.
    pel_matrix_scale(&m, pel_bbox_width(box) / 1000.0, pel_bbox_height(box) / 1000.0);
    pel_matrix_translate(&m, box->min_x, box->min_y);
    pel_matrix_multiply(out, &m, matrix);
}

// Only records the reference and opens a node with the current matrix. The clip's shape is drawn
// later, in pel_apply_clip_path, when the extent of the content is known. A null reference clears
// the state's clip path and pushes nothing.
svgdoc_status_t pel_set_clip_path(void *closure, const svgdoc_clip_path_ref_t *clip_path) {
    auto *engine = static_cast<pel_engine_t *>(closure);
    pel_gstate_t *state = engine->state;
    state->clip_path = clip_path;
    if (!clip_path) return SVGDOC_STATUS_SUCCESS;
    return pel_clip_push(engine->movie, state, &state->ctm);
}

// Draws the clip path's elements into the top node's shape clip, then closes the state's nodes. It
// has to run after the state's content is drawn, since bounding box units are measured from the
// bounds that content left. With no valid bounds the drawing is skipped, but the nodes are still
// popped.
svgdoc_status_t pel_apply_clip_path(pel_engine_t *engine, pel_gstate_t *state) {
    pel_movie_t *movie = engine->movie;
    const svgdoc_clip_path_ref_t *ref = state->clip_path;
    if (ref && pel_clip_is_owned_by(movie, state) && pel_bbox_is_valid(&movie->clips->bounds)) {
        pel_clip_begin_drawing(movie);
        const bool bbox = ref->units == SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
        if (bbox) {
            pel_gstate_t *units = nullptr;
            // The unit matrix is set on a state pushed for this purpose, so the pop after
            // rendering brings the former matrix back.
            if (!pel_gstate_push_unclipped(engine, &units)) return SVGDOC_STATUS_NO_MEMORY;
            pel_bbox_unit_matrix(&units->ctm, &movie->clips->bounds, &units->ctm);
            pel_gstate_enter_bbox_units(units, 1000.0);
        }
        svgdoc_status_t status =
            pel_engine_render_element_list(engine, engine->document, ref->handle, movie);
        if (status) return status;
        if (bbox) pel_gstate_pop(engine);
        pel_clip_end_drawing(movie);
    }
    return pel_clip_pop(movie, state);
}
