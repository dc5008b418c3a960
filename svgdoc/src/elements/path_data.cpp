#include "svgdoc/path_data.h"

#include "elements/path_data_internal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

svgdoc_status_t svgdoc_path_init(svgdoc_path_data_t *data) {
    *data = svgdoc_path_data_t{};
    data->kind = SVGDOC_PATH_KIND_PATH;
    return SVGDOC_STATUS_SUCCESS;
}

namespace {

// Operations come from blocks of growing size, so a path costs a few allocations rather
// than one per operation, and its operations lie close together. A block is one
// allocation: this header, then its operations. A packed block holds a settled path, each
// node in the bytes of its kind: it is full and is never reused.
struct block_t {
    block_t *next;
    std::uint32_t used;
    std::uint32_t capacity;
    std::uint32_t bytes; // what its operations take once settled
    bool packed;

    svgdoc_path_op_t *ops() {
        return reinterpret_cast<svgdoc_path_op_t *>(reinterpret_cast<char *>(this) +
                                                    sizeof(block_t));
    }
};
static_assert(sizeof(block_t) % alignof(svgdoc_path_op_t) == 0);

constexpr std::uint32_t first_block = 16;
constexpr std::uint32_t largest_block = 512;

block_t *new_block(std::uint32_t capacity, block_t *next) {
    void *raw = std::malloc(sizeof(block_t) + capacity * sizeof(svgdoc_path_op_t));
    if (!raw) return nullptr;
    return new (raw) block_t{next, 0, capacity, 0, false};
}

// A path is built in roomy blocks and then settled into one block of exactly its size.
// The roomy block it was built in is kept here for the next path, so building costs no
// allocation of its own. One per thread: documents on different threads share nothing.
struct spare_t {
    block_t *block = nullptr;
    ~spare_t() {
        std::free(block);
        block = nullptr;
    }
};
thread_local spare_t spare;

svgdoc_path_op_t *take_op(svgdoc_path_data_t *data, svgdoc_path_op_kind_t kind) {
    auto *block = static_cast<block_t *>(data->blocks);
    if (!block && spare.block) {
        block = spare.block;
        spare.block = nullptr;
        block->used = 0;
        block->bytes = 0;
        block->next = nullptr;
        data->blocks = block;
    } else if (!block || block->used == block->capacity) {
        const std::uint32_t capacity =
            block ? std::min(block->capacity * 2, largest_block) : first_block;
        block = new_block(capacity, block);
        if (!block) return nullptr;
        data->blocks = block;
    }
    block->bytes += static_cast<std::uint32_t>(svgdoc_path_op_size(kind));
    return new (&block->ops()[block->used++]) svgdoc_path_op_t{};
}

// Frees a chain of blocks, keeping the roomiest one as the spare.
void release(block_t *block) {
    while (block) {
        block_t *next = block->next;
        const bool roomy = !block->packed && block->capacity >= first_block;
        if (roomy && (!spare.block || spare.block->capacity < block->capacity)) {
            std::free(spare.block);
            spare.block = block;
        } else {
            std::free(block);
        }
        block = next;
    }
}

// The first size bytes of a node, size being one of svgdoc_path_op_size's: copies of fixed
// length, which the compiler writes out in place.
void copy_prefix(char *out, const svgdoc_path_op_t *op, std::size_t size) {
    if (size == offsetof(svgdoc_path_op_t, x1))
        std::memcpy(out, op, offsetof(svgdoc_path_op_t, x1));
    else if (size == offsetof(svgdoc_path_op_t, x2))
        std::memcpy(out, op, offsetof(svgdoc_path_op_t, x2));
    else
        std::memcpy(out, op, sizeof(svgdoc_path_op_t));
}

} // namespace

void svgdoc_path_settle(svgdoc_path_data_t *data) {
    auto *blocks = static_cast<block_t *>(data->blocks);
    if (!blocks || (!blocks->next && blocks->used == blocks->capacity)) return;
    std::uint32_t count = 0;
    std::size_t bytes = 0;
    for (const block_t *b = blocks; b; b = b->next) {
        count += b->used;
        bytes += b->bytes;
    }
    if (count == 0) return;
    void *raw = std::malloc(sizeof(block_t) + bytes);
    if (!raw) return; // the path keeps its blocks
    auto *exact = new (raw) block_t{nullptr, count, count, static_cast<std::uint32_t>(bytes), true};
    char *out = reinterpret_cast<char *>(exact->ops());
    std::size_t left = bytes;
    svgdoc_path_op_t *first = nullptr, *previous = nullptr;
    std::uint32_t i = 0;
    for (const svgdoc_path_op_t *op = data->head; op && i < count; op = op->next, ++i) {
        const std::size_t size = svgdoc_path_op_size(op->kind);
        if (size > left) break;
        copy_prefix(out, op, size);
        auto *copy = reinterpret_cast<svgdoc_path_op_t *>(out);
        (previous ? previous->next : first) = copy;
        previous = copy;
        out += size;
        left -= size;
    }
    if (i != count || left != 0) { // not a list these blocks hold: leave it alone
        std::free(raw);
        return;
    }
    previous->next = nullptr;
    data->head = first;
    data->tail = previous;
    data->blocks = exact;
    release(blocks);
}

svgdoc_status_t svgdoc_path_deinit(svgdoc_path_data_t *data) {
    release(static_cast<block_t *>(data->blocks));
    data->blocks = nullptr;
    data->head = nullptr;
    data->tail = nullptr;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_path_append_op(svgdoc_path_data_t *data, svgdoc_path_op_kind_t kind,
                                      svgdoc_path_op_t **node) {
    svgdoc_path_op_t *op = take_op(data, kind);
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
        if (s != SVGDOC_STATUS_SUCCESS) {
            svgdoc_path_settle(destination);
            return s;
        }
    }
    svgdoc_path_settle(destination);
    return SVGDOC_STATUS_SUCCESS;
}
