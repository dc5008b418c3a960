/*
 * Creates a cascade that holds one sheet per origin and destroys those sheets along with itself.
 */
#include "cascade_impl.h"

#include <new>

namespace css {

Cascade *cascade_new(StyleSheet *author, StyleSheet *user, StyleSheet *ua) noexcept {
    Cascade *c = new (std::nothrow) Cascade;
    // On failure the sheets have not been touched, so they stay with the caller.
    if (!c) return nullptr;
    c->sheets[static_cast<int>(Origin::Author)] = author;
    c->sheets[static_cast<int>(Origin::User)] = user;
    c->sheets[static_cast<int>(Origin::UserAgent)] = ua;
    return c;
}

void cascade_destroy(Cascade *c) noexcept {
    if (!c) return;
    for (StyleSheet *s : c->sheets)
        stylesheet_destroy(s);
    delete c;
}

} // namespace css
