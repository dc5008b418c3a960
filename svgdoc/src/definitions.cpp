#include "svgdoc/definitions.h"

#include "svgdoc/marker_element.h"

// Clip paths, masks and markers keep no reference record yet.

const svgdoc_clip_path_ref_t *svgdoc_clip_path_get_ref(const svgdoc_element_t *) {
    return nullptr;
}

const svgdoc_mask_ref_t *svgdoc_mask_get_ref(const svgdoc_element_t *) {
    return nullptr;
}

const svgdoc_marker_ref_t *svgdoc_marker_get_ref(const svgdoc_element_t *element) {
    if (element->kind != SVGDOC_ELEMENT_MARKER || !element->data.marker) return nullptr;
    return &element->data.marker->ref;
}
