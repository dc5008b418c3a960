/*
 * Turns a syntax tree and its table of scopes into AVM1 action bytes in a single walk. Each
 * function body, and the top level, gets its own frame with an emitter, a loop stack and register
 * bookkeeping, while one constant pool serves them all. Statements lead into expressions, which
 * are told whether their result must stay on the stack, so discarded values can often be left out.
 * A finished function body is resolved and appended to the code of the frame around it. The pool
 * record can only be written once the whole walk is over, so it is put in front at the very end.
 */
#include "codegen.h"

#include "error.h"

#include <cmath>

namespace actionscript::detail {

namespace {

// An enclosing statement that break or continue may leave. A switch is kept here too, because
// break stops at it, but it has no continue label of its own.
struct Loop {
    bool is_switch = false, is_for_in = false;
    int break_label = -1, continue_label = -1;
    // Set by jump_out() when a break targets this entry. Only for_in() reads it, to decide whether
    // the code that clears the leftover names is needed.
    bool broken = false;
};

// One function body (or the top level) being generated.
struct Frame {
    // The scope is held by reference, so the scope table has to outlive the frame. Index 0 is the
    // top level, which in_function() relies on.
    Frame(Pool &pool, const Scope &s, int i) : em(pool), scope(s), index(i) {}
    Emitter em;
    const Scope &scope;
    int index;
    std::vector<Loop> loops;
    // The first two stay -1 until a register is first asked for, so a function that needs no
    // temporaries reserves none. The last is the highest register number in use, from which
    // function() derives the register count.
    int scratch_b = -1, switch_register = -1, highest = -1;
};

// Maps an operator that has an action of its own to that action. The operators !=, !==, <= and >=
// are absent because they take two actions, which binary() emits. Compound assignments come here
// with the "=" already cut off, so ">>>=" is looked up as ">>>".
std::uint8_t binary_code(const std::string &op) {
    static const std::pair<const char *, std::uint8_t> table[] = {
        {"+", op::Add2},           {"-", op::Subtract},
        {"*", op::Multiply},       {"/", op::Divide},
        {"%", op::Modulo},         {"==", op::Equals2},
        {"===", op::StrictEquals}, {"<", op::Less2},
        {">", op::Greater},        {"&", op::BitAnd},
        {"|", op::BitOr},          {"^", op::BitXor},
        {"<<", op::BitLShift},     {">>", op::BitRShift},
        {">>>", op::BitURShift},   {"instanceof", op::InstanceOf}};
    for (const auto &[name, code] : table)
        if (op == name) return code;
    // Zero is also the byte that closes a list of actions, so an operator missing from the table
    // must not get this far.
    return 0;
}

// Walks the tree once and writes to whichever frame is current. The rule that holds it together is
// stack balance: a statement leaves the stack as it found it, and an expression adds one value
// when asked for it and none otherwise. Loops, for-in above all, depend on this, since their own
// data may lie underneath.
class Generator {
  public:
    Generator(Pool &pool, const std::vector<Scope> &scopes) : pool_(pool), scopes_(scopes) {}

    // Generates the top level from scope 0. The result has no constant pool yet; generate() adds
    // it. If a branch cannot be encoded, resolve() hands back the position of the statement it
    // belongs to for the error.
    Bytes program(const Node &program) {
        Frame top(pool_, scopes_[0], 0);
        frame_ = &top;
        body(program.kids);
        int line = 0, column = 0;
        if (!top.em.resolve(line, column)) fail(line, column, "jump too far");
        return std::move(top.em.code());
    }

  private:
    Emitter &em() { return frame_->em; }
    bool in_function() const { return frame_->index != 0; }

    // Temporaries. The two scratch registers are read back before any further code of the
    // script runs, so nested expressions may reuse them; a switch value lives across its
    // case expressions and has a register of its own. At the top level these are global
    // registers 0 to 2; in a function, 0 and the first ones past the locals.
    int scratch_a() { return use_register(0); }
    int scratch_b() {
        if (!in_function()) return use_register(1);
        if (frame_->scratch_b < 0) frame_->scratch_b = next_free();
        return use_register(frame_->scratch_b);
    }
    // One register per frame is enough for nested switches: an inner switch sits in a case body,
    // and by the time a body runs the outer switch has finished comparing.
    int switch_register() {
        if (!in_function()) return use_register(2);
        if (frame_->switch_register < 0) frame_->switch_register = next_free();
        return use_register(frame_->switch_register);
    }
    // Gives the first register past the locals and past the temporaries already handed out. With
    // first_free 3 and none taken, it yields max(3, 0) = 3; once scratch_b holds 3, the next
    // request yields max(3, 4) = 4.
    int next_free() const {
        return std::max(frame_->scope.first_free,
                        std::max(frame_->scratch_b, frame_->switch_register) + 1);
    }
    // Temporaries must be requested through here so that the highest number is noted; otherwise
    // the function would declare too few registers.
    int use_register(int r) {
        frame_->highest = std::max(frame_->highest, r);
        return r;
    }
    // The register of a name in the current function, or -1.
    int register_of(const std::string &name) const {
        // Top-level names live on the timeline as variables, so they have no register even if the
        // scope lists one.
        if (!in_function()) return -1;
        auto it = frame_->scope.registers.find(name);
        return it == frame_->scope.registers.end() ? -1 : it->second;
    }
    // Tells whether the script itself declares this name in the current scope or one around it,
    // the top level included. call() uses it so that a script's own function called "random", say,
    // wins over the built-in.
    bool shadowed(const std::string &name) const {
        for (int i = frame_->index; i >= 0; i = scopes_[static_cast<std::size_t>(i)].parent)
            if (scopes_[static_cast<std::size_t>(i)].declared.count(name)) return true;
        return false;
    }

