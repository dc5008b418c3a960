// What each element sends to the engine between begin_style and end_style: the root's whole
// style in the fixed order, and for every other element only what it sets or resets.

#include "style_support.h"

#include "svgdoc/style.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using styletest::style_after;
using styletest::style_of_target;
using rec::Recorder;

// One render serves both checks: the rectangle sets nothing, so its style block is empty, while
// the root's block lists each step even where it holds a default. The whole text is compared, so a
// step added, moved or sent twice fails here. The font size is measured before the family and size
// are sent, with 0 as the parent size since the root has no parent.
TEST(Emission, TheRootSendsEveryStepOnceInTheFixedOrder) {
    Recorder log;
    log.compute_font_size = true;
    EXPECT_EQ(style_of_target("<rect id='t' width='1' height='1'/>", log), "");
    // The empty opening makes style_after skip the search for an element and take the first style
    // block of the log that the previous call filled.
    EXPECT_EQ(style_after(log, ""),
              "set_visibility(1) set_opacity(1) set_color(#000000) "
              "measure_font_size('sans-serif',0,10px) set_font_family('sans-serif') "
              "set_font_size(10) set_font_style(0) set_font_weight(400) set_fill_opacity(1) "
              "set_fill_paint(#000000) set_fill_rule(0) set_stroke_dash_array(null,0) "
              "set_stroke_dash_offset(0px) set_stroke_line_cap(0) set_stroke_line_join(1) "
              "set_stroke_miter_limit(4) set_stroke_opacity(1) set_stroke_paint(none) "
              "set_stroke_width(1px) set_text_anchor(0) set_clip_path(null) set_clip_rule(0) "
              "set_mask(null) set_marker_start(null) set_marker_mid(null) set_marker_end(null)");
}

// The expected text holds the calls joined by single spaces, in the order the root uses rather
// than the order of the attributes. An empty text means that nothing is sent between begin_style
// and end_style.
struct EmitCase {
    const char *body; // the element with id t is the one looked at
    const char *expected;
};

class EmittedStyle : public testing::TestWithParam<EmitCase> {};

// Each case parses its own document and uses a fresh recorder, so font sizes kept from an earlier
// render can't hide a measure call. A body that fails to parse shows up as a "<parse failed" text
// in the comparison.
TEST_P(EmittedStyle, OnlyWhatTheElementSetsOrResets) {
    Recorder log;
    log.compute_font_size = true;
    EXPECT_EQ(style_of_target(GetParam().body, log), GetParam().expected) << GetParam().body;
}

