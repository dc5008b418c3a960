#pragma once

#include "svgdoc/status.h"
#include "svgdoc/transform.h"

// A rectangle of an element's own coordinates placed into a viewport, with its
// preserveAspectRatio rule.

enum svgdoc_align_t : int {
    SVGDOC_ALIGN_UNKNOWN = 0, // no viewBox and no preserveAspectRatio parsed
    SVGDOC_ALIGN_NONE = 1,
    SVGDOC_ALIGN_XMINYMIN = 2,
    SVGDOC_ALIGN_XMIDYMIN = 3,
    SVGDOC_ALIGN_XMAXYMIN = 4,
    SVGDOC_ALIGN_XMINYMID = 5,
    SVGDOC_ALIGN_XMIDYMID = 6,
    SVGDOC_ALIGN_XMAXYMID = 7,
    SVGDOC_ALIGN_XMINYMAX = 8,
    SVGDOC_ALIGN_XMIDYMAX = 9,
    SVGDOC_ALIGN_XMAXYMAX = 10,
};

enum svgdoc_meet_or_slice_t : int {
    SVGDOC_MEET_OR_SLICE_UNKNOWN = 0,
    SVGDOC_MEET = 1,
    SVGDOC_SLICE = 2,
};

struct svgdoc_view_box_t {
    double x;
    double y;
    double width;  // never negative once parsed
    double height; // never negative once parsed
    svgdoc_align_t align;
    svgdoc_meet_or_slice_t meet_or_slice;
};

svgdoc_status_t svgdoc_view_box_init(svgdoc_view_box_t *box);
bool svgdoc_view_box_is_unset(const svgdoc_view_box_t *box);
// The viewBox attribute: 17 for a missing number, 5 for a negative size.
svgdoc_status_t svgdoc_view_box_parse(const char *text, svgdoc_view_box_t *box);
// The preserveAspectRatio attribute: 17 for an unknown keyword.
svgdoc_status_t svgdoc_view_box_parse_aspect_ratio(const char *text, svgdoc_view_box_t *box);
// The box-to-viewport matrix; all zero for an empty box or viewport.
svgdoc_status_t svgdoc_view_box_compute_matrix(const svgdoc_view_box_t *box, double viewport_width,
                                               double viewport_height, svgdoc_matrix_t *out);
void svgdoc_view_box_set_size(svgdoc_view_box_t *box, double width, double height);
svgdoc_status_t svgdoc_view_box_get_matrix(const svgdoc_view_box_t *box, double viewport_width,
                                           double viewport_height, svgdoc_matrix_t *out);
