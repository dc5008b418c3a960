/*
 * Turns a token list into a reference-counted group of parsed selectors, and turns such a group
 * back into text. Parsing is recursive descent over one shared cursor: the group reader calls a
 * reader for each comma-separated selector, which calls one for each compound, which hands
 * brackets and colons to their own readers. A false from any of them rejects the whole group, so a
 * caller gets either a complete result or null. The remaining functions manage the count, answer
 * queries by index and write canonical text that may differ from the input.
 */
#include "ascii.h"
#include "common/copy_string.h"
#include "selector_impl.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace css {

namespace {

bool is_delim(const Token &t, char c) {
    return t.type == TokenType::Delim && t.value.size() == 1 && t.value[0] == c;
}

// The cursor only moves forward and nothing rewinds it, so after a false return the reader and its
// partly filled output must be dropped. It holds the tokens by reference, so they must outlive it.
class SelectorReader {
  public:
    SelectorReader(const std::vector<Token> &t, int max_compounds)
        : t_(t), max_compounds_(max_compounds) {}

    bool group(std::vector<ComplexSelector> &out) {
        skip_s();
        for (;;) {
            ComplexSelector c;
            if (!complex(c)) return false;
            out.push_back(std::move(c));
            skip_s();
            if (at_end()) return true;
            if (!is_delim(cur(), ',')) return false;
            // A comma commits to another selector: with "a," the next round finds no compound and
            // the group fails.
            ++i_;
            skip_s();
        }
    }

  private:
    const Token &cur() const { return t_[i_]; }
    bool at_end() const { return i_ >= t_.size(); }
    bool skip_s() {
        bool any = false;
        while (!at_end() && cur().type == TokenType::S) {
            ++i_;
            any = true;
        }
        return any;
    }

    bool complex(ComplexSelector &c) {
        Compound first;
        if (!compound(first)) return false;
        c.compounds.push_back(std::move(first));
        for (;;) {
            // Whitespace is noted before looking for a combinator because it counts as one only
            // when no '>' or '+' follows. "a > b" is a child join, "a b" a descendant join, and
            // trailing space before a comma or the end is ignored.
            bool ws = skip_s();
            if (at_end() || is_delim(cur(), ',')) break;
            Compound next;
            if (is_delim(cur(), '>') || is_delim(cur(), '+')) {
                next.combinator = is_delim(cur(), '>') ? Combinator::Child : Combinator::Adjacent;
                ++i_;
                skip_s();
            } else if (ws) {
                next.combinator = Combinator::Descendant;
            } else {
                // Two compounds touching with nothing between them, such as "a*", end up here.
                return false;
            }
            if (!compound(next)) return false;
            c.compounds.push_back(std::move(next));
            // Checked after the push, so with a limit of 32 it is the 33rd compound that fails the
            // group.
            if (static_cast<int>(c.compounds.size()) > max_compounds_) return false;
        }
        unsigned b = 0, cc = 0, d = 0;
        // The universal selector leaves the type empty and so adds nothing. Pseudo-classes that
        // never match still count with classes and attributes.
        for (const Compound &k : c.compounds) {
            if (!k.type.empty()) ++d;
            for (const SimpleSelector &s : k.simples) {
                if (s.kind == SimpleKind::Id)
                    ++b;
                else if (s.kind == SimpleKind::PseudoElement)
                    ++d;
                else
                    ++cc;
            }
        }
        // Each count gets one byte, so it is capped to keep 256 classes from carrying into the id
        // byte. "ul#nav li.on" has one id, one class and two types, giving 0x010102.
        auto cap = [](unsigned v) { return v > 255 ? 255u : v; };
        c.specificity = (static_cast<unsigned long>(cap(b)) << 16) | (cap(cc) << 8) | cap(d);
        return true;
    }

