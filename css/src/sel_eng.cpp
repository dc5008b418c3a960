/*
 * Finds the declarations that win for one node across the sheets of a cascade. For each origin,
 * select gathers candidate rules from the sheet's index, tests their selectors, and keeps one
 * winner per property; the winners are then sorted into list order. Both public queries run select
 * and differ in how they hand out the result: one lends the engine's array, the other builds a
 * list for the caller. The scratch storage is reused between calls, so a node interface must be
 * set first and one engine must not run two selections at once.
 */
#include "ascii.h"
#include "cascade_impl.h"
#include "selector_match.h"
#include "sheet_impl.h"
#include "string_impl.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <unordered_map>

namespace css {

namespace {

struct Winner {
    Declaration *decl;
    int rank;                  // origin and importance, CSS 2.1 order
    int origin;                // for the list order
    unsigned long specificity; // of the ruleset for this node
    unsigned long long order;  // position in its sheet
};

// The winning declaration of each property. An element sets a few properties, so a list
// searched in turn costs less than a hash table built for each element; a table takes over
// for elements that set many.
struct Winners {
    std::vector<Winner> list;
    // Views of the property text in the declarations, so they hold only while the sheets are
    // unchanged; clear drops them before the next selection.
    std::vector<std::string_view> names;                     // of list's entries
    std::unordered_map<std::string_view, std::size_t> index; // once there are many

    static constexpr std::size_t kLinear = 16;

