// Pattern fills are not drawn yet.
#include "converter/containers.h"

// Patterns are not drawn yet: a pattern paint gives no fill and a transparent line.
swf::FillStyle *pel_paint_pattern_fill(pel_engine_t *, pel_gstate_t *, const svgdoc_pattern_ref_t *,
                                       const pel_bbox_t *) {
    return nullptr;
}
