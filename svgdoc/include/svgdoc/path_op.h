#pragma once

#include <cstddef>
#include <cstring>

// The list of absolute path operations that render_path receives, and the elliptical arc
// in its end-point and centre forms. Built from path data and points lists.

enum svgdoc_path_op_kind_t : int {
    SVGDOC_PATH_OP_MOVE_TO = 0,
    SVGDOC_PATH_OP_LINE_TO = 1,
    SVGDOC_PATH_OP_CURVE_TO = 2,
    SVGDOC_PATH_OP_QUADRATIC_CURVE_TO = 3,
    SVGDOC_PATH_OP_ARC_TO = 4,
    SVGDOC_PATH_OP_CLOSE_PATH = 5,
};

// The kind of the node that ends a stored path; no reader is handed it, so it stays out of
// the kinds their switches cover.
inline constexpr svgdoc_path_op_kind_t SVGDOC_PATH_OP_END = static_cast<svgdoc_path_op_kind_t>(6);

// An elliptical arc in end-point form, radii as written (possibly negative or zero). The end
// point comes first so that it lies where every operation keeps its end point.
struct svgdoc_arc_t {
    double x;
    double y;
    double rx;
    double ry;
    double x_axis_rotation; // degrees
    int large_arc;
    int sweep;
};

// The same arc in centre form; all zero when the conversion fails.
struct svgdoc_arc_center_t {
    double cx;
    double cy;
    double rx;
    double ry;
    double start_angle; // degrees
    double sweep_angle; // degrees
};

// One operation; all coordinates absolute. The start point of a segment is the end point
// of the operation before it, so no node stores it.
//
// An arc shares its storage with the curve coordinates: arc.x and arc.y lie on x and y,
// so x, y read the end point of every kind but close-path, which stores no point (a whole
// copy reads 0, 0 there). A path stores its operations one after the
// other, each in the bytes its kind uses (svgdoc_path_op_size), closed by an end node:
// step with svgdoc_path_op_next, read only the fields of the node's kind, and copy a node
// with svgdoc_path_op_copy.
struct svgdoc_path_op_t {
    svgdoc_path_op_kind_t kind;
    union {
        // move to, line to: x, y; cubic: x1, y1, x2, y2, x, y; quadratic: x1, y1, x, y.
        struct {
            double x;
            double y;
            double x1;
            double y1;
            double x2;
            double y2;
        };
        svgdoc_arc_t arc; // arc to
    };
};

static_assert(sizeof(svgdoc_path_op_t) == 56);
static_assert(offsetof(svgdoc_path_op_t, arc) + offsetof(svgdoc_arc_t, x) ==
              offsetof(svgdoc_path_op_t, x));
static_assert(offsetof(svgdoc_path_op_t, arc) + offsetof(svgdoc_arc_t, y) ==
              offsetof(svgdoc_path_op_t, y));

// The bytes of a node of the kind, from its start to its kind's last field.
inline std::size_t svgdoc_path_op_size(svgdoc_path_op_kind_t kind) {
    switch (kind) {
    case SVGDOC_PATH_OP_MOVE_TO:
    case SVGDOC_PATH_OP_LINE_TO:
        return offsetof(svgdoc_path_op_t, x1);
    case SVGDOC_PATH_OP_QUADRATIC_CURVE_TO:
        return offsetof(svgdoc_path_op_t, x2);
    case SVGDOC_PATH_OP_CURVE_TO:
    case SVGDOC_PATH_OP_ARC_TO:
        return sizeof(svgdoc_path_op_t);
    case SVGDOC_PATH_OP_CLOSE_PATH: // its end point is the subpath's start, which readers keep
        break;
    }
    return offsetof(svgdoc_path_op_t, x); // also the end node
}

// The operation stored after this one, or null after the last.
inline const svgdoc_path_op_t *svgdoc_path_op_next(const svgdoc_path_op_t *op) {
    const auto *next = reinterpret_cast<const svgdoc_path_op_t *>(
        reinterpret_cast<const char *>(op) + svgdoc_path_op_size(op->kind));
    return next->kind == SVGDOC_PATH_OP_END ? nullptr : next;
}

// A whole node from one that may be stored short; the fields its kind does not use are 0.
inline void svgdoc_path_op_copy(svgdoc_path_op_t *out, const svgdoc_path_op_t *node) {
    *out = svgdoc_path_op_t{};
    std::memcpy(static_cast<void *>(out), node, svgdoc_path_op_size(node->kind));
}
