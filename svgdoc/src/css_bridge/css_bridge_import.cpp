#include "css_bridge/css_bridge.h"

#include "css_bridge/css_bridge_internal.h"
#include "io/fetch_origin.h"
#include "svgdoc/resource.h"
#include "svgdoc/uri.h"

#include <algorithm>
#include <cstdlib>

// Loading sheets from URIs: xml-stylesheet instructions and @import rules. Imports run
// nested inside the importing sheet's parse; cycles, depth and a per-document budget are
// bounded so that no sheet can make the document load without end.

namespace {

bool still_loading(const svgdoc_css_sheet_context_t *chain, const svgdoc_uri_t *uri) {
    for (const svgdoc_css_sheet_context_t *c = chain; c; c = c->parent)
        if (c->uri && svgdoc_uri_equal(c->uri, uri)) return true;
    return false;
}

} // namespace

svgdoc_status_t svgdoc_css_sheet_load_nested(svgdoc_css_sheet_t *sheet, const svgdoc_uri_t *uri,
                                             svgdoc_css_sheet_context_t *parent) {
    if (!sheet || !uri) return SVGDOC_STATUS_INVALID_CALL;
    if (parent && (parent->depth + 1 > SVGDOC_CSS_MAX_IMPORT_DEPTH || still_loading(parent, uri)))
        return SVGDOC_STATUS_SUCCESS; // ignored: the sheets loaded so far stay
    // Diamond-shaped imports can multiply loads without any cycle; the budget stops them.
    if (sheet->loads >= sheet->max_loads || sheet->loaded_bytes >= sheet->max_bytes)
        return SVGDOC_STATUS_NO_MEMORY;
    ++sheet->loads;
    size_t limit = std::min(sheet->max_sheet_bytes, sheet->max_bytes - sheet->loaded_bytes);
    unsigned char *bytes = nullptr;
    size_t size = 0;
    svgdoc_status_t s = svgdoc_fetch_all(uri, &bytes, &size, limit);
    if (s != SVGDOC_STATUS_SUCCESS) {
        // An oversized sheet was read up to the limit before it was refused.
        if (s == SVGDOC_STATUS_NO_MEMORY) sheet->loaded_bytes += limit;
        return s;
    }
    sheet->loaded_bytes += size;
    // The imports of a sheet from the network stay on the network.
    svgdoc_remote_origin_scope origin(svgdoc_uri_is_network_scheme(uri) != 0);
    s = svgdoc_css_sheet_parse_nested(sheet, uri, bytes, size, parent, uri);
    std::free(bytes);
    return s;
}

svgdoc_status_t svgdoc_css_sheet_load(svgdoc_css_sheet_t *sheet, const svgdoc_uri_t *uri) {
    return svgdoc_css_sheet_load_nested(sheet, uri, nullptr);
}

void svgdoc_css_on_import_style(css::DocHandler *handler, const css::String *media,
                                const css::String *uri_text) {
    (void)media; // media lists are never evaluated
    auto *context = static_cast<svgdoc_css_sheet_context_t *>(handler->app_data);
    const char *text = css::string_peek_raw_str(uri_text);
    if (!text) return;
    svgdoc_uri_t *uri = nullptr;
    if (svgdoc_uri_parse(text, &uri) != SVGDOC_STATUS_SUCCESS) return;
    if (svgdoc_uri_is_relative(uri)) {
        svgdoc_uri_t *resolved = nullptr;
        if (!context->base ||
            svgdoc_uri_resolve(context->base, uri, &resolved) != SVGDOC_STATUS_SUCCESS) {
            svgdoc_uri_free(uri);
            return;
        }
        svgdoc_uri_free(uri);
        uri = resolved;
    }
    // Whatever the import's fate, the importing sheet goes on.
    svgdoc_css_sheet_load_nested(context->sheet, uri, context);
    svgdoc_uri_free(uri);
}
