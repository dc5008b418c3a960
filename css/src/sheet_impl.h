#pragma once

#include "ancestor_filter.h"
#include "css/css.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace css {

struct Statement {
    StatementType type = StatementType::Ruleset;
    StyleSheet *sheet = nullptr;
    Statement *next = nullptr;
    Statement *prev = nullptr;
    Statement *tail = nullptr; // on a list head: a hint to its last statement
    Selector *selectors = nullptr;
    Declaration *decls = nullptr;
    Statement *media = nullptr;
};

// One selector of one ruleset, as the index files it.
struct RuleRef {
    unsigned rule;                             // position of the ruleset in the sheet
    unsigned selector;                         // index in its selector list
    uint32_t ancestor_hashes[kAncestorHashes]; // what its ancestors must have, 0-terminated
};

// Looks texts up without making strings of them; FNV-1a, since the keys are short names.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        std::size_t h = 14695981039346656037ull;
        for (unsigned char c : text)
            h = (h ^ c) * 1099511628211ull;
        return h;
    }
};
using RuleMap = std::unordered_map<std::string, std::vector<RuleRef>, TextHash, std::equal_to<>>;

// Rulesets filed by the rightmost compound's id, else its first class, else its type, else
// among the universal ones; rebuilt whenever the sheet's statements change.
struct RuleIndex {
    std::vector<const Statement *> rules;
    RuleMap by_id, by_class, by_type;
    std::vector<RuleRef> universal;
};

struct StyleSheet {
    int refs = 1;
    Statement *statements = nullptr;
    unsigned long generation = 0;
    unsigned long index_generation = ~0ul;
    std::unique_ptr<RuleIndex> index;
};

// The sheet's index, built when missing or stale. Throws std::bad_alloc.
const RuleIndex &stylesheet_index(StyleSheet &);

} // namespace css
