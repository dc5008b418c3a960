#pragma once

#include "css_bridge/css_bridge.h"

#include <cstddef>

// What the pieces of the CSS bridge share: the state of one sheet parse and the walk up
// the chain of imports that a nested parse sits in.

struct svgdoc_css_sheet_context_t {
    svgdoc_css_sheet_t *sheet;
    const svgdoc_uri_t *base; // borrowed; null when there is none
    svgdoc_css_state_t state;
    css::Statement *ruleset; // being built, owned
    // The import chain: the parse that imported this sheet, how many imports deep this one
    // is, and the URI it was loaded from (null for the text of a style element).
    svgdoc_css_sheet_context_t *parent;
    int depth;
    const svgdoc_uri_t *uri;
};

// Library status to ours: no memory stays 1, every other failure is a CSS parse error.
svgdoc_status_t svgdoc_css_status(css::Status status);

// A parse of text nested in the import chain below parent (null at the top).
svgdoc_status_t svgdoc_css_sheet_parse_nested(svgdoc_css_sheet_t *sheet, const svgdoc_uri_t *base,
                                              const unsigned char *text, size_t length,
                                              svgdoc_css_sheet_context_t *parent,
                                              const svgdoc_uri_t *own_uri);
// A fetch and parse nested in the import chain below parent (null at the top).
svgdoc_status_t svgdoc_css_sheet_load_nested(svgdoc_css_sheet_t *sheet, const svgdoc_uri_t *uri,
                                             svgdoc_css_sheet_context_t *parent);
// The import_style event: resolves the URI and loads the sheet unless a bound forbids it.
void svgdoc_css_on_import_style(css::DocHandler *handler, const css::String *media,
                                const css::String *uri);
// Releases the sheet's hold on the blocks of recent selections. Null is ignored.
void svgdoc_css_shared_lists_free(svgdoc_css_shared_lists_t *shared);
// A malloc'd copy of text ("" for null); null on no memory.
char *svgdoc_css_copy_text(const char *text);

// Declarations gathered into one block: the array, then every name and value text after it,
// so that a long list costs about its own size (svgdoc_css_declarations_free releases it).
class svgdoc_css_declaration_block {
  public:
    svgdoc_css_declaration_block() = default;
    ~svgdoc_css_declaration_block();
    svgdoc_css_declaration_block(const svgdoc_css_declaration_block &) = delete;
    svgdoc_css_declaration_block &operator=(const svgdoc_css_declaration_block &) = delete;
    // False when memory runs out.
    bool add(const char *name, const char *value, int important);
    // Hands the block over (null and 0 when empty); 1 when memory runs out.
    svgdoc_status_t finish(svgdoc_css_declaration_t **declarations, int *count);

  private:
    struct entry {
        size_t name, value; // offsets into the texts
        int important;
    };
    bool grow(void **buffer, size_t *capacity, size_t needed);

    entry *entries_ = nullptr;
    size_t count_ = 0, entries_capacity_ = 0; // capacity in bytes
    char *text_ = nullptr;
    size_t text_size_ = 0, text_capacity_ = 0;
};
