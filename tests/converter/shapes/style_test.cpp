/*
 * Draws a line or a rect with a hand-set graphics state, writes the movie, reads it back and
 * checks the line and fill styles that came out. A test sets fields of the state first, then
 * draws, and then calls only_shape, which ends the frame and parses the written bytes. Because
 * only_shape expects exactly one shape, loops that draw rebuild the engine, movie and state for
 * every case through TearDown and SetUp. The text colour test skips the movie and asks the paint
 * code directly.
 */
#include "shape_fixture.h"

#include "converter/fill_style.h"

using namespace shapetest;

namespace {

// An open line and a closed rect with the state's current stroke.
void draw_open(pel_engine_t *engine) {
    svgdoc_length_t a = px(0), b = px(0), c = px(10), d = px(0);
    ASSERT_EQ(pel_render_line(engine, &a, &b, &c, &d), 0);
}
void draw_closed(pel_engine_t *engine) {
    // One zero length serves as both corner radii, so the rect has square corners.
    svgdoc_length_t x = px(0), y = px(0), w = px(10), h = px(10), r = px(0);
    ASSERT_EQ(pel_render_rect(engine, &x, &y, &w, &h, &r, &r), 0);
}

} // namespace

// The requested cap is used only on open outlines; on a closed one it is written as no cap, even
// when the state asks for round or square. The flags add up from parts: 0x4105 for an open butt
// line is 0x0100 for pixel hinting, 0x0004 for no closing and 0x4001 for no cap at both ends.
// Bevel adds 0x1000 and miter 0x2000.
TEST_F(ShapeTest, LineStyleFlagsForCapsJoinsAndClosing) {
    struct Case {
        int cap, join;
        bool closed;
        std::uint16_t flags;
        unsigned start_cap, join_style; // reader's: caps 0 round 1 none 2 square
    } cases[] = {
        {SVGDOC_LINE_CAP_ROUND, SVGDOC_LINE_JOIN_ROUND, false, 0x0104, 0, 0},
        {SVGDOC_LINE_CAP_ROUND, SVGDOC_LINE_JOIN_ROUND, true, 0x4101, 1, 0},
        {SVGDOC_LINE_CAP_BUTT, SVGDOC_LINE_JOIN_ROUND, false, 0x4105, 1, 0},
        {SVGDOC_LINE_CAP_SQUARE, SVGDOC_LINE_JOIN_BEVEL, false, 0x0100 + 0x0004 + 0x8002 + 0x1000,
         2, 1},
        {SVGDOC_LINE_CAP_SQUARE, SVGDOC_LINE_JOIN_BEVEL, true, 0x0100 + 0x4001 + 0x1000, 1, 1},
        {SVGDOC_LINE_CAP_BUTT, SVGDOC_LINE_JOIN_MITER, true, 0x0100 + 0x4001 + 0x2000, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "cap " << c.cap << " join " << c.join << " closed " << c.closed);
        // A new engine and movie for each case keeps the count at one shape and drops the settings
        // of the case before. The state pointer is replaced too, so it must be set up after this.
        TearDown();
        SetUp();
        state->stroke_paint = color_paint(0x102030);
        state->line_cap = c.cap;
        state->line_join = c.join;
        state->miter_limit = 7.5;
        c.closed ? draw_closed(engine) : draw_open(engine);
        const swfread::Shape &s = only_shape();
        EXPECT_EQ(s.version, 4);
        ASSERT_EQ(s.lines.size(), 1u);
        const swfread::LineStyle &l = s.lines[0];
        EXPECT_TRUE(l.is_line2);
        EXPECT_EQ(l.flags, c.flags);
        EXPECT_EQ(l.start_cap, c.start_cap);
        EXPECT_EQ(l.end_cap, c.start_cap);
        EXPECT_EQ(l.join, c.join_style);
        EXPECT_TRUE(l.pixel_hinting);
        EXPECT_EQ(l.no_close, !c.closed);
        EXPECT_EQ(l.has_miter, c.join == SVGDOC_LINE_JOIN_MITER);
        // The limit is set on the state in every case but is written only with a miter join, so it
        // is read only there.
        if (l.has_miter) {
            EXPECT_DOUBLE_EQ(l.miter(), 7.5);
        }
        EXPECT_EQ(l.color, (swfread::Rgba{0x10, 0x20, 0x30, 255}));
    }
}

