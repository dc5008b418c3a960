/*
 * Implements the operations that log render calls to standard output and hand them to the wrapped
 * engine. A call arrives with the trace as its closure; the operation finds the top frame, prints
 * a line at the trace's current depth, then forwards the same arguments with the engine's own
 * closure and returns the engine's status. Group and element pairs move the shared depth, so a
 * begin needs its end for later lines to sit right. The table at the end binds the operations to
 * their slots, and each frame works on a filtered copy of it.
 */
#include "trace/trace.h"

#include "svgdoc/path_op.h"
#include "svgdoc/refs.h"
#include "svgdoc/uri.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// The trace's 49 operations: print one line, then pass the call on to the engine of the
// top frame. The measuring operations print their result after the call.

namespace {

// Uses fputs rather than printf, so a percent sign in the text is printed as it is and no newline
// is added.
void put(const char *text) {
    std::fputs(text, stdout);
}

// The array size is deduced from the argument, so the bound follows the table. A value outside it
// prints nothing, which leaves empty parentheses in the line, while the caller still forwards the
// raw value: rule 1 prints even-odd, rule 2 prints nothing.
template <size_t N> void put_name(const char *const (&names)[N], int value) {
    if (value >= 0 && static_cast<size_t>(value) < N) put(names[value]);
}

// The trace of a closure and its top frame; null when no frame stands, which only a
// caller that bypassed the frame protocol can cause.
svgdoc_trace_t *trace_of(void *closure) {
    // The cast is unchecked, so the closure has to be the one svgdoc_trace_get_ops hands out
    // together with the table.
    auto *trace = static_cast<svgdoc_trace_t *>(closure);
    return trace && trace->frames ? trace : nullptr;
}

// Requires a standing frame, which trace_of has established by the time an operation calls this.
const svgdoc_render_ops_t *ops_of(const svgdoc_trace_t *t) {
    return t->frames->ops;
}
// The wrapped engine has to receive its own closure; given the trace instead, it would misread the
// pointer.
void *closure_of(const svgdoc_trace_t *t) {
    return t->frames->closure;
}

// Starts a line at the current depth with the given opening text.
void begin_line(const svgdoc_trace_t *t, const char *text) {
    svgdoc_trace_indent(t);
    put(text);
}

// Puts the separator before each length except the first, so no comma trails and the caller closes
// the parenthesis itself.
void put_lengths(std::initializer_list<const svgdoc_length_t *> lengths) {
    bool first = true;
    for (const svgdoc_length_t *l : lengths) {
        if (!first) put(", ");
        first = false;
        svgdoc_trace_print_length(l);
    }
}

// The after text carries the separator or the closing of the line, so that both branches end
// alike: an id of a gives 'a' and a null one gives NULL without quotes, which keeps a missing
// string apart from an empty one. Quotes inside the text are not escaped.
void put_quoted_or_null(const char *text, const char *after) {
    if (text)
        std::printf("'%s'%s", text, after);
    else
        std::printf("NULL%s", after);
}

// Ends the line with the element last given to svgdoc_trace_set_element. The null branch is needed
// because printf with a null string for %s is undefined.
void put_element_suffix(const svgdoc_trace_t *t) {
    if (t->element_name)
        std::printf("  <%s, %ld>\n", t->element_name, t->line);
    else
        std::printf("  <NULL, %ld>\n", t->line);
}

// Indexed by the rule value and shared by the clip rule and fill rule operations; the order is
// part of the meaning.
const char *const fill_rules[] = {"non-zero", "even-odd"};

// Longest data URI printed in full; embedded images would otherwise flood the trace.
constexpr size_t data_uri_shown = 64;

// Each branch ends with a comma and a space, because further arguments follow the reference in the
// image line.
void put_image_reference(const char *uri) {
    if (!uri) {
        put("NULL, ");
        return;
    }
    // Ordinary references are printed whole whatever their length; only data URIs are shortened.
    if (!svgdoc_uri_text_is_data(uri)) {
        std::printf("'%s', ", uri);
        return;
    }
    // Looking at one character beyond the limit is enough to tell whether the text is longer,
    // without scanning a large image. A length of 64 prints in full; 65 stands for anything longer
    // and prints 64 characters and the etc mark.
    size_t length = strnlen(uri, data_uri_shown + 1);
    if (length > data_uri_shown)
        std::printf("'%.*s...etc', ", static_cast<int>(data_uri_shown), uri);
    else
        std::printf("'%s', ", uri);
}

// Writes the rest of a line that the caller has already indented, so each case has to end with a
// newline.
void put_path_op(const svgdoc_path_op_t *op) {
    switch (op->kind) {
    case SVGDOC_PATH_OP_MOVE_TO:
        std::printf("move_to {%f, %f}\n", op->x, op->y);
        break;
    case SVGDOC_PATH_OP_LINE_TO:
        std::printf("line_to {%f, %f}\n", op->x, op->y);
        break;
    case SVGDOC_PATH_OP_CURVE_TO:
        std::printf("curve_to {{%f, %f}, {%f, %f}, {%f, %f}}\n", op->x1, op->y1, op->x2, op->y2,
                    op->x, op->y);
        break;
    // Shares the curve_to name with the cubic case; the number of points tells them apart, two
    // here and three there.
    case SVGDOC_PATH_OP_QUADRATIC_CURVE_TO:
        std::printf("curve_to {{%f, %f}, {%f, %f}}\n", op->x1, op->y1, op->x, op->y);
        break;
    // The arc keeps its end point in its own member, so x and y come from op->arc and not from op
    // itself.
    case SVGDOC_PATH_OP_ARC_TO:
        std::printf("arc_to {{%f, %f}, %f, %s, %s, {%f, %f}}\n", op->arc.rx, op->arc.ry,
                    op->arc.x_axis_rotation, op->arc.large_arc ? "true" : "false",
                    op->arc.sweep ? "true" : "false", op->arc.x, op->arc.y);
        break;
    case SVGDOC_PATH_OP_CLOSE_PATH:
        put("close_path\n");
        break;
    // A kind not listed still ends the line, so the next operation starts on a fresh one.
    default:
        put("\n");
        break;
    }
}

} // namespace

