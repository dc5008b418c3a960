#pragma once

#include "svgdoc/path_data.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Moves the operations into one block of exactly their number; called once a path is
// built. The path keeps its blocks when that block cannot be had.
void svgdoc_path_settle(svgdoc_path_data_t *data);

// The verdict the parse of a "d" or "points" text would give (its status, and whether the
// list it builds has any operation) without converting the numbers that cannot change it.
// Memory is never short here, so the status is 0 or 17.
svgdoc_status_t svgdoc_path_check_data(const char *text, bool *has_operations);
svgdoc_status_t svgdoc_path_check_points(const char *text, int close, bool *has_operations);
// The same verdict for "d" by the parser's own reading, the numbers found but not converted:
// what svgdoc_path_check_data falls back to where its quicker walk cannot tell.
svgdoc_status_t svgdoc_path_scan_data(const char *text, bool *has_operations);

// Appends the operations of an element's text by its kind ("d", or "points" closed for a
// polygon), as svgdoc_path_parse_data and svgdoc_path_parse_points do, but leaves the storage
// unsettled, for a list that is read and dropped.
svgdoc_status_t svgdoc_path_parse_text(svgdoc_path_data_t *data, svgdoc_path_kind_t kind,
                                       const char *text);

// Room for a whole node and the end node after the operations; false when memory runs out.
bool svgdoc_path_make_room(svgdoc_path_data_t *data);

inline constexpr std::uint32_t svgdoc_path_end_size = offsetof(svgdoc_path_op_t, x);

// A list's storage is one block: the builders' state, then the operations head points to.
inline constexpr std::size_t svgdoc_path_state_size = sizeof(svgdoc_path_builder_state_t);
static_assert(svgdoc_path_state_size % alignof(svgdoc_path_op_t) == 0);

inline svgdoc_path_builder_state_t *svgdoc_path_state_of(svgdoc_path_op_t *head) {
    return reinterpret_cast<svgdoc_path_builder_state_t *>(reinterpret_cast<char *>(head) -
                                                           svgdoc_path_state_size);
}

// The block of a storage, or null for none.
inline void *svgdoc_path_block_of(svgdoc_path_op_t *head) {
    return head ? static_cast<void *>(svgdoc_path_state_of(head)) : nullptr;
}

inline void svgdoc_path_free_storage(svgdoc_path_op_t *head) {
    std::free(svgdoc_path_block_of(head));
}

// The state the next operation starts from: zero before the first one, whatever a reused
// storage held.
inline svgdoc_path_builder_state_t svgdoc_path_load_state(const svgdoc_path_data_t *data) {
    if (data->head && data->tail) return *svgdoc_path_state_of(data->head);
    return svgdoc_path_builder_state_t{};
}

inline void svgdoc_path_store_state(svgdoc_path_data_t *data,
                                    const svgdoc_path_builder_state_t &state) {
    if (data->head) *svgdoc_path_state_of(data->head) = state;
}

// Stores the end node after the operations; the storage must exist.
inline void svgdoc_path_mark_end(svgdoc_path_data_t *data) {
    reinterpret_cast<svgdoc_path_op_t *>(reinterpret_cast<char *>(data->head) + data->used)->kind =
        SVGDOC_PATH_OP_END;
}