    // Statements.
    void hoist(const std::vector<NodePtr> &statements) {
        for (const auto &s : statements)
            if (s) hoist_in(*s);
    }
    // Finds function declarations, also inside blocks, branches, loops and cases, and defines them
    // before the first statement of the body runs. A declaration under an if is therefore defined
    // whatever the test gives, and of two with the same name the later one wins. It does not enter
    // function expressions or nested functions, which hoist their own when their body is
    // generated.
    void hoist_in(const Node &n) {
        switch (n.kind) {
        case Kind::FunctionDecl:
            define_function(n);
            return;
        case Kind::Block:
        case Kind::Case:
            hoist(n.kids);
            return;
        case Kind::If:
        case Kind::While:
        case Kind::DoWhile:
        case Kind::For:
        case Kind::ForIn:
        case Kind::Switch:
            // Entries may be null for absent parts. Tests and other bare expressions that get
            // through end in the default case and emit nothing.
            for (const auto &k : n.kids)
                if (k && k->kind != Kind::ExprStmt && k->kind != Kind::Var) hoist_in(*k);
            return;
        default:
            return;
        }
    }

    // Hoisting comes first so that a function can be called above its declaration;
    // statement_here() then skips the declaration itself.
    void body(const std::vector<NodePtr> &statements) {
        hoist(statements);
        for (const auto &s : statements)
            statement(*s);
    }

    // Branches carry the position of the statement they belong to.
    void statement(const Node &n) {
        // The position is saved and put back because an outer statement still emits code after an
        // inner one, such as a loop's closing jump, and an error there should point to the outer
        // statement.
        const int line = line_, column = column_;
        line_ = n.line;
        column_ = n.column;
        em().locate(line_, column_);
        statement_here(n);
        line_ = line;
        column_ = column;
        em().locate(line_, column_);
    }

    void statement_here(const Node &n) {
        switch (n.kind) {
        case Kind::Empty:
        case Kind::FunctionDecl:
            return;
        case Kind::Block:
            for (const auto &s : n.kids)
                statement(*s);
            return;
        case Kind::ExprStmt:
            expression(*n.kid(0), false);
            return;
        case Kind::Var:
            var(n);
            return;
        case Kind::If:
            if_statement(n);
            return;
        case Kind::While:
            while_loop(n);
            return;
        case Kind::DoWhile:
            do_loop(n);
            return;
        case Kind::For:
            for_loop(n);
            return;
        case Kind::ForIn:
            for_in(n);
            return;
        case Kind::Switch:
            switch_statement(n);
            return;
        case Kind::Break:
            jump_out(n, true);
            return;
        case Kind::Continue:
            jump_out(n, false);
            return;
        case Kind::Return:
            return_statement(n);
            return;
        default:
            expression(n, false);
            return;
        }
    }

    // Picks one of three forms for each declarator: a register store, a named local with a value,
    // or a bare declaration. Without an initialiser a register is left alone, so a repeated "var
    // x;" keeps the value. In a function, a bare declaration of a named variable emits nothing,
    // since function() declares those at its start.
    void var(const Node &n) {
        for (const auto &d : n.kids) {
            const int r = register_of(d->text);
            if (r >= 0) {
                if (!d->kid(0)) continue;
                expression(*d->kid(0), true);
                // StoreRegister leaves the value on the stack, hence the Pop after it here and
                // wherever the value is no longer needed.
                em().store_register(r);
                em().action(op::Pop);
            } else if (d->kid(0)) {
                em().push_string(d->text);
                expression(*d->kid(0), true);
                em().action(op::DefineLocal);
            } else if (!in_function()) {
                em().push_string(d->text);
                em().action(op::DefineLocal2);
            }
        }
    }

    // Jumps to the label when the test fails. The If action only jumps on true, so the test is
    // negated first.
    void condition_false(const Node &test, int label) {
        expression(test, true);
        em().action(op::Not);
        em().branch(op::If, label);
    }

    void if_statement(const Node &n) {
        // Without an else part the first label is never placed, which is fine because no branch
        // refers to it then.
        const int otherwise = em().label(), end = em().label();
        condition_false(*n.kid(0), n.kid(2) ? otherwise : end);
        statement(*n.kid(1));
        if (n.kid(2)) {
            em().branch(op::Jump, end);
            em().place(otherwise);
            statement(*n.kid(2));
        }
        em().place(end);
    }

