#pragma once

#include <memory>
#include <string>
#include <vector>

namespace actionscript::detail {

enum class Kind {
    // Expressions.
    Number, // number
    String, // text
    True,
    False,
    Null,
    Undefined,
    Ident,       // text
    Object,      // kids: key (String), value, key, value, ...
    Array,       // kids: elements (Undefined for holes)
    Function,    // a function expression: see Node::function
    Member,      // kids: object; text: name
    Index,       // kids: object, key
    Call,        // kids: callee, arguments...
    New,         // kids: callee, arguments...
    Unary,       // op: "!", "-", "+", "~", "typeof", "void", "delete"; kids: operand
    Binary,      // op; kids: left, right
    Logical,     // op: "&&" or "||"; kids: left, right
    Conditional, // kids: test, then, else
    Assign,      // op: "=" or a compound operator; kids: target, value
    Update,      // op: "++" or "--"; prefix; kids: target
    Comma,       // kids: left, right
    // Statements.
    Program,    // kids: statements; function: the top level
    Var,        // kids: Declarator...
    Declarator, // text: name; kids: initialiser or none
    ExprStmt,   // kids: expression
    Block,      // kids: statements
    If,         // kids: test, then, else (null when absent)
    While,      // kids: test, body
    DoWhile,    // kids: body, test
    For,        // kids: init (Var, ExprStmt or null), test (or null), update (or null), body
    ForIn,      // kids: target (Var with one Declarator, or a reference), object, body
    Break,
    Continue,
    Return, // kids: value (or null)
    Switch, // kids: discriminant, Case...
    Case,   // kids: test (null for default), statements...
    Empty,
    FunctionDecl, // see Node::function
};

struct Node;
using NodePtr = std::unique_ptr<Node>;

// What a function (or the top level) holds besides its body.
struct FunctionData {
    std::string name; // empty for expressions
    std::vector<std::string> params;
    int index = -1; // into the scope pass's table
};

struct Node {
    Kind kind;
    int line = 0, column = 0;
    int depth = 1; // height of the subtree
    std::string op;
    std::string text;
    double number = 0;
    bool prefix = false;
    std::vector<NodePtr> kids;              // null entries where a part is absent
    std::unique_ptr<FunctionData> function; // Function, FunctionDecl, Program

    Node(Kind k, int l, int c) : kind(k), line(l), column(c) {}
    Node *kid(std::size_t i) const { return i < kids.size() ? kids[i].get() : nullptr; }
};

} // namespace actionscript::detail
