#pragma once

// Markers at the vertices of paths and lines: each distinct marker of an element is drawn
// once into a movie clip, which is then placed once per vertex, turned and moved there.

#include "converter/bbox.h"
#include "converter/containers.h"
#include "svgdoc/path_op.h"
#include "svgdoc/status.h"

namespace swf {
class MovieClip;
} // namespace swf

struct svgdoc_marker_ref_t;

// One marker of an element: its clip, the bounds of its drawing in the space of the owner's
// ctm, and 1 while it is being drawn.
struct pel_marker_slot_t {
    swf::MovieClip *clip;
    pel_bbox_t bounds;
    int drawing;
};

// The markers of one element, on the movie's marker stack.
struct pel_marker_node_t {
    pel_marker_node_t *next; // the node below
    pel_marker_slot_t start;
    pel_marker_slot_t mid;
    pel_marker_slot_t end;
    pel_gstate_t *owner; // the element's scaled state
};

struct pel_point_t {
    double x;
    double y;
};

// One subpath: its start point, its start angle (degrees) and its first drawing node and
// last node in the path's operation list.
struct pel_subpath_t {
    double start_x;
    double start_y;
    double start_angle;
    const svgdoc_path_op_t *first;
    const svgdoc_path_op_t *last;
};

// What a placement puts where (the marker, the point and the angle of the record).
enum pel_marker_placement_t : int {
    PEL_MARKER_START = 0,       // start marker, record's start
    PEL_MARKER_MID_BETWEEN = 1, // mid marker, record's start, bisecting the previous record's end
    PEL_MARKER_MID_START = 2,   // mid marker, record's start
    PEL_MARKER_MID_END = 3,     // mid marker, record's end
    PEL_MARKER_END = 4,         // end marker, record's end
};

// The stack. Push gives the top node when it already belongs to the state; 1 when memory
// runs out. Pop frees the top node when it belongs to the state.
svgdoc_status_t pel_marker_push(pel_movie_t *movie, pel_gstate_t *state, pel_marker_node_t **out);
svgdoc_status_t pel_marker_pop(pel_movie_t *movie, pel_gstate_t *state);
// The top node gets a fresh clip for that marker, empty bounds and its drawing flag; 1
// without a clip.
svgdoc_status_t pel_marker_begin_start(pel_movie_t *movie);
svgdoc_status_t pel_marker_begin_mid(pel_movie_t *movie);
svgdoc_status_t pel_marker_begin_end(pel_movie_t *movie);
// Finishes that clip's frame and clears its drawing flag.
svgdoc_status_t pel_marker_end_start(pel_movie_t *movie);
svgdoc_status_t pel_marker_end_mid(pel_movie_t *movie);
svgdoc_status_t pel_marker_end_end(pel_movie_t *movie);
bool pel_marker_is_owned_by(const pel_movie_t *movie, const pel_gstate_t *state);

// Geometry, in the output units of the path scaled by factor.
double pel_marker_direction(double dx, double dy);
double pel_marker_bisector(double incoming, double outgoing);
void pel_point_init(pel_point_t *point);
// 1 when a drawing segment follows node before the list or the subpath ends.
int pel_path_subpath_scan(const svgdoc_path_op_t *node, double factor, double x0, double y0,
                          pel_subpath_t *out);
// The record of node, the current point moved to its end; the next node of the subpath, or
// none after its last.
const svgdoc_path_op_t *pel_path_next_vertex(const pel_subpath_t *subpath,
                                             const svgdoc_path_op_t *node, double factor,
                                             pel_point_t *current, pel_vertex_t *out);
void pel_path_segment_angles(const pel_subpath_t *subpath, const svgdoc_path_op_t *node,
                             double factor, double x0, double y0, pel_vertex_t *out);
void pel_path_close_angles(const pel_subpath_t *subpath, double x0, double y0, pel_vertex_t *out);
void pel_arc_end_angles(double x0, double y0, double rx, double ry, double rotation, int large_arc,
                        int sweep, double x, double y, pel_vertex_t *out);

// Draws the element's markers into their clips (node on the stack), and places one.
svgdoc_status_t pel_prepare_markers(pel_engine_t *engine, pel_gstate_t *state,
                                    pel_marker_node_t **out);
svgdoc_status_t pel_place_marker(pel_movie_t *movie, pel_gstate_t *state,
                                 const pel_marker_node_t *node, pel_marker_placement_t placement,
                                 const pel_vertex_t *previous, const pel_vertex_t *record);
