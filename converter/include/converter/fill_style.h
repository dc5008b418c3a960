#pragma once

// Fill styles of the shapes the engine draws: solid colours with their alpha and gradient
// fills mapped onto the shape box, chosen from the current graphic state.

#include "converter/bbox.h"

#include "swf/object.h"

#include <cfloat>

namespace swf {
class Shape;
class FillStyle;
} // namespace swf

struct pel_engine_t;
struct pel_gstate_t;
struct pel_movie_t;
struct svgdoc_color_t;
struct svgdoc_gradient_t;

// The writer takes floats: larger doubles are held at the float range, never converted
// beyond it.
inline float pel_to_float(double v) {
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

// 255 x paint opacity x opacity x visibility, truncated.
int pel_paint_alpha(const pel_gstate_t *state, double opacity);
// One channel of a colour, the state's colour standing in for "currentColor".
int pel_color_red(const pel_gstate_t *state, const svgdoc_color_t *color);
int pel_color_green(const pel_gstate_t *state, const svgdoc_color_t *color);
int pel_color_blue(const pel_gstate_t *state, const svgdoc_color_t *color);

// Selects the shape's left fill from the state's fill paint (none: no fill). The box is the
// shape's outline in the coordinates it is drawn in.
void pel_paint_set_fill(pel_engine_t *engine, pel_gstate_t *state, const pel_bbox_t *box,
                        swf::Shape *shape);
// The same in two steps, for a shape drawn elsewhere: the style for a shape with the fill
// styles of `shape` (none for an empty one), then its selection.
struct pel_fill_choice_t {
    swf::FillStyle *style; // registered with the movie; null: no fill
    bool version4;         // gradients need DefineShape4
};
void pel_paint_choose_fill(pel_engine_t *engine, pel_gstate_t *state, const pel_bbox_t *box,
                           const swf::Shape *shape, pel_fill_choice_t *out);
void pel_paint_apply_fill(swf::Shape *shape, const pel_fill_choice_t *choice);
// A gradient as a fill style registered with the movie, or none (no stops, or a failed
// object); degenerate geometry gives the solid colour of the last stop.
swf::FillStyle *pel_paint_gradient_fill(pel_engine_t *engine, pel_gstate_t *state,
                                        const svgdoc_gradient_t *gradient, const pel_bbox_t *box);
// The same for the left fill of `shape`: a style of the same make may come from an earlier
// shape, never one this shape lists already (which would change its style numbers).
swf::FillStyle *pel_paint_shape_gradient_fill(pel_engine_t *engine, pel_gstate_t *state,
                                              const svgdoc_gradient_t *gradient,
                                              const pel_bbox_t *box, const swf::Shape *shape);
// A solid fill style for `shape`'s left fill, shared on the same terms.
swf::FillStyle *pel_paint_shape_solid_fill(pel_movie_t *movie, const swf::Shape *shape,
                                           swf::Rgba color);
// The colour of a static text or text field from the state's fill; 0 when the paint sets
// no colour.
int pel_paint_text_rgba(pel_engine_t *engine, const pel_gstate_t *state, swf::Rgba *out);
