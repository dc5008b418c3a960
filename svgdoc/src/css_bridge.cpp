/*
 * Creates and frees the document's sheet wrapper, translates CSS library statuses and releases
 * declaration arrays. Memory here comes from malloc and calloc and goes back through free, while
 * the library's sheet inside the wrapper has its own destroy call.
 */
#include "svgdoc/css_bridge.h"

#include "css_bridge_internal.h"

#include <cstdlib>
#include <cstring>

svgdoc_status_t svgdoc_css_status(css::Status status) {
    switch (status) {
    case css::Status::Ok:
        return SVGDOC_STATUS_SUCCESS;
    case css::Status::NoMemory:
        return SVGDOC_STATUS_NO_MEMORY;
    default:
        return SVGDOC_STATUS_CSS_PARSE_ERROR;
    }
}

char *svgdoc_css_copy_text(const char *text) {
    if (!text) text = "";
    size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

svgdoc_status_t svgdoc_css_sheet_new(svgdoc_css_sheet_t **sheet) {
    if (!sheet) return SVGDOC_STATUS_INVALID_CALL;
    *sheet = static_cast<svgdoc_css_sheet_t *>(std::calloc(1, sizeof(svgdoc_css_sheet_t)));
    if (!*sheet) return SVGDOC_STATUS_NO_MEMORY;
    (*sheet)->sheet = css::stylesheet_new(nullptr);
    // The wrapper is undone as well, so that after a failure the caller holds null and has nothing
    // to free.
    if (!(*sheet)->sheet) {
        std::free(*sheet);
        *sheet = nullptr;
        return SVGDOC_STATUS_NO_MEMORY;
    }
    (*sheet)->max_loads = SVGDOC_CSS_MAX_SHEET_LOADS;
    (*sheet)->max_bytes = SVGDOC_CSS_MAX_DOCUMENT_BYTES;
    (*sheet)->max_sheet_bytes = SVGDOC_CSS_MAX_SHEET_BYTES;
    return SVGDOC_STATUS_SUCCESS;
}

void svgdoc_css_sheet_free(svgdoc_css_sheet_t *sheet) {
    if (!sheet) return;
    css::stylesheet_destroy(sheet->sheet);
    std::free(sheet);
}

// Each name and value must be a malloc'd block of its own, and count must match the array, or
// texts leak or are read past its end.
void svgdoc_css_declarations_free(svgdoc_css_declaration_t *declarations, int count) {
    if (!declarations) return;
    for (int i = 0; i < count; ++i) {
        std::free(declarations[i].name);
        std::free(declarations[i].value);
    }
    std::free(declarations);
}