    Winner *find(std::string_view name) {
        // A non-empty table means that it covers the whole list; otherwise the names are searched
        // in turn.
        if (!index.empty()) {
            auto it = index.find(name);
            return it == index.end() ? nullptr : &list[it->second];
        }
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return &list[i];
        return nullptr;
    }
    void clear() {
        list.clear();
        names.clear();
        index.clear();
    }
    void add(std::string_view name, const Winner &w) {
        list.push_back(w);
        names.push_back(name);
        if (!index.empty()) {
            index.emplace(name, list.size() - 1);
        } else if (names.size() > kLinear) {
            // The 17th property triggers this: the table is empty until now, so the earlier names
            // must go in along with the new one.
            for (std::size_t i = 0; i < names.size(); ++i)
                index.emplace(names[i], i);
        }
    }
};

// Higher wins whatever the specificity: an important user declaration (4) beats an important
// author one (3), but a normal author one (2) beats a normal user one (1). Importance makes no
// difference in the user agent sheet. No two origins share a rank, so equal ranks mean the same
// origin.
int rank_of(Origin origin, bool important) {
    switch (origin) {
    case Origin::UserAgent:
        return 0;
    case Origin::User:
        return important ? 4 : 1;
    case Origin::Author:
        return important ? 3 : 2;
    }
    return 0;
}

void add_refs(std::vector<RuleRef> &out, const std::vector<RuleRef> *refs) {
    if (refs) out.insert(out.end(), refs->begin(), refs->end());
}

const std::vector<RuleRef> *find(const RuleMap &m, std::string_view key) {
    return m.find(key);
}

// The rulesets of one sheet that may match the node: those filed under its id, its classes,
// its type, and the universal ones, in sheet order.
void candidates(const RuleIndex &index, const NodeInterface &ni, SelectorMatcher &matcher,
                XmlNode node, std::vector<RuleRef> &out) {
    out.clear();
    int lists = 0; // non-empty lists added; each is in sheet order already
    auto add = [&](const std::vector<RuleRef> *refs) {
        if (refs && !refs->empty()) {
            ++lists;
            add_refs(out, refs);
        }
    };
    // Kinds of key that no rule is filed under cost no look-up.
    if (!index.by_id.empty() || !index.by_class.empty()) {
        const SelectorMatcher::IdClass &ic = matcher.id_class(node);
        if (ic.has_id && !index.by_id.empty()) add(find(index.by_id, ic.id));
        if (ic.has_class && !index.by_class.empty())
            for_each_word(ic.cls, [&](std::string_view w) {
                add(find(index.by_class, w));
                // Returning true would end the walk at the first class.
                return false;
            });
    }
    if (!index.by_type.empty())
        if (const char *name = ni.local_name(node)) add(find(index.by_type, name));
    add(&index.universal);
    // A single list needs no merging. The class attribute "a a" adds the same list twice, counts
    // as two, and so goes on to the sort and the removal of duplicates.
    if (lists <= 1) return;
    std::sort(out.begin(), out.end(), [](const RuleRef &a, const RuleRef &b) {
        return a.rule != b.rule ? a.rule < b.rule : a.selector < b.selector;
    });
    // unique drops only neighbours, so it depends on the sort above.
    out.erase(std::unique(out.begin(), out.end(),
                          [](const RuleRef &a, const RuleRef &b) {
                              return a.rule == b.rule && a.selector == b.selector;
                          }),
              out.end());
}

void select_from_sheet(StyleSheet &sheet, Origin origin, SelectorMatcher &matcher, bool filtered,
                       const NodeInterface &ni, XmlNode node, std::vector<RuleRef> &refs,
                       Winners &winners) {
    const RuleIndex &index = stylesheet_index(sheet);
    candidates(index, ni, matcher, node, refs);
    // The inner loop moves i past the selectors of one rule, so there is no step here.
    for (std::size_t i = 0; i < refs.size();) {
        unsigned rule = refs[i].rule;
        const Statement *st = index.rules[rule];
        // A ruleset matching through several of its selectors takes the highest.
        bool matched = false;
        unsigned long spec = 0;
        for (; i < refs.size() && refs[i].rule == rule; ++i) {
            // A cheap rejection before the full match: it may let a selector through in vain, but
            // matches still decides.
            if (filtered && !matcher.ancestors_may_match(refs[i].ancestor_hashes, node)) continue;
            const ComplexSelector &sel = st->selectors->list[refs[i].selector];
            if (matcher.matches(sel, node)) {
                matched = true;
                spec = std::max(spec, sel.specificity);
            }
        }
        if (!matched) continue;
        // The rule number fills the upper 32 bits and the declaration's place in the rule the
        // lower ones: the third declaration of rule 2 gets (2 << 32) + 2. Comparing positions thus
        // compares rules first.
        unsigned long long position = static_cast<unsigned long long>(rule) << 32;
        for (Declaration *d = st->decls; d; d = d->next, ++position) {
            // The position still advances past a declaration without a property.
            if (!d->property) continue;
            Winner w{d, rank_of(origin, d->important), static_cast<int>(origin), spec, position};
            Winner *held = winners.find(d->property->text);
            if (!held)
                winners.add(d->property->text, w);
            else if (w.rank > held->rank ||
                     (w.rank == held->rank && w.specificity >= held->specificity))
                *held = w;
        }
    }
}

} // namespace

// Kept between selections so that the vectors reuse their capacity and the matcher is not built
// anew for each node.
struct SelScratch {
    SelScratch(const NodeInterface &ni, SelectorMatcher::Peek peek) : matcher(ni, peek) {}
    SelectorMatcher matcher;
    Winners winners;
    std::vector<RuleRef> refs;
    std::vector<Declaration *> decls;
};

namespace {

// The winning declarations of node into the engine's scratch decls, in cascade order.
Status select(SelEng *e, Cascade *c, XmlNode node) {
    if (!e || !c || !node || !e->has_iface) return Status::BadParam;
    const NodeInterface &ni = e->iface;
    // These callbacks are required; a missing one is reported here instead of being called through
    // null.
    if (!ni.parent || !ni.previous_sibling || !ni.local_name || !ni.get_attribute ||
        !ni.free_attribute || !ni.is_element)
        return Status::BadParam;
    try {
        if (!e->scratch) e->scratch = new SelScratch(e->iface, e->peek);
        SelScratch &sc = *e->scratch;
        // Cleared before the early return, so a node that is not an element yields an empty result
        // and not the previous node's.
        sc.decls.clear();
        if (!ni.is_element(node)) return Status::Ok;
        // State may be carried over from earlier nodes only if the caller has declared the tree
        // stable and the filter is on.
        sc.matcher.reset(node, e->stable_tree && e->ancestor_filter);
        sc.winners.clear();
        for (Origin o : {Origin::UserAgent, Origin::User, Origin::Author})
            if (StyleSheet *s = c->sheets[static_cast<int>(o)])
                select_from_sheet(*s, o, sc.matcher, e->ancestor_filter, ni, node, sc.refs,
                                  sc.winners);
        std::vector<Winner> &list = sc.winners.list;
        // This order is for the output and does not choose winners. An important user declaration
        // that beat the author's still sorts among the user ones, ahead of the author
        // declarations.
        std::sort(list.begin(), list.end(), [](const Winner &a, const Winner &b) {
            if (a.origin != b.origin) return a.origin < b.origin;
            if (a.specificity != b.specificity) return a.specificity < b.specificity;
            return a.order < b.order;
        });
        sc.decls.reserve(list.size());
        for (const Winner &w : list)
            sc.decls.push_back(w.decl);
        return Status::Ok;
    } catch (const std::bad_alloc &) {
        // Drops a half-filled result; the scratch itself stays for the next call.
        if (e->scratch) e->scratch->decls.clear();
        return Status::NoMemory;
    }
}

} // namespace

SelEng *sel_eng_new() noexcept {
    return new (std::nothrow) SelEng;
}

void sel_eng_set_node_iface(SelEng *e, const NodeInterface *ni) noexcept {
    if (!e) return;
    if (ni) {
        e->iface = *ni;
        e->has_iface = true;
    } else {
        // The old callbacks remain stored, but select refuses to run until an interface is set
        // again.
        e->has_iface = false;
    }
}

void sel_eng_destroy(SelEng *e) noexcept {
    if (e) delete e->scratch;
    delete e;
}

void sel_eng_set_attribute_peek(SelEng *e, const char *(*peek)(XmlNode, const char *)) noexcept {
    if (!e) return;
    e->peek = peek;
    // This also frees the array lent by sel_eng_get_matched_declarations.
    delete e->scratch; // its matcher reads attributes the old way
    e->scratch = nullptr;
}

// The array belongs to the engine and holds until the next selection, a change of the attribute
// peek or the engine's destruction. The declarations in it belong to the sheets.
Status sel_eng_get_matched_declarations(SelEng *e, Cascade *c, XmlNode node,
                                        Declaration *const **out, std::size_t *count) noexcept {
    if (!out || !count) return Status::BadParam;
    *out = nullptr;
    *count = 0;
    Status s = select(e, c, node);
    // An Ok with nothing matched leaves null and 0. The scratch exists whenever select returns Ok,
    // so reading it here is valid.
    if (s != Status::Ok || e->scratch->decls.empty()) return s;
    *out = e->scratch->decls.data();
    *count = e->scratch->decls.size();
    return Status::Ok;
}

void sel_eng_set_ancestor_filter(SelEng *e, bool enabled) noexcept {
    if (e) e->ancestor_filter = enabled;
}

void sel_eng_set_stable_tree(SelEng *e, bool stable) noexcept {
    if (e) e->stable_tree = stable;
}

// The list is the caller's, to be freed with prop_list_destroy, and its nodes outlive later
// selections; the declarations they point to still belong to the sheets.
Status sel_eng_get_matched_properties_from_cascade(SelEng *e, Cascade *c, XmlNode node,
                                                   PropList **out) noexcept {
    if (!out) return Status::BadParam;
    *out = nullptr;
    Status s = select(e, c, node);
    if (s != Status::Ok) return s;
    PropList *head = nullptr, *tail = nullptr;
    for (Declaration *d : e->scratch->decls) {
        PropList *p = new (std::nothrow) PropList{d, nullptr};
        if (!p) {
            // Frees the nodes built so far; out is still null, so the caller has nothing to
            // release.
            prop_list_destroy(head);
            return Status::NoMemory;
        }
        (tail ? tail->next : head) = p;
        tail = p;
    }
    *out = head;
    return Status::Ok;
}

} // namespace css
