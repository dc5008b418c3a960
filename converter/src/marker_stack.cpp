/*
 * Keeps the movie's stack of marker nodes, a linked list whose top is movie->markers, with one
 * owning state per node. The expected order is push, then begin, draw and end for a slot, and at
 * last pop. Between begin and end the slot's drawing flag is set, and pel_marker_add_item and
 * pel_marker_update_bounds follow that flag to the clip and bounds that receive the drawing.
 */
#include "converter/gstate.h"
#include "converter/movie.h"
#include "markers.h"

#include "swf/display.h"

#include <cstring>
#include <new>

namespace {

// The first flagged slot wins; pel_prepare_markers ends one slot before it begins the next, so the
// order does not matter there.
pel_marker_slot_t *drawing_slot(pel_marker_node_t *node) {
    if (node->start.drawing) return &node->start;
    if (node->mid.drawing) return &node->mid;
    if (node->end.drawing) return &node->end;
    return nullptr;
}

// The innermost node whose marker is being drawn. Not only the top: the markers of an
// element inside a marker push a node of their own above the one being drawn, and their
// placements still belong to the outer marker's clip.
pel_marker_node_t *drawing_node(const pel_movie_t *movie) {
    for (pel_marker_node_t *n = movie->markers; n; n = n->next)
        if (drawing_slot(n)) return n;
    return nullptr;
}

svgdoc_status_t begin(pel_movie_t *movie, pel_marker_slot_t pel_marker_node_t::*which) {
    pel_marker_node_t *top = movie->markers;
    // begin works on the top node and needs an earlier push; an empty stack is reported like a
    // lack of memory.
    if (!top) return SVGDOC_STATUS_NO_MEMORY;
    pel_marker_slot_t &slot = top->*which;
    slot.clip = pel_movie_new_clip(movie);
    if (!slot.clip) return SVGDOC_STATUS_NO_MEMORY;
    pel_bbox_init(&slot.bounds);
    // The flag is set after the clip exists, so a slot found by drawing_slot has a clip that
    // pel_marker_add_item can use without a check.
    slot.drawing = 1;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t end(pel_movie_t *movie, pel_marker_slot_t pel_marker_node_t::*which) {
    // Also works on the top node, so nodes pushed during the drawing must be popped before this.
    pel_marker_node_t *top = movie->markers;
    if (!top) return SVGDOC_STATUS_SUCCESS;
    pel_marker_slot_t &slot = top->*which;
    // The clip is null when begin could not make one.
    if (slot.clip) slot.clip->next_frame();
    slot.drawing = 0;
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

svgdoc_status_t pel_marker_push(pel_movie_t *movie, pel_gstate_t *state, pel_marker_node_t **out) {
    // Pushing twice for the same state gives the same node, with the slots it already holds.
    if (movie->markers && movie->markers->owner == state) {
        *out = movie->markers;
        return SVGDOC_STATUS_SUCCESS;
    }
    auto *node = new (std::nothrow) pel_marker_node_t{};
    *out = node;
    if (!node) return SVGDOC_STATUS_NO_MEMORY;
    pel_bbox_init(&node->start.bounds);
    pel_bbox_init(&node->mid.bounds);
    pel_bbox_init(&node->end.bounds);
    node->owner = state;
    node->next = movie->markers;
    movie->markers = node;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t pel_marker_pop(pel_movie_t *movie, pel_gstate_t *state) {
    pel_marker_node_t *top = movie->markers;
    // Does nothing when the top belongs to another state, as after a failed push. The node is
    // freed but its clips are left alone, since placed items refer to them.
    if (top && top->owner == state) {
        movie->markers = top->next;
        delete top;
    }
    return SVGDOC_STATUS_SUCCESS;
}

// The wrappers fix the slot, because draw_slot takes plain functions of the movie.
svgdoc_status_t pel_marker_begin_start(pel_movie_t *movie) {
    return begin(movie, &pel_marker_node_t::start);
}
svgdoc_status_t pel_marker_begin_mid(pel_movie_t *movie) {
    return begin(movie, &pel_marker_node_t::mid);
}
svgdoc_status_t pel_marker_begin_end(pel_movie_t *movie) {
    return begin(movie, &pel_marker_node_t::end);
}
svgdoc_status_t pel_marker_end_start(pel_movie_t *movie) {
    return end(movie, &pel_marker_node_t::start);
}
svgdoc_status_t pel_marker_end_mid(pel_movie_t *movie) {
    return end(movie, &pel_marker_node_t::mid);
}
svgdoc_status_t pel_marker_end_end(pel_movie_t *movie) {
    return end(movie, &pel_marker_node_t::end);
}

bool pel_marker_is_owned_by(const pel_movie_t *movie, const pel_gstate_t *state) {
    return movie->markers && movie->markers->owner == state;
}

bool pel_marker_is_drawing_for(const pel_movie_t *movie, const pel_gstate_t *state) {
    // The node found may lie below the top, unlike in pel_marker_is_owned_by, which looks at the
    // top alone.
    const pel_marker_node_t *n = drawing_node(movie);
    return n && n->owner == state;
}

swf::DisplayItem *pel_marker_add_item(pel_movie_t *movie, swf::Character *character) {
    pel_marker_node_t *n = drawing_node(movie);
    if (!n) return nullptr;
    return drawing_slot(n)->clip->add(character);
}

void pel_marker_update_bounds(pel_movie_t *movie, const pel_matrix_t *matrix,
                              const pel_bbox_t *box) {
    pel_marker_node_t *n = drawing_node(movie);
    if (!n) return;
    pel_marker_slot_t *slot = drawing_slot(n);
    const pel_matrix_t &ctm = n->owner->ctm;
    // A box drawn under the owner's own ctm is already in the owner's space and needs no inverse.
    if (std::memcmp(matrix, &ctm, sizeof ctm) == 0) {
        pel_bbox_union(&slot->bounds, box);
        return;
    }
    // Maps the box out through matrix and back through the inverse of ctm: with ctm scaling by 2
    // and matrix by 6, a box from 0 to 10 becomes 0 to 30.
    pel_matrix_t to_owner = ctm;
    pel_matrix_invert(&to_owner);
    pel_matrix_multiply(&to_owner, matrix, &to_owner);
    pel_bbox_t mapped;
    pel_matrix_transform_bbox(&to_owner, box, &mapped);
    pel_bbox_union(&slot->bounds, &mapped);
}

void pel_marker_stack_free(pel_movie_t *movie) {
    while (pel_marker_node_t *n = movie->markers) {
        movie->markers = n->next;
        delete n;
    }
}
