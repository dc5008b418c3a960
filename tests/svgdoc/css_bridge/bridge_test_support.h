#pragma once

#include "process.h"

// Helpers for the CSS bridge tests: documents parsed from text or files in a temporary
// directory, nodes found by id, and declaration arrays as compact text.

#include "css_bridge/css_bridge.h"
#include "document/document_record.h"
#include "svgdoc/document.h"
#include "svgdoc/load.h"
#include "svgdoc/xml_tree.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace bridgetest {

struct DocFree {
    void operator()(svgdoc_t *d) const { svgdoc_destroy(d); }
};
using Doc = std::unique_ptr<svgdoc_t, DocFree>;

inline Doc new_doc() {
    svgdoc_t *d = nullptr;
    if (svgdoc_create(&d) != SVGDOC_STATUS_SUCCESS) return Doc();
    return Doc(d);
}

constexpr const char *svg_open = "<svg xmlns='http://www.w3.org/2000/svg' "
                                 "xmlns:xlink='http://www.w3.org/1999/xlink'>";

// The SVG root around body, parsed from memory.
inline Doc parse_body(const std::string &body, svgdoc_status_t *status) {
    Doc d = new_doc();
    std::string text = std::string(svg_open) + body + "</svg>";
    *status = svgdoc_parse_buffer(d.get(), text.data(), text.size());
    return d;
}

// Every element node of the document's XML tree in document order, clones included.
inline void collect(svgdoc_xml_node_t *n, std::vector<svgdoc_xml_node_t *> &out) {
    for (; n; n = n->next) {
        if (n->kind != SVGDOC_XML_ELEMENT) continue;
        out.push_back(n);
        collect(n->first_child, out);
    }
}

inline std::vector<svgdoc_xml_node_t *> element_nodes(svgdoc_t *d) {
    std::vector<svgdoc_xml_node_t *> out;
    collect(d->parser.tree.root, out);
    return out;
}

// The element's declarations, an empty record for one without any.
inline const svgdoc_xml_node_css_t &css_record(const svgdoc_xml_node_t *n) {
    static const svgdoc_xml_node_css_t none{};
    return n->css ? *n->css : none;
}

inline std::string id_of(const svgdoc_xml_node_t *n) {
    const char *id = svgdoc_xml_node_attribute(n, "id");
    return id ? id : "";
}

// The original (not a use copy) with this id, or null.
inline svgdoc_xml_node_t *node(svgdoc_t *d, const std::string &id) {
    for (svgdoc_xml_node_t *n : element_nodes(d))
        if (!n->shared && id_of(n) == id) return n;
    return nullptr;
}

// "name=value" entries joined by "; ", "!" after an important one.
inline std::string text_of(const svgdoc_css_declaration_t *decls, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i) out += "; ";
        out += decls[i].name ? decls[i].name : "(none)";
        out += "=";
        out += decls[i].value ? decls[i].value : "(none)";
        if (decls[i].important) out += "!";
    }
    return out;
}

inline std::string css_of(svgdoc_t *d, const std::string &id) {
    svgdoc_xml_node_t *n = node(d, id);
    return n ? text_of(css_record(n).css_props, css_record(n).css_prop_count) : "(no node)";
}

inline std::string inline_of(svgdoc_t *d, const std::string &id) {
    svgdoc_xml_node_t *n = node(d, id);
    return n ? text_of(css_record(n).style_decls, css_record(n).style_decl_count) : "(no node)";
}

// Ids of the original element nodes whose sheet declarations name this property.
inline std::string ids_with(svgdoc_t *d, const std::string &property) {
    std::string out;
    for (svgdoc_xml_node_t *n : element_nodes(d)) {
        if (n->shared) continue;
        const svgdoc_xml_node_css_t &css = css_record(n);
        for (int i = 0; i < css.css_prop_count; ++i) {
            if (css.css_props[i].name && property == css.css_props[i].name) {
                if (!out.empty()) out += " ";
                out += id_of(n);
                break;
            }
        }
    }
    return out;
}

using testsupport::TempDir;

// Writes doc.svg (prolog, the SVG root around body, epilog) and parses it from its file
// name, so that relative references resolve against the directory. A non-zero max_loads
// or max_bytes lowers the document's sheet budget.
inline Doc parse_file(const TempDir &dir, const std::string &prolog, const std::string &body,
                      svgdoc_status_t *status, const std::string &epilog = "", int max_loads = 0,
                      size_t max_bytes = 0) {
    std::string path = dir.write("doc.svg", prolog + svg_open + body + "</svg>" + epilog);
    Doc d = new_doc();
    if (max_loads) d->parser.sheet->max_loads = max_loads;
    if (max_bytes) d->parser.sheet->max_bytes = max_bytes;
    *status = svgdoc_parse_uri(d.get(), path.c_str());
    return d;
}

inline std::string pi(const std::string &href) {
    return "<?xml-stylesheet type='text/css' href='" + href + "'?>\n";
}

} // namespace bridgetest
