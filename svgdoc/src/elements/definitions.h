#pragma once

#include "svgdoc/element.h"
#include "svgdoc/refs.h"

// The reference records that clip-path, mask and marker properties point to, read from the
// definition elements that own them. Null while the element has no such record, which a
// style property reads as a reference of the wrong type.

const svgdoc_clip_path_ref_t *svgdoc_clip_path_get_ref(const svgdoc_element_t *element);
const svgdoc_mask_ref_t *svgdoc_mask_get_ref(const svgdoc_element_t *element);
const svgdoc_marker_ref_t *svgdoc_marker_get_ref(const svgdoc_element_t *element);
