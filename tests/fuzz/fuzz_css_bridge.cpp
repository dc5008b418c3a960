// Feeds arbitrary bytes to the CSS bridge: the part before the first NUL as a style sheet,
// the rest as a style attribute, then selects for every element of a fixed document.
#include "css_bridge/css_bridge.h"
#include "document/document_record.h"
#include "svgdoc/svgdoc.h"

#include "base/array.h"
#include "base/ascii.h"
#include "base/number.h"
#include "css_bridge/css_bridge.h"
#include "elements/structure.h"
#include "svgdoc/xml_tree.h"
#include "xml/attr.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The fixed document supplies ids, classes, languages, a use reference and nested text for
// selectors to match. A run first parses the style attribute on its own, then creates the document
// and the sheet, and walk asks for the declarations of each element. Declarations are freed right
// after a successful call, and the sheet is freed before the document.
const char kDocument[] =
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"
    " xml:lang='en'><g id='g' class='a b'><rect id='r' class='a'/>t<circle lang='fr'/></g>"
    "<defs><g id='s'><rect class='c'/></g></defs><use xlink:href='#s'/>"
    "<text>x<tspan id='t'>y</tspan></text></svg>";

// Uses an explicit stack instead of recursion. Each entry starts a sibling chain that the inner
// loop follows to its end, pushing the first child of every element on the way.
void walk(svgdoc_xml_node_t *n, svgdoc_css_sheet_t *sheet) {
    std::vector<svgdoc_xml_node_t *> pending{n};
    while (!pending.empty()) {
        svgdoc_xml_node_t *node = pending.back();
        pending.pop_back();
        for (; node; node = node->next) {
            if (node->kind != SVGDOC_XML_ELEMENT) continue;
            svgdoc_css_declaration_t *decls = nullptr;
            int count = 0;
            if (svgdoc_css_select(&decls, &count, node, sheet) == SVGDOC_STATUS_SUCCESS)
                svgdoc_css_declarations_free(decls, count);
            if (node->first_child) pending.push_back(node->first_child);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Inputs above 1 MiB are skipped, which also keeps both lengths within int for the casts
    // below.
    if (size > 1 << 20) return 0;
    const char *text = reinterpret_cast<const char *>(data);
    const void *nul = std::memchr(text, 0, size);
    // For the 13 bytes of "a{}", a NUL and "color:red", the sheet gets 3 bytes and the attribute
    // the last 9. With no NUL the sheet gets everything and the attribute is empty.
    size_t sheet_size = nul ? static_cast<size_t>(static_cast<const char *>(nul) - text) : size;
    size_t rest = nul ? size - sheet_size - 1 : 0;

    svgdoc_css_declaration_t *decls = nullptr;
    int count = 0;
    if (svgdoc_css_parse_style_attribute(&decls, &count, text + size - rest,
                                         static_cast<int>(rest)) == SVGDOC_STATUS_SUCCESS)
        svgdoc_css_declarations_free(decls, count);

    svgdoc_t *doc = nullptr;
    if (svgdoc_create(&doc) != SVGDOC_STATUS_SUCCESS) return 0;
    svgdoc_css_sheet_t *sheet = nullptr;
    if (svgdoc_css_sheet_new(&sheet) == SVGDOC_STATUS_SUCCESS) {
        sheet->max_loads = 0; // no fetches: an import could name any local file
        svgdoc_css_sheet_parse(sheet, nullptr, text, static_cast<int>(sheet_size));
        // The array's size counts its terminating NUL, which is not part of the document.
        if (svgdoc_parse_buffer(doc, kDocument, sizeof kDocument - 1) == SVGDOC_STATUS_SUCCESS)
            walk(doc->parser.tree.root, sheet);
        svgdoc_css_sheet_free(sheet);
    }
    svgdoc_destroy(doc);
    return 0;
}
