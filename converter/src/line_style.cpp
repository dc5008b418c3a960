/*
 * Turns the stroke settings of a graphics state into a line style for a shape. Choosing and
 * applying are separate steps: pel_paint_choose_line fills a pel_line_choice_t from the state, and
 * pel_paint_apply_line hands it to the shape, so a choice can be made without a shape at hand.
 * pel_paint_set_line does both in one call.
 */
#include "line_style.h"

#include "converter/containers.h"
#include "converter/engine.h"
#include "converter/fill_style.h"
#include "converter/gstate.h"
#include "svgdoc/paint.h"
#include "svgdoc/render_ops.h"

#include "swf/shape.h"
#include "swf/style.h"

#include <algorithm>

namespace {

// The LINESTYLE2 flags word, in the writer's file bit order.
enum : std::uint16_t {
    FLAG_PIXEL_HINTING = 0x0100,
    FLAG_NO_CLOSE = 0x0004,
    // Each cap flag sets two bits, one for the start cap and one for the end cap, so both ends
    // look alike. Round caps and joins have no flag, since they are what zero bits mean.
    FLAG_CAPS_NONE = 0x4001,
    FLAG_CAPS_SQUARE = 0x8002,
    FLAG_JOIN_BEVEL = 0x1000,
    FLAG_JOIN_MITER = 0x2000,
};

// An open line with square caps and a miter join gives 0x0100 | 0x0004 | 0x8002 | 0x2000 = 0xA106.
// A closed one with round caps and a bevel join gives 0x5101.
std::uint16_t line_flags(int cap, int join, int closed) {
    std::uint16_t flags = FLAG_PIXEL_HINTING;
    if (!closed) flags |= FLAG_NO_CLOSE;
    // A closed outline has no ends: its caps are written as none whatever the cap style.
    if (cap == SVGDOC_LINE_CAP_BUTT ||
        (closed && (cap == SVGDOC_LINE_CAP_ROUND || cap == SVGDOC_LINE_CAP_SQUARE)))
        flags |= FLAG_CAPS_NONE;
    else if (cap == SVGDOC_LINE_CAP_SQUARE)
        flags |= FLAG_CAPS_SQUARE;
    if (join == SVGDOC_LINE_JOIN_BEVEL) flags |= FLAG_JOIN_BEVEL;
    if (join == SVGDOC_LINE_JOIN_MITER) flags |= FLAG_JOIN_MITER;
    return flags;
}

// Without the clamp, 300 would wrap to 44 instead of staying at 255.
std::uint8_t byte_of(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

} // namespace

void pel_paint_choose_line(pel_engine_t *engine, pel_gstate_t *state, const pel_bbox_t *box,
                           int closed, pel_line_choice_t *out) {
    *out = pel_line_choice_t{};
    // Tested before the paint is looked at, so no gradient or pattern fill is made for a line that
    // will not show.
    if (state->stroke_width.value == 0 || pel_clip_any_drawing(engine->movie)) {
        out->kind = PEL_LINE_HIDDEN;
        return;
    }
    out->width = pel_to_float(pel_length_resolve(state, &state->stroke_width));
    out->flags = line_flags(state->line_cap, state->line_join, closed);
    out->miter = pel_to_float(state->miter_limit);
    const svgdoc_paint_t &paint = state->stroke_paint;
    switch (paint.kind) {
    case SVGDOC_PAINT_COLOR:
        out->kind = PEL_LINE_SOLID;
        out->color = swf::Rgba{byte_of(pel_color_red(state, &paint.color)),
                               byte_of(pel_color_green(state, &paint.color)),
                               byte_of(pel_color_blue(state, &paint.color)),
                               byte_of(pel_paint_alpha(state, state->stroke_opacity))};
        return;
    case SVGDOC_PAINT_GRADIENT:
        out->fill = pel_paint_gradient_fill(engine, state, paint.gradient, box);
        break;
    case SVGDOC_PAINT_PATTERN:
        out->fill = pel_paint_pattern_fill(engine, state, paint.pattern, box);
        break;
    case SVGDOC_PAINT_NONE:
        break;
    default:
        return;
    }
    // Without a usable paint the line stays, fully transparent, at the stroke width.
    out->kind = out->fill ? PEL_LINE_FILLED : PEL_LINE_SOLID;
    out->color = swf::Rgba{0, 0, 0, 0};
}

// Gives a transparent line that keeps the stroke's width, caps and joins, rather than
// PEL_LINE_HIDDEN, unless the width is zero or a clip is being drawn. The paint kind is swapped
// only for the call and then put back, so the state ends unchanged.
void pel_paint_choose_hidden_line(pel_engine_t *engine, pel_gstate_t *state, const pel_bbox_t *box,
                                  pel_line_choice_t *out) {
    const svgdoc_paint_kind_t kind = state->stroke_paint.kind;
    state->stroke_paint.kind = SVGDOC_PAINT_NONE;
    pel_paint_choose_line(engine, state, box, 0, out);
    state->stroke_paint.kind = kind;
}

void pel_paint_apply_line(swf::Shape *shape, const pel_line_choice_t *choice) {
    switch (choice->kind) {
    case PEL_LINE_HIDDEN:
        shape->hide_line();
        break;
    case PEL_LINE_SOLID:
        shape->set_line2(choice->width, choice->color, choice->flags, choice->miter);
        break;
    // The fill takes the place of the color, so the zero color in the choice is not used here.
    case PEL_LINE_FILLED:
        shape->set_line2_filled(choice->width, choice->fill, choice->flags, choice->miter);
        break;
    default:
        break;
    }
}

void pel_paint_set_line(pel_engine_t *engine, pel_gstate_t *state, const pel_bbox_t *box,
                        int closed, swf::Shape *shape) {
    pel_line_choice_t choice;
    pel_paint_choose_line(engine, state, box, closed, &choice);
    pel_paint_apply_line(shape, &choice);
}
