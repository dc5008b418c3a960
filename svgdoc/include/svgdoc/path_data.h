#pragma once

#include "svgdoc/path_op.h"
#include "svgdoc/status.h"

#include <cstdint>

// Path data of the path, polygon and polyline elements: the "d" and "points" parsers, the
// builders that turn each command into absolute operations, and the arc conversion to
// centre form that the engines use.

enum svgdoc_path_kind_t : int {
    SVGDOC_PATH_KIND_PATH = 0,     // "d"
    SVGDOC_PATH_KIND_POLYGON = 1,  // "points", closed at the end
    SVGDOC_PATH_KIND_POLYLINE = 2, // "points", left open
};

// Either a list of operations (head set), built by the parsers and builders below, or, for
// an element, its "d" or "points" text kept in place of the list (head null, text set) and
// parsed again whenever it is drawn: the text lives as long as the element's document, the
// list would cost several times its bytes. Read both forms through svgdoc_path_view_open.
// The builders' state (svgdoc_path_builder_state_t) lives in front of the operations, in
// the same storage, so a record that keeps a text carries none of it. The parsers and
// builders append to a list only, never to a record that keeps a text.
struct svgdoc_path_data_t {
    svgdoc_path_kind_t kind;
    svgdoc_path_op_t *head; // owned storage of the operations in order, or none
    union {
        svgdoc_path_op_t *tail; // the last operation, or null; read only while head is set
        // An element's text that parses into a list that is not empty, or null; not owned.
        // Read only while head is null.
        const char *text;
    };
    std::uint32_t used;     // bytes of head the operations take, the end node not counted
    std::uint32_t capacity; // bytes of head, the builders' state before it not counted
};

// Where the next operation of a list starts from.
struct svgdoc_path_builder_state_t {
    double start_x; // start of the current subpath
    double start_y;
    double current_x;
    double current_y;
    double cubic_reflect_x; // last cubic's second control point mirrored about its end
    double cubic_reflect_y;
    double quad_reflect_x; // last quadratic's control point mirrored about its end
    double quad_reflect_y;
};

// The builders' state of a list; all zero while it has no operation.
svgdoc_path_builder_state_t svgdoc_path_builder_state(const svgdoc_path_data_t *data);

svgdoc_status_t svgdoc_path_init(svgdoc_path_data_t *data);
// The destination is initialised first; the source's operations (those of its text, when it
// keeps one) are replayed through the builders, so the copy owns a list whatever the
// source's text lives in. 1 when memory runs out (the operations copied so far stay).
svgdoc_status_t svgdoc_path_copy(svgdoc_path_data_t *destination, const svgdoc_path_data_t *source);
// Frees the list and forgets the text; the kind stays.
svgdoc_status_t svgdoc_path_deinit(svgdoc_path_data_t *data);

// The operations of a path data for one draw: its own list, or its text parsed into a buffer
// the thread keeps for the next draw. Views nest (a path drawn while another is, as in a
// marker); close them in the reverse order of opening, on the thread that opened them.
struct svgdoc_path_view_t {
    const svgdoc_path_op_t *head; // the first operation, or null when there is none
    svgdoc_path_data_t *buffer;   // the parse's storage, or null for a path's own list
    svgdoc_path_data_t own;       // storage when the thread's buffers are all in use
};

// 0, or 1 when memory runs out (head then has the operations read so far). A text that
// fails part-way gives the operations before the fault, as its parse at build kept them.
svgdoc_status_t svgdoc_path_view_open(const svgdoc_path_data_t *data, svgdoc_path_view_t *view);
void svgdoc_path_view_close(svgdoc_path_view_t *view);

// Appends the operations of a "d" text. 17 for a character where a command letter must be
// (or an arc flag that is not "0" or "1"); the operations before it stay. An incomplete
// group of numbers is dropped without failing.
svgdoc_status_t svgdoc_path_parse_data(svgdoc_path_data_t *data, const char *text);
// Appends the pairs of a "points" text: a move-to, then line-tos, and a close-path when
// close is set. 17 when the text is not a sequence of complete pairs.
svgdoc_status_t svgdoc_path_parse_points(svgdoc_path_data_t *data, const char *text, int close);

using svgdoc_path_builder_t = svgdoc_status_t (*)(svgdoc_path_data_t *data, const double *args);

