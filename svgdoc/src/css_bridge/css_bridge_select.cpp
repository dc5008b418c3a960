#include "css_bridge/css_bridge.h"

#include "css_bridge/css_bridge_internal.h"

#include <climits>
#include <cstdlib>

// Selection: the declarations of the author sheet that apply to one element node, as the
// cascade orders them (rising precedence, one entry per property name).

namespace {

int prop_list_length(css::PropList *list) {
    if (!list) return -1;
    int n = 0;
    for (css::PropList *p = list; p && n < INT_MAX; p = css::prop_list_get_next(p))
        ++n;
    return n;
}

svgdoc_status_t copy_out(css::PropList *list, svgdoc_css_declaration_t **declarations, int *count) {
    int n = prop_list_length(list);
    if (n <= 0) return SVGDOC_STATUS_SUCCESS;
    svgdoc_css_declaration_block block;
    for (css::PropList *p = list; p; p = css::prop_list_get_next(p)) {
        css::Declaration *d = nullptr;
        // An entry without a declaration stays empty; no property has an empty name.
        bool found = css::prop_list_get_decl(p, &d) == css::Status::Ok && d;
        const char *name = found ? css::string_peek_raw_str(d->property) : nullptr;
        char *value = found ? css::term_to_string(d->value) : nullptr;
        bool added = (!found || value) &&
                     block.add(name ? name : "", value ? value : "", found && d->important);
        std::free(value);
        if (!added) return SVGDOC_STATUS_NO_MEMORY;
    }
    return block.finish(declarations, count);
}

} // namespace

svgdoc_status_t svgdoc_css_select(svgdoc_css_declaration_t **declarations, int *count,
                                  svgdoc_xml_node_t *node, svgdoc_css_sheet_t *sheet) {
    if (!declarations || !count || !node || !sheet) return SVGDOC_STATUS_INVALID_CALL;
    *declarations = nullptr;
    *count = 0;
    // Nothing to match: most documents have no style sheet at all.
    if (!sheet->sheet || !css::stylesheet_statements(sheet->sheet)) return SVGDOC_STATUS_SUCCESS;
    css::Cascade *cascade = css::cascade_new(sheet->sheet, nullptr, nullptr);
    if (!cascade) return SVGDOC_STATUS_NO_MEMORY;
    // The cascade releases one reference when destroyed; the document keeps its own.
    css::stylesheet_ref(sheet->sheet);
    css::SelEng *engine = css::sel_eng_new();
    if (!engine) {
        css::cascade_destroy(cascade);
        return SVGDOC_STATUS_NO_MEMORY;
    }
    css::sel_eng_set_node_iface(engine, &svgdoc_css_node_interface);
    css::PropList *list = nullptr;
    svgdoc_status_t s = svgdoc_css_status(
        css::sel_eng_get_matched_properties_from_cascade(engine, cascade, node, &list));
    if (s == SVGDOC_STATUS_SUCCESS) s = copy_out(list, declarations, count);
    css::prop_list_destroy(list);
    css::sel_eng_destroy(engine);
    css::cascade_destroy(cascade);
    return s;
}
