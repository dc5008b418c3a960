/*
 * Parses the text of a style attribute into an array of name and value strings that is handed to
 * the caller. The parser's property callback gathers declarations in a linked list held by a
 * context on the stack, and only after the whole text has parsed is that list copied into the
 * array. A syntax error or a lost declaration therefore yields no partial result: the outputs stay
 * null and 0. The list and the parser are released on success and failure alike once parsing has
 * begun.
 */
#include "svgdoc/css_bridge.h"

#include "css_bridge_internal.h"

#include <cstdlib>

// The style attribute: a bare declaration list, strict (one malformed declaration fails
// the whole attribute), every declaration of normal weight.

namespace {

// Shared by the callback and the entry point. The callback returns nothing, so a failed allocation
// is remembered in the flag and turned into a status after the parse.
struct svgdoc_css_inline_context_t {
    css::Declaration *list = nullptr; // owned
    bool out_of_memory = false;
};

void on_inline_property(css::DocHandler *handler, const css::String *name, css::Term *value,
                        bool important) {
    (void)important; // a style attribute's !important does not raise it
    auto *c = static_cast<svgdoc_css_inline_context_t *>(handler->app_data);
    css::String *copy = css::string_dup(name);
    // The first declaration starts the list and later ones are appended to it, so source order is
    // kept. The null first argument means that no ruleset owns these declarations.
    css::Declaration *head = c->list ? css::declaration_append2(c->list, copy, value)
                                     : css::declaration_new(nullptr, copy, value);
    if (!head) {
        css::string_destroy(copy);
        c->out_of_memory = true; // a silently lost declaration would change the picture
        return;
    }
    // Assigned only on success: after a failed append the context still holds the old list, which
    // the entry point destroys.
    c->list = head;
}

// Skips white space, comments and ';'. *semicolon tells whether a ';' was among them;
// *end whether the text ended.
css::Status skip_separators(css::Parser *parser, css::Tokenizer *tokenizer, bool *semicolon,
                            bool *end) {
    *semicolon = false;
    *end = false;
    // Loops because separators may alternate: in "fill:red; ; stroke:blue" both semicolons and the
    // spaces around them are consumed before the next declaration is read.
    for (;;) {
        css::Status s = css::parser_try_to_skip_spaces_and_comments(parser);
        if (s != css::Status::Ok) return s;
        char32_t c = 0;
        s = css::tknzr_peek_char(tokenizer, &c);
        if (s == css::Status::EndOfInput) {
            *end = true;
            // The end of the text is a normal result here, reported through *end so that callers
            // can tell it from a parser error.
            return css::Status::Ok;
        }
        if (s != css::Status::Ok) return s;
        // The character was only peeked at, so it is still there for the declaration parser to
        // read.
        if (c != ';') return css::Status::Ok;
        *semicolon = true;
        s = css::tknzr_read_char(tokenizer, &c);
        if (s != css::Status::Ok) return s;
    }
}

css::Status parse_declaration_list(css::Parser *parser, css::DocHandler *handler) {
    css::Tokenizer *tokenizer = css::parser_get_tknzr(parser);
    if (!tokenizer) return css::Status::BadParam;
    // Taken once, before any separator is skipped, so each rewind below goes back to where the
    // list began and not to the declaration that failed.
    css::InputPos saved{};
    css::Status s = css::tknzr_get_cur_pos(tokenizer, &saved);
    if (s != css::Status::Ok) return s;
    bool semicolon = false, end = false;
    s = skip_separators(parser, tokenizer, &semicolon, &end);
    // A text of nothing but spaces, comments and semicolons ends here with Ok and without any
    // declaration.
    if (s != css::Status::Ok || end) return s;
    for (;;) {
        css::String *name = nullptr;
        css::Term *value = nullptr;
        bool important = false;
        s = css::parser_parse_declaration(parser, &name, &value, &important);
        if (s != css::Status::Ok) {
            css::tknzr_set_cur_pos(tokenizer, &saved);
            return s;
        }
        // This reference keeps the value alive across the callback; it is given back once the
        // handler has returned.
        css::term_ref(value);
        if (handler->property) handler->property(handler, name, value, important);
        css::string_destroy(name);
        css::term_unref(value);
        s = skip_separators(parser, tokenizer, &semicolon, &end);
        // The end is tested before the semicolon, so the last declaration needs none: both
        // "fill:red" and "fill:red;" succeed.
        if (s != css::Status::Ok || end) return s;
        if (!semicolon) {
            // Two declarations without ';' between them, or stray text after a value.
            css::tknzr_set_cur_pos(tokenizer, &saved);
            return css::Status::ParseError;
        }
    }
}

// Copies the list into an array whose strings do not depend on it, so the list can be destroyed
// afterwards. An empty list is a success that leaves the caller's null and 0 in place.
svgdoc_status_t copy_out(css::Declaration *list, svgdoc_css_declaration_t **declarations,
                         int *count) {
    int n = css::declaration_nr_props(list);
    if (n <= 0) return SVGDOC_STATUS_SUCCESS;
    // Zeroed memory matters for the failure path: entries not yet reached hold null pointers when
    // the whole array is released.
    auto *array = static_cast<svgdoc_css_declaration_t *>(
        std::calloc(static_cast<size_t>(n), sizeof(svgdoc_css_declaration_t)));
    if (!array) return SVGDOC_STATUS_NO_MEMORY;
    for (int i = 0; i < n; ++i) {
        css::Declaration *d = css::declaration_get_from_list(list, i);
        array[i].name = d ? svgdoc_css_copy_text(css::string_peek_raw_str(d->property)) : nullptr;
        array[i].value = d ? css::term_to_string(d->value) : nullptr;
        // A missing copy fails the whole call, since a gap in the array would be a lost
        // declaration.
        if (!array[i].name || !array[i].value) {
            svgdoc_css_declarations_free(array, n);
            return SVGDOC_STATUS_NO_MEMORY;
        }
    }
    *declarations = array;
    *count = n;
    return SVGDOC_STATUS_SUCCESS;
}

} // namespace

