#include "css_bridge/css_bridge.h"

#include "css_bridge/css_bridge_internal.h"

#include <cstdlib>

// The style attribute: a bare declaration list, strict (one malformed declaration fails
// the whole attribute), every declaration of normal weight.

namespace {

struct svgdoc_css_inline_context_t {
    svgdoc_css_declaration_block declarations;
    bool out_of_memory = false;
};

// Each declaration goes straight into the block: nothing of the parse is kept per
// declaration, so that a long attribute costs about its own size.
void on_inline_property(css::DocHandler *handler, const css::String *name, css::Term *value,
                        bool important) {
    (void)important; // a style attribute's !important does not raise it
    auto *c = static_cast<svgdoc_css_inline_context_t *>(handler->app_data);
    if (c->out_of_memory) return;
    const char *name_text = css::string_peek_raw_str(name);
    char *value_text = css::term_to_string(value);
    // A silently lost declaration would change the picture.
    if (!value_text || !c->declarations.add(name_text ? name_text : "", value_text, 0))
        c->out_of_memory = true;
    std::free(value_text);
}

// Skips white space, comments and ';'. *semicolon tells whether a ';' was among them;
// *end whether the text ended.
css::Status skip_separators(css::Parser *parser, css::Tokenizer *tokenizer, bool *semicolon,
                            bool *end) {
    *semicolon = false;
    *end = false;
    for (;;) {
        css::Status s = css::parser_try_to_skip_spaces_and_comments(parser);
        if (s != css::Status::Ok) return s;
        char32_t c = 0;
        s = css::tknzr_peek_char(tokenizer, &c);
        if (s == css::Status::EndOfInput) {
            *end = true;
            return css::Status::Ok;
        }
        if (s != css::Status::Ok) return s;
        if (c != ';') return css::Status::Ok;
        *semicolon = true;
        s = css::tknzr_read_char(tokenizer, &c);
        if (s != css::Status::Ok) return s;
    }
}

css::Status parse_declaration_list(css::Parser *parser, css::DocHandler *handler) {
    css::Tokenizer *tokenizer = css::parser_get_tknzr(parser);
    if (!tokenizer) return css::Status::BadParam;
    css::InputPos saved{};
    css::Status s = css::tknzr_get_cur_pos(tokenizer, &saved);
    if (s != css::Status::Ok) return s;
    bool semicolon = false, end = false;
    s = skip_separators(parser, tokenizer, &semicolon, &end);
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
        css::term_ref(value);
        if (handler->property) handler->property(handler, name, value, important);
        css::string_destroy(name);
        css::term_unref(value);
        s = skip_separators(parser, tokenizer, &semicolon, &end);
        if (s != css::Status::Ok || end) return s;
        if (!semicolon) {
            // Two declarations without ';' between them, or stray text after a value.
            css::tknzr_set_cur_pos(tokenizer, &saved);
            return css::Status::ParseError;
        }
    }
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
    if (s == SVGDOC_STATUS_SUCCESS && context.out_of_memory) s = SVGDOC_STATUS_NO_MEMORY;
    if (s == SVGDOC_STATUS_SUCCESS) s = context.declarations.finish(declarations, count);
    css::parser_destroy(parser);
    return s;
}
