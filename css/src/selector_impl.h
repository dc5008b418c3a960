#pragma once

#include "css/css.h"
#include "css/token.h"

#include <string>
#include <vector>

namespace css {

enum class SimpleKind {
    Id,
    Class,
    AttrExists,
    AttrEquals,
    AttrIncludes,
    AttrDashMatch,
    FirstChild,
    Lang,
    NeverClass,   // a pseudo-class this engine never matches
    PseudoElement // never matches
};

struct SimpleSelector {
    SimpleKind kind;
    std::string name;  // id, class, attribute or pseudo name
    std::string value; // attribute value or :lang argument
};

enum class Combinator { None, Descendant, Child, Adjacent };

struct Compound {
    Combinator combinator = Combinator::None; // how it joins the compound on its left
    std::string type;                         // empty: any element
    std::vector<SimpleSelector> simples;
};

struct ComplexSelector {
    std::vector<Compound> compounds; // left to right
    unsigned long specificity = 0;   // 0x00BBCCDD
};

struct Selector {
    int refs = 1;
    std::vector<ComplexSelector> list;
};

// Parses a selector group from the tokens before a ruleset's block (comments removed).
// Returns null (and no error) when the group is invalid; throws std::bad_alloc.
Selector *selector_parse(const std::vector<Token> &tokens, int max_compounds);

} // namespace css
