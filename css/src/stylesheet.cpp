/*
 * Manages the counted StyleSheet and the index of its rulesets. The index is built on demand and
 * kept until the sheet's generation moves past the one it was built for.
 */
#include "selector_impl.h"
#include "sheet_impl.h"

#include <new>

namespace css {

StyleSheet *stylesheet_new(Statement *statements) noexcept {
    StyleSheet *s = new (std::nothrow) StyleSheet;
    if (!s) return nullptr;
    s->statements = statements;
    for (Statement *st = statements; st; st = st->next)
        st->sheet = s;
    return s;
}

void stylesheet_ref(StyleSheet *s) noexcept {
    if (s) ++s->refs;
}

void stylesheet_destroy(StyleSheet *s) noexcept {
    // A new sheet starts with one reference, so without further stylesheet_ref calls the first
    // destroy frees it along with its statements.
    if (!s || --s->refs > 0) return;
    statement_destroy(s->statements);
    delete s;
}

Statement *stylesheet_statements(StyleSheet *s) noexcept {
    return s ? s->statements : nullptr;
}

void stylesheet_set_statements(StyleSheet *s, Statement *statements) noexcept {
    if (!s) return;
    s->statements = statements;
    ++s->generation;
}

const RuleIndex &stylesheet_index(StyleSheet &sheet) {
    if (sheet.index && sheet.index_generation == sheet.generation) return *sheet.index;
    // Dropped first, so that an allocation failure below leaves no index rather than a stale one.
    sheet.index.reset();
    auto index = std::make_unique<RuleIndex>();
    for (const Statement *st = sheet.statements; st; st = st->next) {
        if (st->type != StatementType::Ruleset || !st->selectors) continue;
        // Numbers count only the rulesets filed here, in sheet order: for a ruleset, an @page and
        // a ruleset they are 0 and 1. A list such as "h1, .x" yields two entries with the same
        // number.
        unsigned rule = static_cast<unsigned>(index->rules.size());
        index->rules.push_back(st);
        const auto &list = st->selectors->list;
        for (unsigned i = 0; i < list.size(); ++i) {
            RuleRef ref{rule, i, {}};
            selector_ancestor_hashes(list[i], ref.ancestor_hashes);
            const Compound &right = list[i].compounds.back();
            const SimpleSelector *cls = nullptr, *id = nullptr;
            for (const SimpleSelector &s : right.simples) {
                if (s.kind == SimpleKind::Id && !id)
                    id = &s;
                else if (s.kind == SimpleKind::Class && !cls)
                    cls = &s;
            }
            // One place per selector is enough, because an element that matches must have that id,
            // class or type. "p.note#top" is filed under the id "top" alone, and ".a.b" under "a".
            if (id)
                index->by_id[id->name].push_back(ref);
            else if (cls)
                index->by_class[cls->name].push_back(ref);
            else if (!right.type.empty())
                index->by_type[right.type].push_back(ref);
            else
                index->universal.push_back(ref);
        }
    }
    sheet.index = std::move(index);
    sheet.index_generation = sheet.generation;
    return *sheet.index;
}

} // namespace css
