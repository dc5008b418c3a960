#pragma once

// Line styles of the shapes the engine draws, from the state's stroke: width, colour or
// gradient, caps, joins and miter limit.

#include "converter/bbox.h"

#include "swf/object.h"

#include <cstdint>

namespace swf {
class Shape;
class FillStyle;
} // namespace swf

struct pel_engine_t;
struct pel_gstate_t;

// Selects the shape's line style; closed is 1 for a closed outline, 0 for an open one.
void pel_paint_set_line(pel_engine_t *engine, pel_gstate_t *state, const pel_bbox_t *box,
                        int closed, swf::Shape *shape);

// The same in two steps, so that a path can select its line again after an invisible edge
// without making its gradient a second time.
enum pel_line_kind_t : int {
    PEL_LINE_UNCHANGED = 0, // no line-style call
    PEL_LINE_HIDDEN = 1,
    PEL_LINE_SOLID = 2,
    PEL_LINE_FILLED = 3,
};

struct pel_line_choice_t {
    pel_line_kind_t kind;
    float width;
    swf::Rgba color;
    swf::FillStyle *fill; // filled lines, registered with the movie
    std::uint16_t flags;  // LINESTYLE2 word
    float miter;
};

void pel_paint_choose_line(pel_engine_t *engine, pel_gstate_t *state, const pel_bbox_t *box,
                           int closed, pel_line_choice_t *out);
void pel_paint_apply_line(swf::Shape *shape, const pel_line_choice_t *choice);
// The line of an invisible edge (an open subpath's close in a filled path): the state's
// stroke as if its paint were none.
void pel_paint_choose_hidden_line(pel_engine_t *engine, pel_gstate_t *state, const pel_bbox_t *box,
                                  pel_line_choice_t *out);
