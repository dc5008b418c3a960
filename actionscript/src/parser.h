/*
 * Turns source text into a tree of nodes, with methods for statements and a chain of methods for
 * expressions. Parsing starts at parse_program(). The private methods share one lexer, one queue
 * of tokens and a few counters, so a parser holds the state of a single source.
 */
#pragma once

#include "ast.h"
#include "lexer.h"

#include <deque>
#include <string_view>

namespace actionscript::detail {

// Recursive descent with ECMAScript 3 precedence; the first error throws.
class Parser {
  public:
    // The view does not own the text: the buffer behind it must stay alive while the lexer reads
    // from it.
    explicit Parser(std::string_view source) : lexer_(source) {}
    NodePtr parse_program();

  private:
    struct Nesting; // guards recursion depth

    const Token &peek(std::size_t ahead = 0);
    Token take();
    bool at_punct(std::string_view p) { return peek().punct(p); }
    bool at_ident(std::string_view name) { return peek().ident(name); }
    void expect(std::string_view p, const char *message);
    void semicolon();
    [[noreturn]] void fail_here(const std::string &message);
    NodePtr node(Kind kind, const Token &at);
    NodePtr finish(NodePtr n);

    void check_reserved(const Token &t);
    NodePtr statement();
    NodePtr block();
    NodePtr var_statement(bool no_in);
    NodePtr if_statement();
    NodePtr loop_body();
    NodePtr while_statement();
    NodePtr do_statement();
    NodePtr for_statement();
    NodePtr switch_statement();
    NodePtr jump_statement(Kind kind);
    NodePtr return_statement();
    NodePtr function(bool declaration);
    void skip_type();

    NodePtr expression(bool no_in = false);
    NodePtr assignment(bool no_in);
    NodePtr conditional(bool no_in);
    NodePtr binary(int min_precedence, bool no_in);
    NodePtr unary();
    NodePtr postfix();
    NodePtr call_or_member(bool allow_call);
    NodePtr primary();
    NodePtr object_literal();
    NodePtr array_literal();
    void arguments(Node &call);
    void check_reference(const Node &target, const Token &at);

    Lexer lexer_;
    // Adding at the end of a deque leaves references to its elements valid, which a vector would
    // not; removing an element ends references to it.
    std::deque<Token> ahead_;
    int nesting_ = 0;
    int loops_ = 0, switches_ = 0, functions_ = 0;
};

} // namespace actionscript::detail