svgdoc_status_t svgdoc_trace_begin_group(void *closure, double opacity, const char *id,
                                         const char *class_name) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    svgdoc_trace_indent(t);
    std::printf("begin_group(%f, ", opacity);
    put_quoted_or_null(id, ", ");
    put_quoted_or_null(class_name, ")");
    put_element_suffix(t);
    // Raised before forwarding, so that whatever is printed during the engine's call already sits
    // inside the group. A begin at depth 2 puts the contents at 3, and the end drops back to 2
    // before it prints. If the engine fails and no end follows, popping the frame restores the
    // depth.
    ++t->depth;
    return svgdoc_ops_begin_group(ops_of(t), closure_of(t), opacity, id, class_name);
}

// Works like svgdoc_trace_begin_group without an opacity, and raises the same depth counter, so
// groups and elements may nest in one another.
svgdoc_status_t svgdoc_trace_begin_element(void *closure, const char *id, const char *class_name) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "begin_element(");
    put_quoted_or_null(id, ", ");
    put_quoted_or_null(class_name, ")");
    put_element_suffix(t);
    ++t->depth;
    return svgdoc_ops_begin_element(ops_of(t), closure_of(t), id, class_name);
}

svgdoc_status_t svgdoc_trace_end_element(void *closure) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    // Lowered before printing, so that the end line stands in the column of its begin line.
    --t->depth;
    begin_line(t, "end_element()\n");
    return svgdoc_ops_end_element(ops_of(t), closure_of(t));
}

// The line and the depth change come before the engine is called, so a failing engine still leaves
// a balanced trace.
svgdoc_status_t svgdoc_trace_end_group(void *closure, double opacity) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    --t->depth;
    svgdoc_trace_indent(t);
    std::printf("end_group(%f)\n", opacity);
    return svgdoc_ops_end_group(ops_of(t), closure_of(t), opacity);
}

svgdoc_status_t svgdoc_trace_set_viewport(void *closure, svgdoc_length_arg_t x,
                                          svgdoc_length_arg_t y, svgdoc_length_arg_t width,
                                          svgdoc_length_arg_t height) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_viewport(");
    put_lengths({x, y, width, height});
    put(")\n");
    return svgdoc_ops_set_viewport(ops_of(t), closure_of(t), x, y, width, height);
}

