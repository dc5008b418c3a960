/*
 * Draws an element's start, mid and end markers into clips and places those clips at the vertices
 * of its path or line. Both render functions follow the same course: pel_prepare_markers pushes a
 * node on the movie's marker stack and fills its slots, pel_place_marker adds a slot's clip to the
 * movie with a matrix for the vertex, and the node is popped at the end, on failure too. Push,
 * placement and pop have to use the same state, because the node is matched to its owner by
 * pointer.
 */
#include "converter/engine.h"
#include "converter/gstate.h"
#include "converter/movie.h"
#include "markers.h"

#include "svgdoc/refs.h"
#include "swf/display.h"

namespace {

// Draws one marker into the slot's clip, or takes over the clip of an earlier slot drawn
// for the same reference.
svgdoc_status_t draw_slot(pel_engine_t *engine, const svgdoc_marker_ref_t *marker,
                          double stroke_width, svgdoc_status_t (*begin)(pel_movie_t *),
                          svgdoc_status_t (*end)(pel_movie_t *)) {
    pel_movie_t *movie = engine->movie;
    svgdoc_status_t status = begin(movie);
    if (status == SVGDOC_STATUS_SUCCESS)
        status = pel_engine_render_marker(engine, engine->document, marker, stroke_width, movie);
    // end runs even after a failure, because a drawing flag left set would keep
    // pel_marker_add_item sending characters into this clip. The first error is the one returned.
    const svgdoc_status_t ended = end(movie);
    return status ? status : ended;
}

// Pairs a slot of the node with the state's reference to the marker drawn in it, as pointers to
// members, so that one function serves the five placements.
struct placement_row {
    pel_marker_slot_t pel_marker_node_t::*slot;
    const svgdoc_marker_ref_t *pel_gstate_t::*reference;
};

// Indexed by the value of pel_marker_placement_t, so the order must follow that enum; its three
// mid placements share one slot.
const placement_row rows[] = {
    {&pel_marker_node_t::start, &pel_gstate_t::marker_start},
    {&pel_marker_node_t::mid, &pel_gstate_t::marker_mid},
    {&pel_marker_node_t::mid, &pel_gstate_t::marker_mid},
    {&pel_marker_node_t::mid, &pel_gstate_t::marker_mid},
    {&pel_marker_node_t::end, &pel_gstate_t::marker_end},
};

// Places a marker when the state has it.
svgdoc_status_t place_if_set(pel_movie_t *movie, pel_gstate_t *state, const pel_marker_node_t *node,
                             pel_marker_placement_t placement, const pel_vertex_t *previous,
                             const pel_vertex_t *record) {
    if (!(state->*rows[placement].reference)) return SVGDOC_STATUS_SUCCESS;
    return pel_place_marker(movie, state, node, placement, previous, record);
}

} // namespace

svgdoc_status_t pel_place_marker(pel_movie_t *movie, pel_gstate_t *state,
                                 const pel_marker_node_t *node, pel_marker_placement_t placement,
                                 const pel_vertex_t *previous, const pel_vertex_t *record) {
    const placement_row &row = rows[placement];
    const svgdoc_marker_ref_t *marker = state->*row.reference;
    const pel_marker_slot_t &slot = node->*row.slot;
    // A slot without a clip was not drawn, and there is nothing to place.
    if (!marker || !slot.clip) return SVGDOC_STATUS_SUCCESS;
    double x = record->start_x, y = record->start_y, angle = record->start_angle;
    // Between two segments the marker halves the turn: arriving at 0 and leaving at 90 gives 45.
    // Other placements do not read previous, so callers pass null for it there.
    if (placement == PEL_MARKER_MID_BETWEEN)
        angle = pel_marker_bisector(previous->end_angle, record->start_angle);
    if (placement == PEL_MARKER_MID_END || placement == PEL_MARKER_END) {
        x = record->end_x;
        y = record->end_y;
        angle = record->end_angle;
    }
    // This comes after the choice of vertex, so a fixed orientation replaces the path's angle but
    // keeps the point.
    if (!marker->auto_orient) angle = marker->angle;

    // The clip was drawn under ctm: back to the element's output units, turned and moved
    // to the vertex there, then under ctm again.
    pel_matrix_t at_vertex;
    pel_matrix_identity(&at_vertex);
    pel_matrix_rotate(&at_vertex, angle);
    pel_matrix_translate(&at_vertex, x, y);
    pel_matrix_multiply(&at_vertex, &at_vertex, &state->ctm);
    // With a ctm that scales by 2, a vertex at (10, 5) and angle 0, the product is a plain shift
    // by (20, 10): the drawing keeps the size it already has from ctm, and the vertex is scaled.
    pel_matrix_t item_matrix = state->ctm;
    pel_matrix_invert(&item_matrix);
    pel_matrix_multiply(&item_matrix, &item_matrix, &at_vertex);

    swf::DisplayItem *item = pel_movie_add_item(movie, state, slot.clip);
    if (!item) return SVGDOC_STATUS_NO_MEMORY;
    const pel_matrix_t &m = item_matrix;
    item->set_matrix(m.a, m.b, m.c, m.d, m.e, m.f);
    // The slot's bounds are in units before ctm, unlike the clip's contents, so they take
    // at_vertex without the inverse.
    pel_movie_update_bounds(movie, state, &at_vertex, &slot.bounds);
    return SVGDOC_STATUS_SUCCESS;
}

