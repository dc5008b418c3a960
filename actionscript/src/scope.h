#pragma once

#include "ast.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace actionscript::detail {

// The names a function (or the top level, index 0) uses and where they live.
struct Scope {
    int parent = -1;
    std::vector<std::string> declared_order; // parameters, then variables and functions
    std::set<std::string> declared;
    std::vector<std::string> variables; // names of var statements, not parameters
    std::set<std::string> refs;         // names read or written in the body itself
    std::set<std::string> inner_free;   // names nested functions take from outside them
    std::set<std::string> captured;     // declared names that a nested function uses
    bool uses_this = false, uses_arguments = false, uses_super = false;
    bool uses_root = false, uses_parent = false, uses_global = false;
    bool uses_eval = false;
    std::map<std::string, int> registers; // preloaded names, parameters and locals
    int first_free = 1;                   // after the preloads and locals
};

// Fills the table: one scope per function, in source order, the top level first;
// sets FunctionData::index on every function node.
std::vector<Scope> analyse(Node &program);

// Registers usable for parameters and locals stop here; a few above stay free
// for temporaries, below the limit of 255.
inline constexpr int kLastLocalRegister = 250;

} // namespace actionscript::detail