// The view box goes through its own printer and the two lengths through the shared one, hence the
// separator written between them.
svgdoc_status_t svgdoc_trace_apply_view_box(void *closure, const svgdoc_view_box_t *view_box,
                                            svgdoc_length_arg_t width, svgdoc_length_arg_t height) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "apply_view_box(");
    svgdoc_trace_print_view_box(view_box);
    put(", ");
    put_lengths({width, height});
    put(")\n");
    return svgdoc_ops_apply_view_box(ops_of(t), closure_of(t), view_box, width, height);
}

// The lengths run top, right, bottom, left in the printed line as well as in the call, unlike the
// x, y, width, height of svgdoc_trace_set_viewport.
svgdoc_status_t svgdoc_trace_viewport_clipping_path(void *closure, svgdoc_length_arg_t top,
                                                    svgdoc_length_arg_t right,
                                                    svgdoc_length_arg_t bottom,
                                                    svgdoc_length_arg_t left) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "viewport_clipping_path(");
    put_lengths({top, right, bottom, left});
    put(")\n");
    return svgdoc_ops_viewport_clipping_path(ops_of(t), closure_of(t), top, right, bottom, left);
}

svgdoc_status_t svgdoc_trace_transform(void *closure, const svgdoc_matrix_t *matrix) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "transform(");
    svgdoc_trace_print_matrix(matrix);
    put(")\n");
    return svgdoc_ops_transform(ops_of(t), closure_of(t), matrix);
}

// Forwards without printing and leaves the depth alone, so the style lines that follow stand at
// the same level as their neighbours. svgdoc_trace_end_style does likewise.
svgdoc_status_t svgdoc_trace_begin_style(void *closure) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    return svgdoc_ops_begin_style(ops_of(t), closure_of(t));
}

svgdoc_status_t svgdoc_trace_set_clip_path(void *closure, const svgdoc_clip_path_ref_t *clip_path) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_clip_path(");
    // Only the printing needs this test, as it reads the members; a null reference is still passed
    // on to the engine.
    if (clip_path) {
        svgdoc_trace_print_reference(clip_path->handle);
        put(", ");
        svgdoc_trace_print_units(clip_path->units);
    } else {
        put("NULL");
    }
    put(")\n");
    return svgdoc_ops_set_clip_path(ops_of(t), closure_of(t), clip_path);
}

// A rule outside the name table shows as empty parentheses, and the engine receives the number
// unchanged.
svgdoc_status_t svgdoc_trace_set_clip_rule(void *closure, int rule) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_clip_rule(");
    put_name(fill_rules, rule);
    put(")\n");
    return svgdoc_ops_set_clip_rule(ops_of(t), closure_of(t), rule);
}

svgdoc_status_t svgdoc_trace_set_color(void *closure, const svgdoc_color_t *color) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_color(");
    svgdoc_trace_print_color(color);
    put(")\n");
    return svgdoc_ops_set_color(ops_of(t), closure_of(t), color);
}

svgdoc_status_t svgdoc_trace_set_fill_opacity(void *closure, double opacity) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    svgdoc_trace_indent(t);
    std::printf("set_fill_opacity(%f)\n", opacity);
    return svgdoc_ops_set_fill_opacity(ops_of(t), closure_of(t), opacity);
}

// The paint printer writes the whole description of the paint; this operation adds only the call
// name and the closing parenthesis.
svgdoc_status_t svgdoc_trace_set_fill_paint(void *closure, const svgdoc_paint_t *paint) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_fill_paint(");
    svgdoc_trace_print_paint(paint);
    put(")\n");
    return svgdoc_ops_set_fill_paint(ops_of(t), closure_of(t), paint);
}

svgdoc_status_t svgdoc_trace_set_fill_rule(void *closure, int rule) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_fill_rule(");
    put_name(fill_rules, rule);
    put(")\n");
    return svgdoc_ops_set_fill_rule(ops_of(t), closure_of(t), rule);
}

// The helper supplies the closing parenthesis and newline itself, so no separate closing is
// printed for a null or a given family.
svgdoc_status_t svgdoc_trace_set_font_family(void *closure, const char *family) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_font_family(");
    put_quoted_or_null(family, ")\n");
    return svgdoc_ops_set_font_family(ops_of(t), closure_of(t), family);
}