    // Makes the loop a target for break and continue just while its body is generated, so the test
    // and update lie outside it.
    void loop_body(const Node &body, Loop loop) {
        frame_->loops.push_back(loop);
        statement(body);
        frame_->loops.pop_back();
    }

    void while_loop(const Node &n) {
        const int top = em().label(), end = em().label();
        em().place(top);
        condition_false(*n.kid(0), end);
        // Continue goes back to the top, where the test is evaluated again.
        loop_body(*n.kid(1), {false, false, end, top});
        em().branch(op::Jump, top);
        em().place(end);
    }

    void do_loop(const Node &n) {
        const int top = em().label(), next = em().label(), end = em().label();
        em().place(top);
        // Continue goes to the test at the bottom rather than to the top, or it would start
        // another round without checking the condition.
        loop_body(*n.kid(0), {false, false, end, next});
        em().place(next);
        expression(*n.kid(1), true);
        em().branch(op::If, top);
        em().place(end);
    }

    // Continue lands on the update, not on the test, so the counter still advances. With no test
    // nothing jumps to the end except a break.
    void for_loop(const Node &n) {
        if (n.kid(0)) statement(*n.kid(0));
        const int top = em().label(), next = em().label(), end = em().label();
        em().place(top);
        if (n.kid(1)) condition_false(*n.kid(1), end);
        loop_body(*n.kid(3), {false, false, end, next});
        em().place(next);
        if (n.kid(2)) expression(*n.kid(2), false);
        em().branch(op::Jump, top);
        em().place(end);
    }

    // Pops the names Enumerate2 left on the stack, down to and with its null.
    void drop_enumeration() {
        const int again = em().label();
        em().place(again);
        // Equals2 takes both the name and the fresh null off the stack, so each round removes one
        // entry. With null, "a", "b" on the stack, it runs three times: "b" and "a" compare
        // unequal and loop, then the null compares equal and ends it, already consumed.
        em().push_null();
        em().action(op::Equals2);
        em().action(op::Not);
        em().branch(op::If, again);
    }

    // Enumerate2 pushes a null and then the property names, and the loop takes one name per round
    // until it meets the null. The remaining names stay on the stack while the body runs, which is
    // why break and return have to clear them, while continue can simply go back to the top.
    void for_in(const Node &n) {
        expression(*n.kid(1), true);
        em().action(op::Enumerate2);
        const int top = em().label(), done = em().label(), broken = em().label(),
                  end = em().label();
        em().place(top);
        // The comparison consumes its operands, so the name is duplicated to keep it for the loop
        // variable.
        em().action(op::PushDuplicate);
        em().push_null();
        em().action(op::Equals2);
        em().branch(op::If, done);
        // The name is on the stack; store it in the loop variable.
        const Node &target = *n.kid(0);
        if (target.kind == Kind::Var) {
            const std::string &name = target.kid(0)->text;
            const int r = register_of(name);
            if (r >= 0) {
                em().store_register(r);
                em().action(op::Pop);
            } else {
                // The name's value is already on the stack, but the action wants the variable name
                // below it, so the two are swapped.
                em().push_string(name);
                em().action(op::StackSwap);
                em().action(op::DefineLocal);
            }
        } else if (target.kind == Kind::Ident) {
            const int r = register_of(target.text);
            if (r >= 0) {
                em().store_register(r);
                em().action(op::Pop);
            } else {
                em().push_string(target.text);
                em().action(op::StackSwap);
                em().action(op::SetVariable);
            }
        } else {
            // SetMember needs object, key, value from bottom to top, and the value is there first.
            // It goes from value, object to object, value, then object, value, key, and the last
            // swap gives object, key, value.
            expression(*target.kid(0), true);
            em().action(op::StackSwap);
            if (target.kind == Kind::Member)
                em().push_string(target.text);
            else
                expression(*target.kid(1), true);
            em().action(op::StackSwap);
            em().action(op::SetMember);
        }
        frame_->loops.push_back({false, true, broken, top});
        statement(*n.kid(2));
        // Read before the entry is popped, because jump_out() marks the copy on the loop stack.
        const bool was_broken = frame_->loops.back().broken;
        frame_->loops.pop_back();
        em().branch(op::Jump, top);
        // A break leaves names behind, so its path drops them and their null, then skips the Pop
        // below, which would otherwise take a value belonging to the surrounding code. Without a
        // break in the body this path is not emitted.
        if (was_broken) {
            em().place(broken);
            drop_enumeration();
            em().branch(op::Jump, end);
        }
        em().place(done);
        // On the normal way out the null itself is still on the stack, since only its duplicate
        // was compared.
        em().action(op::Pop);
        em().place(end);
    }

