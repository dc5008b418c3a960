#pragma once

#include "svgdoc/path_data.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

// Whole nodes written out by hand, stored one after another as a parsed path stores them,
// so that readers step through them as they do through a document's paths.
class PackedPath {
  public:
    PackedPath() { svgdoc_path_init(&data); }
    PackedPath(std::initializer_list<svgdoc_path_op_t> nodes) : PackedPath() {
        for (const svgdoc_path_op_t &n : nodes)
            add(n);
    }
    template <std::size_t N>
    explicit PackedPath(const svgdoc_path_op_t (&nodes)[N]) : PackedPath() {
        for (const svgdoc_path_op_t &n : nodes)
            add(n);
    }
    PackedPath(const PackedPath &) = delete;
    PackedPath &operator=(const PackedPath &) = delete;
    ~PackedPath() { svgdoc_path_deinit(&data); }

    void add(const svgdoc_path_op_t &node) {
        svgdoc_path_op_t *stored = nullptr;
        if (svgdoc_path_append_op(&data, node.kind, &stored) != SVGDOC_STATUS_SUCCESS) return;
        std::memcpy(static_cast<void *>(stored), &node, svgdoc_path_op_size(node.kind));
    }
    const svgdoc_path_op_t *head() const { return data.head; }

    svgdoc_path_data_t data;
};
