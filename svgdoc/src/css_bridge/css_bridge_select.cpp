#include "css_bridge/css_bridge.h"

#include "css_bridge/css_bridge_internal.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

// Selection: the declarations of the author sheet that apply to one element node, as the
// cascade orders them (rising precedence, one entry per property name).

// The blocks handed out for recent lists of matched declarations: elements selected alike
// (most elements of a document, as a rule) hold one block between them. The sheet's
// declarations never change while it lives, so one list always makes the same block.
struct svgdoc_css_shared_lists_t {
    static constexpr size_t kSlots = 256, kLongest = 8;
    struct slot {
        css::Declaration *list[kLongest];
        size_t n;
        svgdoc_css_declaration_t *block; // one reference held here
    };
    slot slots[kSlots];
};

void svgdoc_css_shared_lists_free(svgdoc_css_shared_lists_t *shared) {
    if (!shared) return;
    for (auto &s : shared->slots)
        svgdoc_css_declarations_free(s.block, static_cast<int>(s.n));
    std::free(shared);
}

namespace {

svgdoc_css_shared_lists_t::slot *slot_of(svgdoc_css_sheet_t *sheet, css::Declaration *const *list,
                                         size_t n) {
    if (n > svgdoc_css_shared_lists_t::kLongest) return nullptr;
    if (!sheet->shared) {
        sheet->shared = static_cast<svgdoc_css_shared_lists_t *>(
            std::calloc(1, sizeof(svgdoc_css_shared_lists_t)));
        if (!sheet->shared) return nullptr; // no sharing, the selection still works
    }
    uintptr_t h = n;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ (reinterpret_cast<uintptr_t>(list[i]) >> 4)) * 0x9E3779B97F4A7C15ull;
    return &sheet->shared->slots[(h >> 32) % svgdoc_css_shared_lists_t::kSlots];
}

// The declarations in one block (svgdoc_css_declarations_free releases it), pointing to the
// sheet's texts: the sheet outlives the tree whose nodes hold them.
svgdoc_status_t copy_out(svgdoc_css_sheet_t *sheet, css::Declaration *const *list, size_t n,
                         svgdoc_css_declaration_t **declarations, int *count) {
    if (n == 0) return SVGDOC_STATUS_SUCCESS;
    if (n > static_cast<size_t>(INT_MAX)) return SVGDOC_STATUS_NO_MEMORY;
    svgdoc_css_shared_lists_t::slot *shared = slot_of(sheet, list, n);
    if (shared && shared->block && shared->n == n && std::equal(list, list + n, shared->list)) {
        svgdoc_css_declarations_ref(shared->block);
        *declarations = shared->block;
        *count = static_cast<int>(n);
        return SVGDOC_STATUS_SUCCESS;
    }
    auto *out = svgdoc_css_declarations_alloc(n * sizeof(svgdoc_css_declaration_t));
    if (!out) return SVGDOC_STATUS_NO_MEMORY;
    for (size_t i = 0; i < n; ++i) {
        css::Declaration *d = list[i];
        // An entry without a declaration stays empty; no property has an empty name.
        const char *name = d ? css::string_peek_raw_str(d->property) : nullptr;
        const char *value = d ? css::term_peek_string(d->value) : nullptr;
        if (d && !value) {
            svgdoc_css_declarations_free(out, 0);
            return SVGDOC_STATUS_NO_MEMORY;
        }
        out[i] = {name ? name : "", value ? value : "", d && d->important ? 1 : 0};
    }
    if (shared) {
        svgdoc_css_declarations_free(shared->block, static_cast<int>(shared->n));
        std::copy(list, list + n, shared->list);
        shared->n = n;
        shared->block = out;
        svgdoc_css_declarations_ref(out);
    }
    *declarations = out;
    *count = static_cast<int>(n);
    return SVGDOC_STATUS_SUCCESS;
}

// The cascade of the document's sheet and an engine over its tree, made once per sheet.
svgdoc_status_t prepare(svgdoc_css_sheet_t *sheet) {
    if (!sheet->cascade) {
        sheet->cascade = css::cascade_new(sheet->sheet, nullptr, nullptr);
        if (!sheet->cascade) return SVGDOC_STATUS_NO_MEMORY;
        // The cascade releases one reference when destroyed; the document keeps its own.
        css::stylesheet_ref(sheet->sheet);
    }
    if (!sheet->engine) {
        sheet->engine = css::sel_eng_new();
        if (!sheet->engine) return SVGDOC_STATUS_NO_MEMORY;
        css::sel_eng_set_node_iface(sheet->engine, &svgdoc_css_node_interface);
        css::sel_eng_set_attribute_peek(sheet->engine, svgdoc_css_node_peek_attribute);
        // Selection runs while the tree is built, which adds no node that the engine sees and
        // changes no name, id or class.
        css::sel_eng_set_stable_tree(sheet->engine, true);
    }
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

svgdoc_status_t svgdoc_css_select(svgdoc_css_declaration_t **declarations, int *count,
                                  svgdoc_xml_node_t *node, svgdoc_css_sheet_t *sheet) {
    if (!declarations || !count || !node || !sheet) return SVGDOC_STATUS_INVALID_CALL;
    *declarations = nullptr;
    *count = 0;
    // Nothing to match: most documents have no style sheet at all.
    if (!sheet->sheet || !css::stylesheet_statements(sheet->sheet)) return SVGDOC_STATUS_SUCCESS;
    svgdoc_status_t s = prepare(sheet);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    css::Declaration *const *list = nullptr;
    size_t n = 0;
    s = svgdoc_css_status(
        css::sel_eng_get_matched_declarations(sheet->engine, sheet->cascade, node, &list, &n));
    if (s == SVGDOC_STATUS_SUCCESS) s = copy_out(sheet, list, n, declarations, count);
    return s;
}
