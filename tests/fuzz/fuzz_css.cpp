// Fuzzes the CSS library: a sheet parse into a style sheet, the style-attribute declaration
// loop over the same bytes, token reading, and selection of every node of a small fixed tree.

#include "css/css.h"
#include "css/token.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Runs the same bytes through three uses of the CSS library: plain token reading, a loop over
// declarations, and a full parse whose callbacks fill a style sheet. That sheet is then matched
// against the nodes of g_nodes that are not clones, which the selector engine reaches through the
// callbacks in kIface. Nodes link to one another by array index, so an XmlNode here must point
// into g_nodes. Each pass makes and destroys its own parser.
struct FNode {
    const char *name; // null for text
    const char *id, *cls, *lang;
    int parent, prev, next; // indices, -1 for none
    bool clone;
};

// svg > (g.a > text, rect#r.a.b, circle) (g[lang=fr] > rect, clone rect, circle)
FNode g_nodes[] = {
    {"svg", "root", nullptr, "en-US", -1, -1, -1, false},
    {"g", "g1", "a", nullptr, 0, -1, 6, false},
    {nullptr, nullptr, nullptr, nullptr, 1, -1, 3, false},
    {"rect", "r", "a b", nullptr, 1, 2, 4, false},
    {"circle", nullptr, nullptr, nullptr, 1, 3, -1, false},
    {"rect", "k", "a", nullptr, 6, 7, 8, true},
    {"g", "g2", nullptr, "fr", 0, 1, -1, false},
    {"rect", nullptr, "b", nullptr, 6, -1, 5, false},
    {"circle", "c", nullptr, nullptr, 6, 5, -1, false},
};

// Pointer difference within g_nodes; a null or foreign pointer has no index, so callers must not
// pass one.
int index_of(css::XmlNode n) {
    return static_cast<int>(static_cast<FNode *>(n) - g_nodes);
}
css::XmlNode at(int i) {
    return i < 0 ? nullptr : &g_nodes[i];
}

// Hides clones from sibling steps. Going forward from node 7, the link leads to 5, a clone, so 8
// is returned; going back from 8 passes 5 and gives 7. Running off either end gives -1, which at()
// turns into null.
css::XmlNode skip_clones(int i, bool forward) {
    while (i >= 0 && g_nodes[i].clone)
        i = forward ? g_nodes[i].next : g_nodes[i].prev;
    return at(i);
}

// Attribute values are handed out as heap copies because the interface's release callback passes
// them to std::free.
char *dup(const char *s) {
    return s ? strdup(s) : nullptr;
}

// Filled by position, so the order of these callbacks must follow the members of NodeInterface:
// parent, first child, next, previous, name, attribute, release, element test.
const css::NodeInterface kIface = {
    [](css::XmlNode n) { return at(g_nodes[index_of(n)].parent); },
    [](css::XmlNode n) -> css::XmlNode {
        int self = index_of(n);
        // No first-child link is stored, so this looks for the node with this parent and no
        // previous sibling: for node 6 that is node 7.
        for (int i = 0; i < static_cast<int>(sizeof g_nodes / sizeof g_nodes[0]); ++i)
            if (g_nodes[i].parent == self && g_nodes[i].prev < 0) return skip_clones(i, true);
        return nullptr;
    },
    [](css::XmlNode n) { return skip_clones(g_nodes[index_of(n)].next, true); },
    [](css::XmlNode n) { return skip_clones(g_nodes[index_of(n)].prev, false); },
    [](css::XmlNode n) -> const char * { return g_nodes[index_of(n)].name; },
    [](css::XmlNode n, const char *name) -> char * {
        const FNode &f = g_nodes[index_of(n)];
        // Text nodes have a null name and carry no attributes.
        if (!f.name) return nullptr;
        if (!std::strcmp(name, "id")) return dup(f.id);
        if (!std::strcmp(name, "class")) return dup(f.cls);
        if (!std::strcmp(name, "lang")) return dup(f.lang);
        return nullptr;
    },
    [](char *p) { std::free(p); },
    [](css::XmlNode n) { return g_nodes[index_of(n)].name ? 1 : 0; },
};

// State the parser callbacks share through app_data. A ruleset is held here from start_selector
// until end_selector moves it into the sheet.
struct Ctx {
    css::StyleSheet *sheet;
    css::Statement *ruleset = nullptr;
    bool font_face = false;
};

Ctx &ctx(css::DocHandler *h) {
    return *static_cast<Ctx *>(h->app_data);
}

