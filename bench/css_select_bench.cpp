// Selection cost of the CSS library on large inputs: a wide document against a large sheet
// (one fresh cascade and engine per element, as the document does), and descendant chains
// that would backtrack exponentially without remembering failed pairs, and many rules over a
// deep chain that the ancestors' names, ids and classes should reject at once.
// Links: css, benchmark.

#include <benchmark/benchmark.h>

#if __has_include("css/css.h")

#include "css/css.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Node {
    std::string name, id, cls;
    Node *parent = nullptr, *prev = nullptr, *next = nullptr;
    std::vector<std::unique_ptr<Node>> kids;
    Node *add(std::string n, std::string i = {}, std::string c = {}) {
        auto k = std::make_unique<Node>();
        k->name = std::move(n);
        k->id = std::move(i);
        k->cls = std::move(c);
        k->parent = this;
        if (!kids.empty()) {
            k->prev = kids.back().get();
            kids.back()->next = k.get();
        }
        kids.push_back(std::move(k));
        return kids.back().get();
    }
};

Node *N(css::XmlNode n) {
    return static_cast<Node *>(n);
}

const css::NodeInterface kIface = {
    [](css::XmlNode n) -> css::XmlNode { return N(n)->parent; },
    [](css::XmlNode n) -> css::XmlNode {
        return N(n)->kids.empty() ? nullptr : N(n)->kids.front().get();
    },
    [](css::XmlNode n) -> css::XmlNode { return N(n)->next; },
    [](css::XmlNode n) -> css::XmlNode { return N(n)->prev; },
    [](css::XmlNode n) -> const char * { return N(n)->name.c_str(); },
    [](css::XmlNode n, const char *a) -> char * {
        const std::string *v = !std::strcmp(a, "id")      ? &N(n)->id
                               : !std::strcmp(a, "class") ? &N(n)->cls
                                                          : nullptr;
        return v && !v->empty() ? strdup(v->c_str()) : nullptr;
    },
    [](char *p) { std::free(p); },
    [](css::XmlNode) { return 1; },
};

struct SheetBuilder {
    css::StyleSheet *sheet;
    css::Statement *ruleset = nullptr;
};

css::StyleSheet *parse(const std::string &text) {
    SheetBuilder builder{css::stylesheet_new(nullptr)};
    css::Parser *p = css::parser_new_from_buf(reinterpret_cast<const unsigned char *>(text.data()),
                                              text.size(), css::Encoding::Utf8, false);
    css::DocHandler *handler = css::doc_handler_new();
    handler->app_data = &builder;
    handler->start_selector = [](css::DocHandler *h, css::Selector *s) {
        auto *b = static_cast<SheetBuilder *>(h->app_data);
        b->ruleset = css::statement_new_ruleset(b->sheet, s, nullptr, nullptr);
    };
    handler->property = [](css::DocHandler *h, const css::String *n, css::Term *v, bool) {
        auto *b = static_cast<SheetBuilder *>(h->app_data);
        css::statement_ruleset_append_decl(b->ruleset,
                                           css::declaration_new(b->ruleset, css::string_dup(n), v));
    };
    handler->end_selector = [](css::DocHandler *h, css::Selector *) {
        auto *b = static_cast<SheetBuilder *>(h->app_data);
        css::stylesheet_set_statements(
            b->sheet, css::statement_append(css::stylesheet_statements(b->sheet), b->ruleset));
    };
    css::parser_set_sac_handler(p, handler);
    css::parser_parse(p);
    css::parser_destroy(p);
    return builder.sheet;
}

std::size_t select_all(css::StyleSheet *sheet, Node *n) {
    std::size_t found = 0;
    css::Cascade *c = css::cascade_new(sheet, nullptr, nullptr);
    css::stylesheet_ref(sheet);
    css::SelEng *e = css::sel_eng_new();
    css::sel_eng_set_node_iface(e, &kIface);
    css::PropList *list = nullptr;
    css::sel_eng_get_matched_properties_from_cascade(e, c, n, &list);
    for (css::PropList *p = list; p; p = css::prop_list_get_next(p))
        ++found;
    css::prop_list_destroy(list);
    css::sel_eng_destroy(e);
    css::cascade_destroy(c);
    for (auto &k : n->kids)
        found += select_all(sheet, k.get());
    return found;
}

void BM_WideDocumentLargeSheet(benchmark::State &state) {
    const int rules = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < rules; ++i) {
        std::string k = std::to_string(i);
        switch (i % 4) {
        case 0:
            text += "#e" + k + "{fill:red}";
            break;
        case 1:
            text += ".c" + k + " rect{stroke:blue}";
            break;
        case 2:
            text += "g.c" + k + " > circle{opacity:.5}";
            break;
        default:
            text += "t" + k + "{x:1}";
            break;
        }
    }
    text += "*{display:inline} rect{fill:green}";
    css::StyleSheet *sheet = parse(text);
    Node root;
    root.name = "svg";
    for (int g = 0; g < 200; ++g) {
        Node *grp = root.add("g", "", "c" + std::to_string(g * 4 + 1));
        for (int i = 0; i < 50; ++i)
            grp->add(i % 2 ? "rect" : "circle", "e" + std::to_string(g * 50 + i));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(select_all(sheet, &root));
    css::stylesheet_destroy(sheet);
}
BENCHMARK(BM_WideDocumentLargeSheet)->Arg(100)->Arg(2000);

void BM_DescendantChainDeepTree(benchmark::State &state) {
    std::string chain;
    for (int i = 0; i < 30; ++i)
        chain += "g ";
    // The first never matches (no "x" ancestor) after trying every way to place the g's.
    css::StyleSheet *sheet = parse("x " + chain + "rect{x:1} " + chain + "g rect{y:2}");
    Node root;
    root.name = "g";
    Node *n = &root;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i)
        n = n->add("g");
    Node *leaf = n->add("rect");
    for (auto _ : state)
        benchmark::DoNotOptimize(select_all(sheet, leaf));
    css::stylesheet_destroy(sheet);
}
BENCHMARK(BM_DescendantChainDeepTree)->Arg(64)->Arg(1000);

// Rules like "g .cN rect" over rects at the bottom of a deep chain of groups: without a fast
// rejection every rule walks every ancestor of every rect. Arguments: rules, and every how
// many groups carries a class (0: none does, so no rule matches).
void BM_ClassRulesOverDeepChain(benchmark::State &state) {
    const int rules = static_cast<int>(state.range(0));
    const int every = static_cast<int>(state.range(1));
    std::string text;
    for (int i = 0; i < rules; ++i)
        text += "g .c" + std::to_string(i) + " rect{fill:red}\n";
    css::StyleSheet *sheet = parse(text);
    Node root;
    root.name = "svg";
    Node *n = &root;
    for (int d = 0; d < 500; ++d)
        n = n->add("g", "", every && d % every == 0 ? "c" + std::to_string(d) : "");
    for (int i = 0; i < 100; ++i)
        n->add("rect");
    std::size_t found = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(found = select_all(sheet, &root));
    state.counters["declarations"] = static_cast<double>(found);
    css::stylesheet_destroy(sheet);
}
BENCHMARK(BM_ClassRulesOverDeepChain)
    ->Args({1000, 0})
    ->Args({1000, 10})
    ->Args({100000, 0})
    ->Args({100000, 10})
    ->Unit(benchmark::kMillisecond);

} // namespace

#else
// The css headers are not on this target's include path yet: nothing to measure.
static void BM_CssUnavailable(benchmark::State &state) {
    for (auto _ : state) {
    }
}
BENCHMARK(BM_CssUnavailable);
#endif

BENCHMARK_MAIN();
