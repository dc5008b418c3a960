#include "svgdoc/css_bridge.h"

#include <cstdlib>

// No rules are gathered yet: sheets stay empty and selections find nothing.

svgdoc_status_t svgdoc_css_sheet_new(svgdoc_css_sheet_t **sheet) {
    *sheet = static_cast<svgdoc_css_sheet_t *>(std::calloc(1, sizeof(svgdoc_css_sheet_t)));
    return *sheet ? SVGDOC_STATUS_SUCCESS : SVGDOC_STATUS_NO_MEMORY;
}

void svgdoc_css_sheet_free(svgdoc_css_sheet_t *sheet) {
    std::free(sheet);
}

svgdoc_status_t svgdoc_css_sheet_parse(svgdoc_css_sheet_t *sheet, const svgdoc_uri_t *base,
                                       const char *text, int length) {
    (void)sheet, (void)base, (void)text, (void)length;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_css_sheet_load(svgdoc_css_sheet_t *sheet, const svgdoc_uri_t *uri) {
    (void)sheet, (void)uri;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_css_parse_style_attribute(svgdoc_css_declaration_t **declarations,
                                                 int *count, const char *text, int length) {
    (void)text, (void)length;
    *declarations = nullptr;
    *count = 0;
    return SVGDOC_STATUS_SUCCESS;
}

svgdoc_status_t svgdoc_css_select(svgdoc_css_declaration_t **declarations, int *count,
                                  svgdoc_xml_node_t *node, svgdoc_css_sheet_t *sheet) {
    (void)node, (void)sheet;
    *declarations = nullptr;
    *count = 0;
    return SVGDOC_STATUS_SUCCESS;
}

void svgdoc_css_declarations_free(svgdoc_css_declaration_t *declarations, int count) {
    if (!declarations) return;
    for (int i = 0; i < count; ++i) {
        std::free(declarations[i].name);
        std::free(declarations[i].value);
    }
    std::free(declarations);
}