svgdoc_status_t svgdoc_trace_set_font_size(void *closure, double size) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    svgdoc_trace_indent(t);
    std::printf("set_font_size(%f)\n", size);
    return svgdoc_ops_set_font_size(ops_of(t), closure_of(t), size);
}

svgdoc_status_t svgdoc_trace_set_font_style(void *closure, int style) {
    // The position in the array is the style value, so 0 is normal, 1 italic and 2 oblique;
    // reordering it would mislabel the trace.
    static const char *const styles[] = {"normal", "italic", "oblique"};
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_font_style(");
    put_name(styles, style);
    put(")\n");
    return svgdoc_ops_set_font_style(ops_of(t), closure_of(t), style);
}

// Printed as a plain number, with no table of names, so any weight is visible in the trace.
svgdoc_status_t svgdoc_trace_set_font_weight(void *closure, int weight) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    svgdoc_trace_indent(t);
    std::printf("set_font_weight(%d)\n", weight);
    return svgdoc_ops_set_font_weight(ops_of(t), closure_of(t), weight);
}

namespace {

// Common to the three marker operations; opening includes the call name and its parenthesis, so
// only the marker and the closing remain to be written.
void put_marker_line(const svgdoc_trace_t *t, const char *opening,
                     const svgdoc_marker_ref_t *marker) {
    begin_line(t, opening);
    svgdoc_trace_print_marker(marker);
    put(")\n");
}

} // namespace

// The three marker operations differ in the name they print and the slot they forward to. The two
// have to agree, or the trace would report another marker than the engine receives.
svgdoc_status_t svgdoc_trace_set_marker_end(void *closure, const svgdoc_marker_ref_t *marker) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    put_marker_line(t, "set_marker_end(", marker);
    return svgdoc_ops_set_marker_end(ops_of(t), closure_of(t), marker);
}

svgdoc_status_t svgdoc_trace_set_marker_mid(void *closure, const svgdoc_marker_ref_t *marker) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    put_marker_line(t, "set_marker_mid(", marker);
    return svgdoc_ops_set_marker_mid(ops_of(t), closure_of(t), marker);
}

svgdoc_status_t svgdoc_trace_set_marker_start(void *closure, const svgdoc_marker_ref_t *marker) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    put_marker_line(t, "set_marker_start(", marker);
    return svgdoc_ops_set_marker_start(ops_of(t), closure_of(t), marker);
}

// Prints the reference, the units of the mask area, the units of its content, then position and
// size as two braced pairs.
svgdoc_status_t svgdoc_trace_set_mask(void *closure, const svgdoc_mask_ref_t *mask) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_mask(");
    if (mask) {
        svgdoc_trace_print_reference(mask->handle);
        put(", ");
        svgdoc_trace_print_units(mask->units);
        put(", ");
        svgdoc_trace_print_units(mask->content_units);
        put(", {");
        // The mask holds its lengths as members, so their addresses are taken to suit the pointer
        // list.
        put_lengths({&mask->x, &mask->y});
        put("}, {");
        put_lengths({&mask->width, &mask->height});
        put("}");
    } else {
        put("NULL");
    }
    put(")\n");
    return svgdoc_ops_set_mask(ops_of(t), closure_of(t), mask);
}

// Reports the opacity handed over as a style property; the value given to begin_group is printed
// there separately.
svgdoc_status_t svgdoc_trace_set_opacity(void *closure, double opacity) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    svgdoc_trace_indent(t);
    std::printf("set_opacity(%f)\n", opacity);
    return svgdoc_ops_set_opacity(ops_of(t), closure_of(t), opacity);
}

svgdoc_status_t svgdoc_trace_set_stroke_dash_array(void *closure, const double *dashes, int count) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    // A null array and an empty one look different in the trace: the first prints NULL, the second
    // empty parentheses. Both are forwarded with their count.
    if (dashes) {
        begin_line(t, "set_stroke_dash_array(");
        // The separator is part of the format chosen from the second value on, so dashes of 5 and
        // 3 print as 5.000000, 3.000000. A count of zero or less skips the loop.
        for (int i = 0; i < count; ++i)
            std::printf(i == 0 ? "%f" : ", %f", dashes[i]);
        put(")\n");
    } else {
        begin_line(t, "set_stroke_dash_array(NULL)\n");
    }
    return svgdoc_ops_set_stroke_dash_array(ops_of(t), closure_of(t), dashes, count);
}

