// Allocation failure at every point of a parse and a selection: each call reports no memory
// (or succeeds) and nothing leaks or crashes.

#include "css/css.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

long g_allocations_left = -1; // -1: no failure armed

// Lets the armed number of allocations through and then fails every later one, since the counter
// stays at 0: with 2 armed, the third call and those after it return null. A negative counter
// skips both checks. A request for zero bytes becomes 1, because malloc(0) may return null and
// would then look like a failure.
void *counted_alloc(std::size_t n) {
    if (g_allocations_left == 0) return nullptr;
    if (g_allocations_left > 0) --g_allocations_left;
    return std::malloc(n ? n : 1);
}

} // namespace

// Replaces the operator for the whole test program, not just for this test, so the counter has to
// be back at -1 whenever run is not active.
void *operator new(std::size_t n) {
    if (void *p = counted_alloc(n)) return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t n) {
    return operator new(n);
}
// The nothrow forms must return null: they are noexcept, so an exception leaving them would end
// the program.
void *operator new(std::size_t n, const std::nothrow_t &) noexcept {
    return counted_alloc(n);
}
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept {
    return counted_alloc(n);
}
// Memory comes from malloc in counted_alloc, so the delete forms have to give it back with free.
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete[](void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Shared by the handler callbacks through app_data. The sheet is borrowed from run; the ruleset is
// owned here from start_selector until end_selector passes it to the sheet.
struct Ctx {
    css::StyleSheet *sheet;
    css::Statement *ruleset = nullptr;
};

Ctx &ctx(css::DocHandler *h) {
    return *static_cast<Ctx *>(h->app_data);
}

// A document of a single rect with no relatives and one attribute, class="a b". The value comes
// from strdup, so it is released with free and does not use up the armed count.
const css::NodeInterface kFlat = {
    [](css::XmlNode) -> css::XmlNode { return nullptr; },
    [](css::XmlNode) -> css::XmlNode { return nullptr; },
    [](css::XmlNode) -> css::XmlNode { return nullptr; },
    [](css::XmlNode) -> css::XmlNode { return nullptr; },
    [](css::XmlNode) -> const char * { return "rect"; },
    [](css::XmlNode, const char *name) -> char * {
        return std::strcmp(name, "class") ? nullptr : strdup("a b");
    },
    [](char *p) { std::free(p); },
    [](css::XmlNode) { return 1; },
};

// Runs a whole parse and selection; returns the first status other than Ok.
css::Status run(const std::string &text, int *decls_found) {
    *decls_found = 0;
    css::StyleSheet *sheet = css::stylesheet_new(nullptr);
    if (!sheet) return css::Status::NoMemory;
    Ctx outer{sheet};
    css::Status status = css::Status::Ok;
    css::Parser *p = css::parser_new_from_buf(reinterpret_cast<const unsigned char *>(text.data()),
                                              text.size(), css::Encoding::Utf8, false);
    css::DocHandler *handler = p ? css::doc_handler_new() : nullptr;
    if (!p || !handler) {
        status = css::Status::NoMemory;
    } else {
        handler->app_data = &outer;
        handler->start_selector = [](css::DocHandler *h, css::Selector *s) {
            css::Statement *st = css::statement_new_ruleset(ctx(h).sheet, s, nullptr, nullptr);
            if (!st) return;
            // A ruleset whose end_selector never came is dropped before the new one takes its
            // place.
            css::statement_destroy(ctx(h).ruleset);
            ctx(h).ruleset = st;
        };
        handler->end_selector = [](css::DocHandler *h, css::Selector *s) {
            Ctx &c = ctx(h);
            // If start_selector could not make a ruleset for this selector, the one held is null
            // or belongs to an earlier selector. Comparing the selector lists keeps that one from
            // being appended here.
            if (c.ruleset && css::statement_ruleset_get_sel_list(c.ruleset) == s) {
                css::stylesheet_set_statements(
                    c.sheet, css::statement_append(css::stylesheet_statements(c.sheet), c.ruleset));
                // The sheet owns the ruleset now; without this, run would destroy it a second
                // time.
                c.ruleset = nullptr;
            }
        };
        handler->property = [](css::DocHandler *h, const css::String *n, css::Term *v, bool imp) {
            Ctx &c = ctx(h);
            if (!c.ruleset) return;
            css::String *name = css::string_dup(n);
            if (!name) return;
            css::Declaration *d = css::declaration_new(c.ruleset, name, v);
            // A failed declaration_new leaves the name with its caller, so the copy must be
            // destroyed here.
            if (!d) {
                css::string_destroy(name);
                return;
            }
            d->important = imp;
            css::statement_ruleset_append_decl(c.ruleset, d);
        };
        css::parser_set_sac_handler(p, handler);
        // The parser has the handler from here on. Clearing the pointer keeps the
        // doc_handler_destroy below for the case where it was never handed over.
        handler = nullptr;
        status = css::parser_parse(p);
    }
    css::doc_handler_destroy(handler);
    // Still set when parsing stopped between start_selector and end_selector; otherwise null.
    css::statement_destroy(outer.ruleset);
    css::parser_destroy(p);
    if (status == css::Status::Ok) {
        css::Cascade *cascade = css::cascade_new(sheet, nullptr, nullptr);
        if (cascade) css::stylesheet_ref(sheet); // the cascade took one reference over
        css::SelEng *e = cascade ? css::sel_eng_new() : nullptr;
        if (!cascade || !e) {
            status = css::Status::NoMemory;
        } else {
            css::sel_eng_set_node_iface(e, &kFlat);
            css::PropList *list = nullptr;
            // Any address will do as the node, because the kFlat callbacks do not look at it.
            int node = 0;
            status = css::sel_eng_get_matched_properties_from_cascade(e, cascade, &node, &list);
            for (css::PropList *l = list; l; l = css::prop_list_get_next(l)) {
                css::Declaration *d = nullptr;
                css::prop_list_get_decl(l, &d);
                char *value_text = css::term_to_string(d->value);
                // A null text turns the result into NoMemory, but the loop goes on and still
                // counts the declaration.
                if (!value_text) status = css::Status::NoMemory;
                std::free(value_text);
                ++*decls_found;
            }
            css::prop_list_destroy(list);
        }
        css::sel_eng_destroy(e);
        css::cascade_destroy(cascade);
    }
    css::stylesheet_destroy(sheet);
    return status;
}

TEST(CssNoMemory, EveryAllocationFailureIsReported) {
    const std::string sheet = "@media print { rect { fill: url(#a) } } .a, #b > rect { stroke: "
                              "rgb(1, 2, 3) !important; font-family: 'A', B } rect.b { x: 1 }";
    int full = 0;
    ASSERT_EQ(run(sheet, &full), css::Status::Ok);
    // The four are fill from the rule inside @media, stroke and font-family through .a, and x
    // through rect.b.
    ASSERT_EQ(full, 4);
    bool reached_success = false;
    int no_memory = 0;
    // Run n fails at allocation n + 1, so the failing point moves through the whole run one step
    // at a time. The loop ends at the first n that is large enough, and 5000 only bounds it.
    for (long n = 0; n < 5000 && !reached_success; ++n) {
        int found = 0;
        g_allocations_left = n;
        css::Status s = run(sheet, &found);
        // Disarmed before the checks, because the test macros may allocate through the same
        // operators.
        g_allocations_left = -1;
        // A failed allocation inside an event only loses that declaration (as the caller
        // chooses); failures inside the library are reported.
        EXPECT_TRUE(s == css::Status::Ok || s == css::Status::NoMemory) << n;
        no_memory += s == css::Status::NoMemory;
        // Ok alone is not enough: a run that lost a declaration in a callback also returns Ok, but
        // finds fewer than 4.
        reached_success = s == css::Status::Ok && found == full;
    }
    EXPECT_TRUE(reached_success);
    EXPECT_GT(no_memory, 10);
}

} // namespace
