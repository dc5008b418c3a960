#pragma once

#include <cstdlib>
#include <memory>

#include "svgdoc/elemref.h"
#include "svgdoc/uri.h"

// Owning pointers for the library's C-style records and malloc'd texts.

struct svgdoc_uri_deleter {
    void operator()(svgdoc_uri_t *uri) const { svgdoc_uri_free(uri); }
};
using svgdoc_uri_ptr = std::unique_ptr<svgdoc_uri_t, svgdoc_uri_deleter>;

struct svgdoc_elemref_deleter {
    void operator()(svgdoc_elemref_t *ref) const { svgdoc_elemref_free(ref); }
};
using svgdoc_elemref_ptr = std::unique_ptr<svgdoc_elemref_t, svgdoc_elemref_deleter>;

struct svgdoc_free_deleter {
    void operator()(void *p) const { std::free(p); }
};
using svgdoc_cstr_ptr = std::unique_ptr<char, svgdoc_free_deleter>;

// malloc'd copy of [text, text + length); null when memory runs out.
char *svgdoc_uri_strndup(const char *text, size_t length);

// The data: grammar; 17 for a text that is not a data: URI.
svgdoc_status_t svgdoc_uri_init_data(const char *text, svgdoc_uri_t **out);
// uriparser parse followed by syntax normalisation.
svgdoc_status_t svgdoc_uri_init_parsed(const char *text, svgdoc_uri_t **out);
