/*
 * Builds, links, reads and frees doubly linked lists of declarations. A new declaration keeps the
 * property string it is given and takes a reference on its term, and destruction gives both back.
 * The first node of a list carries hints, the last node and the last one read by index, which
 * linking and lookup refresh and cutting the list discards.
 */
#include "declaration_impl.h"
#include "string_impl.h"
#include "term_impl.h"

#include <new>

namespace css {

namespace {

// Every declaration is made here; the head of a list keeps hints so that appending and
// reading by index in sequence stay linear on long inline lists.
struct DeclNode : Declaration {
    Declaration *tail = nullptr;
    Declaration *cached = nullptr;
    int cached_index = -1;
};

// Valid only for declarations made by declaration_new, since the cast is unchecked.
DeclNode *node_of(Declaration *d) {
    return static_cast<DeclNode *>(d);
}

void forget_hints(Declaration *head) {
    DeclNode *h = node_of(head);
    h->tail = nullptr;
    h->cached = nullptr;
    h->cached_index = -1;
}

} // namespace

Declaration *declaration_new(Statement *parent, String *property, Term *value) noexcept {
    if (!property || !value) return nullptr;
    DeclNode *d = new (std::nothrow) DeclNode;
    // On failure neither argument has been taken: the property is still the caller's and the term
    // has no extra reference.
    if (!d) return nullptr;
    d->property = property;
    d->value = value;
    d->important = false;
    d->parent = parent;
    d->next = d->prev = nullptr;
    term_ref(value);
    return d;
}

Declaration *declaration_link(Declaration *list, Declaration *d) {
    if (!list) return d;
    DeclNode *head = node_of(list);
    // The hint is believed only while nothing follows it; otherwise the walk starts at the head.
    Declaration *last = head->tail && !head->tail->next ? head->tail : list;
    while (last->next)
        last = last->next;
    last->next = d;
    d->prev = last;
    // d may bring followers, so the hint has to move on to the real end.
    while (last->next)
        last = last->next;
    head->tail = last;
    return list;
}

Declaration *declaration_append2(Declaration *list, String *property, Term *value) noexcept {
    Declaration *d = declaration_new(list ? list->parent : nullptr, property, value);
    if (!d) return nullptr;
    return declaration_link(list, d);
}

int declaration_nr_props(const Declaration *list) noexcept {
    int n = 0;
    for (; list; list = list->next)
        ++n;
    return n;
}

Declaration *declaration_get_from_list(Declaration *list, int index) noexcept {
    if (!list || index < 0) return nullptr;
    DeclNode *head = node_of(list);
    Declaration *d = list;
    int i = 0;
    // The cache helps only forwards: after reading index 5, index 6 takes one step, but index 4
    // starts again from the head.
    if (head->cached && head->cached_index >= 0 && head->cached_index <= index) {
        d = head->cached;
        i = head->cached_index;
    }
    for (; d && i < index; ++i)
        d = d->next;
    if (d) {
        head->cached = d;
        head->cached_index = index;
    }
    return d;
}

void declaration_destroy(Declaration *list) noexcept {
    // Destroying from the middle cuts off the rest of the list. The head that remains may hold
    // hints to nodes about to be freed, so it is found and its hints are cleared.
    if (list && list->prev) {
        list->prev->next = nullptr;
        Declaration *head = list->prev;
        while (head->prev)
            head = head->prev;
        forget_hints(head);
    }
    while (list) {
        Declaration *next = list->next;
        string_destroy(list->property);
        term_unref(list->value);
        delete node_of(list);
        list = next;
    }
}

} // namespace css
