/*
 * Builds, links and frees the doubly linked statements of a sheet. A list is known by its head,
 * whose tail field is a shortcut to the end that statement_append uses and statement_destroy
 * clears. Changes in the middle of a list bump the sheet's generation, which makes
 * stylesheet_index rebuild its index on the next request.
 */
#include "declaration_impl.h"
#include "selector_impl.h"
#include "sheet_impl.h"

#include <new>

namespace css {

namespace {

void touch(StyleSheet *sheet) {
    if (sheet) ++sheet->generation;
}

} // namespace

Statement *statement_new_ruleset(StyleSheet *sheet, Selector *selectors, Declaration *decls,
                                 Statement *media) noexcept {
    // If this fails, no reference has been taken and the declarations are untouched, so both
    // remain the caller's.
    Statement *s = new (std::nothrow) Statement;
    if (!s) return nullptr;
    s->type = StatementType::Ruleset;
    s->sheet = sheet;
    s->selectors = selectors;
    selector_ref(selectors);
    s->decls = decls;
    // The whole chain gets its parent, not just the first declaration.
    for (Declaration *d = decls; d; d = d->next)
        d->parent = s;
    s->media = media;
    return s;
}

Status statement_ruleset_append_decl(Statement *ruleset, Declaration *decl) noexcept {
    if (!ruleset || !decl || ruleset->type != StatementType::Ruleset) return Status::BadParam;
    for (Declaration *d = decl; d; d = d->next)
        d->parent = ruleset;
    // The generation stays as it is, since the index records statements and selectors but no
    // declarations.
    ruleset->decls = declaration_link(ruleset->decls, decl);
    return Status::Ok;
}

Statement *statement_append(Statement *list, Statement *stmt) noexcept {
    if (!stmt) return list;
    // The hint is trusted only if its statement has no successor. Otherwise the walk starts at the
    // head, which costs time but finds the same end.
    Statement *stmt_tail = stmt->tail && !stmt->tail->next ? stmt->tail : stmt;
    while (stmt_tail->next)
        stmt_tail = stmt_tail->next;
    if (!list) {
        stmt->tail = stmt_tail;
        return stmt;
    }
    Statement *last = list->tail && !list->tail->next ? list->tail : list;
    while (last->next)
        last = last->next;
    last->next = stmt;
    stmt->prev = last;
    list->tail = stmt_tail;
    touch(list->sheet);
    return list;
}

StatementType statement_type(const Statement *s) noexcept {
    return s ? s->type : StatementType::Ruleset;
}

Selector *statement_ruleset_get_sel_list(const Statement *s) noexcept {
    return s && s->type == StatementType::Ruleset ? s->selectors : nullptr;
}

Declaration *statement_ruleset_get_decls(const Statement *s) noexcept {
    return s && s->type == StatementType::Ruleset ? s->decls : nullptr;
}

Statement *statement_next(const Statement *s) noexcept {
    return s ? s->next : nullptr;
}

// Frees s and everything after it; statements before it stay linked and usable.
void statement_destroy(Statement *s) noexcept {
    if (s && s->prev) {
        s->prev->next = nullptr;
        Statement *head = s->prev;
        while (head->prev)
            head = head->prev;
        // The hint may point into the part about to be freed.
        head->tail = nullptr;
        touch(head->sheet);
    }
    while (s) {
        Statement *next = s->next;
        selector_unref(s->selectors);
        declaration_destroy(s->decls);
        delete s;
        s = next;
    }
}

} // namespace css
