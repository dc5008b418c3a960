#include "selector_match.h"

#include "ascii.h"

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace css {

namespace {

// An attribute's text: lent by peek when the tree can, else a copy from the node interface,
// released on scope exit.
class AttrCopy {
  public:
    AttrCopy(const NodeInterface &ni, SelectorMatcher::Peek peek, XmlNode node, const char *name)
        : ni_(ni), copy_(peek ? nullptr : ni.get_attribute(node, name)),
          value_(peek ? peek(node, name) : copy_) {}
    ~AttrCopy() {
        if (copy_ && ni_.free_attribute) ni_.free_attribute(copy_);
    }
    AttrCopy(const AttrCopy &) = delete;
    AttrCopy &operator=(const AttrCopy &) = delete;
    const char *get() const { return value_; }

  private:
    const NodeInterface &ni_;
    char *copy_;
    const char *value_;
};

bool has_word(std::string_view list, const std::string &word) {
    if (word.empty()) return false;
    for (char c : word)
        if (is_css_space(c)) return false;
    return for_each_word(list, [&](std::string_view w) { return w == word; });
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// value equals prefix, or begins with prefix followed by '-'.
bool dash_match(std::string_view value, std::string_view prefix, bool fold) {
    if (value.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = value[i], b = prefix[i];
        if (fold ? lower(a) != lower(b) : a != b) return false;
    }
    return value.size() == prefix.size() || value[prefix.size()] == '-';
}

} // namespace

bool SelectorMatcher::is_element(XmlNode n) const {
    return n && ni_.is_element(n) != 0;
}

XmlNode SelectorMatcher::previous_element(XmlNode node) const {
    for (XmlNode s = ni_.previous_sibling(node); s; s = ni_.previous_sibling(s))
        if (is_element(s)) return s;
    return nullptr;
}

bool SelectorMatcher::simple_matches(const SimpleSelector &s, XmlNode node) {
    switch (s.kind) {
    case SimpleKind::Id: {
        const IdClass &ic = id_class(node);
        return ic.has_id && s.name == ic.id;
    }
    case SimpleKind::Class: {
        const IdClass &ic = id_class(node);
        return ic.has_class && has_word(ic.cls, s.name);
    }
    case SimpleKind::AttrExists: {
        AttrCopy v(ni_, peek_, node, s.name.c_str());
        return v.get() != nullptr;
    }
    case SimpleKind::AttrEquals: {
        AttrCopy v(ni_, peek_, node, s.name.c_str());
        return v.get() && s.value == v.get();
    }
    case SimpleKind::AttrIncludes: {
        AttrCopy v(ni_, peek_, node, s.name.c_str());
        return v.get() && has_word(v.get(), s.value);
    }
    case SimpleKind::AttrDashMatch: {
        AttrCopy v(ni_, peek_, node, s.name.c_str());
        return v.get() && dash_match(v.get(), s.value, false);
    }
    case SimpleKind::FirstChild:
        return !previous_element(node);
    case SimpleKind::Lang:
        for (XmlNode n = node; n; n = ni_.parent(n)) {
            AttrCopy v(ni_, peek_, n, "lang");
            if (v.get()) return dash_match(v.get(), s.value, true);
        }
        return false;
    case SimpleKind::NeverClass:
    case SimpleKind::PseudoElement:
        return false;
    }
    return false;
}

void SelectorMatcher::reset(XmlNode node, bool keep_ancestors) {
    id_class_used_ = 0;
    id_class_index_.clear();
    if (keep_ancestors && filter_node_ && node && previous_element(node) == filter_node_) {
        filter_node_ = node;
        return;
    }
    filter_node_ = nullptr;
    filter_next_ = nullptr;
    filter_.clear();
}

const SelectorMatcher::IdClass &SelectorMatcher::id_class(XmlNode node) {
    if (!id_class_index_.empty()) {
        auto it = id_class_index_.find(node);
        if (it != id_class_index_.end()) return *it->second;
    } else {
        for (std::size_t i = 0; i < id_class_used_; ++i)
            if (id_class_[i]->node == node) return id_class_[i]->ic;
    }
    if (id_class_used_ == id_class_.size()) id_class_.push_back(std::make_unique<IdClassEntry>());
    IdClassEntry &e = *id_class_[id_class_used_];
    e.node = node;
    IdClass &ic = e.ic;
    ic.has_id = ic.has_class = false;
    ic.id = ic.cls = "";
    // A lent text is kept as it is; a copied one lives in the entry.
    auto read = [&](const char *name, bool &has, const char *&text, std::string &copy) {
        AttrCopy value(ni_, peek_, node, name);
        if (!value.get()) return;
        has = true;
        if (peek_) {
            text = value.get();
        } else {
            copy = value.get();
            text = copy.c_str();
        }
    };
    read("id", ic.has_id, ic.id, ic.id_copy);
    read("class", ic.has_class, ic.cls, ic.cls_copy);
    if (!id_class_index_.empty() || id_class_used_ + 1 > kIdClassLinear) {
        if (id_class_index_.empty())
            for (std::size_t i = 0; i < id_class_used_; ++i)
                id_class_index_.emplace(id_class_[i]->node, &id_class_[i]->ic);
        id_class_index_.emplace(node, &ic);
    }
    ++id_class_used_;
    return ic;
}

bool SelectorMatcher::compound_matches(const Compound &k, XmlNode node) {
    if (!is_element(node)) return false;
    if (!k.type.empty()) {
        const char *name = ni_.local_name(node);
        if (!name || k.type != name) return false;
    }
    for (const SimpleSelector &s : k.simples)
        if (!simple_matches(s, node)) return false;
    return true;
}

// Whether a proper ancestor of node matches the selector up to compound i.
bool SelectorMatcher::any_ancestor(const ComplexSelector &sel, std::size_t i, XmlNode node) {
    // The nearest few ancestors are cheaper to test again than to remember; beyond them,
    // chains known to hold no match are recorded, which bounds deep trees.
    constexpr std::size_t kNear = 8;
    const Compound *k = &sel.compounds[i];
    std::vector<XmlNode> path;
    std::size_t steps = 0;
    for (XmlNode p = ni_.parent(node); p; p = ni_.parent(p), ++steps) {
        if (steps >= kNear && no_ancestor_.count(Key{k, p})) break;
        if (match_at(sel, i, p)) return true;
        if (steps >= kNear) path.push_back(p);
    }
    // Neither these nodes nor anything above them match.
    for (XmlNode p : path)
        remember(no_ancestor_, Key{k, p});
    return false;
}

bool SelectorMatcher::match_at(const ComplexSelector &sel, std::size_t i, XmlNode node) {
    const Compound &k = sel.compounds[i];
    Key key{&k, node};
    // The rightmost compound is tried once per selector and the leftmost is a plain test:
    // only those in between can be reached again through other paths.
    bool inner = i > 0 && i + 1 < sel.compounds.size();
    if (inner && failed_.count(key)) return false;
    bool ok = compound_matches(k, node);
    if (ok && i > 0) {
        ok = false;
        switch (k.combinator) {
        case Combinator::Child: {
            XmlNode p = ni_.parent(node);
            ok = p && match_at(sel, i - 1, p);
            break;
        }
        case Combinator::Descendant:
            ok = any_ancestor(sel, i - 1, node);
            break;
        case Combinator::Adjacent: {
            XmlNode s = previous_element(node);
            ok = s && match_at(sel, i - 1, s);
            break;
        }
        case Combinator::None:
            break;
        }
    }
    if (!ok && inner) remember(failed_, key);
    return ok;
}

void SelectorMatcher::remember(std::unordered_set<Key, KeyHash> &set, Key key) {
    if (set.size() >= kMaxRemembered) throw std::bad_alloc();
    set.insert(key);
}

void SelectorMatcher::forget_selector() {
    // The keys name the selector's own compounds: nothing carries over to the next one. A
    // set that grew large is dropped whole, so that clearing it stays cheap afterwards.
    for (auto *set : {&failed_, &no_ancestor_}) {
        if (set->empty()) continue;
        if (set->bucket_count() > 1024)
            std::unordered_set<Key, KeyHash>().swap(*set);
        else
            set->clear();
    }
}

bool SelectorMatcher::matches(const ComplexSelector &sel, XmlNode node) {
    if (sel.compounds.empty()) return false;
    try {
        bool ok = match_at(sel, sel.compounds.size() - 1, node);
        forget_selector();
        return ok;
    } catch (...) {
        forget_selector();
        throw;
    }
}

void SelectorMatcher::add_to_filter(XmlNode p) {
    if (!is_element(p)) return;
    if (const char *name = ni_.local_name(p)) filter_.add(feature_hash(Feature::Type, name));
    const IdClass &ic = id_class(p);
    if (ic.has_id) filter_.add(feature_hash(Feature::Id, ic.id));
    if (ic.has_class)
        for_each_word(ic.cls, [&](std::string_view w) {
            filter_.add(feature_hash(Feature::Class, w));
            return false;
        });
}

bool SelectorMatcher::ancestors_may_match(const uint32_t hashes[kAncestorHashes], XmlNode node) {
    if (!hashes[0]) return true;
    if (filter_node_ != node) {
        filter_node_ = nullptr;
        filter_.clear();
        filter_next_ = ni_.parent(node);
        filter_node_ = node;
    }
    // Ancestors are added only until the rule's features may all be there, so a rule that
    // matches near the node costs a few steps, and proving absence walks the chain once for
    // all rules together.
    while (!filter_.may_match(hashes)) {
        if (!filter_next_) return false;
        add_to_filter(filter_next_); // a failure part-way only adds that ancestor again
        filter_next_ = ni_.parent(filter_next_);
    }
    return true;
}

} // namespace css
