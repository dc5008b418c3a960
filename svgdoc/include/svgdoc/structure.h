#pragma once

#include "svgdoc/element.h"
#include "svgdoc/status.h"

// Attribute application of the structure elements (svg, use). Only what the document build
// needs so far: the root's size and use cloning.

// Most XML nodes that use elements of one document may clone, all together.
constexpr long SVGDOC_USE_MAX_CLONED_NODES = 1000000;

svgdoc_status_t svgdoc_svg_apply(svgdoc_element_t *element);
svgdoc_status_t svgdoc_use_apply(svgdoc_element_t *element);
