/*
 * Works out in one walk over the tree which function declares each name and which names can live
 * in registers. function() opens a scope, declares the parameters and hands the kids to visit(),
 * which records declarations and uses and calls function() again for nested functions. Undeclared
 * names pass to the parent on the way out, so a scope is settled only after its nested ones.
 */
#include "scope.h"

namespace actionscript::detail {

namespace {

class Analyser {
  public:
    std::vector<Scope> scopes;

    void function(Node &fn, int parent) {
        const int index = static_cast<int>(scopes.size());
        scopes.emplace_back();
        scopes[index].parent = parent;
        fn.function->index = index;
        for (const auto &p : fn.function->params)
            declare(index, p);
        for (auto &k : fn.kids)
            if (k) visit(*k, index);
        // Taken only now, since nested functions grow the vector and would leave an earlier
        // reference dangling.
        Scope &s = scopes[index];
        // Only now are all declarations known, those after a nested function too.
        for (const auto &name : s.inner_free)
            if (s.declared.count(name)) s.captured.insert(name);
        if (index == 0) return;
        // What the body and its nested functions use without declaring it comes from outside.
        for (const auto &name : s.refs)
            if (!s.declared.count(name)) {
                // Entering refs too lets a name travel on: x used two levels below its declaration
                // passes through the middle function, which keeps it in its own refs.
                scopes[parent].refs.insert(name);
                scopes[parent].inner_free.insert(name);
            }
        allocate(s);
    }

  private:
    void declare(int index, const std::string &name) {
        Scope &s = scopes[index];
        if (s.declared.insert(name).second) s.declared_order.push_back(name);
    }

    void visit(Node &n, int index) {
        switch (n.kind) {
        case Kind::Function:
            // function() walks the kids itself; going on to the loop below would visit them twice.
            function(n, index);
            return;
        case Kind::FunctionDecl:
            declare(index, n.function->name);
            function(n, index);
            return;
        case Kind::Declarator:
            // Must come before declare(), after which the name always counts as declared.
            // Parameters and repeated vars are thus not listed.
            if (!scopes[index].declared.count(n.text)) scopes[index].variables.push_back(n.text);
            declare(index, n.text);
            break;
        case Kind::Ident:
            reference(n.text, index);
            break;
        case Kind::Call:
            if (n.kid(0)->kind == Kind::Ident && n.kid(0)->text == "eval")
                scopes[index].uses_eval = true;
            break;
        default:
            break;
        }
        for (auto &k : n.kids)
            if (k) visit(*k, index);
    }

    void reference(const std::string &name, int index) {
        Scope &s = scopes[index];
        if (name == "this")
            s.uses_this = true;
        else if (name == "arguments")
            s.uses_arguments = true;
        else if (name == "super")
            s.uses_super = true;
        else if (name == "_root")
            s.uses_root = true;
        else if (name == "_parent")
            s.uses_parent = true;
        else if (name == "_global")
            s.uses_global = true;
        else
            s.refs.insert(name);
    }

    static void allocate(Scope &s) {
        // With this and _root used, and uncaptured parameters a and b: this 1, _root 2, a 3, b 4,
        // first_free 5.
        int next = 1;
        const std::pair<bool, const char *> preloads[] = {
            {s.uses_this, "this"},  {s.uses_arguments, "arguments"}, {s.uses_super, "super"},
            {s.uses_root, "_root"}, {s.uses_parent, "_parent"},      {s.uses_global, "_global"}};
        for (const auto &[used, name] : preloads)
            if (used) s.registers[name] = next++;
        // Registers are invisible to closures and to eval: such names stay in the activation.
        if (!s.uses_eval)
            for (const auto &name : s.declared_order)
                if (!s.captured.count(name) && next <= kLastLocalRegister)
                    s.registers[name] = next++;
        s.first_free = next;
    }
};

} // namespace

std::vector<Scope> analyse(Node &program) {
    Analyser a;
    a.function(program, -1);
    // A member of a local is not moved implicitly, so without std::move the table would be copied.
    return std::move(a.scopes);
}

} // namespace actionscript::detail