    // Emits the comparisons first, in source order, and the bodies after them, also in source
    // order, so that a case without a break falls through into the next. The value is kept in a
    // register instead of on the stack, so break, continue and return can leave a body with
    // nothing to clean up.
    void switch_statement(const Node &n) {
        expression(*n.kid(0), true);
        const int r = switch_register();
        em().store_register(r);
        em().action(op::Pop);
        const int end = em().label();
        std::vector<int> labels;
        int default_label = -1;
        for (std::size_t i = 1; i < n.kids.size(); ++i) {
            const Node &c = *n.kids[i];
            labels.push_back(em().label());
            // The default has no test to emit. It is only remembered, and is taken after the other
            // cases have failed, wherever it stands in the source.
            if (!c.kid(0)) {
                default_label = labels.back();
                continue;
            }
            em().push_register(r);
            expression(*c.kid(0), true);
            em().action(op::StrictEquals);
            em().branch(op::If, labels.back());
        }
        em().branch(op::Jump, default_label >= 0 ? default_label : end);
        frame_->loops.push_back({true, false, end, -1});
        for (std::size_t i = 1; i < n.kids.size(); ++i) {
            const Node &c = *n.kids[i];
            // Kid 0 is the discriminant, so case i has label i - 1. Inside a case, kid 0 is the
            // test, so its statements start at 1.
            em().place(labels[i - 1]);
            for (std::size_t k = 1; k < c.kids.size(); ++k)
                statement(*c.kids[k]);
        }
        frame_->loops.pop_back();
        em().place(end);
    }

    // Searches from the innermost entry outwards. Continue passes over switches to reach the loop
    // around them. Every function has its own loop stack, so a break in a function cannot reach a
    // loop outside it.
    void jump_out(const Node &n, bool is_break) {
        auto &loops = frame_->loops;
        for (auto it = loops.rbegin(); it != loops.rend(); ++it) {
            if (!is_break && it->is_switch) continue;
            if (is_break) it->broken = true;
            em().branch(op::Jump, is_break ? it->break_label : it->continue_label);
            return;
        }
        fail(n.line, n.column,
             is_break ? "'break' outside a loop or switch" : "'continue' outside a loop");
    }

    void return_statement(const Node &n) {
        if (n.kid(0))
            expression(*n.kid(0), true);
        else
            em().push_undefined();
        int enumerations = 0;
        // Counts the for-in loops around this return within the current function. Those of an
        // outer function are on another loop stack and do not matter.
        for (const Loop &l : frame_->loops)
            enumerations += l.is_for_in;
        if (enumerations) {
            // The stack of each enclosing for-in goes before the value is returned.
            const int r = scratch_a();
            em().store_register(r);
            em().action(op::Pop);
            for (int i = 0; i < enumerations; ++i)
                drop_enumeration();
            em().push_register(r);
        }
        em().action(op::Return);
    }

    // Functions.
    void define_function(const Node &n) {
        const std::string &name = n.function->name;
        const int r = n.kind == Kind::FunctionDecl ? register_of(name) : -1;
        function(n, n.kind == Kind::FunctionDecl && r < 0 ? name : std::string());
        if (r >= 0) {
            em().store_register(r);
            em().action(op::Pop);
        }
    }

    // Generates the body in a frame of its own, then writes the DefineFunction2 record into the
    // outer frame with the body behind it. An empty name leaves the function on the stack as a
    // value.
    void function(const Node &n, const std::string &name) {
        const Scope &s = scopes_[static_cast<std::size_t>(n.function->index)];
        Frame inner(pool_, s, n.function->index);
        // The registers of the locals count from the start, because the player fills parameter
        // registers even if the body never touches them.
        for (const auto &[_, reg] : s.registers)
            inner.highest = std::max(inner.highest, reg);
        Frame *outer = frame_;
        frame_ = &inner;
        // Variables outside registers exist from the start, as if declared first, so an
        // assignment before its var statement does not reach the timeline.
        for (const auto &variable : s.variables)
            if (register_of(variable) < 0) {
                em().push_string(variable);
                em().action(op::DefineLocal2);
            }
        body(n.kids);
        // The outer frame must be current again before the record is appended, or the function
        // would end up inside itself.
        frame_ = outer;
        int line = 0, column = 0;
        // The code size field has 16 bits, hence the limit of 65535. Labels belong to the inner
        // emitter, so its branches are resolved before the bytes are copied out.
        if (!inner.em.resolve(line, column) || inner.em.size() > 65535)
            fail(n.line, n.column, "function too large");

        Bytes rec(3); // code and length, filled in at the end
        rec[0] = op::DefineFunction2;
        for (char c : name)
            rec.push_back(static_cast<std::uint8_t>(c));
        rec.push_back(0);
        const auto &params = n.function->params;
        // Numbers in the record are stored low byte first: 300 parameters give 0x2C, 0x01.
        rec.push_back(static_cast<std::uint8_t>(params.size() & 0xFF));
        rec.push_back(static_cast<std::uint8_t>(params.size() >> 8));
        // This is a count while highest is a number starting at 0, so a top register of 3 is
        // written as 4. With no registers at all, -1 becomes 0.
        rec.push_back(static_cast<std::uint8_t>(inner.highest + 1));
        // For this, arguments and super there is one bit for a name that is used and another for
        // one that is not, so that the player need not create it. A function that uses only this
        // gets 0x01 | 0x08 | 0x20 = 0x29. With eval, an unused name gets neither bit and stays
        // reachable by name.
        std::uint8_t flags = 0;
        const bool keep = s.uses_eval; // eval may name anything
        if (s.uses_this)
            flags |= 0x01;
        else if (!keep)
            flags |= 0x02;
        if (s.uses_arguments)
            flags |= 0x04;
        else if (!keep)
            flags |= 0x08;
        if (s.uses_super)
            flags |= 0x10;
        else if (!keep)
            flags |= 0x20;
        if (s.uses_root) flags |= 0x40;
        if (s.uses_parent) flags |= 0x80;
        rec.push_back(flags);
        rec.push_back(s.uses_global ? 0x01 : 0x00);
        for (const auto &p : params) {
            // Register 0 tells the player to pass the parameter as a named variable. It is free
            // for that meaning because the temporaries own register 0.
            auto it = s.registers.find(p);
            rec.push_back(static_cast<std::uint8_t>(it == s.registers.end() ? 0 : it->second));
            rec.insert(rec.end(), p.begin(), p.end());
            rec.push_back(0);
        }
        rec.push_back(static_cast<std::uint8_t>(inner.em.size() & 0xFF));
        rec.push_back(static_cast<std::uint8_t>(inner.em.size() >> 8));
        // The length leaves out the code byte and the length field themselves, and the body too,
        // which has its own size just before. For a function "f" without parameters it is 2 + 2 +
        // 1 + 2 + 2 = 9.
        const std::size_t length = rec.size() - 3;
        if (length > 65535) fail(n.line, n.column, "function too large");
        rec[1] = static_cast<std::uint8_t>(length & 0xFF);
        rec[2] = static_cast<std::uint8_t>(length >> 8);
        em().append(rec, inner.em.code());
    }

