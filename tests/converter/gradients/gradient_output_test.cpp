// Gradients as trace lines and as fill and line styles read back from the movie.

#include "geometry_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts defs into a document with a 10 x 10 rect whose target attribute refers to #g, so the
// gradient under test must carry the id g. The result is the first trace line that sets a gradient
// paint for that target.
std::string paint_line(const std::string &defs, const char *target = "fill") {
    const auto lines = outfix::trace("<defs>" + defs + "</defs><rect width='10' height='10' " +
                                     target + "='url(#g)'/>");
    const std::string want = std::string("set_") + target + "_paint(gradient";
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    for (const std::string &l : lines)
        if (l.rfind(want, 0) == 0) return l;
    // With no gradient line, the whole trace is returned, so the caller's failed comparison prints
    // what was traced instead of an empty string.
    return outfix::joined(lines);
}

// The expected lines also fix the defaults. A linear gradient without coordinates runs from 0% to
// 100% in x, and a radial one without fx takes cx for it, which is why 10 appears twice in the
// second case. A stop offset of 50% is traced as 0.5, and a gradient without stops ends in an
// empty list.
TEST(GradientTrace, PaintLinesCarryTheWholeRecord) {
    struct Case {
        const char *defs;
        const char *line;
    };
    const Case cases[] = {
        {"<linearGradient id='g'><stop offset='0' stop-color='red'/>"
         "<stop offset='50%' stop-color='#00f' stop-opacity='0.5'/></linearGradient>",
         "set_fill_paint(gradient, linear, {0.000000%, 0.000000%, 100.000000%, 0.000000%}, "
         "objectBoundingBox, pad, [1.000000 0.000000 0.000000 1.000000 0.000000 0.000000], "
         "{{#ff0000, 0.000000, 1.000000}, {#0000ff, 0.500000, 0.500000}})"},
        {"<radialGradient id='g' cx='10' cy='20' r='30' fy='5' gradientUnits='userSpaceOnUse' "
         "spreadMethod='repeat' gradientTransform='translate(1 2)'/>",
         "set_fill_paint(gradient, radial, {10.000000px, 20.000000px, 30.000000px, 10.000000px, "
         "5.000000px}, userSpaceOnUse, repeat, [1.000000 0.000000 0.000000 1.000000 1.000000 "
         "2.000000], {})"},
        // Inherited from a gradient of the other kind.
        {"<radialGradient id='r' cx='1' spreadMethod='reflect'><stop offset='1'/>"
         "</radialGradient><linearGradient id='g' xlink:href='#r' x2='50%'/>",
         "set_fill_paint(gradient, linear, {0.000000%, 0.000000%, 50.000000%, 0.000000%}, "
         "objectBoundingBox, reflect, [1.000000 0.000000 0.000000 1.000000 0.000000 0.000000], "
         "{{#000000, 1.000000, 1.000000}})"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(paint_line(c.defs), c.line) << c.defs;
    // The stroke case checks just the start of the line: rfind gives 0 on a match and npos
    // otherwise, including when paint_line falls back to the joined trace.
    EXPECT_EQ(paint_line("<linearGradient id='g' spreadMethod='reflect'/>", "stroke")
                  .rfind("set_stroke_paint(gradient, linear", 0),
              0u);
}

// The returned pointer refers into m, so the movie must outlive it. Null means that no shape has a
// gradient fill.
const swfread::FillStyle *first_gradient_fill(const swfread::Movie &m) {
    for (const swfread::Shape *s : outfix::shapes(m))
        for (const swfread::FillStyle &f : s->fills)
            if (f.is_gradient()) return &f;
    return nullptr;
}

TEST(GradientMovie, FillStylesKeepKindSpreadStopsAndFocus) {
    struct Case {
        const char *defs;
        std::uint8_t type;
        unsigned spread; // SWF order: 0 pad, 1 reflect, 2 repeat
        // Stop offsets scaled to 0..255 and rounded: 0.25 gives 63.75 and so 64, 0.75 gives 191.25
        // and so 191, and 50% gives 127.5 and so 128.
        std::vector<std::uint8_t> ratios;
        double focal; // every radial is written as a focal gradient
    };
    // The -1 in the linear cases is a filler, since the focal point is compared for type 0x13
    // alone. In the case with fx='3' the focus lies 2.5 from the centre on a radius of 0.5, a
    // ratio of 5, which must come out as 1.
    const Case cases[] = {
        {"<linearGradient id='g'><stop offset='0' stop-color='red'/><stop offset='1' "
         "stop-color='blue'/></linearGradient>",
         0x10,
         0,
         {0, 255},
         -1},
        {"<linearGradient id='g' spreadMethod='reflect'><stop offset='0.25'/><stop "
         "offset='0.75'/></linearGradient>",
         0x10,
         1,
         {64, 191},
         -1},
        {"<radialGradient id='g' spreadMethod='repeat'><stop offset='0'/><stop offset='50%'/>"
         "<stop offset='1'/></radialGradient>",
         0x13,
         2,
         {0, 128, 255},
         0},
        // The focus 0.2 left of the centre on a radius of 0.5: ratio 0.4, the matrix turns
        // the square's x axis to the left.
        {"<radialGradient id='g' fx='0.3'><stop offset='0'/><stop offset='1'/></radialGradient>",
         0x13,
         0,
         {0, 255},
         0.4},
        // A focus outside the circle is pulled onto it.
        {"<radialGradient id='g' fx='3' fy='0.5'><stop offset='0'/><stop offset='1'/>"
         "</radialGradient>",
         0x13,
         0,
         {0, 255},
         1},
        // Inherited stops reach the movie.
        {"<linearGradient id='base'><stop offset='0'/><stop offset='1'/></linearGradient>"
         "<radialGradient id='g' xlink:href='#base'/>",
         0x13,
         0,
         {0, 255},
         0},
    };
    for (const Case &c : cases) {
        // The movie stays in a local because the fill style found below points into it.
        const swfread::Movie m =
            outfix::convert(std::string("<defs>") + c.defs +
                            "</defs><rect x='10' y='10' width='100' height='50' fill='url(#g)'/>");
        const swfread::FillStyle *f = first_gradient_fill(m);
        ASSERT_NE(f, nullptr) << c.defs;
        EXPECT_EQ(f->type, c.type) << c.defs;
        EXPECT_EQ(f->gradient.spread, c.spread) << c.defs;
        std::vector<std::uint8_t> ratios;
        for (const auto &r : f->gradient.records)
            ratios.push_back(r.ratio);
        EXPECT_EQ(ratios, c.ratios) << c.defs;
        // The focal flag must agree with the type: set for 0x13, clear for 0x10.
        EXPECT_EQ(f->gradient.focal, c.type == 0x13) << c.defs;
        if (c.type == 0x13) {
            EXPECT_NEAR(f->gradient.focal_point(), c.focal, 0.01) << c.defs;
        }
        // An exact comparison of doubles works here because both sides come from the same literal.
        // It picks the one case whose focus lies left of the centre, where the positive ratio is
        // right only if the matrix flips the x axis.
        if (c.focal == 0.4) {
            EXPECT_LT(f->matrix.a(), 0) << c.defs;
        }
    }
}

// Stop opacity has to end up in the alpha of the record, while the colour channels stay as
// written, not multiplied by it.
TEST(GradientMovie, StopColoursAndOpacitiesBecomeRecordColours) {
    const swfread::Movie m = outfix::convert(
        "<linearGradient id='g'><stop offset='0' stop-color='#102030'/>"
        "<stop offset='1' stop-color='#a0b0c0' stop-opacity='0.5'/></linearGradient>"
        "<rect width='100' height='100' fill='url(#g)'/>");
    const swfread::FillStyle *f = first_gradient_fill(m);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->gradient.records.size(), 2u);
    // The first stop gives no opacity and so must be opaque. The extra parentheses keep the
    // preprocessor from splitting the braced colour at its commas.
    EXPECT_EQ(f->gradient.records[0].color, (swfread::Rgba{0x10, 0x20, 0x30, 255}));
    const swfread::Rgba end = f->gradient.records[1].color;
    EXPECT_EQ(end.r, 0xa0);
    EXPECT_EQ(end.b, 0xc0);
    // 0.5 of 255 is 127.5, so the tolerance accepts rounding either way.
    EXPECT_NEAR(end.a, 128, 1);
}

TEST(GradientMovie, ObjectBoundingBoxAndUserSpaceMapOntoDifferentSquares) {
    // The same shape with a box gradient and with a user-space gradient that covers the
    // whole 500 x 500 movie: their gradient squares must differ in scale.
    const swfread::Movie m = outfix::convert(
        "<linearGradient id='box'><stop offset='0'/><stop offset='1'/></linearGradient>"
        "<linearGradient id='user' gradientUnits='userSpaceOnUse' x2='500'><stop offset='0'/>"
        "<stop offset='1'/></linearGradient>"
        "<rect x='100' y='100' width='50' height='50' fill='url(#box)'/>"
        "<rect x='100' y='100' width='50' height='50' fill='url(#user)'/>");
    std::vector<const swfread::FillStyle *> fills;
    for (const swfread::Shape *s : outfix::shapes(m))
        for (const swfread::FillStyle &f : s->fills)
            if (f.is_gradient()) fills.push_back(&f);
    // The checks below index both fills, so a missing one has to end the test here.
    ASSERT_EQ(fills.size(), 2u);
    // The gradient square is 32768 twips wide: the box one spans 50 units, the user one 500.
    auto span = [](const swfread::FillStyle *f) { return 32768.0 * f->matrix.a() / 20.0; };
    EXPECT_NEAR(span(fills[0]), 50, 1);
    EXPECT_NEAR(span(fills[1]), 500, 5);
}

} // namespace
