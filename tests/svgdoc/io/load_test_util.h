/*
 * Owns documents for the tests and turns element trees and URIs into strings, so that results of
 * different loads can be compared with plain equality.
 */
#pragma once

#include <memory>
#include <string>

#include "svgdoc/document.h"
#include "svgdoc/element.h"
#include "svgdoc/load.h"
#include "svgdoc/uri.h"

struct DocFree {
    void operator()(svgdoc_t *d) const { svgdoc_destroy(d); }
};
using Doc = std::unique_ptr<svgdoc_t, DocFree>;

// A failed creation gives an empty pointer, so callers that go on to use it need creation to
// succeed.
inline Doc new_doc() {
    svgdoc_t *d = nullptr;
    if (svgdoc_create(&d) != SVGDOC_STATUS_SUCCESS) return Doc();
    return Doc(d);
}

// The element tree as text: kind and id of every element, children in brackets.
inline std::string tree_of(const svgdoc_element_t *e) {
    if (!e) return "(no root)";
    std::string s = std::to_string(e->kind);
    // The id follows a '#', and an element without one shows just its kind number.
    if (e->id) s += std::string("#") + e->id;
    if (svgdoc_element_list_t *children =
            svgdoc_element_children(const_cast<svgdoc_element_t *>(e))) {
        s += "[";
        for (int i = 0; i < children->count; ++i)
            s += (i ? " " : "") + tree_of(children->items[i]);
        s += "]";
    }
    return s;
}

inline std::string uri_text(const svgdoc_uri_t *u) {
    // Failures come back as text in parentheses, which matches no real URI, so a comparison fails
    // with a readable message.
    if (!u) return "(none)";
    char *s = nullptr;
    if (svgdoc_uri_to_string(u, &s) != SVGDOC_STATUS_SUCCESS) return "(unprintable)";
    std::string r(s);
    free(s);
    return r;
}

inline std::string file_uri_text(const std::string &path) {
    svgdoc_uri_t *u = nullptr;
    if (svgdoc_uri_from_posix_path(path.c_str(), &u) != SVGDOC_STATUS_SUCCESS) return "(bad)";
    std::string r = uri_text(u);
    svgdoc_uri_free(u);
    return r;
}

constexpr const char *svg_open = "<svg xmlns='http://www.w3.org/2000/svg' "
                                 "xmlns:xlink='http://www.w3.org/1999/xlink'>";