// The width in twips is units times scale times 20: 2px at scale 0.5 gives 20, and one inch is 90
// units, so 1800.
TEST_F(ShapeTest, StrokeWidths) {
    struct Case {
        svgdoc_length_t width;
        double scale;
        bool has_line;
        int twips;
    } cases[] = {
        {px(2), 1, true, 40},
        {px(2), 0.5, true, 20}, // drawn in output units
        {{1, SVGDOC_LENGTH_UNIT_IN, SVGDOC_ORIENTATION_OTHER}, 1, true, 90 * 20},
        {{0, SVGDOC_LENGTH_UNIT_MM, SVGDOC_ORIENTATION_OTHER}, 1, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.twips);
        TearDown();
        SetUp();
        state->scale = c.scale;
        state->stroke_paint = color_paint(0);
        state->stroke_width = c.width;
        draw_closed(engine);
        const swfread::Shape &s = only_shape();
        auto edges = swfread::outline(s);
        ASSERT_FALSE(edges.empty());
        // A zero width writes no line style at all. Edges refer to styles counting from 1, and 0
        // means no line.
        if (!c.has_line) {
            EXPECT_TRUE(s.lines.empty());
            EXPECT_EQ(edges[0].line, 0u);
            continue;
        }
        ASSERT_EQ(s.lines.size(), 1u);
        EXPECT_EQ(s.lines[0].width, c.twips);
        EXPECT_EQ(edges[0].line, 1u);
    }
}

// Unlike a zero width, a stroke of none still writes a line style, with its full width of 3 * 20 =
// 60 twips and an alpha of 0.
TEST_F(ShapeTest, StrokeNoneIsATransparentLineOfTheWidth) {
    state->stroke_paint = no_paint();
    state->stroke_width = px(3);
    draw_closed(engine);
    const swfread::Shape &s = only_shape();
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0].width, 60);
    EXPECT_EQ(s.lines[0].color.a, 0);
}

// Alpha is the paint's own opacity times the element's opacity times 255, cut down to a whole
// number: 0.5 gives 127 from 127.5, and 0.5 * 0.5 gives 63 from 63.75. Rounding to nearest would
// fail here. An invisible shape is still written with both styles, at alpha 0.
TEST_F(ShapeTest, AlphasFollowOpacityAndVisibility) {
    struct Case {
        double fill_opacity, stroke_opacity, opacity;
        int visibility;
        int fill_alpha, line_alpha;
    } cases[] = {
        {1, 1, 1, 1, 255, 255},   {0.5, 1, 1, 1, 127, 255}, {0.5, 1, 0.5, 1, 63, 127},
        {1, 0.25, 1, 1, 255, 63}, {1, 1, 1, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fill_opacity << " " << c.opacity << " " << c.visibility);
        TearDown();
        SetUp();
        state->fill_paint = color_paint(0x336699);
        state->stroke_paint = color_paint(0x000000);
        state->fill_opacity = c.fill_opacity;
        state->stroke_opacity = c.stroke_opacity;
        state->opacity = c.opacity;
        state->visibility = c.visibility;
        draw_closed(engine);
        const swfread::Shape &s = only_shape();
        ASSERT_EQ(s.fills.size(), 1u);
        EXPECT_EQ(s.fills[0].type, 0);
        EXPECT_EQ(s.fills[0].color, (swfread::Rgba{0x33, 0x66, 0x99, std::uint8_t(c.fill_alpha)}));
        ASSERT_EQ(s.lines.size(), 1u);
        EXPECT_EQ(s.lines[0].color.a, c.line_alpha);
        // The fill is on the left side of every edge; the right side is never used.
        for (const auto &e : swfread::outline(s)) {
            EXPECT_EQ(e.fill0, 1u);
            EXPECT_EQ(e.fill1, 0u);
        }
    }
}

