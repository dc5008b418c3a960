#include "converter/engine.h"
#include "converter/handlers.h"
#include "converter/image.h"
#include "converter/shapes.h"
#include "converter/text.h"

// Slots left null are operations the engine does not draw yet: the library then skips the
// call, and skips an element whose drawing operation is missing.
const svgdoc_render_ops_t pel_render_ops = {
    pel_begin_group,
    pel_begin_element,
    pel_end_element,
    pel_end_group,
    pel_set_viewport,
    pel_apply_view_box,
    pel_viewport_clipping_path,
    pel_transform,
    nullptr, // begin_style
    pel_set_clip_path,
    pel_set_clip_rule,
    pel_set_color,
    pel_set_fill_opacity,
    pel_set_fill_paint,
    pel_set_fill_rule,
    pel_set_font_family,
    pel_set_font_size,
    pel_set_font_style,
    pel_set_font_weight,
    pel_set_marker_end,
    pel_set_marker_mid,
    pel_set_marker_start,
    pel_set_mask,
    pel_set_opacity,
    pel_set_stroke_dash_array,
    pel_set_stroke_dash_offset,
    pel_set_stroke_line_cap,
    pel_set_stroke_line_join,
    pel_set_stroke_miter_limit,
    pel_set_stroke_opacity,
    pel_set_stroke_paint,
    pel_set_stroke_width,
    pel_set_text_anchor,
    pel_set_visibility,
    nullptr, // end_style
    pel_set_text_advance_x,
    pel_set_text_position_x,
    pel_set_text_position_y,
    pel_adjust_text_position,
    pel_set_text_chunk_width,
    pel_render_line,
    pel_render_path,
    pel_render_circle,
    pel_render_ellipse,
    pel_render_rect,
    pel_render_text,
    pel_render_image,
    pel_measure_position,
    pel_measure_font_size,
};
