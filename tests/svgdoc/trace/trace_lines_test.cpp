/*
 * Compares the exact text of each trace operation with a golden string. Each case gets a new
 * recorder and a new trace through lines_of, which strips the document and render lines and starts
 * at depth 0, so the expected text begins without indentation. Shared records supply lengths,
 * paints and references, and separate tests go through length units, view box alignments, long
 * data references and path operations. Enumerations are also given values outside their range, to
 * fix what is printed for those.
 */
#include "trace_fixture.h"

#include "packed_path.h"
#include "svgdoc/gradient.h"
#include "svgdoc/paint.h"
#include "svgdoc/path_op.h"
#include "svgdoc/refs.h"

#include <string>

// One golden line per operation: the exact text the trace prints for each call.

namespace {

using tracetest::Definition;
using tracetest::lines_of;
using Ops = const svgdoc_render_ops_t *;

// The orientation is the same in all the helpers, and the printed text shows only the value and
// the unit.
svgdoc_length_t px(double v) {
    return {v, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_OTHER};
}
// Takes a plain int for the unit, so that a test can also pass numbers that name no unit, such as
// 9 or -1.
svgdoc_length_t len(double v, int unit) {
    return {v, static_cast<svgdoc_length_unit_t>(unit), SVGDOC_ORIENTATION_OTHER};
}
// The value is the percentage itself: pc(50) prints as 50.000000%, not as a fraction.
svgdoc_length_t pc(double v) {
    return len(v, SVGDOC_LENGTH_UNIT_PERCENT);
}

// Leaves coordinates unchanged. In print the six members appear in this order, as 1 0 0 1 0 0.
const svgdoc_matrix_t kIdentity = {1, 0, 0, 1, 0, 0};

// One golden case. The call may make several operations in a row, and the expected text then holds
// one line for each that prints, every one ending in a newline.
struct LineCase {
    const char *name;
    std::function<void(Ops, void *)> call;
    const char *expected;
};

// Records used by the cases; the references point to these definitions.
struct Records {
    // Has an id but no document URI on its node, so a reference to it prints in the short form
    // ref(#arrow).
    Definition arrow{"arrow"};
    // Has no id, so a reference can't name it and the trace prints the word element instead.
    Definition anonymous{nullptr};
    Definition external{"m", "file:///defs/other.svg", "file:///main.svg"};
    // Both URIs are equal, so the element counts as local and only #clip is printed although a URI
    // is known.
    Definition local_in_named{"clip", "file:///main.svg", "file:///main.svg"};
    // Four lengths that differ in both value and unit: 1px, 2.5mm, 50% and 0px. If the trace
    // swapped two arguments, the printed line would show it.
    svgdoc_length_t a = px(1), b = len(2.5, SVGDOC_LENGTH_UNIT_MM), c = pc(50), d = px(0);
    // A red stop at 0 and a blue one at 1, both with an opacity of 1. The zero in front of each
    // colour selects the colour value, where a 1 would mean currentColor.
    svgdoc_gradient_stop_t stops[2] = {{{0, 0xff0000}, 0, 1}, {{0, 0x0000ff}, 1, 1}};
    // These records start out zeroed, so a member that the constructor doesn't set is 0 or null.
    // The cases rely on that, for example for the gradient without stops.
    svgdoc_gradient_t linear{};
    svgdoc_gradient_t radial{};
    svgdoc_pattern_ref_t pattern{};
    svgdoc_pattern_ref_t pattern_box{};
    svgdoc_mask_ref_t mask{};
    svgdoc_clip_path_ref_t clip{};
    svgdoc_marker_ref_t marker_auto{};
    svgdoc_marker_ref_t marker_angle{};
    // Shared by the pattern that has a view box and by the golden lines for apply_view_box and
    // render_image.
    svgdoc_view_box_t box{0, 0, 100, 50, SVGDOC_ALIGN_XMIDYMID, SVGDOC_MEET};