    // Expressions; `value` says whether the result stays on the stack.
    void expression(const Node &n, bool value) {
        switch (n.kind) {
        case Kind::Assign:
            assign(n, value);
            return;
        case Kind::Update:
            update(n, value);
            return;
        case Kind::Call:
            call(n, value);
            return;
        case Kind::Comma:
            expression(*n.kid(0), false);
            expression(*n.kid(1), value);
            return;
        case Kind::Conditional: {
            const int yes = em().label(), end = em().label();
            // The else part comes first because If jumps on true, which saves a Not. Both parts
            // get the same value flag, so the stack is equally high where they meet.
            expression(*n.kid(0), true);
            em().branch(op::If, yes);
            expression(*n.kid(2), value);
            em().branch(op::Jump, end);
            em().place(yes);
            expression(*n.kid(1), value);
            em().place(end);
            return;
        }
        default:
            break;
        }
        value_of(n);
        if (!value) em().action(op::Pop);
    }

    void value_of(const Node &n) {
        switch (n.kind) {
        case Kind::Number:
            em().push_number(n.number);
            return;
        case Kind::String:
            em().push_string(n.text);
            return;
        case Kind::True:
        case Kind::False:
            em().push_bool(n.kind == Kind::True);
            return;
        case Kind::Null:
            em().push_null();
            return;
        case Kind::Undefined:
            em().push_undefined();
            return;
        case Kind::Ident:
            identifier(n.text);
            return;
        case Kind::Object:
            for (std::size_t i = 0; i + 1 < n.kids.size(); i += 2) {
                em().push_string(n.kids[i]->text);
                expression(*n.kids[i + 1], true);
            }
            em().push_number(static_cast<double>(n.kids.size() / 2));
            em().action(op::InitObject);
            return;
        case Kind::Array:
            // InitArray takes the first element from the top of the stack, so the elements are
            // pushed last to first. As a result [a(), b()] calls b before a.
            for (std::size_t i = n.kids.size(); i-- > 0;)
                expression(*n.kids[i], true);
            em().push_number(static_cast<double>(n.kids.size()));
            em().action(op::InitArray);
            return;
        case Kind::Function:
            function(n, "");
            return;
        case Kind::Member:
            expression(*n.kid(0), true);
            em().push_string(n.text);
            em().action(op::GetMember);
            return;
        case Kind::Index:
            expression(*n.kid(0), true);
            expression(*n.kid(1), true);
            em().action(op::GetMember);
            return;
        case Kind::New:
            construct(n);
            return;
        case Kind::Unary:
            unary(n);
            return;
        case Kind::Binary:
            binary(n);
            return;
        // The left value is duplicated so that one copy can be tested and the other can be the
        // result. For 0 && x, the copy is negated to true, the jump is taken and 0 remains.
        // Otherwise the left value is popped and the right one takes its place.
        case Kind::Logical: {
            const int end = em().label();
            expression(*n.kid(0), true);
            em().action(op::PushDuplicate);
            if (n.op == "&&") em().action(op::Not);
            em().branch(op::If, end);
            em().action(op::Pop);
            expression(*n.kid(1), true);
            em().place(end);
            return;
        }
        default:
            expression(n, true);
            return;
        }
    }