TEST_F(ShapeTest, CurrentColorTakesTheStateColour) {
    state->color = {0, 0xabcdef};
    state->fill_paint.kind = SVGDOC_PAINT_COLOR;
    // The leading 1 marks the paint as the current colour, so its own value of 0 must be ignored
    // in favour of the state's colour.
    state->fill_paint.color = {1, 0};
    state->stroke_paint.kind = SVGDOC_PAINT_COLOR;
    state->stroke_paint.color = {1, 0};
    draw_closed(engine);
    const swfread::Shape &s = only_shape();
    ASSERT_EQ(s.fills.size(), 1u);
    EXPECT_EQ(s.fills[0].color, (swfread::Rgba{0xab, 0xcd, 0xef, 255}));
    EXPECT_EQ(s.lines[0].color, (swfread::Rgba{0xab, 0xcd, 0xef, 255}));
}

// The state has a red fill, but a line encloses nothing, so neither a fill style nor a fill
// reference on its edges may be written.
TEST_F(ShapeTest, LinesHaveNoFill) {
    state->fill_paint = color_paint(0xff0000);
    state->stroke_paint = color_paint(0);
    draw_open(engine);
    const swfread::Shape &s = only_shape();
    EXPECT_TRUE(s.fills.empty());
    for (const auto &e : swfread::outline(s))
        EXPECT_EQ(e.fill0, 0u);
}

// Text takes a single colour. A gradient gives that of its last stop, with the stop's opacity as
// alpha (0.5 becomes 127); a gradient without stops gives opaque black, and none gives full
// transparency. The paints only point to the two gradient records, which must outlive them.
TEST_F(ShapeTest, TextColourFromTheFill) {
    GradientRecord g(SVGDOC_GRADIENT_LINEAR);
    g.add_stop(0, 0x111111);
    g.add_stop(1, 0x224466, 0.5);
    GradientRecord empty(SVGDOC_GRADIENT_LINEAR);
    struct Case {
        svgdoc_paint_t paint;
        swfread::Rgba rgba;
    } cases[] = {
        {color_paint(0x123456), {0x12, 0x34, 0x56, 255}},
        {no_paint(), {0, 0, 0, 0}},
        {gradient_paint(&g.g), {0x22, 0x44, 0x66, 127}},
        {gradient_paint(&empty.g), {0, 0, 0, 255}},
    };
    // The cases share one state, since nothing is drawn and only the fill paint changes.
    for (const auto &c : cases) {
        state->fill_paint = c.paint;
        swf::Rgba out{};
        ASSERT_EQ(pel_paint_text_rgba(engine, state, &out), 1);
        EXPECT_EQ((swfread::Rgba{out.r, out.g, out.b, out.a}), c.rgba);
    }
}

TEST_F(ShapeTest, OutOfRangeStyleValuesStayWellFormed) {
    // Values past the float range must be held, not converted (undefined behaviour).
    GradientRecord g(SVGDOC_GRADIENT_LINEAR);
    // The two extreme coordinates go through the gradient's geometry; the test asks only that the
    // fill is still written.
    g.geometry({0, 0, 1e300, 1e-300});
    g.add_stop(0, 0xff0000);
    g.add_stop(1, 0x0000ff);
    state->fill_paint = gradient_paint(&g.g);
    state->stroke_paint = color_paint(0);
    state->stroke_width = px(1e300);
    state->line_join = SVGDOC_LINE_JOIN_MITER;
    state->miter_limit = 1e300;
    draw_closed(engine);
    // Reading the movie back also reports every problem the reader finds in it, which is how the
    // extreme miter limit and gradient are checked.
    const swfread::Shape &s = only_shape();
    ASSERT_EQ(s.lines.size(), 1u);
    // The width is held at 65535, the largest value of an unsigned 16-bit field.
    EXPECT_EQ(s.lines[0].width, 65535);
    ASSERT_EQ(s.fills.size(), 1u);
}