svgdoc_status_t svgdoc_css_parse_style_attribute(svgdoc_css_declaration_t **declarations,
                                                 int *count, const char *text, int length) {
    if (!declarations || !count || length < 0 || (!text && length > 0))
        return SVGDOC_STATUS_INVALID_CALL;
    *declarations = nullptr;
    *count = 0;
    svgdoc_css_inline_context_t context;
    css::Parser *parser =
        css::parser_new_from_buf(reinterpret_cast<const unsigned char *>(text),
                                 static_cast<size_t>(length), css::Encoding::Utf8, false);
    if (!parser) return SVGDOC_STATUS_NO_MEMORY;
    css::DocHandler *handler = css::doc_handler_new();
    if (!handler) {
        css::parser_destroy(parser);
        return SVGDOC_STATUS_NO_MEMORY;
    }
    handler->app_data = &context;
    handler->property = on_inline_property;
    if (css::parser_set_sac_handler(parser, handler) != css::Status::Ok) {
        css::doc_handler_destroy(handler);
        css::parser_destroy(parser);
        return SVGDOC_STATUS_NO_MEMORY;
    }
    svgdoc_status_t s = svgdoc_css_status(parse_declaration_list(parser, handler));
    // The parse itself can succeed although the callback lost a declaration, so the flag is
    // checked separately; a parse error takes precedence over it.
    if (s == SVGDOC_STATUS_SUCCESS && context.out_of_memory) s = SVGDOC_STATUS_NO_MEMORY;
    if (s == SVGDOC_STATUS_SUCCESS) s = copy_out(context.list, declarations, count);
    // Runs whatever the status is, because declarations read before an error are still in the
    // list.
    css::declaration_destroy(context.list);
    css::parser_destroy(parser);
    return s;
}