    void identifier(const std::string &name) {
        const int r = register_of(name);
        if (r >= 0) {
            em().push_register(r);
        } else {
            em().push_string(name);
            em().action(op::GetVariable);
        }
    }

    void unary(const Node &n) {
        const Node &x = *n.kid(0);
        const std::string &o = n.op;
        // A negative literal becomes a single constant instead of a multiplication.
        if (o == "-" && x.kind == Kind::Number) {
            em().push_number(-x.number);
        } else if (o == "-") {
            expression(x, true);
            em().push_int(-1);
            em().action(op::Multiply);
        } else if (o == "+") {
            expression(x, true);
            em().action(op::ToNumber);
        } else if (o == "!") {
            expression(x, true);
            em().action(op::Not);
        } else if (o == "~") {
            expression(x, true);
            // Flipping all bits is the same as an exclusive or with -1: ~5 is 5 ^ -1 = -6.
            em().push_int(-1);
            em().action(op::BitXor);
        } else if (o == "typeof") {
            expression(x, true);
            em().action(op::TypeOf);
        } else if (o == "void") {
            expression(x, false);
            em().push_undefined();
        } else if (x.kind == Kind::Member || x.kind == Kind::Index) { // delete
            expression(*x.kid(0), true);
            if (x.kind == Kind::Member)
                em().push_string(x.text);
            else
                expression(*x.kid(1), true);
            em().action(op::Delete);
        } else if (x.kind == Kind::Ident) {
            em().push_string(x.text);
            em().action(op::Delete2);
        } else {
            // There is no reference to remove, so the operand runs for its effects and the answer
            // is true.
            expression(x, false);
            em().push_bool(true);
        }
    }

    // Both operands are evaluated left to right before the action. The operators without an action
    // of their own are built from the opposite comparison and a Not.
    void binary(const Node &n) {
        expression(*n.kid(0), true);
        expression(*n.kid(1), true);
        const std::string &o = n.op;
        if (o == "!=" || o == "!==") {
            em().action(o == "!=" ? op::Equals2 : op::StrictEquals);
            em().action(op::Not);
        } else if (o == "<=" || o == ">=") {
            // As the historic compiler emits them: not greater, not less.
            em().action(o == "<=" ? op::Greater : op::Less2);
            em().action(op::Not);
        } else {
            em().action(binary_code(o));
        }
    }

    // References: pushes what SetMember or SetVariable need below the value and,
    // for a compound operation, the current value on top.
    enum class Ref { Register, Variable, Member };
    // The target has to be an Ident, Member or Index; one that is neither of the first two is
    // treated as an Index. For a register nothing is pushed unless the value is read, and its
    // number comes back through reg. The object and key are evaluated once even when they are
    // needed twice, so o[f()] += 1 calls f a single time.
    Ref reference(const Node &target, bool read, int &reg) {
        if (target.kind == Kind::Ident) {
            reg = register_of(target.text);
            if (reg >= 0) {
                if (read) em().push_register(reg);
                return Ref::Register;
            }
            em().push_string(target.text);
            if (read) {
                em().push_string(target.text);
                em().action(op::GetVariable);
            }
            return Ref::Variable;
        }
        expression(*target.kid(0), true);
        if (target.kind == Kind::Member) {
            if (read) {
                // The object is needed both for the read and for the later write. The stack grows
                // from object to object, name, object, name, and GetMember turns the last two into
                // the current value.
                const int a = scratch_a();
                em().store_register(a);
                em().push_string(target.text);
                em().push_register(a);
                em().push_string(target.text);
                em().action(op::GetMember);
            } else {
                em().push_string(target.text);
            }
            return Ref::Member;
        }
        expression(*target.kid(1), true);
        if (read) {
            // The key is evaluated last, so both go to registers only now.
            const int a = scratch_a(), b = scratch_b();
            // From object, key the stack is rebuilt as object, key, object, key, and GetMember
            // replaces the upper pair with the current value.
            em().store_register(b);
            em().action(op::Pop);
            em().store_register(a);
            em().push_register(b);
            em().push_register(a);
            em().push_register(b);
            em().action(op::GetMember);
        }
        return Ref::Member;
    }

    // Stores the value on top of the stack into the reference.
    void store(Ref ref, int reg, bool value) {
        if (ref == Ref::Register) {
            em().store_register(reg);
            if (!value) em().action(op::Pop);
            return;
        }
        const int keep = value ? (ref == Ref::Member ? scratch_b() : scratch_a()) : -1;
        if (value) em().store_register(keep);
        em().action(ref == Ref::Member ? op::SetMember : op::SetVariable);
        if (value) em().push_register(keep);
    }

    // The target's object and key are evaluated before the right-hand side. For a compound
    // operator the old value is also read first, so it lies below the right operand as the action
    // expects.
    void assign(const Node &n, bool value) {
        int reg = -1;
        const bool compound = n.op != "=";
        const Ref ref = reference(*n.kid(0), compound, reg);
        expression(*n.kid(1), true);
        if (compound) {
            const std::string o = n.op.substr(0, n.op.size() - 1);
            em().action(binary_code(o));
        }
        store(ref, reg, value);
    }