// A single length goes straight to the length printer; the list helper is only of use where
// separators are needed.
svgdoc_status_t svgdoc_trace_set_stroke_dash_offset(void *closure, svgdoc_length_arg_t offset) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_stroke_dash_offset(");
    svgdoc_trace_print_length(offset);
    put(")\n");
    return svgdoc_ops_set_stroke_dash_offset(ops_of(t), closure_of(t), offset);
}

svgdoc_status_t svgdoc_trace_set_stroke_line_cap(void *closure, int cap) {
    // Selected by the cap value, 0 to 2; anything else leaves the parentheses empty.
    static const char *const caps[] = {"butt", "round", "square"};
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_stroke_line_cap(");
    put_name(caps, cap);
    put(")\n");
    return svgdoc_ops_set_stroke_line_cap(ops_of(t), closure_of(t), cap);
}

svgdoc_status_t svgdoc_trace_set_stroke_line_join(void *closure, int join) {
    // The order follows the join values and not a drawing default: 0 is bevel, 1 miter and 2
    // round.
    static const char *const joins[] = {"bevel", "miter", "round"};
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_stroke_line_join(");
    put_name(joins, join);
    put(")\n");
    return svgdoc_ops_set_stroke_line_join(ops_of(t), closure_of(t), join);
}

svgdoc_status_t svgdoc_trace_set_stroke_miter_limit(void *closure, double limit) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    svgdoc_trace_indent(t);
    std::printf("set_stroke_miter_limit(%f)\n", limit);
    return svgdoc_ops_set_stroke_miter_limit(ops_of(t), closure_of(t), limit);
}

svgdoc_status_t svgdoc_trace_set_stroke_opacity(void *closure, double opacity) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    svgdoc_trace_indent(t);
    std::printf("set_stroke_opacity(%f)\n", opacity);
    return svgdoc_ops_set_stroke_opacity(ops_of(t), closure_of(t), opacity);
}

// Uses the same paint printer as the fill, so that equal paints read alike in both lines.
svgdoc_status_t svgdoc_trace_set_stroke_paint(void *closure, const svgdoc_paint_t *paint) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_stroke_paint(");
    svgdoc_trace_print_paint(paint);
    put(")\n");
    return svgdoc_ops_set_stroke_paint(ops_of(t), closure_of(t), paint);
}

svgdoc_status_t svgdoc_trace_set_stroke_width(void *closure, svgdoc_length_arg_t width) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_stroke_width(");
    svgdoc_trace_print_length(width);
    put(")\n");
    return svgdoc_ops_set_stroke_width(ops_of(t), closure_of(t), width);
}

svgdoc_status_t svgdoc_trace_set_text_anchor(void *closure, int anchor) {
    // Selected by the anchor value, so 0 is start, 1 middle and 2 end.
    static const char *const anchors[] = {"start", "middle", "end"};
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_text_anchor(");
    put_name(anchors, anchor);
    put(")\n");
    return svgdoc_ops_set_text_anchor(ops_of(t), closure_of(t), anchor);
}

svgdoc_status_t svgdoc_trace_set_visibility(void *closure, int visible) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    svgdoc_trace_indent(t);
    // Any nonzero value reads as visible in the trace, while the engine gets the number as it
    // came.
    std::printf("set_visibility(%s)\n", visible ? "visible" : "hidden");
    return svgdoc_ops_set_visibility(ops_of(t), closure_of(t), visible);
}

// Prints nothing, in step with svgdoc_trace_begin_style, but the engine still has to learn that
// the style is complete.
svgdoc_status_t svgdoc_trace_end_style(void *closure) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    return svgdoc_ops_end_style(ops_of(t), closure_of(t));
}

