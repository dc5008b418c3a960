/*
 * Turns the fill paint of a graphics state into a fill style for a shape, or into one flat colour
 * for text. Choosing a fill leaves the shape unchanged and records the result, which a second step
 * applies; one function does both in a row. Solid styles are shared between shapes through a small
 * table on the movie, while gradients and patterns are handed to their own makers. While a clip is
 * being drawn, the paint is ignored and opaque black is used.
 */
#include "converter/fill_style.h"

#include "converter/containers.h"
#include "converter/engine.h"
#include "converter/gstate.h"
#include "converter/movie.h"
#include "svgdoc/color.h"
#include "svgdoc/gradient.h"
#include "svgdoc/paint.h"

#include "swf/shape.h"
#include "swf/style.h"

#include <algorithm>

namespace {

// Red, green and blue all go through here, so a paint of the current colour follows the state's
// colour at the time of the call.
const svgdoc_color_t *channel_source(const pel_gstate_t *state, const svgdoc_color_t *color) {
    return color->is_current_color ? &state->color : color;
}

// Clamps before narrowing, since a bare cast would wrap: 300 gives 255 instead of 44.
std::uint8_t byte_of(int v) {
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace

swf::FillStyle *pel_paint_shape_solid_fill(pel_movie_t *movie, const swf::Shape *shape,
                                           swf::Rgba color) {
    // One byte per channel, red highest: opaque red is 0xFF0000FF. Alpha is part of the key, so
    // the same colour at another opacity is another style.
    const std::uint32_t key = (std::uint32_t{color.r} << 24) | (std::uint32_t{color.g} << 16) |
                              (std::uint32_t{color.b} << 8) | color.a;
    constexpr int slots = pel_fill_memo_t::kSolidSlots, probes = 4;
    // The product wraps at 32 bits and its top six bits pick the slot, 0 to 63 before the mask.
    // The mask here and in the probe loop works only while the slot count is a power of two.
    const int home = static_cast<int>((key * 2654435761u) >> 26) & (slots - 1);
    pel_fill_memo_t::solid_t *solids = movie->fill_memo.solids;
    // Slots fill in turn from the colour's home one and are never emptied: the colour is
    // before the first free slot, or gives way to another at home when the few are taken.
    pel_fill_memo_t::solid_t *slot = &solids[home];
    for (int i = 0; i < probes; ++i) {
        pel_fill_memo_t::solid_t &s = solids[(home + i) & (slots - 1)];
        if (!s.style) {
            slot = &s;
            break;
        }
        if (s.rgba == key) {
            // A shape holds a style once: a second fill of one colour in a shape gets its own.
            if (std::ranges::find(shape->fill_styles(), s.style) == shape->fill_styles().end())
                return s.style;
            // The new style takes over this slot, so later shapes of this colour are offered the
            // newer one.
            slot = &s;
            break;
        }
    }
    swf::FillStyle *style =
        pel_movie_keep(movie, swf::FillStyle::create_solid(color), PEL_OBJECT_FILL_STYLE);
    // A failed make is not stored, because a null style is what marks a slot as free.
    if (style) *slot = {style, key};
    return style;
}

int pel_paint_alpha(const pel_gstate_t *state, double opacity) {
    const double alpha = 255.0 * opacity * state->opacity * state->visibility;
    // Opacities are clamped by the library; a stray value must still fit the byte.
    if (!(alpha > 0.0)) return 0;
    if (alpha >= 255.0) return 255;
    return static_cast<int>(alpha);
}

int pel_color_red(const pel_gstate_t *state, const svgdoc_color_t *color) {
    return static_cast<int>(svgdoc_color_red(channel_source(state, color)));
}

int pel_color_green(const pel_gstate_t *state, const svgdoc_color_t *color) {
    return static_cast<int>(svgdoc_color_green(channel_source(state, color)));
}

int pel_color_blue(const pel_gstate_t *state, const svgdoc_color_t *color) {
    return static_cast<int>(svgdoc_color_blue(channel_source(state, color)));
}

void pel_paint_choose_fill(pel_engine_t *engine, pel_gstate_t *state, const pel_bbox_t *box,
                           const swf::Shape *shape, pel_fill_choice_t *out) {
    *out = pel_fill_choice_t{};
    pel_movie_t *movie = engine->movie;
    // Tested before the paint kind, so even a shape with no paint is filled while a clip is drawn.
    if (pel_clip_any_drawing(movie)) {
        out->style = pel_paint_shape_solid_fill(movie, shape, swf::Rgba{0, 0, 0, 255});
        return;
    }
    const svgdoc_paint_t &paint = state->fill_paint;
    switch (paint.kind) {
    case SVGDOC_PAINT_COLOR: {
        const swf::Rgba rgba{byte_of(pel_color_red(state, &paint.color)),
                             byte_of(pel_color_green(state, &paint.color)),
                             byte_of(pel_color_blue(state, &paint.color)),
                             byte_of(pel_paint_alpha(state, state->fill_opacity))};
        out->style = pel_paint_shape_solid_fill(movie, shape, rgba);
        break;
    }
    case SVGDOC_PAINT_GRADIENT:
        // Set before the style is known: the shape moves to version 4 even when the gradient comes
        // down to a solid colour.
        out->version4 = true;
        out->style = pel_paint_shape_gradient_fill(engine, state, paint.gradient, box, shape);
        break;
    case SVGDOC_PAINT_PATTERN:
        out->style = pel_paint_pattern_fill(engine, state, paint.pattern, box);
        break;
    // No paint leaves the style null, which applying takes as nothing to set.
    default:
        break;
    }
}

void pel_paint_apply_fill(swf::Shape *shape, const pel_fill_choice_t *choice) {
    if (choice->version4) shape->use_version(4);
    // With a null style the shape keeps whatever left fill it had.
    if (choice->style) shape->set_left_fill_style(choice->style);
}

void pel_paint_set_fill(pel_engine_t *engine, pel_gstate_t *state, const pel_bbox_t *box,
                        swf::Shape *shape) {
    pel_fill_choice_t choice;
    pel_paint_choose_fill(engine, state, box, shape, &choice);
    pel_paint_apply_fill(shape, &choice);
}

// Text takes one colour, so richer paints are reduced to one. Returns 1 when out was written, 0
// when the paint kind is unknown and out is untouched.
int pel_paint_text_rgba(pel_engine_t *engine, const pel_gstate_t *state, swf::Rgba *out) {
    if (pel_clip_any_drawing(engine->movie)) {
        *out = swf::Rgba{0, 0, 0, 255};
        return 1;
    }
    const svgdoc_paint_t &paint = state->fill_paint;
    switch (paint.kind) {
    // No paint still succeeds, with a fully transparent colour.
    case SVGDOC_PAINT_NONE:
        *out = swf::Rgba{0, 0, 0, 0};
        return 1;
    case SVGDOC_PAINT_COLOR:
        *out = swf::Rgba{byte_of(pel_color_red(state, &paint.color)),
                         byte_of(pel_color_green(state, &paint.color)),
                         byte_of(pel_color_blue(state, &paint.color)),
                         byte_of(pel_paint_alpha(state, state->fill_opacity))};
        return 1;
    case SVGDOC_PAINT_GRADIENT:
        if (paint.gradient && paint.gradient->stop_count > 0 && paint.gradient->stops) {
            // The last stop stands for the whole gradient: red to blue gives blue text. Its alpha
            // comes from the stop's opacity and the state's, without the fill opacity.
            const svgdoc_gradient_stop_t &last =
                paint.gradient->stops[paint.gradient->stop_count - 1];
            *out = swf::Rgba{byte_of(pel_color_red(state, &last.color)),
                             byte_of(pel_color_green(state, &last.color)),
                             byte_of(pel_color_blue(state, &last.color)),
                             byte_of(pel_paint_alpha(state, last.opacity))};
            return 1;
        }
        *out = swf::Rgba{0, 0, 0, 255};
        return 1;
    case SVGDOC_PAINT_PATTERN:
        *out = swf::Rgba{0, 0, 0, 255};
        return 1;
    default:
        return 0;
    }
}
