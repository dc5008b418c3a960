#pragma once

#include "css/css.h"

#include <string>
#include <vector>

namespace css {

enum class TermKind {
    Number,
    Percentage,
    Dimension,
    String,
    Ident,
    Uri,
    Hash,
    UnicodeRange,
    Function
};
enum class TermOp { None, Comma, Slash };

// One term of an expression; a function holds its arguments as a nested expression.
struct TermItem {
    TermKind kind = TermKind::Ident;
    TermOp op = TermOp::None; // the operator before this term
    char sign = 0;            // '+', '-' or 0, numbers only
    char quote = 0;           // strings only
    std::string text;         // digits as written, or the unescaped name or text
    std::string unit;         // dimensions only
    std::vector<TermItem> args;
};

// A value expression. Counted: a fresh one has no reference.
struct Term {
    int refs = 0;
    std::vector<TermItem> items;
    // The rendered text once asked for: a value is read for every element it applies to.
    std::string text;
    bool rendered = false;
};

} // namespace css
