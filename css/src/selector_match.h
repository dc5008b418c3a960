#pragma once

#include "ancestor_filter.h"
#include "selector_impl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace css {

// Matches selectors against element nodes through the node interface. Failed (compound,
// node) pairs, and the ancestor chains known to hold no match for a compound, are remembered
// while one selector is matched, so descendant and child chains cost at most compounds x
// ancestors tests; what is remembered is bounded. The id and class of each node are read
// once.
class SelectorMatcher {
  public:
    // Remembered pairs of one selector beyond which matching gives up (std::bad_alloc); far
    // above what 32 compounds over a tree 1,000 deep can need.
    static constexpr std::size_t kMaxRemembered = std::size_t{1} << 20;

    using Peek = const char *(*)(XmlNode, const char *);
    // peek, when given, lends attribute texts in place of copies.
    explicit SelectorMatcher(const NodeInterface &ni, Peek peek = nullptr) : ni_(ni), peek_(peek) {}
    // Forgets what was read of the tree, keeping the storage for the next node. With
    // keep_ancestors, the ancestors read for the previous node stay known when node is its next
    // element sibling (the tree being unchanged since).
    void reset(XmlNode node = nullptr, bool keep_ancestors = false);
    bool matches(const ComplexSelector &sel, XmlNode node); // throws std::bad_alloc
    bool is_element(XmlNode n) const;
    // False when node's ancestors lack a name, id or class that the selector needs of them
    // (hashes from selector_ancestor_hashes); true means "maybe".
    bool ancestors_may_match(const uint32_t hashes[kAncestorHashes], XmlNode node);
    void add_to_filter(XmlNode ancestor);

    struct IdClass {
        bool has_id = false, has_class = false;
        const char *id = "", *cls = ""; // the texts, lent or in the buffers below
        std::string id_copy, cls_copy;
    };
    // The node's id and class, read once per matcher.
    const IdClass &id_class(XmlNode node);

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

    bool match_at(const ComplexSelector &sel, std::size_t i, XmlNode node);
    bool any_ancestor(const ComplexSelector &sel, std::size_t i, XmlNode node);
    bool compound_matches(const Compound &k, XmlNode node);
    bool simple_matches(const SimpleSelector &s, XmlNode node);
    XmlNode previous_element(XmlNode node) const;
    void remember(std::unordered_set<Key, KeyHash> &set, Key key);
    void forget_selector();

    const NodeInterface &ni_;
    std::unordered_set<Key, KeyHash> failed_;
    std::unordered_set<Key, KeyHash> no_ancestor_;
    struct IdClassEntry {
        XmlNode node;
        IdClass ic;
    };
    // Entries [0, id_class_used_) hold this node's; kept allocated across nodes. Searched in
    // turn while few, through the map once many.
    std::vector<std::unique_ptr<IdClassEntry>> id_class_;
    std::size_t id_class_used_ = 0;
    std::unordered_map<XmlNode, IdClass *> id_class_index_;
    static constexpr std::size_t kIdClassLinear = 16;
    Peek peek_;
    // The ancestors of filter_node_ up to filter_next_ (exclusive), added as far as needed;
    // they are filter_node_'s siblings' ancestors too.
    AncestorFilter filter_;
    XmlNode filter_node_ = nullptr;
    XmlNode filter_next_ = nullptr;
};

} // namespace css
