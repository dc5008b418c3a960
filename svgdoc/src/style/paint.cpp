/*
 * Turns paint text into no paint, a gradient, a pattern or a plain color. A url( text is resolved
 * through the document, and the kind of the element found selects the record to point to; other
 * text goes to the color parser. The paint is changed only on success, so a failed parse leaves
 * the former one whole.
 */
#include "svgdoc/paint.h"

#include "elements/definition_elements.h"
#include "svgdoc/document.h"
#include "svgdoc/element.h"
#include "svgdoc/gradient.h"
#include "svgdoc/refs.h"

#include <cstring>

namespace {

// The records that a paint points to live in the data of the gradient and pattern
// elements.
const svgdoc_gradient_t *gradient_record(const svgdoc_element_t *element) {
    return element->data.gradient;
}

const svgdoc_pattern_ref_t *pattern_record(const svgdoc_element_t *element) {
    return svgdoc_pattern_get_ref(element);
}

} // namespace

svgdoc_status_t svgdoc_paint_parse(svgdoc_paint_t *paint, svgdoc_t *document,
                                   const svgdoc_uri_t *document_uri, const svgdoc_uri_t *base_uri,
                                   const char *text) {
    if (!paint) return SVGDOC_STATUS_INVALID_CALL;
    if (text && std::strcmp(text, "none") == 0) {
        paint->kind = SVGDOC_PAINT_NONE;
        return SVGDOC_STATUS_SUCCESS;
    }
    if (text && std::strncmp(text, "url(", 4) == 0) {
        // Only a reference needs the document; none and colors parse without one.
        if (!document) return SVGDOC_STATUS_INVALID_CALL;
        svgdoc_element_t *element = nullptr;
        svgdoc_status_t s =
            svgdoc_resolve_url_reference(document, document_uri, base_uri, text, &element);
        if (s != SVGDOC_STATUS_SUCCESS) return s;
        if (!element) return SVGDOC_STATUS_UNKNOWN_REFERENCE;
        if (element->kind == SVGDOC_ELEMENT_GRADIENT) {
            if (const svgdoc_gradient_t *g = gradient_record(element)) {
                paint->kind = SVGDOC_PAINT_GRADIENT;
                paint->gradient = g;
                return SVGDOC_STATUS_SUCCESS;
            }
        } else if (element->kind == SVGDOC_ELEMENT_PATTERN) {
            if (const svgdoc_pattern_ref_t *p = pattern_record(element)) {
                paint->kind = SVGDOC_PAINT_PATTERN;
                paint->pattern = p;
                return SVGDOC_STATUS_SUCCESS;
            }
        }
        // Reached by elements of other kinds, and also by a gradient or pattern that has no
        // record.
        return SVGDOC_STATUS_WRONG_REFERENCE_TYPE;
    }
    // Reads the old kind, so the paint must be initialized before a color is parsed into it.
    // Parsing into a local copy keeps a failure away from the paint; null text also ends here, as
    // an invalid value.
    svgdoc_color_t color = paint->kind == SVGDOC_PAINT_COLOR ? paint->color : svgdoc_color_t{};
    svgdoc_status_t s = svgdoc_color_parse(&color, text);
    if (s != SVGDOC_STATUS_SUCCESS) return s;
    paint->kind = SVGDOC_PAINT_COLOR;
    paint->color = color;
    return SVGDOC_STATUS_SUCCESS;
}