    void update(const Node &n, bool value) {
        int reg = -1;
        const Ref ref = reference(*n.kid(0), true, reg);
        const std::uint8_t code = n.op == "++" ? op::Increment : op::Decrement;
        // When the result is unused, a postfix update is the same as a prefix one and takes the
        // shorter way.
        if (!value || n.prefix) {
            em().action(code);
            store(ref, reg, value);
            return;
        }
        // A postfix value: the old one, kept while the new one is stored.
        if (ref == Ref::Register) {
            // The old value is on the stack already; this pushes a second copy to change. With 5
            // in the register the stack goes 5, then 5 5, then 5 6; the 6 is stored and popped,
            // and 5 remains as the result.
            em().push_register(reg);
            em().action(code);
            em().store_register(reg);
            em().action(op::Pop);
            return;
        }
        const int keep = ref == Ref::Member ? scratch_b() : scratch_a();
        em().store_register(keep);
        em().action(code);
        em().action(ref == Ref::Member ? op::SetMember : op::SetVariable);
        em().push_register(keep);
    }

    // Arguments go last to first so that the first ends up on top, directly below the count. For
    // f(a, b) the stack receives b, a, 2, which also means that b is evaluated before a.
    void push_arguments(const Node &n) {
        for (std::size_t i = n.kids.size(); i-- > 1;)
            expression(*n.kids[i], true);
        em().push_number(static_cast<double>(n.kids.size() - 1));
    }

    void call(const Node &n, bool value) {
        const Node &callee = *n.kid(0);
        // A name counts as a built-in only if the script neither declares it nor holds it in a
        // register.
        if (callee.kind == Kind::Ident && !shadowed(callee.text) && register_of(callee.text) < 0) {
            int produced = builtin(n, callee.text);
            if (produced >= 0) {
                // Evens out the stack: a built-in that yields nothing gives undefined when a value
                // is wanted, and an unwanted result is dropped.
                if (value && !produced) em().push_undefined();
                if (!value && produced) em().action(op::Pop);
                return;
            }
        }
        invoke(n, op::CallFunction, op::CallMethod);
        if (!value) em().action(op::Pop);
    }

    void construct(const Node &n) { invoke(n, op::NewObject, op::NewMethod); }

    // A call or construction: by name, or as a method of an object; a function
    // value is a method with no name, which calls the object itself.
    void invoke(const Node &n, std::uint8_t by_name, std::uint8_t by_method) {
        const Node &callee = *n.kid(0);
        push_arguments(n);
        if (callee.kind == Kind::Ident && register_of(callee.text) < 0) {
            em().push_string(callee.text);
            em().action(by_name);
            return;
        }
        if (callee.kind == Kind::Member) {
            expression(*callee.kid(0), true);
            em().push_string(callee.text);
        } else if (callee.kind == Kind::Index) {
            expression(*callee.kid(0), true);
            expression(*callee.kid(1), true);
        } else {
            expression(callee, true);
            em().push_undefined();
        }
        em().action(by_method);
    }

    // Stands in undefined for a missing argument, so the action finds as many values on the stack
    // as it takes.
    void argument(const Node &n, std::size_t i) {
        if (i < n.kids.size())
            expression(*n.kids[i], true);
        else
            em().push_undefined();
    }

