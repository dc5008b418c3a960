#pragma once

#include "document/document_record.h"
#include "svgdoc/svgdoc.h"

#include "base/array.h"
#include "base/ascii.h"
#include "base/number.h"
#include "css_bridge/css_bridge.h"
#include "elements/structure.h"
#include "xml/attr.h"

#include <memory>
#include <string>

// A document that is destroyed with its owner.
struct doc_deleter {
    void operator()(svgdoc_t *d) const { svgdoc_destroy(d); }
};
using doc_ptr = std::unique_ptr<svgdoc_t, doc_deleter>;

inline doc_ptr new_document() {
    svgdoc_t *d = nullptr;
    if (svgdoc_create(&d) != SVGDOC_STATUS_SUCCESS) return nullptr;
    return doc_ptr(d);
}

// Parses text into a fresh document; *status receives the result.
inline doc_ptr parse_text(const std::string &text, svgdoc_status_t *status) {
    doc_ptr d = new_document();
    *status = d ? svgdoc_parse_buffer(d.get(), text.data(), text.size()) : SVGDOC_STATUS_NO_MEMORY;
    return d;
}

#define SVG_OPEN                                                                                   \
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"

// A compact picture of the element tree: kind, id, collected text and children.
inline void dump_element(const svgdoc_element_t *e, std::string &out) {
    out += std::to_string(e->kind);
    if (e->id) out += std::string("#") + e->id;
    // Only runs collect text: other kinds' records hold other data there, or end before it.
    if (e->kind == SVGDOC_ELEMENT_TSPAN && e->data.text)
        out += std::string("'") + std::string(e->data.text, e->data.text_size) + "'";
    auto *self = const_cast<svgdoc_element_t *>(e);
    if (svgdoc_element_list_t *c = svgdoc_element_children(self)) {
        out += "(";
        for (int i = 0; i < c->count; ++i) {
            if (i) out += " ";
            dump_element(c->items[i], out);
        }
        out += ")";
    }
}

inline std::string dump_tree(const svgdoc_t *d) {
    std::string out;
    if (d->root) dump_element(d->root, out);
    return out;
}
