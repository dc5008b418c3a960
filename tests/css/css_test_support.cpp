/*
 * Connects the css library to the tests: parser events become a sheet or a flat list of
 * declarations, and a tree of Node objects is shown to the selector engine through a table of
 * callbacks. When a sheet is built, the event functions share one SheetContext through app_data; a
 * ruleset is made when its selector starts, filled by property events and moved to the sheet when
 * the selector ends. A style attribute has no selector events, so declaration_loop drives the
 * parser itself. Selection runs a cascade over a finished sheet and copies the matches into
 * strings, which outlive the engine.
 */
#include "css_test_support.h"

#include <cstdlib>
#include <cstring>

namespace csstest {

namespace {

enum class State { Idle, FontFace, Ruleset };

struct SheetContext {
    css::StyleSheet *sheet;
    State state = State::Idle;
    // Owned here while its selector is open, by the sheet once appended; null in between.
    css::Statement *ruleset = nullptr;
};

SheetContext *ctx_of(css::DocHandler *h) {
    return static_cast<SheetContext *>(h->app_data);
}

void on_start_selector(css::DocHandler *h, css::Selector *list) {
    SheetContext *c = ctx_of(h);
    css::Statement *st = css::statement_new_ruleset(c->sheet, list, nullptr, nullptr);
    if (!st) return;
    // A ruleset whose selector never ended is still held here and would leak when the pointer is
    // overwritten.
    css::statement_destroy(c->ruleset);
    c->ruleset = st;
    c->state = State::Ruleset;
}

void on_end_selector(css::DocHandler *h, css::Selector *list) {
    SheetContext *c = ctx_of(h);
    // Only the ruleset made from this very selector list is appended.
    if (c->state == State::Ruleset && c->ruleset &&
        css::statement_ruleset_get_sel_list(c->ruleset) == list) {
        css::stylesheet_set_statements(
            c->sheet, css::statement_append(css::stylesheet_statements(c->sheet), c->ruleset));
        // The sheet owns the ruleset now; without this reset the destroy below would free a
        // statement the sheet still lists.
        c->ruleset = nullptr;
    }
    c->state = State::Idle;
    css::statement_destroy(c->ruleset);
    c->ruleset = nullptr;
}

void on_property(css::DocHandler *h, const css::String *name, css::Term *value, bool important) {
    SheetContext *c = ctx_of(h);
    if (c->state == State::FontFace || !c->ruleset) return;
    // The name stays the caller's, so the declaration gets its own copy, which is freed here if no
    // declaration was made to take it.
    css::String *n = css::string_dup(name);
    css::Declaration *d = css::declaration_new(c->ruleset, n, value);
    if (!d) {
        css::string_destroy(n);
        return;
    }
    d->important = important;
    css::statement_ruleset_append_decl(c->ruleset, d);
}

void on_start_font_face(css::DocHandler *h) {
    ctx_of(h)->state = State::FontFace;
    css::statement_destroy(ctx_of(h)->ruleset);
    ctx_of(h)->ruleset = nullptr;
}

void on_end_font_face(css::DocHandler *h) {
    ctx_of(h)->state = State::Idle;
}

struct InlineContext {
    std::vector<Decl> *out;
};

void on_inline_property(css::DocHandler *h, const css::String *name, css::Term *value,
                        bool important) {
    auto *c = static_cast<InlineContext *>(h->app_data);
    c->out->push_back({css::string_peek_raw_str(name), term_text(value), important});
}

bool is_blank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The bridge's loop over a bare declaration list.
css::Status declaration_loop(css::Parser *p, css::DocHandler *h) {
    css::Tokenizer *t = css::parser_get_tknzr(p);
    // The start of the whole list: a bad declaration or a missing semicolon rewinds to here, not
    // to the failing declaration. Declarations already passed to the handler are not taken back.
    css::InputPos saved;
    css::tknzr_get_cur_pos(t, &saved);
    char32_t c = 0;
    for (;;) {
        css::Status s = css::parser_try_to_skip_spaces_and_comments(p);
        if (s != css::Status::Ok) return s;
        s = css::tknzr_peek_char(t, &c);
        if (s == css::Status::EndOfInput) return css::Status::Ok;
        if (s != css::Status::Ok) return s;
        if (c != ';') break;
        css::tknzr_read_char(t, &c);
    }
    for (;;) {
        css::String *name = nullptr;
        css::Term *value = nullptr;
        bool important = false;
        css::Status s = css::parser_parse_declaration(p, &name, &value, &important);
        if (s != css::Status::Ok) {
            css::tknzr_set_cur_pos(t, &saved);
            return s;
        }
        // Holds the value across the callback. A handler that only copies its text, as
        // on_inline_property does, leaves the unref below to let it go.
        css::term_ref(value);
        if (h->property) h->property(h, name, value, important);
        css::string_destroy(name);
        css::term_unref(value);
        bool semicolon = false;
        // Takes any run of blanks, comments and semicolons, and remembers whether a semicolon was
        // among them. After "a: 1 ; ; b: 2" it stops at b with semicolon true and the outer loop
        // goes on. The last declaration needs none, because the end of input returns first.
        for (;;) {
            s = css::parser_try_to_skip_spaces_and_comments(p);
            if (s != css::Status::Ok) return s;
            s = css::tknzr_peek_char(t, &c);
            if (s == css::Status::EndOfInput) return css::Status::Ok;
            if (s != css::Status::Ok) return s;
            if (c != ';' && !is_blank(c)) break;
            semicolon = semicolon || c == ';';
            css::tknzr_read_char(t, &c);
        }
        if (!semicolon) {
            css::tknzr_set_cur_pos(t, &saved);
            return css::Status::ParseError;
        }
    }
}

// The first attribute of that name wins, and a missing one gives null without being counted. Each
// copy must go back through free_attribute for the count to return to zero.
char *get_attribute(css::XmlNode n, const char *name) {
    for (auto &[k, v] : static_cast<Node *>(n)->attrs) {
        if (k == name) {
            ++g_live_attribute_copies;
            return strdup(v.c_str());
        }
    }
    return nullptr;
}

void free_attribute(char *p) {
    --g_live_attribute_copies;
    std::free(p);
}

// Finds n among its parent's children, then walks by step, 1 or -1, past clones. With children a,
// clone, b, a step of 1 from a gives b. Text nodes are returned like elements.
Node *visible_sibling(Node *n, int step) {
    if (!n->parent) return nullptr;
    auto &kids = n->parent->children;
    std::size_t i = 0;
    // Needs no bound: Node::add puts a node into the children of the parent it points to.
    while (kids[i].get() != n)
        ++i;
    // The index is signed so that stepping back from child 0 gives -1 and ends the loop.
    for (long j = static_cast<long>(i) + step; j >= 0 && j < static_cast<long>(kids.size());
         j += step)
        if (!kids[j]->clone) return kids[j].get();
    return nullptr;
}

} // namespace

int g_live_attribute_copies = 0;

// The entries are positional and must follow the member order of css::NodeInterface. Clones are
// hidden from every direction of travel, though a walk may start at one.
const css::NodeInterface kNodeInterface = {
    [](css::XmlNode n) -> css::XmlNode {
        Node *p = static_cast<Node *>(n)->parent;
        // A child of a clone reports the nearest ancestor that is not a clone.
        while (p && p->clone)
            p = p->parent;
        return p;
    },
    [](css::XmlNode n) -> css::XmlNode {
        for (auto &k : static_cast<Node *>(n)->children)
            if (!k->clone) return k.get();
        return nullptr;
    },
    [](css::XmlNode n) -> css::XmlNode { return visible_sibling(static_cast<Node *>(n), 1); },
    [](css::XmlNode n) -> css::XmlNode { return visible_sibling(static_cast<Node *>(n), -1); },
    [](css::XmlNode n) -> const char * {
        Node *x = static_cast<Node *>(n);
        return x->name.empty() ? nullptr : x->name.c_str();
    },
    get_attribute,
    free_attribute,
    [](css::XmlNode n) -> int { return static_cast<Node *>(n)->name.empty() ? 0 : 1; },
};

Node *Node::add(std::string n, std::vector<std::pair<std::string, std::string>> a, bool is_clone) {
    auto k = std::make_unique<Node>();
    k->name = std::move(n);
    k->attrs = std::move(a);
    k->clone = is_clone;
    k->parent = this;
    children.push_back(std::move(k));
    // The pointer stays valid as more children are added: the vector moves its unique_ptrs, not
    // the nodes.
    return children.back().get();
}

Node *Node::add_text() {
    return add("");
}

std::string Node::id() const {
    for (auto &[k, v] : attrs)
        if (k == "id") return v;
    return {};
}

std::string term_text(const css::Term *t) {
    char *s = css::term_to_string(t);
    std::string r = s ? s : "<null>";
    std::free(s);
    return r;
}

css::Status build_sheet(const std::string &text, css::StyleSheet **sheet,
                        const css::ParserLimits *limits) {
    *sheet = css::stylesheet_new(nullptr);
    // The handler keeps a pointer to this local, so it must live until parsing is over.
    SheetContext ctx{*sheet};
    css::Parser *p = css::parser_new_from_buf(reinterpret_cast<const unsigned char *>(text.data()),
                                              text.size(), css::Encoding::Utf8, false);
    if (limits) css::parser_set_limits(p, *limits);
    css::DocHandler *h = css::doc_handler_new();
    h->app_data = &ctx;
    h->start_selector = on_start_selector;
    h->end_selector = on_end_selector;
    h->property = on_property;
    h->start_font_face = on_start_font_face;
    h->end_font_face = on_end_font_face;
    css::parser_set_sac_handler(p, h);
    css::Status s = css::parser_parse(p);
    // Parsing that stops inside a ruleset leaves it here, not yet given to the sheet.
    css::statement_destroy(ctx.ruleset);
    css::parser_destroy(p);
    return s;
}

// Appends to out without clearing it; declarations read before an error stay there.
css::Status parse_style_attribute(const std::string &text, std::vector<Decl> *out,
                                  const css::ParserLimits *limits) {
    InlineContext ctx{out};
    css::Parser *p = css::parser_new_from_buf(reinterpret_cast<const unsigned char *>(text.data()),
                                              text.size(), css::Encoding::Utf8, false);
    if (limits) css::parser_set_limits(p, *limits);
    css::DocHandler *h = css::doc_handler_new();
    h->app_data = &ctx;
    h->property = on_inline_property;
    css::parser_set_sac_handler(p, h);
    css::Status s = declaration_loop(p, h);
    css::parser_destroy(p);
    return s;
}

css::Status select(css::StyleSheet *sheet, Node *node, std::vector<Decl> *out, bool ancestor_filter,
                   const css::NodeInterface *iface) {
    css::Cascade *c = css::cascade_new(sheet, nullptr, nullptr);
    // The extra reference is for the cascade, so the caller's own one remains after
    // cascade_destroy.
    css::stylesheet_ref(sheet);
    css::SelEng *e = css::sel_eng_new();
    css::sel_eng_set_node_iface(e, iface ? iface : &kNodeInterface);
    css::sel_eng_set_ancestor_filter(e, ancestor_filter);
    // Starts null, so a call that sets no list yields no declarations.
    css::PropList *list = nullptr;
    css::Status s = css::sel_eng_get_matched_properties_from_cascade(e, c, node, &list);
    for (css::PropList *p = list; p; p = css::prop_list_get_next(p)) {
        css::Declaration *d = nullptr;
        css::prop_list_get_decl(p, &d);
        out->push_back({css::string_peek_raw_str(d->property), term_text(d->value), d->important});
    }
    css::prop_list_destroy(list);
    css::sel_eng_destroy(e);
    css::cascade_destroy(c);
    return s;
}

} // namespace csstest