    // A built-in called by name: 1 when it leaves a value, 0 when not, -1 when
    // the name is no built-in.
    int builtin(const Node &n, const std::string &name) {
        const std::size_t args = n.kids.size() - 1;
        struct Simple {
            const char *name;
            std::uint8_t code;
            int arguments;
            bool value;
        };
        static const Simple simple[] = {{"trace", op::Trace, 1, false},
                                        {"getTimer", op::GetTime, 0, true},
                                        {"random", op::RandomNumber, 1, true},
                                        {"int", op::ToInteger, 1, true},
                                        {"play", op::Play, 0, false},
                                        {"stop", op::Stop, 0, false},
                                        {"nextFrame", op::NextFrame, 0, false},
                                        {"prevFrame", op::PrevFrame, 0, false},
                                        {"stopAllSounds", op::StopSounds, 0, false},
                                        {"stopDrag", op::EndDrag, 0, false},
                                        {"eval", op::GetVariable, 1, true},
                                        {"targetPath", op::TargetPath, 1, true},
                                        {"removeMovieClip", op::RemoveSprite, 1, false}};
        for (const Simple &s : simple) {
            if (name != s.name) continue;
            for (int i = 0; i < s.arguments; ++i)
                argument(n, static_cast<std::size_t>(i) + 1);
            extra_arguments(n, static_cast<std::size_t>(s.arguments));
            em().action(s.code);
            return s.value;
        }
        if (name == "gotoAndPlay" || name == "gotoAndStop") {
            const bool play = name == "gotoAndPlay";
            // The frame is the last argument. Those before it, such as a scene name, are run for
            // their effects only.
            const Node *frame = args ? n.kids.back().get() : nullptr;
            for (std::size_t i = 1; i + 1 < n.kids.size(); ++i)
                expression(*n.kids[i], false);
            if (frame && frame->kind == Kind::Number && frame->number >= 1 &&
                frame->number <= 65536 && frame->number == std::floor(frame->number)) {
                // GotoFrame stores a zero-based 16-bit frame, which is why a literal must be a
                // whole number from 1 to 65536. Frame 300 becomes 299, written as 0x2B, 0x01.
                // Labels, computed frames and other numbers go through GotoFrame2, which takes the
                // frame from the stack.
                const auto index = static_cast<unsigned>(frame->number) - 1;
                em().action(op::GotoFrame, {static_cast<std::uint8_t>(index & 0xFF),
                                            static_cast<std::uint8_t>(index >> 8)});
                if (play) em().action(op::Play);
            } else {
                if (frame)
                    expression(*frame, true);
                else
                    em().push_undefined();
                em().action(op::GotoFrame2, {static_cast<std::uint8_t>(play ? 1 : 0)});
            }
            return 0;
        }
        if (name == "getURL") {
            argument(n, 1);
            if (args >= 2)
                expression(*n.kids[2], true);
            else
                em().push_string("");
            // The method is part of the action byte, so it has to be known while compiling. Only
            // the literals tested here set it; anything else is run for its effects and the method
            // stays 0.
            std::uint8_t method = 0;
            if (args >= 3) {
                const Node &m = *n.kids[3];
                if (m.kind == Kind::String && (m.text == "GET" || m.text == "get"))
                    method = 0x40;
                else if (m.kind == Kind::String && (m.text == "POST" || m.text == "post"))
                    method = 0x80;
                else
                    expression(m, false);
            }
            extra_arguments(n, 3);
            em().action(op::GetURL2, {method});
            return 0;
        }
        // Sent as a GetURL2 whose address starts with "FSCommand:" and whose target holds the
        // second argument. A literal command is joined to the prefix here, while others are joined
        // when the script runs.
        if (name == "fscommand") {
            if (args >= 1 && n.kids[1]->kind == Kind::String) {
                em().push_string("FSCommand:" + n.kids[1]->text);
            } else {
                em().push_string("FSCommand:");
                argument(n, 1);
                em().action(op::Add2);
            }
            if (args >= 2)
                expression(*n.kids[2], true);
            else
                em().push_string("");
            extra_arguments(n, 2);
            em().action(op::GetURL2, {0});
            return 0;
        }
        if (name == "startDrag") {
            // The player reads the four bounds only when the flag above them is true. With an
            // incomplete set they must therefore not stay on the stack, and the ones given run for
            // their effects alone.
            if (args >= 6) {
                for (std::size_t i = 3; i <= 6; ++i)
                    expression(*n.kids[i], true);
                em().push_bool(true);
            } else {
                for (std::size_t i = 3; i <= args; ++i)
                    expression(*n.kids[i], false);
                em().push_bool(false);
            }
            if (args >= 2)
                expression(*n.kids[2], true);
            else
                em().push_bool(false);
            // The clip is pushed last because StartDrag takes it first, then the lock flag, then
            // the bounds flag.
            argument(n, 1);
            extra_arguments(n, 6);
            em().action(op::StartDrag);
            return 0;
        }
        if (name == "set") {
            argument(n, 1);
            argument(n, 2);
            extra_arguments(n, 2);
            em().action(op::SetVariable);
            return 0;
        }
        if (name == "duplicateMovieClip") {
            argument(n, 1);
            argument(n, 2);
            argument(n, 3);
            // The offset is added when the script runs, since the depth may be any expression:
            // depth 1 becomes 16385.
            em().push_int(16384); // the depth range of script-made clips
            em().action(op::Add2);
            extra_arguments(n, 3);
            em().action(op::CloneSprite);
            return 0;
        }
        return -1;
    }

    // Arguments past those a built-in takes run for their effects only.
    void extra_arguments(const Node &n, std::size_t taken) {
        // Kid 0 is the callee, so the first extra argument is at taken + 1. In trace(a, b()) one
        // is taken and b() is kid 2.
        for (std::size_t i = taken + 1; i < n.kids.size(); ++i)
            expression(*n.kids[i], false);
    }

    // Shared by the frames of all functions, as one record at the start of the script serves them
    // all.
    Pool &pool_;
    const std::vector<Scope> &scopes_;
    // Points to a Frame local to program() or function(), so it is valid only while that call
    // runs.
    Frame *frame_ = nullptr;
    int line_ = 0, column_ = 0; // of the statement being generated
};

} // namespace

// Needs a scope table whose entry 0 is the top level, with the function indexes in the tree
// pointing into it. The closing 0 is not added here.
Bytes generate(const Node &program, const std::vector<Scope> &scopes) {
    Pool pool;
    Generator g(pool, scopes);
    Bytes code = g.program(program);
    // A script that put nothing in the pool gets no pool record, and an empty one therefore yields
    // no bytes at all.
    if (pool.empty()) return code;
    Bytes out = pool.record();
    out.insert(out.end(), code.begin(), code.end());
    return out;
}

} // namespace actionscript::detail
