/*
 * Stores a path as a linked list of drawing operations whose memory comes from a chain of blocks.
 * Appending takes a slot from the newest block and links it at the tail, copying replays the
 * source through the path-building functions, and deinit frees the blocks, which ends the life of
 * the operations too. A record has to go through svgdoc_path_init before any other call.
 */
#include "svgdoc/path_data.h"

#include <algorithm>
#include <cstddef>
#include <new>

// Overwrites the record without freeing anything, so one that still holds operations needs
// svgdoc_path_deinit first.
svgdoc_status_t svgdoc_path_init(svgdoc_path_data_t *data) {
    *data = svgdoc_path_data_t{};
    data->kind = SVGDOC_PATH_KIND_PATH;
    return SVGDOC_STATUS_SUCCESS;
}

namespace {

// Operations come from blocks of growing size, so a path costs a few allocations rather
// than one per operation, and its operations lie close together. A block is one
// allocation: this header, then its operations.
struct block_t {
    // Leads to the older block; data->blocks points to the newest.
    block_t *next;
    std::size_t used;
    std::size_t capacity;
    svgdoc_path_op_t *ops;
};
// Operations start right behind the header, so its size must be a multiple of their alignment.
static_assert(sizeof(block_t) % alignof(svgdoc_path_op_t) == 0);

constexpr std::size_t first_block = 8;
constexpr std::size_t largest_block = 512;

svgdoc_path_op_t *take_op(svgdoc_path_data_t *data) {
    auto *block = static_cast<block_t *>(data->blocks);
    if (!block || block->used == block->capacity) {
        // Capacities run 8, 16, 32 and so on up to 512, then stay there.
        const std::size_t capacity =
            block ? std::min(block->capacity * 2, largest_block) : first_block;
        void *raw =
            ::operator new(sizeof(block_t) + capacity * sizeof(svgdoc_path_op_t), std::nothrow);
        if (!raw) return nullptr;
        auto *ops =
            reinterpret_cast<svgdoc_path_op_t *>(static_cast<char *>(raw) + sizeof(block_t));
        // The old block in the initializer is read before the assignment and becomes next.
        block = new (raw) block_t{block, 0, capacity, ops};
        data->blocks = block;
    }
    // Value-initialised, so next is null and the new operation can end the list.
    return new (&block->ops[block->used++]) svgdoc_path_op_t{};
}

} // namespace

svgdoc_status_t svgdoc_path_deinit(svgdoc_path_data_t *data) {
    auto *block = static_cast<block_t *>(data->blocks);
    while (block) {
        // Read before the block is freed, since the link lies inside it.
        block_t *next = block->next;
        ::operator delete(block);
        block = next;
    }
    data->blocks = nullptr;
    data->head = nullptr;
    data->tail = nullptr;
    return SVGDOC_STATUS_SUCCESS;
}

// Blocks do not move, so the pointer stored in node stays valid until deinit. When memory runs
// out, the list is left as it was.
svgdoc_status_t svgdoc_path_append_op(svgdoc_path_data_t *data, svgdoc_path_op_kind_t kind,
                                      svgdoc_path_op_t **node) {
    svgdoc_path_op_t *op = take_op(data);
    if (!op) return SVGDOC_STATUS_NO_MEMORY;
    op->kind = kind;
    if (data->tail)
        data->tail->next = op;
    else
        data->head = op;
    data->tail = op;
    if (node) *node = op;
    return SVGDOC_STATUS_SUCCESS;
}

// The destination must not own operations yet. After a failure it keeps those copied so far, and
// the caller releases them with svgdoc_path_deinit.
svgdoc_status_t svgdoc_path_copy(svgdoc_path_data_t *destination,
                                 const svgdoc_path_data_t *source) {
    svgdoc_path_init(destination);
    destination->kind = source->kind;
    for (const svgdoc_path_op_t *op = source->head; op; op = op->next) {
        svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
        switch (op->kind) {
        case SVGDOC_PATH_OP_MOVE_TO:
            s = svgdoc_path_move_to(destination, op->x, op->y);
            break;
        case SVGDOC_PATH_OP_LINE_TO:
            s = svgdoc_path_line_to(destination, op->x, op->y);
            break;
        case SVGDOC_PATH_OP_CURVE_TO:
            s = svgdoc_path_curve_to(destination, op->x1, op->y1, op->x2, op->y2, op->x, op->y);
            break;
        case SVGDOC_PATH_OP_QUADRATIC_CURVE_TO:
            s = svgdoc_path_quadratic_curve_to(destination, op->x1, op->y1, op->x, op->y);
            break;
        case SVGDOC_PATH_OP_ARC_TO:
            s = svgdoc_path_arc_to(destination, op->arc.rx, op->arc.ry, op->arc.x_axis_rotation,
                                   op->arc.large_arc, op->arc.sweep, op->arc.x, op->arc.y);
            break;
        case SVGDOC_PATH_OP_CLOSE_PATH:
            s = svgdoc_path_close_path(destination);
            break;
        }
        if (s != SVGDOC_STATUS_SUCCESS) return s;
    }
    return SVGDOC_STATUS_SUCCESS;
}