// Fills the node's slots in the order start, mid, end, so a slot can share one filled earlier when
// both references are the same pointer. The node stays on the stack on success, and also when
// drawing a marker fails; the caller pops it.
svgdoc_status_t pel_prepare_markers(pel_engine_t *engine, pel_gstate_t *state,
                                    pel_marker_node_t **out) {
    pel_movie_t *movie = engine->movie;
    svgdoc_status_t status = pel_marker_push(movie, state, out);
    if (status) return status;
    pel_marker_node_t *node = *out;
    const double width = pel_length_resolve_unscaled(state, &state->stroke_width);
    const svgdoc_marker_ref_t *start = state->marker_start, *mid = state->marker_mid,
                              *end = state->marker_end;
    if (start) {
        status = draw_slot(engine, start, width, pel_marker_begin_start, pel_marker_end_start);
        if (status) return status;
    }
    if (mid && mid == start) {
        // The copied slot brings the clip pointer and the bounds; the drawing flag is already
        // clear, because draw_slot has ended.
        node->mid = node->start;
    } else if (mid) {
        status = draw_slot(engine, mid, width, pel_marker_begin_mid, pel_marker_end_mid);
        if (status) return status;
    }
    if (end && end == start) {
        node->end = node->start;
    } else if (end && end == mid) {
        node->end = node->mid;
    } else if (end) {
        status = draw_slot(engine, end, width, pel_marker_begin_end, pel_marker_end_end);
        if (status) return status;
    }
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t pel_render_line_markers(pel_engine_t *engine, pel_gstate_t *state,
                                        const pel_vertex_t *records, int count) {
    // A single record serves for both markers: its start takes the start marker and its end the
    // end marker.
    if (count < 1) return SVGDOC_STATUS_SUCCESS;
    pel_movie_t *movie = engine->movie;
    pel_marker_node_t *node = nullptr;
    svgdoc_status_t status = pel_prepare_markers(engine, state, &node);
    if (status == SVGDOC_STATUS_SUCCESS)
        status = place_if_set(movie, state, node, PEL_MARKER_START, nullptr, &records[0]);
    if (status == SVGDOC_STATUS_SUCCESS)
        status = place_if_set(movie, state, node, PEL_MARKER_END, nullptr, &records[count - 1]);
    pel_marker_pop(movie, state);
    return status;
}

namespace {

// Walks the subpaths in order. For M 0,0 L 10,0 L 10,10 M 20,0 L 30,0 it places start at (0,0),
// mid at (10,0) turned by 45, mid at (10,10), mid at (20,0) and end at (30,0).
svgdoc_status_t place_path(pel_movie_t *movie, pel_gstate_t *state, const pel_marker_node_t *node,
                           pel_subpath_t subpath, double factor) {
    pel_point_t current;
    pel_point_init(&current);
    pel_vertex_t record, previous;
    bool first_subpath = true;
    for (;;) {
        const svgdoc_path_op_t *next =
            pel_path_next_vertex(&subpath, subpath.first, factor, &current, &record);
        svgdoc_status_t status =
            place_if_set(movie, state, node,
                         first_subpath ? PEL_MARKER_START : PEL_MARKER_MID_START, nullptr, &record);
        if (status) return status;
        while (next) {
            // The record is overwritten by the next call, and the bisector needs the end angle it
            // held.
            previous = record;
            next = pel_path_next_vertex(&subpath, next, factor, &current, &record);
            status = place_if_set(movie, state, node, PEL_MARKER_MID_BETWEEN, &previous, &record);
            if (status) return status;
        }
        // The subpath's last vertex takes the end marker unless another drawing subpath follows,
        // so trailing moves do not count. The scan starts from the point reached, which is where a
        // segment after a close begins if no move precedes it.
        const svgdoc_path_op_t *after = svgdoc_path_op_next(subpath.last);
        pel_subpath_t following;
        if (!after || !pel_path_subpath_scan(after, factor, record.end_x, record.end_y, &following))
            return place_if_set(movie, state, node, PEL_MARKER_END, nullptr, &record);
        status = place_if_set(movie, state, node, PEL_MARKER_MID_END, nullptr, &record);
        if (status) return status;
        subpath = following;
        first_subpath = false;
    }
}

} // namespace

svgdoc_status_t pel_render_path_markers(pel_engine_t *engine, pel_gstate_t *state,
                                        const svgdoc_path_op_t *path, double factor) {
    pel_subpath_t subpath;
    // A path without a drawing segment returns before a node is pushed or a clip is made.
    if (!pel_path_subpath_scan(path, factor, 0, 0, &subpath)) return SVGDOC_STATUS_SUCCESS;
    pel_movie_t *movie = engine->movie;
    pel_marker_node_t *node = nullptr;
    svgdoc_status_t status = pel_prepare_markers(engine, state, &node);
    if (status == SVGDOC_STATUS_SUCCESS) status = place_path(movie, state, node, subpath, factor);
    pel_marker_pop(movie, state);
    return status;
}