    // Succeeds only if it consumed something, which is how an empty group, a leading combinator or
    // a dangling one gets rejected. The combinator is set by the caller and left alone here.
    bool compound(Compound &k) {
        bool any = false;
        if (!at_end() && cur().type == TokenType::Ident) {
            k.type = cur().value;
            ++i_;
            any = true;
        } else if (!at_end() && is_delim(cur(), '*')) {
            ++i_;
            any = true;
        }
        for (;;) {
            if (at_end()) break;
            const Token &t = cur();
            if (t.type == TokenType::Hash) {
                k.simples.push_back({SimpleKind::Id, t.value, {}});
                ++i_;
            } else if (is_delim(t, '.')) {
                // The name must be the very next token, so a space after the dot fails the group.
                if (i_ + 1 >= t_.size() || t_[i_ + 1].type != TokenType::Ident) return false;
                k.simples.push_back({SimpleKind::Class, t_[i_ + 1].value, {}});
                i_ += 2;
            } else if (t.type == TokenType::LBracket) {
                ++i_;
                if (!attribute(k)) return false;
            } else if (t.type == TokenType::Colon) {
                ++i_;
                if (!pseudo(k)) return false;
            } else {
                break;
            }
            any = true;
        }
        return any;
    }

    // Entered just past the '[' and leaves the cursor just past the ']'. The simple selector is
    // added only once the bracket has closed.
    bool attribute(Compound &k) {
        skip_s();
        if (at_end() || cur().type != TokenType::Ident) return false;
        SimpleSelector s{SimpleKind::AttrExists, cur().value, {}};
        ++i_;
        skip_s();
        if (at_end()) return false;
        if (cur().type != TokenType::RBracket) {
            if (is_delim(cur(), '='))
                s.kind = SimpleKind::AttrEquals;
            else if (cur().type == TokenType::Includes)
                s.kind = SimpleKind::AttrIncludes;
            else if (cur().type == TokenType::DashMatch)
                s.kind = SimpleKind::AttrDashMatch;
            else
                return false;
            ++i_;
            skip_s();
            // Identifiers and strings are stored alike, so [a=b] and [a="b"] become the same
            // selector.
            if (at_end() || (cur().type != TokenType::Ident && cur().type != TokenType::String))
                return false;
            s.value = cur().value;
            ++i_;
            skip_s();
            if (at_end() || cur().type != TokenType::RBracket) return false;
        }
        ++i_;
        k.simples.push_back(std::move(s));
        return true;
    }

    // Entered just past the first colon; a second one marks a pseudo-element.
    bool pseudo(Compound &k) {
        bool element = false;
        if (!at_end() && cur().type == TokenType::Colon) {
            element = true;
            ++i_;
        }
        if (at_end()) return false;
        const Token &t = cur();
        if (t.type == TokenType::Ident) {
            // Unknown names are kept as a kind that never matches instead of failing, so in
            // "a:hover, b" the second selector still works.
            SimpleSelector s{SimpleKind::NeverClass, t.value, {}};
            // These four names are pseudo-elements even with a single colon.
            if (element || ascii_ieq(t.value, "first-line") || ascii_ieq(t.value, "first-letter") ||
                ascii_ieq(t.value, "before") || ascii_ieq(t.value, "after"))
                s.kind = SimpleKind::PseudoElement;
            else if (ascii_ieq(t.value, "first-child"))
                s.kind = SimpleKind::FirstChild;
            ++i_;
            k.simples.push_back(std::move(s));
            return true;
        }
        // The functional form takes exactly one identifier and is refused after a double colon.
        // "lang(en)" stores "en"; other functions keep their argument only for writing back.
        if (t.type != TokenType::Function || element) return false;
        SimpleSelector s{
            ascii_ieq(t.value, "lang") ? SimpleKind::Lang : SimpleKind::NeverClass, t.value, {}};
        ++i_;
        skip_s();
        if (at_end() || cur().type != TokenType::Ident) return false;
        s.value = cur().value;
        ++i_;
        skip_s();
        if (at_end() || cur().type != TokenType::RParen) return false;
        ++i_;
        k.simples.push_back(std::move(s));
        return true;
    }

