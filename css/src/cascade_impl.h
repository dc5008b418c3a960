#pragma once

#include "css/css.h"

namespace css {

enum class Origin { UserAgent, User, Author };

struct Cascade {
    StyleSheet *sheets[3] = {nullptr, nullptr, nullptr}; // indexed by Origin
};

struct PropList {
    Declaration *decl = nullptr;
    PropList *next = nullptr;
};

struct SelScratch; // the storage one selection leaves for the next (sel_eng.cpp)

struct SelEng {
    NodeInterface iface{};
    bool has_iface = false;
    bool ancestor_filter = true;
    bool stable_tree = false;
    const char *(*peek)(XmlNode, const char *) = nullptr;
    SelScratch *scratch = nullptr; // owned
};

} // namespace css
