#pragma once

#include "svgdoc/length.h"
#include "svgdoc/transform.h"
#include "svgdoc/view_box.h"

// What engines receive for a pattern paint, a clip path, a mask or a marker: the handle
// through which they ask for the definition's content, and the parameters they apply
// themselves before asking.

struct svgdoc_element_handle_t;

enum svgdoc_units_t : int {
    SVGDOC_UNITS_USER_SPACE_ON_USE = 0,
    SVGDOC_UNITS_OBJECT_BOUNDING_BOX = 1,
};

// The handles are owned by the definition element that the record belongs to.
struct svgdoc_clip_path_ref_t {
    svgdoc_element_handle_t *handle;
    svgdoc_units_t units;
};

struct svgdoc_mask_ref_t {
    svgdoc_element_handle_t *handle;
    svgdoc_units_t units;
    svgdoc_units_t content_units;
    svgdoc_length_t x;
    svgdoc_length_t y;
    svgdoc_length_t width;
    svgdoc_length_t height;
};

struct svgdoc_pattern_ref_t {
    svgdoc_element_handle_t *handle;
    svgdoc_units_t units;
    svgdoc_units_t content_units;
    svgdoc_length_t x;
    svgdoc_length_t y;
    svgdoc_length_t width;
    svgdoc_length_t height;
    int has_view_box;
    svgdoc_matrix_t transform; // patternTransform
    svgdoc_view_box_t view_box;
};

struct svgdoc_marker_ref_t {
    svgdoc_element_handle_t *handle;
    double angle;    // orient in degrees; 0 for "auto"
    int auto_orient; // 1: the engine turns the instance along the path
};
