#pragma once

// Luminance masks and opacity groups, composed from movie clips with blend modes and a
// colour-matrix filter.

#include "converter/bbox.h"
#include "svgdoc/status.h"

namespace swf {
class MovieClip;
} // namespace swf

struct pel_gstate_t;
struct pel_movie_t;

struct pel_mask_node_t {
    pel_mask_node_t *next;
    swf::MovieClip *group_clip;  // the finished composition
    swf::MovieClip *mask_clip;   // the mask's children
    int drawing;                 // 1 while the mask's children are drawn
    swf::MovieClip *masked_clip; // what the mask applies to
    pel_bbox_t bounds;           // of the masked contents, in the owner's ctm
    pel_gstate_t *owner;
};

struct pel_opacity_node_t {
    pel_opacity_node_t *next;
    swf::MovieClip *group_clip;
    double opacity;
    pel_gstate_t *owner;
};

// Alpha from luminance: black output, alpha = 0.2125 R + 0.7154 G + 0.0721 B.
extern const float pel_luminance_matrix[20];

svgdoc_status_t pel_mask_push(pel_movie_t *movie, pel_gstate_t *state);
void pel_mask_begin_drawing(pel_movie_t *movie);
void pel_mask_end_drawing(pel_movie_t *movie);
// Composes and places every top mask node owned by the state.
svgdoc_status_t pel_mask_pop(pel_movie_t *movie, pel_gstate_t *state);