struct svgdoc_path_command_t {
    char letter;
    int argument_count;
    svgdoc_path_builder_t builder;
};

enum : int { SVGDOC_PATH_COMMAND_COUNT = 20 };
extern const svgdoc_path_command_t svgdoc_path_commands[SVGDOC_PATH_COMMAND_COUNT];

// 0 with the row's index, or 17 when the letter is no command.
svgdoc_status_t svgdoc_path_find_command(char letter, int *row);
// Stores a new zeroed node of the kind after the tail; 1 when memory runs out. Nodes may
// move while a path is built: a node pointer holds until the next append.
svgdoc_status_t svgdoc_path_append_op(svgdoc_path_data_t *data, svgdoc_path_op_kind_t kind,
                                      svgdoc_path_op_t **node);

// The builders: each returns 0, or 1 when memory runs out.
svgdoc_status_t svgdoc_path_move_to(svgdoc_path_data_t *data, double x, double y);
svgdoc_status_t svgdoc_path_rel_move_to(svgdoc_path_data_t *data, double dx, double dy);
svgdoc_status_t svgdoc_path_line_to(svgdoc_path_data_t *data, double x, double y);
svgdoc_status_t svgdoc_path_rel_line_to(svgdoc_path_data_t *data, double dx, double dy);
svgdoc_status_t svgdoc_path_horizontal_line_to(svgdoc_path_data_t *data, double x);
svgdoc_status_t svgdoc_path_rel_horizontal_line_to(svgdoc_path_data_t *data, double dx);
svgdoc_status_t svgdoc_path_vertical_line_to(svgdoc_path_data_t *data, double y);
svgdoc_status_t svgdoc_path_rel_vertical_line_to(svgdoc_path_data_t *data, double dy);
svgdoc_status_t svgdoc_path_curve_to(svgdoc_path_data_t *data, double x1, double y1, double x2,
                                     double y2, double x, double y);
svgdoc_status_t svgdoc_path_rel_curve_to(svgdoc_path_data_t *data, double x1, double y1, double x2,
                                         double y2, double x, double y);
svgdoc_status_t svgdoc_path_smooth_curve_to(svgdoc_path_data_t *data, double x2, double y2,
                                            double x, double y);
svgdoc_status_t svgdoc_path_rel_smooth_curve_to(svgdoc_path_data_t *data, double x2, double y2,
                                                double x, double y);
svgdoc_status_t svgdoc_path_quadratic_curve_to(svgdoc_path_data_t *data, double x1, double y1,
                                               double x, double y);
svgdoc_status_t svgdoc_path_rel_quadratic_curve_to(svgdoc_path_data_t *data, double x1, double y1,
                                                   double x, double y);
svgdoc_status_t svgdoc_path_smooth_quadratic_curve_to(svgdoc_path_data_t *data, double x, double y);
svgdoc_status_t svgdoc_path_rel_smooth_quadratic_curve_to(svgdoc_path_data_t *data, double x,
                                                          double y);
svgdoc_status_t svgdoc_path_arc_to(svgdoc_path_data_t *data, double rx, double ry,
                                   double x_axis_rotation, int large_arc, int sweep, double x,
                                   double y);
// Only the end point is relative.
svgdoc_status_t svgdoc_path_rel_arc_to(svgdoc_path_data_t *data, double rx, double ry,
                                       double x_axis_rotation, int large_arc, int sweep, double x,
                                       double y);
svgdoc_status_t svgdoc_path_close_path(svgdoc_path_data_t *data);

// Results of svgdoc_arc_to_center.
enum : int {
    SVGDOC_ARC_CONVERTED = 0,
    SVGDOC_ARC_SAME_POINTS = 1,
    SVGDOC_ARC_ZERO_RADIUS = 2,
    SVGDOC_ARC_DEGENERATE = 3,
};

// The arc from (x0, y0) in centre form; on any result but 0 every output field is 0.
int svgdoc_arc_to_center(double x0, double y0, const svgdoc_arc_t *arc, svgdoc_arc_center_t *out);
// The same, also giving the cosine and sine of the rotation (in radians) the conversion
// took, for callers that rotate the arc's points next; set only when the result is 0.
int svgdoc_arc_to_center_rotation(double x0, double y0, const svgdoc_arc_t *arc,
                                  svgdoc_arc_center_t *out, double *cos_rotation,
                                  double *sin_rotation);