    const std::vector<Token> &t_;
    int max_compounds_;
    std::size_t i_ = 0;
};

void append_quoted(std::string &out, const std::string &v) {
    out += '"';
    for (char c : v) {
        // Quotes and backslashes get a backslash so they don't end or alter the string: a"b is
        // written as "a\"b".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

void write_compound(std::string &out, const Compound &k) {
    // The star is written only when the compound would otherwise be blank, so "*.x" comes back as
    // ".x".
    if (k.type.empty() && k.simples.empty()) out += '*';
    out += k.type;
    for (const SimpleSelector &s : k.simples) {
        switch (s.kind) {
        case SimpleKind::Id:
            out += '#' + s.name;
            break;
        case SimpleKind::Class:
            out += '.' + s.name;
            break;
        case SimpleKind::AttrExists:
        case SimpleKind::AttrEquals:
        case SimpleKind::AttrIncludes:
        case SimpleKind::AttrDashMatch:
            out += '[' + s.name;
            if (s.kind != SimpleKind::AttrExists) {
                out += s.kind == SimpleKind::AttrEquals     ? "="
                       : s.kind == SimpleKind::AttrIncludes ? "~="
                                                            : "|=";
                append_quoted(out, s.value);
            }
            out += ']';
            break;
        case SimpleKind::FirstChild:
        case SimpleKind::NeverClass:
            out += ':' + s.name;
            break;
        case SimpleKind::Lang:
            out += ':' + s.name + '(' + s.value + ')';
            break;
        case SimpleKind::PseudoElement:
            // Always two colons, so ":before" comes back as "::before".
            out += "::" + s.name;
            break;
        }
        // An argument is present only if the pseudo-class was written as a function.
        if (s.kind == SimpleKind::NeverClass && !s.value.empty()) out += '(' + s.value + ')';
    }
}

} // namespace

Selector *selector_parse(const std::vector<Token> &tokens, int max_compounds) {
    auto sel = std::make_unique<Selector>();
    SelectorReader reader(tokens, max_compounds);
    // The unique_ptr frees the partial result here, and also if an allocation throws.
    if (!reader.group(sel->list) || sel->list.empty()) return nullptr;
    // The count starts at 1, so the caller owns one reference and must give it up with
    // selector_unref.
    return sel.release();
}

void selector_ref(Selector *s) noexcept {
    if (s) ++s->refs;
}

// Returns true only when this call destroyed the selector, after which the pointer must not be
// used.
bool selector_unref(Selector *s) noexcept {
    if (!s) return false;
    if (--s->refs > 0) return false;
    delete s;
    return true;
}

int selector_count(const Selector *s) noexcept {
    return s ? static_cast<int>(s->list.size()) : 0;
}

long selector_specificity(const Selector *s, int index) noexcept {
    // Real values fit in 24 bits, so -1 can't be mistaken for one.
    if (!s || index < 0 || index >= static_cast<int>(s->list.size())) return -1;
    return static_cast<long>(s->list[index].specificity);
}

char *selector_to_string(const Selector *s) noexcept {
    if (!s) return nullptr;
    try {
        std::string out;
        for (std::size_t i = 0; i < s->list.size(); ++i) {
            if (i) out += ", ";
            const ComplexSelector &c = s->list[i];
            for (std::size_t j = 0; j < c.compounds.size(); ++j) {
                const Compound &k = c.compounds[j];
                // The first compound has no combinator and gets no separator: "a>b ,c" is written
                // as "a > b, c".
                if (k.combinator == Combinator::Descendant)
                    out += ' ';
                else if (k.combinator == Combinator::Child)
                    out += " > ";
                else if (k.combinator == Combinator::Adjacent)
                    out += " + ";
                write_compound(out, k);
            }
        }
        return pel::copy_string(out.data(), out.size());
    } catch (const std::bad_alloc &) {
        // The function is noexcept, so running out of memory while building the text must be
        // caught here; null therefore means either that or a null selector.
        return nullptr;
    }
}

} // namespace css