// A failed measurement shows no result: the engine may have left the output unwritten.
svgdoc_status_t svgdoc_trace_set_text_advance_x(void *closure, const char *text, double *advance) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_text_advance_x(");
    put_quoted_or_null(text, ", ");
    // The word stands for the output argument, whose value is not known until the engine has
    // answered.
    put("advance)");
    svgdoc_status_t s = svgdoc_ops_set_text_advance_x(ops_of(t), closure_of(t), text, advance);
    // The line is still open here, so the result lands behind the call. A null output pointer is
    // shown as 0 rather than read.
    if (s == SVGDOC_STATUS_SUCCESS) std::printf(" -> advance = %f", advance ? *advance : 0.0);
    // Ends the line on failure as well, so the next line of the trace starts in its own column.
    put("\n");
    return s;
}

svgdoc_status_t svgdoc_trace_set_text_position_x(void *closure, svgdoc_length_arg_t x) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_text_position_x(");
    svgdoc_trace_print_length(x);
    put(")\n");
    return svgdoc_ops_set_text_position_x(ops_of(t), closure_of(t), x);
}

svgdoc_status_t svgdoc_trace_set_text_position_y(void *closure, svgdoc_length_arg_t y) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "set_text_position_y(");
    svgdoc_trace_print_length(y);
    put(")\n");
    return svgdoc_ops_set_text_position_y(ops_of(t), closure_of(t), y);
}

// The two offsets are printed as lengths with their own form, not resolved to numbers; resolving
// them is left to the engine.
svgdoc_status_t svgdoc_trace_adjust_text_position(void *closure, svgdoc_length_arg_t dx,
                                                  svgdoc_length_arg_t dy) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "adjust_text_position(");
    put_lengths({dx, dy});
    put(")\n");
    return svgdoc_ops_adjust_text_position(ops_of(t), closure_of(t), dx, dy);
}

svgdoc_status_t svgdoc_trace_set_text_chunk_width(void *closure, double width) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    svgdoc_trace_indent(t);
    std::printf("set_text_chunk_width(%f)\n", width);
    return svgdoc_ops_set_text_chunk_width(ops_of(t), closure_of(t), width);
}

svgdoc_status_t svgdoc_trace_render_line(void *closure, svgdoc_length_arg_t x1,
                                         svgdoc_length_arg_t y1, svgdoc_length_arg_t x2,
                                         svgdoc_length_arg_t y2) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "render_line(");
    put_lengths({x1, y1, x2, y2});
    put(")\n");
    return svgdoc_ops_render_line(ops_of(t), closure_of(t), x1, y1, x2, y2);
}

// Prints the path over several lines, one operation on each, between an opening line and a closing
// parenthesis at the same depth.
svgdoc_status_t svgdoc_trace_render_path(void *closure, const svgdoc_path_op_t *path) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    if (!path) {
        begin_line(t, "render_path(NULL)\n");
    } else {
        begin_line(t, "render_path(\n");
        // Only the operations of the path are indented further. There is no return before the
        // matching decrement, so the depth is back in place when the engine is called.
        ++t->depth;
        // Follows the chain with a pointer of its own, so that path still names the first
        // operation when it is forwarded.
        for (const svgdoc_path_op_t *op = path; op; op = svgdoc_path_op_next(op)) {
            svgdoc_trace_indent(t);
            put_path_op(op);
        }
        --t->depth;
        begin_line(t, ")\n");
    }
    return svgdoc_ops_render_path(ops_of(t), closure_of(t), path);
}

svgdoc_status_t svgdoc_trace_render_circle(void *closure, svgdoc_length_arg_t cx,
                                           svgdoc_length_arg_t cy, svgdoc_length_arg_t r) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "render_circle(");
    put_lengths({cx, cy, r});
    put(")\n");
    return svgdoc_ops_render_circle(ops_of(t), closure_of(t), cx, cy, r);
}

svgdoc_status_t svgdoc_trace_render_ellipse(void *closure, svgdoc_length_arg_t cx,
                                            svgdoc_length_arg_t cy, svgdoc_length_arg_t rx,
                                            svgdoc_length_arg_t ry) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "render_ellipse(");
    put_lengths({cx, cy, rx, ry});
    put(")\n");
    return svgdoc_ops_render_ellipse(ops_of(t), closure_of(t), cx, cy, rx, ry);
}

