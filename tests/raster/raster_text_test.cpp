/*
 * Checks text through two measures: where cairo's current point stands after a run, and which
 * pixels were painted. The fixture keeps one element open with a blue fill and a font size of 20,
 * so the tests can go straight to placing the pen and rendering. Expected positions are built from
 * advances measured at run time, which keeps them independent of the installed font.
 */
#include "raster_fixture.h"

using namespace rfix;

// SetUp runs the base first, since begin() needs the engine, and TearDown closes the element
// before the base is taken down.
class RasterText : public Canvas {
  protected:
    void SetUp() override {
        Canvas::SetUp();
        begin(color_paint(0x0000ff));
        ASSERT_EQ(ops->set_font_size(closure, 20), 0);
    }
    void TearDown() override {
        end();
        Canvas::TearDown();
    }
    double advance(const char *text) {
        double a = -1;
        // EXPECT, because gtest's ASSERT macros only work in functions that return void. If the
        // call stores nothing, the -1 comes back.
        EXPECT_EQ(ops->set_text_advance_x(closure, text, &a), 0);
        return a;
    }
    void pen_at(double x, double y) {
        svgdoc_length_t lx = px(x), ly = px(y);
        ASSERT_EQ(ops->set_text_position_x(closure, &lx), 0);
        ASSERT_EQ(ops->set_text_position_y(closure, &ly), 0);
    }
    double pen_x() {
        double x = 0, y = 0;
        // Reads the fixture's own context, not the one of an open group; cairo reports 0, 0 when
        // there is no current point.
        cairo_get_current_point(cr, &x, &y);
        return x;
    }
    // The box of all painted pixels: left, top, right, bottom; all -1 when none.
    void ink(int box[4]) {
        box[0] = box[1] = box[2] = box[3] = -1;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (alpha_of(pixel(x, y))) {
                    // A negative edge means no pixel was found yet, so the first hit sets all
                    // four; right and bottom are inclusive.
                    if (box[0] < 0 || x < box[0]) box[0] = x;
                    if (box[1] < 0 || y < box[1]) box[1] = y;
                    if (x > box[2]) box[2] = x;
                    if (y > box[3]) box[3] = y;
                }
    }
};

TEST_F(RasterText, AnchorShiftsOnlyTheFirstRunOfAChunk) {
    struct Case {
        int anchor;
        double shift;
    } cases[] = {{SVGDOC_TEXT_ANCHOR_START, 0},
                 {SVGDOC_TEXT_ANCHOR_MIDDLE, -50},
                 {SVGDOC_TEXT_ANCHOR_END, -100},
                 {9, 0}};
    // The shift comes from the chunk width of 100 set below, not from these advances: END moves
    // the start from 60 to -40, and the pen then stands at -40 + a. An unknown anchor such as 9
    // acts like START.
    const double a = advance("Ab"), b = advance("cd");
    ASSERT_GT(a, 0);
    for (const Case &c : cases) {
        ASSERT_EQ(ops->set_text_anchor(closure, c.anchor), 0);
        pen_at(60, 50);
        // Set anew in each case, as the first run uses it up: "cd" simply continues from the pen
        // and adds b.
        ASSERT_EQ(ops->set_text_chunk_width(closure, 100), 0);
        ASSERT_EQ(ops->render_text(closure, "Ab"), 0);
        EXPECT_NEAR(pen_x(), 60 + c.shift + a, 1e-6) << c.anchor;
        ASSERT_EQ(ops->render_text(closure, "cd"), 0);
        EXPECT_NEAR(pen_x(), 60 + c.shift + a + b, 1e-6) << c.anchor;
    }
}

TEST_F(RasterText, PenMovesAndAdjustsInUserUnits) {
    pen_at(10, 40);
    // 1em is the fixture's font size, so x goes from 10 to 30.
    svgdoc_length_t dx = len(1, SVGDOC_LENGTH_UNIT_EM), dy = px(-5);
    ASSERT_EQ(ops->adjust_text_position(closure, &dx, &dy), 0);
    double x = 0, y = 0;
    cairo_get_current_point(cr, &x, &y);
    EXPECT_DOUBLE_EQ(x, 30);
    EXPECT_DOUBLE_EQ(y, 35);
}

