#pragma once

// Helpers for the css tests: a sheet builder that uses the library the way the document's
// CSS bridge does, the bridge's bare declaration loop, and a small node tree behind the
// eight node operations.

#include "css/css.h"

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace csstest {

// Parses text into a fresh sheet through the parser events (rulesets only, @font-face and
// @page properties dropped). Returns the parse status; *sheet is always made.
css::Status build_sheet(const std::string &text, css::StyleSheet **sheet,
                        const css::ParserLimits *limits = nullptr);

struct Decl {
    std::string name, value;
    bool important;
    bool operator==(const Decl &o) const {
        return name == o.name && value == o.value && important == o.important;
    }
};

inline void PrintTo(const Decl &d, std::ostream *os) {
    *os << d.name << '=' << d.value << (d.important ? "!" : "");
}

// Reads a style attribute: declarations separated by ';', as the document's bridge does.
css::Status parse_style_attribute(const std::string &text, std::vector<Decl> *out,
                                  const css::ParserLimits *limits = nullptr);

// A text that renders a term, freeing the library's copy.
std::string term_text(const css::Term *t);

struct Node {
    std::string name;                                       // empty for text nodes
    std::vector<std::pair<std::string, std::string>> attrs; // local names
    bool clone = false;
    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    Node *add(std::string n, std::vector<std::pair<std::string, std::string>> a = {},
              bool is_clone = false);
    Node *add_text();
    std::string id() const;
};

extern const css::NodeInterface kNodeInterface;
// Attribute copies handed out and not yet freed through the interface.
extern int g_live_attribute_copies;

// The matched declarations for node from sheet, in list order; through another node
// interface when one is given.
css::Status select(css::StyleSheet *sheet, Node *node, std::vector<Decl> *out,
                   bool ancestor_filter = true, const css::NodeInterface *iface = nullptr);

} // namespace csstest