void build(const uint8_t *data, size_t size, css::StyleSheet *sheet) {
    Ctx c{sheet};
    css::Parser *p = css::parser_new_from_buf(data, size, css::Encoding::Utf8, false);
    if (!p) return;
    css::DocHandler *h = css::doc_handler_new();
    h->app_data = &c;
    h->start_selector = [](css::DocHandler *h, css::Selector *s) {
        css::Statement *st = css::statement_new_ruleset(ctx(h).sheet, s, nullptr, nullptr);
        if (!st) return;
        // A ruleset that no end_selector took over is still held here, so it is dropped before the
        // new one replaces it.
        css::statement_destroy(ctx(h).ruleset);
        ctx(h).ruleset = st;
        // The string is thrown away; making it exercises the serialiser on whatever selector was
        // parsed.
        char *text = css::selector_to_string(s);
        std::free(text);
    };
    h->end_selector = [](css::DocHandler *h, css::Selector *s) {
        Ctx &c = ctx(h);
        // Only the ruleset made for this very selector goes into the sheet. Clearing the pointer
        // afterwards keeps later calls from destroying a statement the sheet now holds.
        if (c.ruleset && css::statement_ruleset_get_sel_list(c.ruleset) == s) {
            css::stylesheet_set_statements(
                c.sheet, css::statement_append(css::stylesheet_statements(c.sheet), c.ruleset));
            c.ruleset = nullptr;
        }
    };
    h->property = [](css::DocHandler *h, const css::String *n, css::Term *v, bool imp) {
        Ctx &c = ctx(h);
        char *text = css::term_to_string(v);
        std::free(text);
        // Descriptors inside a font-face rule, or properties with no open ruleset, have been
        // turned into text above but are not stored.
        if (c.font_face || !c.ruleset) return;
        // The declaration gets its own copy of the name; if it cannot be made, the copy is still
        // ours to destroy.
        css::String *name = css::string_dup(n);
        css::Declaration *d = css::declaration_new(c.ruleset, name, v);
        if (!d) {
            css::string_destroy(name);
            return;
        }
        d->important = imp;
        css::statement_ruleset_append_decl(c.ruleset, d);
    };
    h->start_font_face = [](css::DocHandler *h) { ctx(h).font_face = true; };
    h->end_font_face = [](css::DocHandler *h) { ctx(h).font_face = false; };
    css::parser_set_sac_handler(p, h);
    css::parser_parse(p);
    // Input may end with a selector still open; its ruleset never reached the sheet and is
    // released here.
    css::statement_destroy(c.ruleset);
    css::parser_destroy(p);
}

void declaration_loop(const uint8_t *data, size_t size) {
    css::Parser *p = css::parser_new_from_buf(data, size, css::Encoding::Utf8, false);
    if (!p) return;
    css::Tokenizer *t = css::parser_get_tknzr(p);
    css::Declaration *list = nullptr;
    char32_t ch;
    // The bound ends the loop even if a round were to succeed without consuming input.
    for (int guard = 0; guard < 100000; ++guard) {
        css::parser_try_to_skip_spaces_and_comments(p);
        if (css::tknzr_peek_char(t, &ch) != css::Status::Ok) break;
        // Separators are consumed here rather than after a declaration, so "a:b;;c:d" passes over
        // the extra semicolon and still reads the second declaration.
        if (ch == ';') {
            css::tknzr_read_char(t, &ch);
            continue;
        }
        css::String *name = nullptr;
        css::Term *value = nullptr;
        bool imp = false;
        if (css::parser_parse_declaration(p, &name, &value, &imp) != css::Status::Ok) break;
        // Paired with the term_unref below, this keeps the value alive across the append whether
        // or not a declaration takes it.
        css::term_ref(value);
        css::Declaration *d = css::declaration_append2(list, name, value);
        // A null result means nothing was appended: the list so far is kept and the name is still
        // ours.
        if (d)
            list = d;
        else
            css::string_destroy(name);
        css::term_unref(value);
        css::parser_try_to_skip_spaces_and_comments(p);
        // Without a semicolon next, the rest cannot be another declaration, so reading stops.
        if (css::tknzr_peek_char(t, &ch) != css::Status::Ok || ch != ';') break;
    }
    for (int i = 0; i < css::declaration_nr_props(list); ++i) {
        char *text = css::term_to_string(css::declaration_get_from_list(list, i)->value);
        std::free(text);
    }
    css::declaration_destroy(list);
    css::parser_destroy(p);
}

void tokens(const uint8_t *data, size_t size) {
    css::Parser *p = css::parser_new_from_buf(data, size, css::Encoding::Utf8, false);
    if (!p) return;
    css::Token tok;
    while (css::tknzr_next_token(css::parser_get_tknzr(p), &tok) == css::Status::Ok) {
    }
    css::parser_destroy(p);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    tokens(data, size);
    declaration_loop(data, size);
    css::StyleSheet *sheet = css::stylesheet_new(nullptr);
    if (!sheet) return 0;
    build(data, size, sheet);
    for (FNode &n : g_nodes) {
        if (n.clone) continue;
        css::Cascade *c = css::cascade_new(sheet, nullptr, nullptr);
        if (!c) break;
        // One extra reference per cascade, so that destroying the cascade leaves the sheet usable
        // for the next node. The reference from stylesheet_new is dropped after the loop.
        css::stylesheet_ref(sheet);
        css::SelEng *e = css::sel_eng_new();
        css::sel_eng_set_node_iface(e, &kIface);
        css::PropList *list = nullptr;
        css::sel_eng_get_matched_properties_from_cascade(e, c, &n, &list);
        // Turns each matched value into text while the cascade and its sheet are still alive.
        for (css::PropList *p = list; p; p = css::prop_list_get_next(p)) {
            css::Declaration *d = nullptr;
            if (css::prop_list_get_decl(p, &d) == css::Status::Ok && d) {
                char *text = css::term_to_string(d->value);
                std::free(text);
            }
        }
        css::prop_list_destroy(list);
        css::sel_eng_destroy(e);
        css::cascade_destroy(c);
    }
    css::stylesheet_destroy(sheet);
    return 0;
}
