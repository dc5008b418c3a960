#pragma once

// Libraries opened at their first use rather than linked, so that a run which needs none of
// them does not pay for loading them and what they link.

#include <dlfcn.h>

// The library by its soname, or null; opened once by each caller and never closed.
inline void *pel_shared_library_open(const char *soname) {
    return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

// Sets call to the library's function of that name; false when it has none.
template <class F> bool pel_shared_library_resolve(void *library, const char *name, F &call) {
    call = reinterpret_cast<F>(dlsym(library, name));
    return call != nullptr;
}

// True when soname opens and every function of the X-macro list LIST(X) resolves into the
// member of table (a global) that has its name.
#define PEL_SHARED_LIBRARY_LOAD(soname, LIST, table)                                               \
    [] {                                                                                           \
        void *pel_library_ = pel_shared_library_open(soname);                                      \
        auto &pel_table_ = table;                                                                  \
        bool pel_complete_ = pel_library_ != nullptr;                                              \
        LIST(PEL_SHARED_LIBRARY_RESOLVE)                                                           \
        return pel_complete_;                                                                      \
    }()
#define PEL_SHARED_LIBRARY_RESOLVE(name)                                                           \
    pel_complete_ =                                                                                \
        pel_complete_ && pel_shared_library_resolve(pel_library_, #name, pel_table_.name);