    // Several records are linked to other members of the same object, such as the stops and the
    // definition handles. The object must therefore stay in place for as long as the cases use it.
    Records() {
        linear.kind = SVGDOC_GRADIENT_LINEAR;
        // A linear gradient prints four lengths from this array. The radial one prints five.
        linear.geometry[0] = pc(0);
        linear.geometry[1] = pc(0);
        linear.geometry[2] = pc(100);
        linear.geometry[3] = pc(0);
        linear.units = SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
        linear.spread = SVGDOC_SPREAD_PAD;
        linear.transform = kIdentity;
        linear.stops = stops;
        linear.stop_count = 2;

        radial.kind = SVGDOC_GRADIENT_RADIAL;
        // Fills the whole array, so none of the five printed values can come from an unset entry.
        for (auto &g : radial.geometry)
            g = pc(50);
        radial.units = SVGDOC_UNITS_USER_SPACE_ON_USE;
        radial.spread = SVGDOC_SPREAD_REFLECT;
        // Scales by 2 and moves by (10, 20), so the golden line would show the scale and the
        // offset in the wrong places if they were mixed up.
        radial.transform = {2, 0, 0, 2, 10, 20};

        pattern.handle = &arrow.handle;
        pattern.units = SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
        pattern.content_units = SVGDOC_UNITS_USER_SPACE_ON_USE;
        pattern.x = px(0);
        pattern.y = px(0);
        pattern.width = px(10);
        pattern.height = px(20);
        pattern.transform = kIdentity;
        // Copied only after all the shared members of the first pattern are set. The lines after
        // it change just the reference and the view box, so the two golden lines differ in those
        // two places.
        pattern_box = pattern;
        pattern_box.handle = &anonymous.handle;
        // The flag decides what is printed: NULL while it is 0, as in the first pattern, and the
        // word viewbox once it is set. The numbers of the box don't appear in a paint.
        pattern_box.has_view_box = 1;
        pattern_box.view_box = box;

        // Uses the definition from the other document, so this is the record that tests the long
        // form of a reference.
        mask.handle = &external.handle;
        mask.units = SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
        mask.content_units = SVGDOC_UNITS_USER_SPACE_ON_USE;
        mask.x = pc(-10);
        mask.y = pc(-10);
        mask.width = pc(120);
        mask.height = pc(120);

        clip.handle = &local_in_named.handle;
        clip.units = SVGDOC_UNITS_USER_SPACE_ON_USE;

        marker_auto.handle = &arrow.handle;
        // With this flag the marker prints auto. The other marker leaves it at 0, and its angle is
        // printed instead, as 45.000000deg.
        marker_auto.auto_orient = 1;
        marker_angle.handle = &anonymous.handle;
        marker_angle.angle = 45;
    }
};

// The kind has to be set together with the colour, because the trace chooses what to print by the
// kind. The value 0xff0000 comes out as #ff0000.
svgdoc_paint_t color_paint(uint32_t rgb) {
    svgdoc_paint_t p{};
    p.kind = SVGDOC_PAINT_COLOR;
    p.color = {0, rgb};
    return p;
}

// Goes through the operations in one table of cases. Some cases make several calls in order to
// cover a null argument or an unknown value next to the normal ones.
TEST(TraceLines, EveryOperationPrintsItsGoldenLine) {
    // Declared before the cases, because their calls refer to it and run only in the loop at the
    // end.
    Records R;
    // In the second colour the first member is 1, so the trace prints currentColor and ignores the
    // 0 that follows.
    const svgdoc_color_t red = {0, 0xff0000}, current = {1, 0};
    const svgdoc_paint_t red_paint = color_paint(0xff0000);
    // The paints are zeroed first, and each then gets a kind and, where needed, a pointer to one
    // of the shared records.
    svgdoc_paint_t none{}, gradient{}, radial{}, pattern{}, pattern_box{}, odd{};
    none.kind = SVGDOC_PAINT_NONE;
    gradient.kind = SVGDOC_PAINT_GRADIENT;
    gradient.gradient = &R.linear;
    radial.kind = SVGDOC_PAINT_GRADIENT;
    radial.gradient = &R.radial;
    pattern.kind = SVGDOC_PAINT_PATTERN;
    pattern.pattern = &R.pattern;
    pattern_box.kind = SVGDOC_PAINT_PATTERN;
    pattern_box.pattern = &R.pattern_box;
    // A kind that no paint has. The trace must still print the line, with nothing between the
    // parentheses.
    odd.kind = static_cast<svgdoc_paint_kind_t>(9);
    // Passed with a count of 2, with a count of 0 and also replaced by null, because an empty
    // array prints () while a null one prints NULL.
    const double dashes[] = {5, 3};
    svgdoc_length_t w = px(200), h = px(100), two = px(2), em = len(1.2, SVGDOC_LENGTH_UNIT_EM);
    // Short names for the lengths, so that the order of the arguments in a call can be compared
    // with the golden line: a is 1px, b is 2.5mm, c is 50% and d is 0px.
    svgdoc_length_t *a = &R.a, *b = &R.b, *c = &R.c, *d = &R.d;

    // A case may open a group without ending it, or end one that was never opened, because its
    // trace is used for nothing else. The end operations at depth 0 print without indentation.
    const LineCase cases[] = {
        {"begin_group",
         [](Ops o, void *t) { (void)svgdoc_ops_begin_group(o, t, 1.0, "g1", "big"); },
         "begin_group(1.000000, 'g1', 'big')  <NULL, 0>\n"},
        {"begin_group without id and class",
         [](Ops o, void *t) { (void)svgdoc_ops_begin_group(o, t, 0.5, nullptr, nullptr); },
         "begin_group(0.500000, NULL, NULL)  <NULL, 0>\n"},
        {"begin_element with element",
         [](Ops o, void *t) {
             // The cast works because the closure handed to the operations is the trace itself.
             // The name must be set before begin_element, which prints it as <rect, 7>.
             svgdoc_trace_set_element(static_cast<svgdoc_trace_t *>(t), "rect", 7);
             (void)svgdoc_ops_begin_element(o, t, "r1", nullptr);
         },
         "begin_element('r1', NULL)  <rect, 7>\n"},
        {"begin_element without name",
         [](Ops o, void *t) {
             // A null name is printed as NULL, and the number beside it is shown as given, even
             // when negative.
             svgdoc_trace_set_element(static_cast<svgdoc_trace_t *>(t), nullptr, -1);
             (void)svgdoc_ops_begin_element(o, t, nullptr, "c");
         },
         "begin_element(NULL, 'c')  <NULL, -1>\n"},
        {"end_element", [](Ops o, void *t) { (void)svgdoc_ops_end_element(o, t); },
         "end_element()\n"},
        {"end_group", [](Ops o, void *t) { (void)svgdoc_ops_end_group(o, t, 0.25); },
         "end_group(0.250000)\n"},
        {"set_viewport", [&](Ops o, void *t) { (void)svgdoc_ops_set_viewport(o, t, a, b, c, d); },
         "set_viewport(1.000000px, 2.500000mm, 50.000000%, 0.000000px)\n"},
        {"apply_view_box",
         [&](Ops o, void *t) { (void)svgdoc_ops_apply_view_box(o, t, &R.box, &w, &h); },
         "apply_view_box({{0.000000, 0.000000, 100.000000, 50.000000}, xMidYMid, meet}, "
         "200.000000px, 100.000000px)\n"},
        {"viewport_clipping_path",
         [&](Ops o, void *t) { (void)svgdoc_ops_viewport_clipping_path(o, t, d, c, b, a); },
         "viewport_clipping_path(0.000000px, 50.000000%, 2.500000mm, 1.000000px)\n"},
        {"transform", [&](Ops o, void *t) { (void)svgdoc_ops_transform(o, t, &kIdentity); },
         "transform([1.000000 0.000000 0.000000 1.000000 0.000000 0.000000])\n"},
        {"transform with values",
         [&](Ops o, void *t) {
             // Holds a fraction, negative numbers and a large value. The last one shows that
             // numbers are printed in fixed notation, as 1000000.000000 and not as 1e+06.
             const svgdoc_matrix_t m = {0.5, -1, 2, 3.25, -10, 1e6};
             (void)svgdoc_ops_transform(o, t, &m);
         },
         "transform([0.500000 -1.000000 2.000000 3.250000 -10.000000 1000000.000000])\n"},
        {"begin_style and end_style print nothing",
         [](Ops o, void *t) {
             (void)svgdoc_ops_begin_style(o, t);
             (void)svgdoc_ops_end_style(o, t);
         },
         ""},
        {"set_clip_path none",
         [](Ops o, void *t) { (void)svgdoc_ops_set_clip_path(o, t, nullptr); },
         "set_clip_path(NULL)\n"},
        {"set_clip_path", [&](Ops o, void *t) { (void)svgdoc_ops_set_clip_path(o, t, &R.clip); },
         "set_clip_path(ref(#clip), userSpaceOnUse)\n"},
        {"set_clip_rule",
         [](Ops o, void *t) {
             (void)svgdoc_ops_set_clip_rule(o, t, 0);
             (void)svgdoc_ops_set_clip_rule(o, t, 1);
             (void)svgdoc_ops_set_clip_rule(o, t, 2);
         },
         "set_clip_rule(non-zero)\nset_clip_rule(even-odd)\nset_clip_rule()\n"},
        {"set_color",
         [&](Ops o, void *t) {
             (void)svgdoc_ops_set_color(o, t, &red);
             (void)svgdoc_ops_set_color(o, t, &current);
         },
         "set_color(#ff0000)\nset_color(currentColor)\n"},
        {"set_fill_opacity", [](Ops o, void *t) { (void)svgdoc_ops_set_fill_opacity(o, t, 0.5); },
         "set_fill_opacity(0.500000)\n"},
        {"set_fill_paint colour",
         [&](Ops o, void *t) { (void)svgdoc_ops_set_fill_paint(o, t, &red_paint); },
         "set_fill_paint(color, #ff0000)\n"},
        {"set_fill_paint none and unknown kind",
         [&](Ops o, void *t) {
             (void)svgdoc_ops_set_fill_paint(o, t, &none);
             (void)svgdoc_ops_set_fill_paint(o, t, &odd);
         },
         "set_fill_paint(none)\nset_fill_paint()\n"},
        {"set_fill_paint linear gradient",
         [&](Ops o, void *t) { (void)svgdoc_ops_set_fill_paint(o, t, &gradient); },
         "set_fill_paint(gradient, linear, {0.000000%, 0.000000%, 100.000000%, 0.000000%}, "
         "objectBoundingBox, pad, [1.000000 0.000000 0.000000 1.000000 0.000000 0.000000], "
         "{{#ff0000, 0.000000, 1.000000}, {#0000ff, 1.000000, 1.000000}})\n"},
        {"set_stroke_paint radial gradient without stops",
         [&](Ops o, void *t) { (void)svgdoc_ops_set_stroke_paint(o, t, &radial); },
         "set_stroke_paint(gradient, radial, {50.000000%, 50.000000%, 50.000000%, 50.000000%, "
         "50.000000%}, userSpaceOnUse, reflect, "
         "[2.000000 0.000000 0.000000 2.000000 10.000000 20.000000], {})\n"},
        {"set_fill_paint pattern",
         [&](Ops o, void *t) {
             (void)svgdoc_ops_set_fill_paint(o, t, &pattern);
             (void)svgdoc_ops_set_fill_paint(o, t, &pattern_box);
         },
         "set_fill_paint(pattern, ref(#arrow), objectBoundingBox, userSpaceOnUse, "
         "{0.000000px, 0.000000px}, {10.000000px, 20.000000px}, NULL, "
         "[1.000000 0.000000 0.000000 1.000000 0.000000 0.000000])\n"
         "set_fill_paint(pattern, element, objectBoundingBox, userSpaceOnUse, "
         "{0.000000px, 0.000000px}, {10.000000px, 20.000000px}, viewbox, "
         "[1.000000 0.000000 0.000000 1.000000 0.000000 0.000000])\n"},
        {"set_fill_rule",
         [](Ops o, void *t) {
             (void)svgdoc_ops_set_fill_rule(o, t, 1);
             (void)svgdoc_ops_set_fill_rule(o, t, -1);
         },
         "set_fill_rule(even-odd)\nset_fill_rule()\n"},
        {"set_font_family",
         [](Ops o, void *t) {
             (void)svgdoc_ops_set_font_family(o, t, "Times New Roman, serif");
             (void)svgdoc_ops_set_font_family(o, t, nullptr);
         },
         "set_font_family('Times New Roman, serif')\nset_font_family(NULL)\n"},
        {"set_font_size", [](Ops o, void *t) { (void)svgdoc_ops_set_font_size(o, t, 0.0); },
         "set_font_size(0.000000)\n"},
        {"set_font_style",
         [](Ops o, void *t) {
             // The value 3 lies past the last style, oblique, so it gives empty parentheses.
             for (int v : {0, 1, 2, 3})
                 (void)svgdoc_ops_set_font_style(o, t, v);
         },
         "set_font_style(normal)\nset_font_style(italic)\nset_font_style(oblique)\n"
         "set_font_style()\n"},
        {"set_font_weight", [](Ops o, void *t) { (void)svgdoc_ops_set_font_weight(o, t, 700); },
         "set_font_weight(700)\n"},
        {"markers",
         [&](Ops o, void *t) {
             (void)svgdoc_ops_set_marker_start(o, t, &R.marker_auto);
             (void)svgdoc_ops_set_marker_mid(o, t, &R.marker_angle);
             (void)svgdoc_ops_set_marker_end(o, t, nullptr);
         },
         "set_marker_start(ref(#arrow), auto)\nset_marker_mid(element, 45.000000deg)\n"
         "set_marker_end(NULL)\n"},
        {"set_mask from another document",
         [&](Ops o, void *t) {
             (void)svgdoc_ops_set_mask(o, t, &R.mask);
             (void)svgdoc_ops_set_mask(o, t, nullptr);
         },
         "set_mask(ref(file:///defs/other.svg#m), objectBoundingBox, userSpaceOnUse, "
         "{-10.000000%, -10.000000%}, {120.000000%, 120.000000%})\nset_mask(NULL)\n"},
        {"set_opacity", [](Ops o, void *t) { (void)svgdoc_ops_set_opacity(o, t, 1.0); },
         "set_opacity(1.000000)\n"},
        {"set_stroke_dash_array",
         [&](Ops o, void *t) {
             (void)svgdoc_ops_set_stroke_dash_array(o, t, dashes, 2);
             (void)svgdoc_ops_set_stroke_dash_array(o, t, dashes, 0);
             (void)svgdoc_ops_set_stroke_dash_array(o, t, nullptr, 0);
         },
         "set_stroke_dash_array(5.000000, 3.000000)\nset_stroke_dash_array()\n"
         "set_stroke_dash_array(NULL)\n"},
        {"set_stroke_dash_offset",
         [&](Ops o, void *t) { (void)svgdoc_ops_set_stroke_dash_offset(o, t, b); },
         "set_stroke_dash_offset(2.500000mm)\n"},
        {"set_stroke_line_cap",
         [](Ops o, void *t) {
             // Runs one past the last cap: 0, 1 and 2 print butt, round and square, and 3 prints
             // nothing between the parentheses.
             for (int v : {0, 1, 2, 3})
                 (void)svgdoc_ops_set_stroke_line_cap(o, t, v);
         },
         "set_stroke_line_cap(butt)\nset_stroke_line_cap(round)\nset_stroke_line_cap(square)\n"
         "set_stroke_line_cap()\n"},
        {"set_stroke_line_join",
         [](Ops o, void *t) {
             // The order differs from that of the caps: 0 is bevel, 1 is miter and 2 is round, so
             // the two name tables can't be shared.
             for (int v : {0, 1, 2, 3})
                 (void)svgdoc_ops_set_stroke_line_join(o, t, v);
         },
         "set_stroke_line_join(bevel)\nset_stroke_line_join(miter)\nset_stroke_line_join(round)\n"
         "set_stroke_line_join()\n"},
        {"set_stroke_miter_limit",
         [](Ops o, void *t) { (void)svgdoc_ops_set_stroke_miter_limit(o, t, 4); },
         "set_stroke_miter_limit(4.000000)\n"},
        {"set_stroke_opacity",
         [](Ops o, void *t) { (void)svgdoc_ops_set_stroke_opacity(o, t, 0.3); },
         "set_stroke_opacity(0.300000)\n"},
        {"set_stroke_width", [&](Ops o, void *t) { (void)svgdoc_ops_set_stroke_width(o, t, &two); },
         "set_stroke_width(2.000000px)\n"},
        {"set_text_anchor",
         [](Ops o, void *t) {
             // The names follow the numbers: 0 is start, 1 is middle and 2 is end. The unknown 3
             // still gives a line, without a name.
             for (int v : {0, 1, 2, 3})
                 (void)svgdoc_ops_set_text_anchor(o, t, v);
         },
         "set_text_anchor(start)\nset_text_anchor(middle)\nset_text_anchor(end)\n"
         "set_text_anchor()\n"},
        {"set_visibility",
         [](Ops o, void *t) {
             (void)svgdoc_ops_set_visibility(o, t, 1);
             (void)svgdoc_ops_set_visibility(o, t, 0);
             (void)svgdoc_ops_set_visibility(o, t, 7);
         },
         "set_visibility(visible)\nset_visibility(hidden)\nset_visibility(visible)\n"},
        {"set_text_advance_x",
         [](Ops o, void *t) {
             // The golden line shows 12, the recorder's answer, so the result must be read after
             // the engine has run. Printing before the call would show -1.
             double advance = -1;
             (void)svgdoc_ops_set_text_advance_x(o, t, "Hi", &advance);
         },
         "set_text_advance_x('Hi', advance) -> advance = 12.000000\n"},
        {"set_text_advance_x without text",
         [](Ops o, void *t) {
             // A null text prints as NULL without quotes, and the advance is reported as usual.
             double advance = -1;
             (void)svgdoc_ops_set_text_advance_x(o, t, nullptr, &advance);
         },
         "set_text_advance_x(NULL, advance) -> advance = 12.000000\n"},
        {"text positions",
         [&](Ops o, void *t) {
             (void)svgdoc_ops_set_text_position_x(o, t, a);
             (void)svgdoc_ops_set_text_position_y(o, t, c);
             (void)svgdoc_ops_adjust_text_position(o, t, d, b);
             (void)svgdoc_ops_set_text_chunk_width(o, t, 42.5);
         },
         "set_text_position_x(1.000000px)\nset_text_position_y(50.000000%)\n"
         "adjust_text_position(0.000000px, 2.500000mm)\nset_text_chunk_width(42.500000)\n"},
        {"shapes",
         [&](Ops o, void *t) {
             (void)svgdoc_ops_render_line(o, t, a, b, c, d);
             (void)svgdoc_ops_render_circle(o, t, a, b, c);
             (void)svgdoc_ops_render_ellipse(o, t, a, b, c, d);
             (void)svgdoc_ops_render_rect(o, t, a, b, c, d, &two, &em);
         },
         "render_line(1.000000px, 2.500000mm, 50.000000%, 0.000000px)\n"
         "render_circle(1.000000px, 2.500000mm, 50.000000%)\n"
         "render_ellipse(1.000000px, 2.500000mm, 50.000000%, 0.000000px)\n"
         "render_rect(1.000000px, 2.500000mm, 50.000000%, 0.000000px, 2.000000px, 1.200000em)\n"},
        {"render_text",
         [](Ops o, void *t) {
             (void)svgdoc_ops_render_text(o, t, "it's \"here\"");
             (void)svgdoc_ops_render_text(o, t, nullptr);
         },
         "render_text('it's \"here\"')\nrender_text(NULL)\n"},
        {"render_image",
         [&](Ops o, void *t) {
             // With an alignment of none, the trace leaves out the meet or slice part, so the
             // slice given here must not show up in the line.
             svgdoc_view_box_t none_box{0, 0, 0, 0, SVGDOC_ALIGN_NONE, SVGDOC_SLICE};
             (void)svgdoc_ops_render_image(o, t, "file:///a.png", 4, &none_box, a, a, c, c);
             (void)svgdoc_ops_render_image(o, t, nullptr, 0, &R.box, d, d, d, d);
         },
         "render_image('file:///a.png', {{0.000000, 0.000000, 0.000000, 0.000000}, none}, "
         "1.000000px, 1.000000px, 50.000000%, 50.000000%)\n"
         "render_image(NULL, {{0.000000, 0.000000, 100.000000, 50.000000}, xMidYMid, meet}, "
         "0.000000px, 0.000000px, 0.000000px, 0.000000px)\n"},
        {"measure_position",
         [&](Ops o, void *t) {
             // Start values that differ from the expected 3.5 and -2, so the results in the line
             // can only come from the engine.
             double x = -1, y = -1;
             (void)svgdoc_ops_measure_position(o, t, a, c, &x, &y);
         },
         "measure_position(1.000000px, 50.000000%, ox, oy) -> ox = 3.500000, oy = -2.000000\n"},
        {"measure_font_size",
         [&](Ops o, void *t) {
             // The 19.2 is the recorder's fixed answer. It happens to equal 1.2 em of 16, but the
             // second call has a parent size of 0 and still reports 19.2, so the trace doesn't
             // calculate it.
             double size = -1;
             (void)svgdoc_ops_measure_font_size(o, t, "serif", 16, &em, &size);
             (void)svgdoc_ops_measure_font_size(o, t, nullptr, 0, &em, &size);
         },
         "measure_font_size('serif', 16.000000, 1.200000em, out_size) -> out_size = 19.200000\n"
         "measure_font_size(NULL, 0.000000, 1.200000em, out_size) -> out_size = 19.200000\n"},
    };
    for (const LineCase &lc : cases) {
        SCOPED_TRACE(lc.name);
        // A new recorder for each case keeps its call list separate. The four answers set here are
        // the ones that appear after the arrows in the golden lines.
        rec::Recorder r;
        r.advance = 12;
        r.out_x = 3.5;
        r.out_y = -2;
        r.font_size = 19.2;
        // The calls run inside lines_of, which also checks that the frame's own lines around them
        // are intact.
        EXPECT_EQ(lines_of(r, lc.call), lc.expected);
        EXPECT_FALSE(r.calls.empty()); // every call was passed on
    }
}

// Prints one width of 1.5 for each unit number and checks the suffix right after the digits, for
// example 1.500000cm for unit 0.
TEST(TraceLines, LengthSuffixPerUnit) {
    // Matched by position with the unit numbers below. The last two entries are empty, since an
    // unknown unit prints the bare number.
    const char *const suffixes[] = {"cm", "em", "ex", "in", "mm", "pc", "%", "pt", "px", "", ""};
    // The numbers 0 to 8 are the real units. The 9 lies just past the end and the -1 lies below
    // the start, so both ends of the lookup are covered.
    const int units[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1};
    for (size_t i = 0; i < std::size(units); ++i) {
        svgdoc_length_t l = len(1.5, units[i]);
        rec::Recorder r;
        std::string text =
            lines_of(r, [&](Ops o, void *t) { (void)svgdoc_ops_set_stroke_width(o, t, &l); });
        EXPECT_EQ(text, std::string("set_stroke_width(1.500000") + suffixes[i] + ")\n") << units[i];
    }
}

// From 2 to 10 the horizontal part changes fastest: 7 is 5 past the first, and 5 is one full row
// of three plus 2, which gives YMid and xMax. The numbers 0 and 1 print unknown and none, with no
// second word whatever the other value is.
TEST(TraceLines, ViewBoxAlignmentsAndMeetOrSlice) {
    struct Case {
        // Plain ints, so that the table can hold the value 5, which is neither meet nor slice. In
        // that case the comma is left out too, while 0 prints the word unknown.
        int align, meet;
        const char *text;
    };
    const Case cases[] = {
        {0, 1, "unknown"},           {1, 2, "none"},
        {2, 0, "xMinYMin, unknown"}, {3, 1, "xMidYMin, meet"},
        {4, 2, "xMaxYMin, slice"},   {5, 1, "xMinYMid, meet"},
        {6, 2, "xMidYMid, slice"},   {7, 1, "xMaxYMid, meet"},
        {8, 1, "xMinYMax, meet"},    {9, 1, "xMidYMax, meet"},
        {10, 1, "xMaxYMax, meet"},   {10, 5, "xMaxYMax"},
    };
    for (const Case &c : cases) {
        // The four numbers all differ, so a box printed in the wrong order would be noticed.
        svgdoc_view_box_t box{1,
                              2,
                              3,
                              4,
                              static_cast<svgdoc_align_t>(c.align),
                              static_cast<svgdoc_meet_or_slice_t>(c.meet)};
        svgdoc_length_t l = px(1);
        rec::Recorder r;
        std::string text = lines_of(
            r, [&](Ops o, void *t) { (void)svgdoc_ops_apply_view_box(o, t, &box, &l, &l); });
        EXPECT_EQ(text, std::string("apply_view_box({{1.000000, 2.000000, 3.000000, 4.000000}, ") +
                            c.text + "}, 1.000000px, 1.000000px)\n");
    }
}

// The limit is tested on both sides: 64 characters are printed whole, and 65 are cut.
TEST(TraceLines, DataImageReferencesAreShortenedPast64Characters) {
    const std::string prefix = "data:image/png;base64,";
    struct Case {
        size_t length;
        bool shortened;
    };
    for (Case c : {Case{63, false}, Case{64, false}, Case{65, true}, Case{300, true}}) {
        // The prefix has 22 characters and counts towards the length, so a length of 65 means 43
        // letters after it.
        std::string uri = prefix + std::string(c.length - prefix.size(), 'A');
        svgdoc_view_box_t box{0, 0, 0, 0, SVGDOC_ALIGN_UNKNOWN, SVGDOC_MEET_OR_SLICE_UNKNOWN};
        svgdoc_length_t l = px(0);
        rec::Recorder r;
        std::string text = lines_of(r, [&](Ops o, void *t) {
            (void)svgdoc_ops_render_image(o, t, uri.c_str(), 0, &box, &l, &l, &l, &l);
        });
        // The cut keeps the first 64 characters and adds ...etc, so the references of 65 and of
        // 300 characters both show 70 characters.
        std::string shown = c.shortened ? uri.substr(0, 64) + "...etc" : uri;
        EXPECT_EQ(text, "render_image('" + shown +
                            "', {{0.000000, 0.000000, 0.000000, 0.000000}, unknown}, "
                            "0.000000px, 0.000000px, 0.000000px, 0.000000px)\n")
            << c.length;
    }
    // Only the exact lower-case scheme counts as data.
    std::string upper = "DATA:" + std::string(100, 'x');
    svgdoc_view_box_t box{};
    svgdoc_length_t l = px(0);
    rec::Recorder r;
    std::string text = lines_of(r, [&](Ops o, void *t) {
        (void)svgdoc_ops_render_image(o, t, upper.c_str(), 0, &box, &l, &l, &l, &l);
    });
    // The reference has 105 characters, well over the limit, yet it must appear whole. Searching
    // with both quotes makes sure that nothing was cut off or added.
    EXPECT_NE(text.find("'" + upper + "'"), std::string::npos);
}

// Builds a path with one operation of each kind used here and checks its block of lines, including
// the closing parenthesis. Two more calls follow, to show that the block leaves the indentation as
// it was.
TEST(TraceLines, RenderPathPrintsEveryOperationOneLevelDeeper) {
    svgdoc_path_op_t ops[6] = {};
    ops[0].kind = SVGDOC_PATH_OP_MOVE_TO;
    ops[0].x = 0;
    ops[0].y = 0;
    ops[1].kind = SVGDOC_PATH_OP_LINE_TO;
    ops[1].x = 10;
    ops[1].y = 0;
    // The six numbers run from 1 to 6 in the order they are printed: first control point, second
    // control point, end point.
    ops[2].kind = SVGDOC_PATH_OP_CURVE_TO;
    ops[2].x1 = 1;
    ops[2].y1 = 2;
    ops[2].x2 = 3;
    ops[2].y2 = 4;
    ops[2].x = 5;
    ops[2].y = 6;
    // Printed under the name curve_to as well. Only the number of points, two and not three, tells
    // it from the cubic curve.
    ops[3].kind = SVGDOC_PATH_OP_QUADRATIC_CURVE_TO;
    ops[3].x1 = 7;
    ops[3].y1 = 8;
    ops[3].x = 9;
    ops[3].y = 10;
    ops[4].kind = SVGDOC_PATH_OP_ARC_TO;
    // The end point (20, 21) comes first in the record but last in the printed line, after the
    // radii, the rotation of 30 and the two flags, which print as true and false.
    ops[4].arc = {20, 21, 5, 6, 30, 1, 0};
    ops[5].kind = SVGDOC_PATH_OP_CLOSE_PATH;
    // Must outlive the render call, which gets a pointer to the first operation and not a copy of
    // the path.
    const PackedPath packed(ops);
    rec::Recorder r;
    std::string text = lines_of(r, [&](Ops o, void *t) {
        // Set by hand to show the relative indentation: render_path gets six spaces and its
        // operations eight. The frame's closing lines are still correct afterwards, because the
        // pop doesn't rely on this value.
        static_cast<svgdoc_trace_t *>(t)->depth = 3;
        (void)svgdoc_ops_render_path(o, t, packed.head());
        (void)svgdoc_ops_render_path(o, t, nullptr);
        (void)svgdoc_ops_set_opacity(o, t, 1); // the depth is back where it was
    });
    EXPECT_EQ(text, "      render_path(\n"
                    "        move_to {0.000000, 0.000000}\n"
                    "        line_to {10.000000, 0.000000}\n"
                    "        curve_to {{1.000000, 2.000000}, {3.000000, 4.000000}, "
                    "{5.000000, 6.000000}}\n"
                    "        curve_to {{7.000000, 8.000000}, {9.000000, 10.000000}}\n"
                    "        arc_to {{5.000000, 6.000000}, 30.000000, true, false, "
                    "{20.000000, 21.000000}}\n"
                    "        close_path\n"
                    "      )\n"
                    "      render_path(NULL)\n"
                    "      set_opacity(1.000000)\n");
}

} // namespace