// Weights fit a step of 100 kept within 100 to 900: bolder turns 400 into 500 and 850 into 900,
// lighter leaves 100 alone, and 450.9 loses its fraction. Opacity '50%' gives 0.5, but in '50 %'
// the space cuts off the sign, so 50 is read and limited to 1. An odd dash list is doubled, so
// three values become six; 'dotted' gives an empty list, while 'none' gives null. A clip-rule is
// sent just when the element also sets clip-path, and the stop, display, overflow and clip
// properties have no call here.
INSTANTIATE_TEST_SUITE_P(
    PresentationAttributes, EmittedStyle,
    testing::Values(
        EmitCase{"<rect id='t' fill='red' width='1' height='1'/>", "set_fill_paint(#ff0000)"},
        EmitCase{"<rect id='t' fill='none' stroke='#0f0' width='1' height='1'/>",
                 "set_fill_paint(none) set_stroke_paint(#00ff00)"},
        EmitCase{"<rect id='t' stroke='blue' fill='red' opacity='0.5abc' visibility='hidden' "
                 "width='1' height='1'/>",
                 "set_visibility(0) set_opacity(0.5) set_fill_paint(#ff0000) "
                 "set_stroke_paint(#0000ff)"},
        EmitCase{"<rect id='t' fill-opacity='50%' stroke-opacity='2' opacity='50 %' width='1' "
                 "height='1'/>",
                 "set_opacity(1) set_fill_opacity(0.5) set_stroke_opacity(1)"},
        EmitCase{"<rect id='t' font-weight='bolder' width='1' height='1'/>",
                 "set_font_weight(500)"},
        EmitCase{
            "<g font-weight='850'><rect id='t' font-weight='bolder' width='1' height='1'/></g>",
            "set_font_weight(900)"},
        EmitCase{
            "<g font-weight='100'><rect id='t' font-weight='lighter' width='1' height='1'/></g>",
            "set_font_weight(100)"},
        EmitCase{"<rect id='t' font-weight='-50' width='1' height='1'/>", "set_font_weight(100)"},
        EmitCase{"<rect id='t' font-weight='450.9' width='1' height='1'/>", "set_font_weight(450)"},
        EmitCase{
            "<rect id='t' font-family='Times, serif' font-style='oblique' width='1' height='1'/>",
            "set_font_family('Times, serif') set_font_style(2)"},
        EmitCase{"<rect id='t' font-size='2em' width='1' height='1'/>",
                 "measure_font_size('sans-serif',10,2em) set_font_size(20)"},
        EmitCase{"<rect id='t' stroke-dasharray='5' width='1' height='1'/>",
                 "set_stroke_dash_array([5 5],2)"},
        // A unit or a percentage ends the list: only the numbers before it count.
        EmitCase{"<rect id='t' stroke-dasharray='5px,3px' width='1' height='1'/>",
                 "set_stroke_dash_array([5 5],2)"},
        EmitCase{"<rect id='t' stroke-dasharray='15% 30%' width='1' height='1'/>",
                 "set_stroke_dash_array([15 15],2)"},
        EmitCase{"<rect id='t' stroke-dasharray='5em 3' width='1' height='1'/>",
                 "set_stroke_dash_array([5 5],2)"},
        EmitCase{"<rect id='t' stroke-dasharray='1 2,3 4mm 5' width='1' height='1'/>",
                 "set_stroke_dash_array([1 2 3 4],4)"},
        EmitCase{"<rect id='t' stroke-dasharray='dotted' width='1' height='1'/>",
                 "set_stroke_dash_array([],0)"},
        EmitCase{"<rect id='t' stroke-dasharray='5, 3 2' width='1' height='1'/>",
                 "set_stroke_dash_array([5 3 2 5 3 2],6)"},
        EmitCase{"<g stroke-dasharray='1 2'><rect id='t' stroke-dasharray='none' width='1' "
                 "height='1'/></g>",
                 "set_stroke_dash_array(null,0)"},
        EmitCase{"<rect id='t' stroke-dashoffset='3%' stroke-width='2mm' width='1' height='1'/>",
                 "set_stroke_dash_offset(3%) set_stroke_width(2mm)"},
        EmitCase{"<rect id='t' stroke-linecap='square' stroke-linejoin='bevel' "
                 "stroke-miterlimit='10abc' width='1' height='1'/>",
                 "set_stroke_line_cap(2) set_stroke_line_join(0) set_stroke_miter_limit(10)"},
        EmitCase{"<rect id='t' text-anchor='middle' fill-rule='evenodd' width='1' height='1'/>",
                 "set_fill_rule(1) set_text_anchor(1)"},
        EmitCase{"<rect id='t' clip-rule='evenodd' width='1' height='1'/>", ""},
        EmitCase{"<rect id='t' clip-path='none' clip-rule='evenodd' width='1' height='1'/>",
                 "set_clip_path(null) set_clip_rule(1)"},
        EmitCase{"<rect id='t' mask='none' marker-end='none' width='1' height='1'/>",
                 "set_mask(null) set_marker_end(null)"},
        EmitCase{"<rect id='t' marker='none' width='1' height='1'/>",
                 "set_marker_start(null) set_marker_mid(null) set_marker_end(null)"},
        EmitCase{"<rect id='t' stop-color='red' stop-opacity='0.5' display='inline' "
                 "overflow='visible' clip='rect(1 2 3 4)' width='1' height='1'/>",
                 ""}));

