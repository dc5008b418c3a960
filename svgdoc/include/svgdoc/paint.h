#pragma once

#include "svgdoc/color.h"
#include "svgdoc/status.h"

// Fill and stroke paints.

struct svgdoc_t;
struct svgdoc_uri_t;
struct svgdoc_gradient_t;
struct svgdoc_pattern_ref_t;

enum svgdoc_paint_kind_t : int {
    SVGDOC_PAINT_NONE = 0,
    SVGDOC_PAINT_COLOR = 1,
    SVGDOC_PAINT_GRADIENT = 2,
    SVGDOC_PAINT_PATTERN = 3,
};

struct svgdoc_paint_t {
    svgdoc_paint_kind_t kind;
    union {
        svgdoc_color_t color;                // kind colour
        const svgdoc_gradient_t *gradient;   // kind gradient, borrowed from the element
        const svgdoc_pattern_ref_t *pattern; // kind pattern, borrowed from the element
    };
};

// "none", a url(...) reference to a gradient or pattern (resolved against the node's
// document and base URIs), or a colour. Reference failures pass through unchanged; 11 for
// a reference to any other kind of element; colour failures as svgdoc_color_parse. On
// failure the paint is left as it was.
svgdoc_status_t svgdoc_paint_parse(svgdoc_paint_t *paint, svgdoc_t *document,
                                   const svgdoc_uri_t *document_uri, const svgdoc_uri_t *base_uri,
                                   const char *text);
