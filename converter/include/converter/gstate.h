#pragma once

#include "converter/matrix.h"
#include "svgdoc/color.h"
#include "svgdoc/length.h"
#include "svgdoc/paint.h"

struct pel_engine_t;
struct svgdoc_clip_path_ref_t;
struct svgdoc_mask_ref_t;
struct svgdoc_marker_ref_t;

// A value kept twice: in output units (user units times the state's scale) and in user units.
struct pel_scaled_t {
    double scaled;
    double unscaled;
};

// One graphic state: pushed at every group or element, popped at its end.
struct pel_gstate_t {
    pel_gstate_t *parent;
    float dpi;
    const char *id;
    const char *class_name;
    pel_scaled_t viewport_x;
    pel_scaled_t viewport_y;
    pel_scaled_t viewport_width;
    pel_scaled_t viewport_height;
    pel_scaled_t percent_base_width;
    pel_scaled_t percent_base_height;
    svgdoc_color_t color;
    double fill_opacity;
    svgdoc_paint_t fill_paint;
    int fill_rule;
    const char *font_family;
    pel_scaled_t font_size;
    int font_style;
    int font_weight;
    double opacity;
    int viewport_set;
    const double *dash_array;
    int dash_count;
    svgdoc_length_t dash_offset;
    int line_cap;
    int line_join;
    double miter_limit;
    double stroke_opacity;
    svgdoc_paint_t stroke_paint;
    svgdoc_length_t stroke_width;
    int text_anchor;
    int visibility;
    const svgdoc_clip_path_ref_t *clip_path;
    int clip_rule;
    const svgdoc_mask_ref_t *mask;
    const svgdoc_marker_ref_t *marker_end;
    const svgdoc_marker_ref_t *marker_mid;
    const svgdoc_marker_ref_t *marker_start;
    pel_matrix_t ctm;
    pel_matrix_t parent_ctm;
    double scale;
    double parent_scale;
    int bbox_units;
    double saved_scale;
};

int pel_gstate_push(pel_engine_t *engine, pel_gstate_t **out);
int pel_gstate_push_initial(pel_engine_t *engine);
void pel_gstate_pop(pel_engine_t *engine);
void pel_gstate_free_all(pel_engine_t *engine);
int pel_gstate_push_unclipped(pel_engine_t *engine, pel_gstate_t **out);
int pel_gstate_push_scaled(pel_engine_t *engine, double factor, pel_gstate_t **out);
void pel_gstate_pop_scaled(pel_engine_t *engine);
bool pel_engine_in_root_state(const pel_engine_t *engine);

void pel_gstate_copy(pel_gstate_t *state, const pel_gstate_t *parent);
void pel_gstate_clear(pel_gstate_t *state);
void pel_gstate_enter_bbox_units(pel_gstate_t *state, double unit);
void pel_gstate_leave_bbox_units(pel_gstate_t *state);

// A length in output units, in user units, and in the parent's output units.
double pel_length_resolve(const pel_gstate_t *state, const svgdoc_length_t *length);
double pel_length_resolve_unscaled(const pel_gstate_t *state, const svgdoc_length_t *length);
double pel_length_resolve_parent(const pel_gstate_t *state, const svgdoc_length_t *length);

// The matrix with its translation multiplied by the state's scale.
void pel_gstate_scale_matrix(const pel_gstate_t *state, const pel_matrix_t *matrix,
                             pel_matrix_t *out);