// A value that is merely inherited sends nothing, whereas a written 'inherit' sends the parent's
// value again. Opacity does not inherit, so a child of a half-transparent group must send 1 to
// reset it. For the color property itself, currentColor means the parent's colour. An inherited
// font size of 20 is sent without measuring; '3em' below it is measured against 20 and gives 60,
// and a new family alone causes no measuring.
INSTANTIATE_TEST_SUITE_P(
    ColorsAndInheritance, EmittedStyle,
    testing::Values(
        EmitCase{"<rect id='t' color='#00f' width='1' height='1'/>", "set_color(#0000ff)"},
        EmitCase{"<rect id='t' color='lime' fill='currentColor' width='1' height='1'/>",
                 "set_color(#00ff00) set_fill_paint(#00ff00)"},
        EmitCase{"<g color='red'><rect id='t' fill='currentColor' stroke='currentColor' width='1' "
                 "height='1'/></g>",
                 "set_fill_paint(#ff0000) set_stroke_paint(#ff0000)"},
        EmitCase{"<g color='red'><rect id='t' color='currentColor' width='1' height='1'/></g>",
                 "set_color(#ff0000)"},
        EmitCase{"<g fill='blue'><rect id='t' width='1' height='1'/></g>", ""},
        EmitCase{"<g fill='blue'><rect id='t' fill='inherit' width='1' height='1'/></g>",
                 "set_fill_paint(#0000ff)"},
        EmitCase{"<g opacity='0.5'><rect id='t' width='1' height='1'/></g>", "set_opacity(1)"},
        EmitCase{"<g visibility='hidden'><rect id='t' width='1' height='1'/></g>", ""},
        EmitCase{"<g visibility='hidden'><g><rect id='t' visibility='visible' width='1' "
                 "height='1'/></g></g>",
                 "set_visibility(1)"},
        EmitCase{"<g overflow='visible' stop-color='red' stop-opacity='0'><rect id='t' width='1' "
                 "height='1'/></g>",
                 ""},
        EmitCase{"<g font-size='2em'><rect id='t' font-size='inherit' width='1' height='1'/></g>",
                 "set_font_size(20)"},
        EmitCase{
            "<g font-size='2em'><g><rect id='t' font-size='3em' width='1' height='1'/></g></g>",
            "measure_font_size('sans-serif',20,3em) set_font_size(60)"},
        EmitCase{"<g font-size='2em'><rect id='t' font-family='serif' width='1' height='1'/></g>",
                 "set_font_family('serif')"}));

// The measured sizes stay with the document, so a second render of the same document sends them
// without asking the engine again. This is why both renders must use the same d.
TEST(Emission, FontSizesAreMeasuredOncePerNode) {
    svgdoc_status_t st;
    docfix::Doc d =
        docfix::parse_body("<g font-size='2em'><rect font-size='inherit' width='1' "
                           "height='1'/><rect font-size='12' width='1' height='1'/></g>",
                           &st);
    ASSERT_EQ(st, 0);
    Recorder first;
    first.compute_font_size = true;
    ASSERT_EQ(svgdoc_render(d.get(), &rec::ops(), &first), 0);
    EXPECT_EQ(docfix::count_calls(first, "measure_font_size"), 3); // root, g, the 12
    // The group's 2em of the root's 10 gives 20, and the rectangle that inherits it sends 20 too
    // without a measurement of its own.
    EXPECT_EQ(docfix::count_calls(first, "set_font_size(20)"), 2);
    // This recorder leaves compute_font_size unset, so the right sizes below can come just from
    // what the first render stored.
    Recorder second;
    ASSERT_EQ(svgdoc_render(d.get(), &rec::ops(), &second), 0);
    EXPECT_EQ(docfix::count_calls(second, "measure_font_size"), 0);
    EXPECT_EQ(docfix::count_calls(second, "set_font_size(12)"), 1);
}

// An error from the engine in the middle of a style must stop the render at once and reach its
// caller.
TEST(Emission, AFailingFontMeasureEndsTheEmission) {
    svgdoc_status_t st;
    docfix::Doc d = docfix::parse_body("<rect width='1' height='1'/>", &st);
    ASSERT_EQ(st, 0);
    Recorder log;
    // The measure call is the first step that depends on the font, so visibility, opacity and
    // color have already been sent when it fails.
    log.fail_on = "measure_font_size";
    log.fail_status = SVGDOC_STATUS_IO_ERROR;
    EXPECT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 2);
    // The failing call is itself logged and must be the last one: not even end_style follows it.
    EXPECT_EQ(log.calls.back(), "measure_font_size('sans-serif',0,10px)");
    // Setting the family is the next step in the fixed order, so its absence shows that the steps
    // stop right after the failure.
    EXPECT_EQ(docfix::count_calls(log, "set_font_family"), 0);
}

} // namespace
