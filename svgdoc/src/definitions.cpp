#include "svgdoc/definitions.h"

// Markers keep no reference record yet.

const svgdoc_marker_ref_t *svgdoc_marker_get_ref(const svgdoc_element_t *) {
    return nullptr;
}
