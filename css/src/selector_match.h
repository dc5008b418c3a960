#pragma once

#include "selector_impl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace css {

// Matches selectors against element nodes through the node interface. Failed (compound,
// node) pairs, and the ancestor chains known to hold no match for a compound, are remembered
// for the life of the matcher, so descendant and child chains cost at most compounds x
// ancestors tests. The id and class of each node are read once.
class SelectorMatcher {
  public:
    explicit SelectorMatcher(const NodeInterface &ni) : ni_(ni) {}
    bool matches(const ComplexSelector &sel, XmlNode node); // throws std::bad_alloc
    bool is_element(XmlNode n) const;

  private:
    struct Key {
        const Compound *compound;
        XmlNode node;
        bool operator==(const Key &o) const { return compound == o.compound && node == o.node; }
    };
    struct KeyHash {
        std::size_t operator()(const Key &k) const {
            return std::hash<const void *>()(k.compound) * 31u ^ std::hash<const void *>()(k.node);
        }
    };

    struct IdClass {
        bool has_id = false, has_class = false;
        std::string id, cls;
    };

    bool match_at(const ComplexSelector &sel, std::size_t i, XmlNode node);
    bool any_ancestor(const ComplexSelector &sel, std::size_t i, XmlNode node);
    const IdClass &id_class(XmlNode node);
    bool compound_matches(const Compound &k, XmlNode node);
    bool simple_matches(const SimpleSelector &s, XmlNode node);
    XmlNode previous_element(XmlNode node) const;

    const NodeInterface &ni_;
    std::unordered_set<Key, KeyHash> failed_;
    std::unordered_set<Key, KeyHash> no_ancestor_;
    std::unordered_map<XmlNode, IdClass> id_class_;
};

} // namespace css
