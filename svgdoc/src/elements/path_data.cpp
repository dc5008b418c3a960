#include "svgdoc/path_data.h"

#include "elements/path_data_internal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

svgdoc_status_t svgdoc_path_init(svgdoc_path_data_t *data) {
    *data = svgdoc_path_data_t{};
    data->kind = SVGDOC_PATH_KIND_PATH;
    return SVGDOC_STATUS_SUCCESS;
}

namespace {

// An element's record holds one: kind, storage or text, and sizes, no builders' state.
static_assert(sizeof(svgdoc_path_data_t) <= 32);

constexpr std::uint32_t end_size = svgdoc_path_end_size;
constexpr std::uint32_t first_capacity = 16 * sizeof(svgdoc_path_op_t) + end_size;

// A path is built in a roomy buffer and then settled into one of exactly its size. The
// roomy buffer it was built in is kept here for the next path, so building costs no
// allocation of its own. One per thread: documents on different threads share nothing.
struct spare_t {
    svgdoc_path_op_t *buffer = nullptr; // a storage's head, its state in front
    std::uint32_t capacity = 0;
    ~spare_t() {
        svgdoc_path_free_storage(buffer);
        buffer = nullptr;
    }
};
thread_local spare_t spare;

// Frees a path's storage, keeping the roomiest buffer as the spare.
void release(svgdoc_path_op_t *buffer, std::uint32_t capacity) {
    if (!buffer) return;
    if (capacity >= first_capacity && capacity > spare.capacity) {
        svgdoc_path_free_storage(spare.buffer);
        spare.buffer = buffer;
        spare.capacity = capacity;
    } else {
        svgdoc_path_free_storage(buffer);
    }
}

char *bytes_of(svgdoc_path_data_t *data) {
    return reinterpret_cast<char *>(data->head);
}

} // namespace

bool svgdoc_path_make_room(svgdoc_path_data_t *data) {
    constexpr std::uint32_t need = sizeof(svgdoc_path_op_t) + end_size;
    if (data->head && data->capacity - data->used >= need) return true;
    if (!data->head && spare.buffer && spare.capacity >= need) {
        data->head = spare.buffer;
        data->capacity = spare.capacity;
        data->used = 0;
        spare.buffer = nullptr;
        spare.capacity = 0;
        *svgdoc_path_state_of(data->head) = svgdoc_path_builder_state_t{};
        return true;
    }
    // A settled path is exact, so appending to it must grow by more than doubling may give.
    const std::uint64_t wanted =
        std::max({std::uint64_t{data->capacity} * 2, std::uint64_t{data->used} + need,
                  std::uint64_t{first_capacity}});
    if (wanted > UINT32_MAX) return false;
    const bool fresh = !data->head;
    const std::size_t tail_offset =
        !fresh && data->tail ? reinterpret_cast<char *>(data->tail) - bytes_of(data) : 0;
    void *grown = std::realloc(svgdoc_path_block_of(data->head),
                               svgdoc_path_state_size + static_cast<std::size_t>(wanted));
    if (!grown) return false;
    data->head =
        reinterpret_cast<svgdoc_path_op_t *>(static_cast<char *>(grown) + svgdoc_path_state_size);
    data->capacity = static_cast<std::uint32_t>(wanted);
    if (fresh) {
        data->tail = nullptr;
        *svgdoc_path_state_of(data->head) = svgdoc_path_builder_state_t{};
    } else if (data->tail) {
        data->tail = reinterpret_cast<svgdoc_path_op_t *>(bytes_of(data) + tail_offset);
    }
    return true;
}

void svgdoc_path_settle(svgdoc_path_data_t *data) {
    if (!data->head) return;
    const std::uint32_t bytes = data->used + end_size;
    if (bytes == data->capacity) return;
    void *exact = std::malloc(svgdoc_path_state_size + bytes);
    if (!exact) return; // the path keeps its roomy buffer
    std::memcpy(exact, svgdoc_path_block_of(data->head), svgdoc_path_state_size + bytes);
    const std::size_t tail_offset =
        data->tail ? reinterpret_cast<char *>(data->tail) - bytes_of(data) : 0;
    const bool has_tail = data->tail != nullptr;
    release(data->head, data->capacity);
    data->head =
        reinterpret_cast<svgdoc_path_op_t *>(static_cast<char *>(exact) + svgdoc_path_state_size);
    data->tail =
        has_tail ? reinterpret_cast<svgdoc_path_op_t *>(bytes_of(data) + tail_offset) : nullptr;
    data->capacity = bytes;
}

svgdoc_path_builder_state_t svgdoc_path_builder_state(const svgdoc_path_data_t *data) {
    return svgdoc_path_load_state(data);
}

svgdoc_status_t svgdoc_path_deinit(svgdoc_path_data_t *data) {
    release(data->head, data->capacity);
    const svgdoc_path_kind_t kind = data->kind;
    *data = svgdoc_path_data_t{};
    data->kind = kind;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_path_append_op(svgdoc_path_data_t *data, svgdoc_path_op_kind_t kind,
                                      svgdoc_path_op_t **node) {
    svgdoc_path_op_t *op = svgdoc_path_build::push(data, kind);
    if (!op) return SVGDOC_STATUS_NO_MEMORY;
    std::memset(static_cast<void *>(op), 0, svgdoc_path_op_size(kind));
    op->kind = kind;
    svgdoc_path_mark_end(data);
    if (node) *node = op;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_path_copy(svgdoc_path_data_t *destination,
                                 const svgdoc_path_data_t *source) {
    svgdoc_path_init(destination);
    destination->kind = source->kind;
    if (!source->head && source->text) {
        // A fault in the text was reported at build; the copy has what came before it.
        const svgdoc_status_t s = svgdoc_path_parse_text(destination, source->kind, source->text);
        svgdoc_path_settle(destination);
        return s == SVGDOC_STATUS_PARSE_ERROR ? SVGDOC_STATUS_SUCCESS : s;
    }
    for (const svgdoc_path_op_t *op = source->head; op; op = svgdoc_path_op_next(op)) {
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
