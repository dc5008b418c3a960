/*
 * Hands out a marker element's reference record, or null when it has none.
 */
#include "elements/definitions.h"

#include "svgdoc/marker_element.h"

const svgdoc_marker_ref_t *svgdoc_marker_get_ref(const svgdoc_element_t *element) {
    if (element->kind != SVGDOC_ELEMENT_MARKER || !element->data.marker) return nullptr;
    return &element->data.marker->ref;
}
