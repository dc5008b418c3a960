/*
 * Steps through and frees a list of selected declarations. Destroying the list deletes its nodes
 * but not the declarations they point to.
 */
#include "cascade_impl.h"

namespace css {

PropList *prop_list_get_next(PropList *p) noexcept {
    return p ? p->next : nullptr;
}

Status prop_list_get_decl(PropList *p, Declaration **out) noexcept {
    if (!p || !out) return Status::BadParam;
    *out = p->decl;
    return Status::Ok;
}

void prop_list_destroy(PropList *p) noexcept {
    while (p) {
        PropList *next = p->next;
        delete p;
        p = next;
    }
}

} // namespace css