// The builders without the end node: a parse stores that once, after its last operation.
// Each sets every field its kind uses, so a new node needs only its kind and the padding
// after it cleared. They keep the state in the caller's record (a parse keeps it local for
// the whole text), which svgdoc_path_store_state puts back into the storage.
namespace svgdoc_path_build {

using state_t = svgdoc_path_builder_state_t;

[[gnu::always_inline]] inline svgdoc_path_op_t *push(svgdoc_path_data_t *data,
                                                     svgdoc_path_op_kind_t kind) {
    constexpr std::uint32_t need = sizeof(svgdoc_path_op_t) + svgdoc_path_end_size;
    if (data->capacity - data->used < need && !svgdoc_path_make_room(data)) return nullptr;
    auto *op =
        reinterpret_cast<svgdoc_path_op_t *>(reinterpret_cast<char *>(data->head) + data->used);
    std::memset(static_cast<void *>(op), 0, offsetof(svgdoc_path_op_t, x));
    op->kind = kind;
    data->used += static_cast<std::uint32_t>(svgdoc_path_op_size(kind));
    data->tail = op;
    return op;
}

inline bool last_is(const svgdoc_path_data_t *data, svgdoc_path_op_kind_t kind) {
    return data->tail && data->tail->kind == kind;
}

inline svgdoc_status_t move_to(svgdoc_path_data_t *data, state_t &st, double x, double y) {
    svgdoc_path_op_t *op = data->tail;
    // Consecutive move-tos collapse into the last one.
    if (!last_is(data, SVGDOC_PATH_OP_MOVE_TO) && !(op = push(data, SVGDOC_PATH_OP_MOVE_TO)))
        return SVGDOC_STATUS_NO_MEMORY;
    op->x = x;
    op->y = y;
    st.start_x = st.current_x = x;
    st.start_y = st.current_y = y;
    return SVGDOC_STATUS_SUCCESS;
}

inline svgdoc_status_t line_to(svgdoc_path_data_t *data, state_t &st, double x, double y) {
    svgdoc_path_op_t *op = push(data, SVGDOC_PATH_OP_LINE_TO);
    if (!op) return SVGDOC_STATUS_NO_MEMORY;
    op->x = x;
    op->y = y;
    st.current_x = x;
    st.current_y = y;
    return SVGDOC_STATUS_SUCCESS;
}

inline svgdoc_status_t curve_to(svgdoc_path_data_t *data, state_t &st, double x1, double y1,
                                double x2, double y2, double x, double y) {
    svgdoc_path_op_t *op = push(data, SVGDOC_PATH_OP_CURVE_TO);
    if (!op) return SVGDOC_STATUS_NO_MEMORY;
    op->x1 = x1;
    op->y1 = y1;
    op->x2 = x2;
    op->y2 = y2;
    op->x = x;
    op->y = y;
    st.current_x = x;
    st.current_y = y;
    st.cubic_reflect_x = 2 * x - x2;
    st.cubic_reflect_y = 2 * y - y2;
    return SVGDOC_STATUS_SUCCESS;
}

inline svgdoc_status_t smooth_curve_to(svgdoc_path_data_t *data, state_t &st, double x2, double y2,
                                       double x, double y) {
    double x1 = st.current_x, y1 = st.current_y;
    if (last_is(data, SVGDOC_PATH_OP_CURVE_TO)) {
        x1 = st.cubic_reflect_x;
        y1 = st.cubic_reflect_y;
    }
    return curve_to(data, st, x1, y1, x2, y2, x, y);
}

inline svgdoc_status_t quadratic_curve_to(svgdoc_path_data_t *data, state_t &st, double x1,
                                          double y1, double x, double y) {
    svgdoc_path_op_t *op = push(data, SVGDOC_PATH_OP_QUADRATIC_CURVE_TO);
    if (!op) return SVGDOC_STATUS_NO_MEMORY;
    op->x1 = x1;
    op->y1 = y1;
    op->x = x;
    op->y = y;
    st.current_x = x;
    st.current_y = y;
    st.quad_reflect_x = 2 * x - x1;
    st.quad_reflect_y = 2 * y - y1;
    return SVGDOC_STATUS_SUCCESS;
}

inline svgdoc_status_t smooth_quadratic_curve_to(svgdoc_path_data_t *data, state_t &st, double x,
                                                 double y) {
    double x1 = st.current_x, y1 = st.current_y;
    if (last_is(data, SVGDOC_PATH_OP_QUADRATIC_CURVE_TO)) {
        x1 = st.quad_reflect_x;
        y1 = st.quad_reflect_y;
    }
    return quadratic_curve_to(data, st, x1, y1, x, y);
}

inline svgdoc_status_t arc_to(svgdoc_path_data_t *data, state_t &st, double rx, double ry,
                              double x_axis_rotation, int large_arc, int sweep, double x,
                              double y) {
    svgdoc_path_op_t *op = push(data, SVGDOC_PATH_OP_ARC_TO);
    if (!op) return SVGDOC_STATUS_NO_MEMORY;
    op->arc = svgdoc_arc_t{x, y, rx, ry, x_axis_rotation, large_arc, sweep}; // sets x, y too
    st.current_x = x;
    st.current_y = y;
    return SVGDOC_STATUS_SUCCESS;
}

inline svgdoc_status_t close_path(svgdoc_path_data_t *data, state_t &st) {
    if (!data->tail || data->tail->kind == SVGDOC_PATH_OP_MOVE_TO ||
        data->tail->kind == SVGDOC_PATH_OP_CLOSE_PATH)
        return SVGDOC_STATUS_SUCCESS;
    if (!push(data, SVGDOC_PATH_OP_CLOSE_PATH)) return SVGDOC_STATUS_NO_MEMORY;
    st.current_x = st.start_x;
    st.current_y = st.start_y;
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace svgdoc_path_build
