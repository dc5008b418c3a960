/*
 * Feeds style sheet text to the CSS parser and turns its events into rulesets appended to the
 * caller's sheet. The callbacks share one context through the handler's app_data: a selector start
 * opens a ruleset there, property events fill it, and the selector end moves it into the sheet.
 * The context owns the open ruleset until that move, so each path that abandons it has to drop it.
 * Nested parses build a fresh context that points to its parent and append to whichever sheet they
 * are given.
 */
#include "css_bridge/css_bridge.h"

#include "css_bridge/css_bridge_internal.h"

// Parsing a style sheet into the document's one author sheet through the parser's events.

namespace {

svgdoc_css_sheet_context_t *context_of(css::DocHandler *handler) {
    return static_cast<svgdoc_css_sheet_context_t *>(handler->app_data);
}

// Clears the pointer after destroying, so that later events and the final cleanup in run_parser do
// not meet a dead ruleset.
void drop_ruleset(svgdoc_css_sheet_context_t *c) {
    css::statement_destroy(c->ruleset);
    c->ruleset = nullptr;
}

void on_start_selector(css::DocHandler *handler, css::Selector *list) {
    svgdoc_css_sheet_context_t *c = context_of(handler);
    css::Statement *ruleset = css::statement_new_ruleset(c->sheet->sheet, list, nullptr, nullptr);
    if (!ruleset) return;
    drop_ruleset(c);
    c->ruleset = ruleset;
    c->state = SVGDOC_CSS_RULESET;
}

void on_end_selector(css::DocHandler *handler, css::Selector *list) {
    svgdoc_css_sheet_context_t *c = context_of(handler);
    // Only the ruleset opened for this very selector list is accepted; the lists are compared by
    // pointer, not by content.
    if (c->state == SVGDOC_CSS_RULESET && c->ruleset &&
        css::statement_type(c->ruleset) == css::StatementType::Ruleset &&
        css::statement_ruleset_get_sel_list(c->ruleset) == list) {
        css::StyleSheet *s = c->sheet->sheet;
        css::stylesheet_set_statements(
            s, css::statement_append(css::stylesheet_statements(s), c->ruleset));
        // The sheet now holds the statement. Without this reset the drop below would destroy a
        // ruleset that is still linked into the sheet.
        c->ruleset = nullptr;
    }
    // A ruleset for some other list never ends: it must not outlive this event.
    drop_ruleset(c);
    c->state = SVGDOC_CSS_IDLE;
}

void on_property(css::DocHandler *handler, const css::String *name, css::Term *value,
                 bool important) {
    svgdoc_css_sheet_context_t *c = context_of(handler);
    // Font-face descriptors and properties of other at-rules (pages) have no ruleset.
    if (c->state == SVGDOC_CSS_FONT_FACE || !c->ruleset) return;
    // The declaration needs a name of its own; the copy is freed here only if no declaration was
    // made to take it over.
    css::String *copy = css::string_dup(name);
    css::Declaration *d = css::declaration_new(c->ruleset, copy, value);
    if (!d) {
        css::string_destroy(copy);
        return;
    }
    d->important = important;
    // A declaration that could not be appended belongs to nobody, so it is destroyed here.
    if (css::statement_ruleset_append_decl(c->ruleset, d) != css::Status::Ok)
        css::declaration_destroy(d);
}

void on_start_font_face(css::DocHandler *handler) {
    svgdoc_css_sheet_context_t *c = context_of(handler);
    // A ruleset still open at this point would otherwise take in later properties once the
    // font-face state has ended.
    drop_ruleset(c);
    c->state = SVGDOC_CSS_FONT_FACE;
}

void on_end_font_face(css::DocHandler *handler) {
    context_of(handler)->state = SVGDOC_CSS_IDLE;
}

svgdoc_status_t run_parser(css::Parser *parser, svgdoc_css_sheet_context_t *context) {
    css::DocHandler *handler = css::doc_handler_new();
    if (!handler) return SVGDOC_STATUS_NO_MEMORY;
    handler->app_data = context;
    handler->import_style = svgdoc_css_on_import_style;
    handler->start_selector = on_start_selector;
    handler->end_selector = on_end_selector;
    handler->property = on_property;
    handler->start_font_face = on_start_font_face;
    handler->end_font_face = on_end_font_face;
    if (css::parser_set_sac_handler(parser, handler) != css::Status::Ok) {
        // The handler is destroyed by hand only when it could not be installed; after that,
        // destroying the parser is the only cleanup done.
        css::doc_handler_destroy(handler);
        return SVGDOC_STATUS_NO_MEMORY;
    }
    svgdoc_status_t s = svgdoc_css_status(css::parser_parse(parser));
    // Rulesets finished before a failure stay; an unfinished one goes.
    drop_ruleset(context);
    return s;
}

} // namespace

// Null text is accepted only with length 0. The context lives on this stack frame, which is enough
// because the parse completes before the return. Depth counts the nesting: 0 without a parent, 1
// for a sheet whose parent has depth 0.
svgdoc_status_t svgdoc_css_sheet_parse_nested(svgdoc_css_sheet_t *sheet, const svgdoc_uri_t *base,
                                              const unsigned char *text, size_t length,
                                              svgdoc_css_sheet_context_t *parent,
                                              const svgdoc_uri_t *own_uri) {
    if (!sheet || !sheet->sheet || (!text && length > 0)) return SVGDOC_STATUS_INVALID_CALL;
    css::Parser *parser = css::parser_new_from_buf(text, length, css::Encoding::Utf8, false);
    if (!parser) return SVGDOC_STATUS_NO_MEMORY;
    svgdoc_css_sheet_context_t context{
        sheet, base, SVGDOC_CSS_IDLE, nullptr, parent, parent ? parent->depth + 1 : 0, own_uri};
    svgdoc_status_t s = run_parser(parser, &context);
    css::parser_destroy(parser);
    return s;
}

svgdoc_status_t svgdoc_css_sheet_parse(svgdoc_css_sheet_t *sheet, const svgdoc_uri_t *base,
                                       const char *text, int length) {
    // Must come before the cast to size_t, which would turn -1 into a huge length.
    if (length < 0) return SVGDOC_STATUS_INVALID_CALL;
    return svgdoc_css_sheet_parse_nested(sheet, base, reinterpret_cast<const unsigned char *>(text),
                                         static_cast<size_t>(length), nullptr, nullptr);
}