TEST_F(RasterText, EmptyOrMissingTextDrawsNothing) {
    pen_at(10, 50);
    EXPECT_EQ(ops->render_text(closure, nullptr), 0);
    EXPECT_EQ(ops->render_text(closure, ""), 0);
    EXPECT_DOUBLE_EQ(pen_x(), 10);
    int box[4];
    ink(box);
    EXPECT_EQ(box[0], -1);
}

TEST_F(RasterText, StrokedOutlineLiesOverTheFilledGlyphs) {
    pen_at(10, 60);
    ASSERT_EQ(ops->render_text(closure, "HI"), 0);
    const double after_fill = pen_x();
    int filled[4];
    ink(filled);
    // Without any ink both boxes would be all -1 and the comparison at the end would pass for
    // nothing.
    ASSERT_GE(filled[0], 0);

    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    svgdoc_paint_t stroke = color_paint(0xff0000);
    ASSERT_EQ(ops->set_stroke_paint(closure, &stroke), 0);
    ASSERT_EQ(stroke_width(2), 0);
    // The first run left the pen at its end, so it has to go back for the two boxes to be
    // comparable.
    pen_at(10, 60);
    ASSERT_EQ(ops->render_text(closure, "HI"), 0);
    EXPECT_DOUBLE_EQ(pen_x(), after_fill); // the next run continues at the same place
    int both[4];
    ink(both);
    // A stroke of width 2 reaches 1 pixel beyond the glyphs, and smoothing may touch one more. An
    // outline begun where the fill ended would be off by the width of the word.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(both[i], filled[i], 2) << i;
}

TEST_F(RasterText, FontFaceFromStyleAndWeight) {
    // Bold starts above 600 and no later than 700, and an unknown style such as 5 falls back to
    // normal.
    struct Case {
        int style, weight;
        cairo_font_slant_t slant;
        cairo_font_weight_t bold;
    } cases[] = {
        {SVGDOC_FONT_STYLE_NORMAL, 400, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL},
        {SVGDOC_FONT_STYLE_ITALIC, 600, CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_NORMAL},
        {SVGDOC_FONT_STYLE_OBLIQUE, 700, CAIRO_FONT_SLANT_OBLIQUE, CAIRO_FONT_WEIGHT_BOLD},
        {5, 900, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD},
    };
    const char family[] = "serif";
    ASSERT_EQ(ops->set_font_family(closure, family), 0);
    for (const Case &c : cases) {
        ASSERT_EQ(ops->set_font_style(closure, c.style), 0);
        ASSERT_EQ(ops->set_font_weight(closure, c.weight), 0);
        advance("x"); // hands the font to the context
        // Cairo keeps ownership of this face, so it is not destroyed here.
        cairo_font_face_t *face = cairo_get_font_face(cr);
        EXPECT_EQ(cairo_toy_font_face_get_slant(face), c.slant) << c.style;
        EXPECT_EQ(cairo_toy_font_face_get_weight(face), c.bold) << c.weight;
        EXPECT_STREQ(cairo_toy_font_face_get_family(face), "serif");
    }
    cairo_matrix_t font;
    cairo_get_font_matrix(cr, &font);
    EXPECT_DOUBLE_EQ(font.xx, 20);
}

TEST_F(RasterText, FontFollowsTheStateIntoAnOpacityGroup) {
    const double outside = advance("mmmm");
    ASSERT_EQ(ops->begin_group(closure, 0.5, nullptr, nullptr), 0);
    // The group has its own cairo context, which starts with cairo's default font size of 10;
    // equal advances show that size 20 was handed over.
    EXPECT_DOUBLE_EQ(advance("mmmm"), outside);
    ASSERT_EQ(ops->end_group(closure, 0.5), 0);
}