// The corner radii are printed last, after position and size, and are passed on as given, without
// filling in one from the other.
svgdoc_status_t svgdoc_trace_render_rect(void *closure, svgdoc_length_arg_t x,
                                         svgdoc_length_arg_t y, svgdoc_length_arg_t width,
                                         svgdoc_length_arg_t height, svgdoc_length_arg_t rx,
                                         svgdoc_length_arg_t ry) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "render_rect(");
    put_lengths({x, y, width, height, rx, ry});
    put(")\n");
    return svgdoc_ops_render_rect(ops_of(t), closure_of(t), x, y, width, height, rx, ry);
}

// The text is printed through a %s argument, so percent signs in document text are not taken as
// formats.
svgdoc_status_t svgdoc_trace_render_text(void *closure, const char *text) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "render_text(");
    put_quoted_or_null(text, ")\n");
    return svgdoc_ops_render_text(ops_of(t), closure_of(t), text);
}

// The line shows the reference, the aspect ratio and the lengths; uri_index is passed to the
// engine but does not appear in the trace.
svgdoc_status_t svgdoc_trace_render_image(void *closure, const char *uri, int uri_index,
                                          const svgdoc_view_box_t *aspect_ratio,
                                          svgdoc_length_arg_t x, svgdoc_length_arg_t y,
                                          svgdoc_length_arg_t width, svgdoc_length_arg_t height) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "render_image(");
    // Shortens only what is printed. The engine receives the full reference.
    put_image_reference(uri);
    svgdoc_trace_print_view_box(aspect_ratio);
    put(", ");
    put_lengths({x, y, width, height});
    put(")\n");
    return svgdoc_ops_render_image(ops_of(t), closure_of(t), uri, uri_index, aspect_ratio, x, y,
                                   width, height);
}

// Prints the arguments first, calls the engine, then completes the same line with the result, such
// as ox = 10.000000, oy = 20.000000 after a success.
svgdoc_status_t svgdoc_trace_measure_position(void *closure, svgdoc_length_arg_t x,
                                              svgdoc_length_arg_t y, double *out_x, double *out_y) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "measure_position(");
    put_lengths({x, y});
    put(", ox, oy)");
    svgdoc_status_t s = svgdoc_ops_measure_position(ops_of(t), closure_of(t), x, y, out_x, out_y);
    // Either output pointer may be null on its own; the missing one is then shown as 0.
    if (s == SVGDOC_STATUS_SUCCESS)
        std::printf(" -> ox = %f, oy = %f", out_x ? *out_x : 0.0, out_y ? *out_y : 0.0);
    put("\n");
    return s;
}

// Follows the pattern of the other measurements: the line is opened before the call and finished
// after it, and the engine's status is returned once the newline is out.
svgdoc_status_t svgdoc_trace_measure_font_size(void *closure, const char *family,
                                               double parent_size, svgdoc_length_arg_t size,
                                               double *out_size) {
    svgdoc_trace_t *t = trace_of(closure);
    if (!t) return SVGDOC_STATUS_INTERNAL_ERROR;
    begin_line(t, "measure_font_size(");
    put_quoted_or_null(family, ", ");
    // The parent size is already a plain number, unlike the requested size, which is a length and
    // needs the length printer.
    std::printf("%f, ", parent_size);
    svgdoc_trace_print_length(size);
    put(", out_size)");
    svgdoc_status_t s =
        svgdoc_ops_measure_font_size(ops_of(t), closure_of(t), family, parent_size, size, out_size);
    if (s == SVGDOC_STATUS_SUCCESS) std::printf(" -> out_size = %f", out_size ? *out_size : 0.0);
    put("\n");
    return s;
}

// Filled from the slot list, so that each slot gets the function carrying its name and the two
// cannot drift apart. The extern declaration in the header gives this constant external linkage,
// which svgdoc_trace_filter_ops relies on when it copies the table into a frame.
const svgdoc_render_ops_t svgdoc_trace_render_ops = {
#define SVGDOC_TRACE_SLOT(name, params, args) .name = svgdoc_trace_##name,
    SVGDOC_RENDER_OPS_SLOTS(SVGDOC_TRACE_SLOT)
#undef SVGDOC_TRACE_SLOT
};
