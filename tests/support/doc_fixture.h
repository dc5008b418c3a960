#pragma once

// Documents parsed from text for the element and style tests, rendered into a value log.

#include "recorder.h"

#include "svgdoc/document.h"
#include "svgdoc/element.h"
#include "svgdoc/xml_tree.h"

#include <memory>
#include <string>

namespace docfix {

struct DocDeleter {
    void operator()(svgdoc_t *d) const { svgdoc_destroy(d); }
};
using Doc = std::unique_ptr<svgdoc_t, DocDeleter>;

#define DOCFIX_NS "xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"

// The whole document text; *status gets the parse result.
inline Doc parse(const std::string &text, svgdoc_status_t *status) {
    svgdoc_t *d = nullptr;
    if (svgdoc_create(&d) != 0) {
        *status = SVGDOC_STATUS_NO_MEMORY;
        return nullptr;
    }
    *status = svgdoc_parse_buffer(d, text.data(), text.size());
    return Doc(d);
}

// body inside a root svg with the namespaces declared.
inline Doc parse_body(const std::string &body, svgdoc_status_t *status,
                      const std::string &root_attributes = "") {
    return parse("<svg " DOCFIX_NS " " + root_attributes + ">" + body + "</svg>", status);
}

// The first element in document order (depth first) whose id is id, clones included.
inline svgdoc_element_t *find(svgdoc_element_t *e, const char *id) {
    if (!e) return nullptr;
    if (e->id && std::string(e->id) == id) return e;
    if (svgdoc_element_list_t *c = svgdoc_element_children(e))
        for (int i = 0; i < c->count; ++i)
            if (svgdoc_element_t *f = find(c->items[i], id)) return f;
    return nullptr;
}

inline int count_calls(const rec::Recorder &log, const std::string &prefix) {
    int n = 0;
    for (const std::string &c : log.calls)
        if (c.rfind(prefix, 0) == 0) ++n;
    return n;
}

} // namespace docfix
