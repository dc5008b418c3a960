#include "svgdoc/path_data.h"

#include "elements/path_data_internal.h"

namespace {

// The buffers each thread parses kept texts into, one per nesting level of draws (a marker's
// path is drawn while the path it marks still is). They keep their storage from one draw to
// the next, so a draw costs no allocation once the longest list has been seen.
constexpr int kept_levels = 8;

struct levels_t {
    svgdoc_path_data_t level[kept_levels] = {};
    int depth = 0;
    ~levels_t() {
        for (svgdoc_path_data_t &l : level)
            svgdoc_path_free_storage(l.head);
    }
};

thread_local levels_t levels;

// Empties a buffer for a new list, keeping its storage.
void reuse(svgdoc_path_data_t *buffer, svgdoc_path_kind_t kind) {
    svgdoc_path_op_t *head = buffer->head;
    const std::uint32_t capacity = buffer->capacity;
    *buffer = svgdoc_path_data_t{};
    buffer->kind = kind;
    buffer->head = head;
    buffer->capacity = capacity;
}

} // namespace

svgdoc_status_t svgdoc_path_view_open(const svgdoc_path_data_t *data, svgdoc_path_view_t *view) {
    view->head = data->head;
    view->buffer = nullptr;
    if (data->head || !data->text) return SVGDOC_STATUS_SUCCESS;
    if (levels.depth < kept_levels) {
        view->buffer = &levels.level[levels.depth++];
        reuse(view->buffer, data->kind);
    } else {
        view->buffer = &view->own;
        svgdoc_path_init(&view->own);
        view->own.kind = data->kind;
    }
    svgdoc_status_t s = svgdoc_path_parse_text(view->buffer, data->kind, data->text);
    view->head = view->buffer->tail ? view->buffer->head : nullptr;
    return s == SVGDOC_STATUS_PARSE_ERROR ? SVGDOC_STATUS_SUCCESS : s;
}

void svgdoc_path_view_close(svgdoc_path_view_t *view) {
    if (view->buffer == &view->own) {
        svgdoc_path_deinit(&view->own);
    } else if (view->buffer) {
        --levels.depth;
    }
    view->buffer = nullptr;
    view->head = nullptr;
}
