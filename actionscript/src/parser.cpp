/*
 * Turns tokens into a tree by recursive descent: statements have a method for each larger form,
 * and expressions a chain from expression() down to primary(), each level binding tighter than its
 * caller. peek() buffers tokens and take() consumes them; nodes with children, apart from the
 * program, pass through finish(), which measures depth. The counters loops_, switches_ and
 * functions_ say which jumps are legal at the current point. The first error throws and ends the
 * parse, so these counters are not restored on that path. Several unsupported constructs are
 * recognised just far enough to give their own message.
 */
#include "parser.h"

#include "error.h"

#include <algorithm>
#include <charconv>

namespace actionscript::detail {

namespace {

const char *const kClassMessage =
    "class definitions and includes are not supported; use functions and prototypes";
const char *const kHandlerMessage =
    "these handlers belong to instances; assign onPress, onEnterFrame and the like instead";
const char *const kTryMessage = "try, catch, finally and throw are not supported";

// Words refused as names of variables, functions and parameters. Property names after a dot or in
// an object literal are not checked against it.
bool is_keyword(const std::string &s) {
    static const char *const words[] = {
        "break",  "case", "catch",      "class",     "const", "continue", "default", "delete",
        "do",     "else", "extends",    "finally",   "for",   "function", "if",      "implements",
        "import", "in",   "instanceof", "interface", "new",   "package",  "return",  "switch",
        "throw",  "try",  "typeof",     "var",       "void",  "while",    "with"};
    return std::find(std::begin(words), std::end(words), s) != std::end(words);
}

bool is_class_word(const std::string &s) {
    return s == "class" || s == "interface" || s == "import" || s == "package" || s == "extends" ||
           s == "implements";
}

// Higher numbers bind tighter and -1 ends the operator chain. With no_in set, 'in' also gives -1,
// so the header of a for loop stops in front of it; otherwise it gets 7 so that binary() meets it
// and reports it.
int precedence(const Token &t, bool no_in) {
    if (t.kind == Tok::Ident) {
        if (t.text == "instanceof") return 7;
        if (t.text == "in") return no_in ? -1 : 7;
        return -1;
    }
    if (t.kind != Tok::Punct) return -1;
    const std::string &s = t.text;
    if (s == "||") return 1;
    if (s == "&&") return 2;
    if (s == "|") return 3;
    if (s == "^") return 4;
    if (s == "&") return 5;
    if (s == "==" || s == "!=" || s == "===" || s == "!==") return 6;
    if (s == "<" || s == ">" || s == "<=" || s == ">=") return 7;
    if (s == "<<" || s == ">>" || s == ">>>") return 8;
    if (s == "+" || s == "-") return 9;
    if (s == "*" || s == "/" || s == "%") return 10;
    return -1;
}

bool is_assign_op(const Token &t) {
    static const char *const ops[] = {
        "=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", ">>>=", "&=", "|=", "^="};
    if (t.kind != Tok::Punct) return false;
    return std::find(std::begin(ops), std::end(ops), t.text) != std::end(ops);
}

std::string show(const Token &t) {
    switch (t.kind) {
    case Tok::End:
        return "the end of the script";
    case Tok::String:
        return "a string";
    case Tok::Number:
        return "a number";
    default:
        return "'" + t.text + "'";
    }
}

std::string number_text(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

// Counts recursion while the object exists and so limits the parser's own call stack; finish()
// covers trees that grow in a loop. When the constructor throws, the destructor does not run and
// the count stays raised, which has no effect because the throw ends the parse.
struct Parser::Nesting {
    Parser &parser;
    explicit Nesting(Parser &p) : parser(p) {
        if (++parser.nesting_ > kMaxNesting) parser.fail_here("nesting deeper than 500 levels");
    }
    ~Nesting() { --parser.nesting_; }
};

// Reads tokens on demand. A returned reference ends with the take() of that token, but must
// outlive further reads: statement() holds its first token while it peeks at the second.
const Token &Parser::peek(std::size_t ahead) {
    while (ahead_.size() <= ahead)
        ahead_.push_back(lexer_.next());
    return ahead_[ahead];
}

Token Parser::take() {
    peek();
    Token t = std::move(ahead_.front());
    ahead_.pop_front();
    return t;
}

void Parser::fail_here(const std::string &message) {
    const Token &t = peek();
    fail(t.line, t.column, message);
}

void Parser::expect(std::string_view p, const char *message) {
    if (!at_punct(p)) fail_here(message);
    take();
}

// A statement also ends without a semicolon at the end of the script, before a closing brace or at
// a line break; a = 1 followed by b on the same line is an error.
void Parser::semicolon() {
    if (at_punct(";")) {
        take();
        return;
    }
    const Token &t = peek();
    if (t.kind == Tok::End || t.punct("}") || t.newline_before) return;
    fail_here("expected ';' before " + show(t));
}

NodePtr Parser::node(Kind kind, const Token &at) {
    return std::make_unique<Node>(kind, at.line, at.column);
}

// Depth is one more than the deepest child; null children stand for absent parts and are skipped.
// Chains such as a + b + c nest to the left in a loop without recursion, so Nesting does not see
// them and the limit is tested here too.
NodePtr Parser::finish(NodePtr n) {
    int depth = 0;
    for (const auto &k : n->kids)
        if (k) depth = std::max(depth, k->depth);
    n->depth = depth + 1;
    if (n->depth > kMaxNesting) fail(n->line, n->column, "nesting deeper than 500 levels");
    return n;
}

// Runs at the start of a statement and in primary(), so these words fail where an operand or
// statement begins, yet stay usable as property names after a dot.
void Parser::check_reserved(const Token &t) {
    if (t.kind != Tok::Ident) return;
    const std::string &s = t.text;
    if (is_class_word(s)) fail(t.line, t.column, kClassMessage);
    if (s == "with") fail(t.line, t.column, "'with' is not supported");
    if (s == "try" || s == "catch" || s == "finally" || s == "throw")
        fail(t.line, t.column, kTryMessage);
    if (s == "const") fail(t.line, t.column, "'const' is not supported; use var");
    if (s == "in") fail(t.line, t.column, "the 'in' operator is not supported");
}

NodePtr Parser::parse_program() {
    auto program = node(Kind::Program, peek());
    program->function = std::make_unique<FunctionData>();
    while (peek().kind != Tok::End)
        program->kids.push_back(statement());
    // The statement list is flat: its length does not count as nesting.
    program->depth = 1;
    return program;
}

// Picks the statement form from the first token and at most one more. A brace here opens a block
// and function starts a declaration; object literals and function expressions arise only inside an
// expression.
NodePtr Parser::statement() {
    Nesting guard(*this);
    const Token &t = peek();
    if (t.punct("{")) return block();
    if (t.punct(";")) {
        auto n = node(Kind::Empty, t);
        take();
        return n;
    }
    if (t.punct("#")) {
        const Token &next = peek(1);
        if (next.kind == Tok::Ident &&
            (next.text == "include" || next.text == "initclip" || next.text == "endinitclip"))
            fail(t.line, t.column, kClassMessage);
        fail(t.line, t.column, "unexpected character '#'");
    }
    if (t.kind == Tok::Ident) {
        const std::string &s = t.text;
        check_reserved(t);
        // let is refused only in front of a name, so it still works as a variable.
        if (s == "let" && peek(1).kind == Tok::Ident)
            fail(t.line, t.column, "'let' is not supported; use var");
        if (s == "onClipEvent" && peek(1).punct("(")) fail(t.line, t.column, kHandlerMessage);
        if ((s == "dynamic" || s == "intrinsic") && peek(1).ident("class"))
            fail(t.line, t.column, kClassMessage);
        // Keywords are excluded so that a stray default: gets its own message further down.
        if (!is_keyword(s) && peek(1).punct(":"))
            fail(t.line, t.column, "labels are not supported");
        if (s == "var") {
            auto n = var_statement(false);
            semicolon();
            return n;
        }
        if (s == "function") return function(true);
        if (s == "if") return if_statement();
        if (s == "while") return while_statement();
        if (s == "do") return do_statement();
        if (s == "for") return for_statement();
        if (s == "switch") return switch_statement();
        if (s == "break") return jump_statement(Kind::Break);
        if (s == "continue") return jump_statement(Kind::Continue);
        if (s == "return") return return_statement();
        if (s == "case" || s == "default" || s == "else")
            fail(t.line, t.column, "unexpected '" + s + "'");
    }
    auto n = node(Kind::ExprStmt, t);
    auto e = expression();
    // on (press) { first parses as an ordinary call; the brace after it gives the handler away. A
    // call to on() without one is accepted.
    if (e->kind == Kind::Call && e->kid(0)->kind == Kind::Ident &&
        (e->kid(0)->text == "on" || e->kid(0)->text == "onClipEvent") && at_punct("{"))
        fail(e->line, e->column, kHandlerMessage);
    n->kids.push_back(std::move(e));
    semicolon();
    return finish(std::move(n));
}

NodePtr Parser::block() {
    auto n = node(Kind::Block, take());
    while (!at_punct("}")) {
        if (peek().kind == Tok::End) fail_here("expected '}' at the end of the block");
        n->kids.push_back(statement());
    }
    take();
    return finish(std::move(n));
}

// Type annotations are read and dropped: *, or a name with dotted parts such as a.b.C. Nothing
// about them reaches the tree.
void Parser::skip_type() {
    if (!at_punct(":")) return;
    take();
    if (at_punct("*")) {
        take();
        return;
    }
    if (peek().kind != Tok::Ident) fail_here("expected a type name after ':'");
    take();
    while (at_punct(".") && peek(1).kind == Tok::Ident) {
        take();
        take();
    }
}

// Leaves the declarators as children, each with its name in text and at most one child, the
// initialiser: var a = 1, b gives a with a child and b without. no_in is passed on so an
// initialiser in a for header stops before 'in'. The caller deals with the semicolon.
NodePtr Parser::var_statement(bool no_in) {
    auto n = node(Kind::Var, take());
    for (;;) {
        const Token &t = peek();
        if (t.kind != Tok::Ident || is_keyword(t.text)) fail_here("expected a variable name");
        auto d = node(Kind::Declarator, t);
        d->text = take().text;
        skip_type();
        if (at_punct("=")) {
            take();
            d->kids.push_back(assignment(no_in));
        }
        n->kids.push_back(finish(std::move(d)));
        if (!at_punct(",")) break;
        take();
    }
    return finish(std::move(n));
}

// The node has three children, the last null without an else. An else joins the nearest if,
// because the inner statement() call sees it first.
NodePtr Parser::if_statement() {
    auto n = node(Kind::If, take());
    expect("(", "expected '(' after 'if'");
    n->kids.push_back(expression());
    expect(")", "expected ')' after the condition");
    n->kids.push_back(statement());
    if (at_ident("else")) {
        take();
        n->kids.push_back(statement());
    } else {
        n->kids.push_back(nullptr);
    }
    return finish(std::move(n));
}

NodePtr Parser::loop_body() {
    ++loops_;
    NodePtr body = statement();
    --loops_;
    return body;
}

NodePtr Parser::while_statement() {
    auto n = node(Kind::While, take());
    expect("(", "expected '(' after 'while'");
    n->kids.push_back(expression());
    expect(")", "expected ')' after the condition");
    n->kids.push_back(loop_body());
    return finish(std::move(n));
}

// The body is the first child and the condition the second, the reverse of a while node. The
// closing semicolon is optional, even with more code on the same line.
NodePtr Parser::do_statement() {
    auto n = node(Kind::DoWhile, take());
    n->kids.push_back(loop_body());
    if (!at_ident("while")) fail_here("expected 'while' after the body of 'do'");
    take();
    expect("(", "expected '(' after 'while'");
    n->kids.push_back(expression());
    expect(")", "expected ')' after the condition");
    if (at_punct(";")) take();
    return finish(std::move(n));
}

// Decides between for-in and the three-part form only after the first part is read. That part is
// parsed with no_in set, so it stops at 'in' when there is one. A ForIn node has the children
// target, object and body.
NodePtr Parser::for_statement() {
    const Token start = take();
    if (at_ident("each")) fail_here("'for each' is not supported; use for-in");
    expect("(", "expected '(' after 'for'");
    NodePtr init;
    if (at_ident("var")) {
        init = var_statement(true);
        if (at_ident("in")) {
            if (init->kids.size() != 1 || !init->kids[0]->kids.empty())
                fail(init->line, init->column, "a for-in loop declares one variable");
        }
    } else if (!at_punct(";")) {
        auto e = expression(true);
        if (at_ident("in")) {
            check_reference(*e, peek());
            init = std::move(e);
        } else {
            auto s = std::make_unique<Node>(Kind::ExprStmt, e->line, e->column);
            s->kids.push_back(std::move(e));
            init = finish(std::move(s));
        }
    }
    if (init && at_ident("in")) {
        take();
        auto n = node(Kind::ForIn, start);
        n->kids.push_back(std::move(init));
        n->kids.push_back(expression());
        expect(")", "expected ')' after the object of the for-in loop");
        n->kids.push_back(loop_body());
        return finish(std::move(n));
    }
    // This form has four children; an omitted part is null, so for (;;) gives three nulls and the
    // body.
    auto n = node(Kind::For, start);
    n->kids.push_back(std::move(init));
    expect(";", "expected ';' after the loop's initialiser");
    n->kids.push_back(at_punct(";") ? nullptr : expression());
    expect(";", "expected ';' after the loop's condition");
    n->kids.push_back(at_punct(")") ? nullptr : expression());
    expect(")", "expected ')' after the loop's header");
    n->kids.push_back(loop_body());
    return finish(std::move(n));
}

// The first child is the switch value, the rest are Case nodes in source order. A Case starts with
// its value, or null for default, followed by its statements: case 1: case 2: f(); gives a first
// Case with the value alone and a second with 2 and the call.
NodePtr Parser::switch_statement() {
    auto n = node(Kind::Switch, take());
    expect("(", "expected '(' after 'switch'");
    n->kids.push_back(expression());
    expect(")", "expected ')' after the switch value");
    expect("{", "expected '{' after the switch value");
    ++switches_;
    bool has_default = false;
    while (!at_punct("}")) {
        const Token &t = peek();
        auto c = node(Kind::Case, t);
        if (t.ident("case")) {
            take();
            c->kids.push_back(expression());
            expect(":", "expected ':' after the case value");
        } else if (t.ident("default")) {
            if (has_default) fail_here("more than one default in a switch");
            has_default = true;
            take();
            expect(":", "expected ':' after 'default'");
            c->kids.push_back(nullptr);
        } else {
            fail_here("expected 'case' or 'default'");
        }
        while (!at_punct("}") && !at_ident("case") && !at_ident("default")) {
            if (peek().kind == Tok::End) fail_here("expected '}' at the end of the switch");
            c->kids.push_back(statement());
        }
        n->kids.push_back(finish(std::move(c)));
    }
    take();
    --switches_;
    return finish(std::move(n));
}

// break needs an open loop or switch, continue an open loop, so continue inside a switch is
// accepted when that switch sits in a loop.
NodePtr Parser::jump_statement(Kind kind) {
    const Token &t = peek();
    if (kind == Kind::Break && loops_ + switches_ == 0)
        fail(t.line, t.column, "'break' outside a loop or switch");
    if (kind == Kind::Continue && loops_ == 0) fail(t.line, t.column, "'continue' outside a loop");
    auto n = node(kind, take());
    const Token &next = peek();
    if (next.kind == Tok::Ident && !next.newline_before) fail_here("labels are not supported");
    semicolon();
    return n;
}

// The value must start on the same line: return, a line break and then x gives a return without
// children, and x becomes the next statement.
NodePtr Parser::return_statement() {
    const Token &t = peek();
    if (functions_ == 0) fail(t.line, t.column, "'return' outside a function");
    auto n = node(Kind::Return, take());
    const Token &next = peek();
    if (next.kind != Tok::End && !next.newline_before && !next.punct(";") && !next.punct("}"))
        n->kids.push_back(expression());
    semicolon();
    return finish(std::move(n));
}

// Serves declarations, which need a name, and function expressions, where it is optional. The name
// and parameters go to FunctionData and the body's statements become the children.
NodePtr Parser::function(bool declaration) {
    auto n = node(declaration ? Kind::FunctionDecl : Kind::Function, take());
    n->function = std::make_unique<FunctionData>();
    if (peek().kind == Tok::Ident && !peek().punct("(")) {
        const Token &name = peek();
        if ((name.text == "get" || name.text == "set") && peek(1).kind == Tok::Ident)
            fail(name.line, name.column, "getters and setters are not supported");
        if (is_keyword(name.text)) fail_here("expected a function name");
        n->function->name = take().text;
    } else if (declaration) {
        fail_here("expected a function name");
    }
    expect("(", "expected '(' before the parameters");
    while (!at_punct(")")) {
        const Token &p = peek();
        if (p.kind != Tok::Ident || is_keyword(p.text)) fail_here("expected a parameter name");
        n->function->params.push_back(take().text);
        skip_type();
        if (!at_punct(",")) break;
        take();
    }
    expect(")", "expected ')' after the parameters");
    skip_type();
    expect("{", "expected '{' before the function body");
    // The counts start from zero inside the body, since a break there cannot leave a loop around
    // the function, and are put back after it. functions_ is counted up and down instead, so
    // return stays legal in an outer function after an inner one ends.
    const int loops = loops_, switches = switches_;
    loops_ = switches_ = 0;
    ++functions_;
    while (!at_punct("}")) {
        if (peek().kind == Tok::End) fail_here("expected '}' at the end of the function");
        n->kids.push_back(statement());
    }
    take();
    --functions_;
    loops_ = loops;
    switches_ = switches;
    return finish(std::move(n));
}

// Commas group to the left: a, b, c becomes Comma(Comma(a, b), c). Lists such as arguments and
// array elements call assignment() instead, because there a comma separates.
NodePtr Parser::expression(bool no_in) {
    auto e = assignment(no_in);
    while (at_punct(",")) {
        const Token t = take();
        auto n = std::make_unique<Node>(Kind::Comma, e->line, e->column);
        n->kids.push_back(std::move(e));
        n->kids.push_back(assignment(no_in));
        e = finish(std::move(n));
    }
    return e;
}

// Accepts names, members and indexed elements. this arrives as an Ident and is ruled out by its
// text; parentheses leave no node, so (a) = 1 passes.
void Parser::check_reference(const Node &target, const Token &at) {
    const bool ok = (target.kind == Kind::Ident && target.text != "this") ||
                    target.kind == Kind::Member || target.kind == Kind::Index;
    if (!ok) fail(target.line, target.column, "cannot assign to this expression");
}

// Parses the left side as an ordinary expression and tests it only when an assignment operator
// follows. The right side recurses, so a = b = c becomes Assign(a, Assign(b, c)), and compound
// operators keep their text in op.
NodePtr Parser::assignment(bool no_in) {
    Nesting guard(*this);
    auto target = conditional(no_in);
    if (!is_assign_op(peek())) return target;
    check_reference(*target, peek());
    auto n = std::make_unique<Node>(Kind::Assign, target->line, target->column);
    n->op = take().text;
    n->kids.push_back(std::move(target));
    n->kids.push_back(assignment(no_in));
    return finish(std::move(n));
}

NodePtr Parser::conditional(bool no_in) {
    auto test = binary(1, no_in);
    if (!at_punct("?")) return test;
    take();
    auto n = std::make_unique<Node>(Kind::Conditional, test->line, test->column);
    n->kids.push_back(std::move(test));
    // The colon closes this part, so the limit on 'in' is lifted here; the last part is open-ended
    // and keeps it.
    n->kids.push_back(assignment(false));
    expect(":", "expected ':' in the conditional expression");
    n->kids.push_back(assignment(no_in));
    return finish(std::move(n));
}

// Precedence climbing: the right side is parsed with p + 1, so it takes only tighter operators. In
// a - b - c the inner call returns b at the second minus and the loop builds (a - b) - c; in a + b
// * c it takes b * c whole.
NodePtr Parser::binary(int min_precedence, bool no_in) {
    auto left = unary();
    for (;;) {
        const Token &t = peek();
        const int p = precedence(t, no_in);
        if (p < 0 || p < min_precedence) return left;
        if (t.ident("in")) fail_here("the 'in' operator is not supported");
        const std::string op = take().text;
        auto right = binary(p + 1, no_in);
        auto n = std::make_unique<Node>(op == "&&" || op == "||" ? Kind::Logical : Kind::Binary,
                                        left->line, left->column);
        n->op = op;
        n->kids.push_back(std::move(left));
        n->kids.push_back(std::move(right));
        left = finish(std::move(n));
    }
}

// Prefix operators apply to what follows, so !-a nests as !(-a), and they bind tighter than the
// binary ones. The recursion bypasses assignment(), hence the guards here.
NodePtr Parser::unary() {
    const Token &t = peek();
    const bool symbol = t.punct("!") || t.punct("-") || t.punct("+") || t.punct("~");
    const bool word = t.ident("typeof") || t.ident("void") || t.ident("delete");
    if (symbol || word) {
        Nesting guard(*this);
        auto n = node(Kind::Unary, t);
        n->op = take().text;
        n->kids.push_back(unary());
        return finish(std::move(n));
    }
    if (t.punct("++") || t.punct("--")) {
        Nesting guard(*this);
        auto n = node(Kind::Update, t);
        n->op = take().text;
        n->prefix = true;
        auto target = unary();
        check_reference(*target, peek());
        n->kids.push_back(std::move(target));
        return finish(std::move(n));
    }
    return postfix();
}

// An operator on a new line is not taken, so a, a line break and ++b are two statements.
NodePtr Parser::postfix() {
    auto e = call_or_member(true);
    const Token &t = peek();
    if ((t.punct("++") || t.punct("--")) && !t.newline_before) {
        check_reference(*e, t);
        auto n = std::make_unique<Node>(Kind::Update, e->line, e->column);
        n->op = take().text;
        n->kids.push_back(std::move(e));
        return finish(std::move(n));
    }
    return e;
}

void Parser::arguments(Node &call) {
    take();
    while (!at_punct(")")) {
        call.kids.push_back(assignment(false));
        if (!at_punct(",")) break;
        take();
    }
    expect(")", "expected ')' after the arguments");
}

// Handles new, then a run of .name, [index] and calls, each wrapping what came before. The class
// after new is parsed with allow_call false so that the first parentheses become its arguments:
// new A.B(1).c() is a New of A.B with 1, then the member c, then a call.
NodePtr Parser::call_or_member(bool allow_call) {
    NodePtr e;
    if (at_ident("new")) {
        Nesting guard(*this);
        auto n = node(Kind::New, take());
        n->kids.push_back(call_or_member(false));
        if (at_punct("(")) arguments(*n);
        e = finish(std::move(n));
    } else {
        e = primary();
    }
    for (;;) {
        if (at_punct(".")) {
            take();
            const Token &name = peek();
            if (name.kind != Tok::Ident) fail_here("expected a name after '.'");
            auto n = std::make_unique<Node>(Kind::Member, e->line, e->column);
            n->text = take().text;
            n->kids.push_back(std::move(e));
            e = finish(std::move(n));
        } else if (at_punct("[")) {
            take();
            auto n = std::make_unique<Node>(Kind::Index, e->line, e->column);
            n->kids.push_back(std::move(e));
            n->kids.push_back(expression());
            expect("]", "expected ']' after the index");
            e = finish(std::move(n));
        } else if (allow_call && at_punct("(")) {
            auto n = std::make_unique<Node>(Kind::Call, e->line, e->column);
            n->kids.push_back(std::move(e));
            arguments(*n);
            e = finish(std::move(n));
        } else {
            return e;
        }
    }
}

// true, false, null and undefined reach here as names and become their own kinds; this stays an
// Ident. A parenthesised expression returns its inner node with nothing added.
NodePtr Parser::primary() {
    const Token &t = peek();
    switch (t.kind) {
    case Tok::End:
        fail_here("expected an expression before the end of the script");
    case Tok::Number: {
        auto n = node(Kind::Number, t);
        n->number = take().number;
        return n;
    }
    case Tok::String: {
        auto n = node(Kind::String, t);
        n->text = take().text;
        return n;
    }
    case Tok::Ident: {
        const std::string &s = t.text;
        if (s == "function") return function(false);
        check_reserved(t);
        if (is_keyword(s)) fail_here("unexpected '" + s + "'");
        Kind k = s == "true"        ? Kind::True
                 : s == "false"     ? Kind::False
                 : s == "null"      ? Kind::Null
                 : s == "undefined" ? Kind::Undefined
                                    : Kind::Ident;
        auto n = node(k, t);
        n->text = take().text;
        return n;
    }
    case Tok::Punct:
        break;
    }
    if (t.punct("(")) {
        take();
        auto e = expression();
        expect(")", "expected ')' after the expression");
        return e;
    }
    if (t.punct("[")) return array_literal();
    if (t.punct("{")) return object_literal();
    if (t.punct("/") || t.punct("/=")) fail_here("regular-expression literals are not supported");
    if (t.punct("#")) {
        const Token &next = peek(1);
        if (next.ident("include") || next.ident("initclip")) fail(t.line, t.column, kClassMessage);
    }
    fail_here("expected an expression before " + show(t));
}

NodePtr Parser::array_literal() {
    auto n = node(Kind::Array, take());
    while (!at_punct("]")) {
        if (at_punct(",")) {
            // A comma with no element before it is a hole: [1,,2] gives 1, Undefined, 2, while the
            // trailing comma in [1,] adds nothing.
            n->kids.push_back(node(Kind::Undefined, peek()));
            take();
            continue;
        }
        n->kids.push_back(assignment(false));
        if (!at_punct(",")) break;
        take();
    }
    expect("]", "expected ']' after the array's elements");
    return finish(std::move(n));
}

// Children alternate key and value. Names, strings and numbers used as keys become String nodes,
// and repeated keys are kept in order.
NodePtr Parser::object_literal() {
    auto n = node(Kind::Object, take());
    while (!at_punct("}")) {
        const Token &k = peek();
        auto key = node(Kind::String, k);
        if (k.kind == Tok::Ident) {
            if ((k.text == "get" || k.text == "set") &&
                (peek(1).kind == Tok::Ident || peek(1).kind == Tok::String))
                fail(k.line, k.column, "getters and setters are not supported");
            key->text = take().text;
        } else if (k.kind == Tok::String) {
            key->text = take().text;
        } else if (k.kind == Tok::Number) {
            key->text = number_text(take().number);
        } else {
            fail_here("expected a property name");
        }
        expect(":", "expected ':' after the property name");
        n->kids.push_back(std::move(key));
        n->kids.push_back(assignment(false));
        if (!at_punct(",")) break;
        take();
    }
    expect("}", "expected '}' after the object's properties");
    return finish(std::move(n));
}

} // namespace actionscript::detail
