// Fill and line styles read back by the shared dumper.

#include "swf_test.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace swftest {
namespace {

// Holds the test shape and the colour text that the style tests compare with. Coordinates go in as
// user units and come back from the dump in twips, 20 to the unit, because SwfTest::SetUp sets
// that scale.
class StyleRoundTrip : public SwfTest {
  protected:
    // Draws a 100 x 50 rectangle at (10, 20) user units.
    static void rectangle(swf::Shape &s) {
        // Coordinates are absolute and the last line returns to the start, so the outline is
        // closed. In twips its box runs from 200 to 2200 across and from 400 to 1400 down.
        s.move_pen_to(10, 20);
        s.draw_line_to(110, 20);
        s.draw_line_to(110, 70);
        s.draw_line_to(10, 70);
        s.draw_line_to(10, 20);
    }
    static std::string hex(swf::Rgba c) {
        // Nine characters and the terminator fit: {1, 2, 3, 4} becomes #01020304.
        char b[16];
        std::snprintf(b, sizeof b, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
        return b;
    }
};

TEST_F(StyleRoundTrip, GradientsKeepEntriesSpreadAndFocus) {
    struct Case {
        std::uint8_t type;
        int entries;
        int spread;
        float focal;
        const char *spread_name;
    };
    const Case cases[] = {
        {0x10, 1, 0, 0, "pad"},    {0x10, 2, 1, 0, "reflect"},       {0x10, 15, 2, 0, "repeat"},
        {0x13, 2, 0, 1.0f, "pad"}, {0x13, 15, 1, -0.25f, "reflect"}, {0x13, 1, 2, 0.5f, "repeat"},
    };
    swf::Movie *m = swf::Movie::create();
    std::vector<swf::Object *> owned;
    for (const auto &c : cases) {
        swf::Gradient *g = swf::Gradient::create();
        g->set_spread_mode(c.spread);
        // With 2 entries the ratios are -0.2 and 1.2; with 15 they climb between the same ends in
        // steps of 0.1. A single entry takes 1.5, since dividing by entries - 1 would divide by
        // zero.
        for (int i = 0; i < c.entries; ++i) {
            // First and last ratios lie outside 0..1 and are clamped.
            float r = c.entries == 1 ? 1.5f : -0.2f + 1.4f * i / (c.entries - 1);
            // Red and alpha encode the index, so a lost or reordered last stop shows in its
            // colour. The highest index is 14, and 14 * 17 = 238 still fits a byte.
            g->add_entry(
                r, {static_cast<std::uint8_t>(i * 17), 0, 255, static_cast<std::uint8_t>(255 - i)});
        }
        g->set_focal_point(c.focal);
        swf::FillStyle *fs = swf::FillStyle::create_gradient(g, c.type);
        swf::Shape *s = swf::Shape::create();
        // Version 4 means DefineShape4, tag 83, which is the code looked up below and the shape
        // version that can hold a focal gradient.
        s->use_version(4);
        s->set_left_fill_style(fs);
        rectangle(*s);
        m->add(s);
        // Kept until the movie has been dumped. The list is then walked backwards, so each shape
        // goes before its fill style and the style before its gradient.
        owned.insert(owned.end(), {g, fs, s});
    }
    EXPECT_TRUE(warnings.empty());
    Dump d = dump_movie(*m, "gradients.swf");
    swf::destroy(m);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        swf::destroy(*it);
    // Skipping returns from the test, so it comes after the cleanup. Without swf-dump the movie is
    // still serialised and the warning check above still counts.
    if (!tools_available()) GTEST_SKIP() << "swf-dump not found under " PEL_SHARED_TOOLS;
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.num("warning_count"), 0) << d.str("warnings.0");
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto &c = cases[k];
        SCOPED_TRACE(k);
        // Shapes were added in case order, so the k-th tag 83 belongs to case k.
        int t = d.tag_index(83, static_cast<int>(k));
        ASSERT_GE(t, 0);
        std::string f = "tags." + std::to_string(t) + ".fill_styles.0.";
        EXPECT_EQ(d.num(f + "type"), c.type);
        EXPECT_EQ(d.str(f + "gradient.spread"), c.spread_name);
        EXPECT_EQ(d.num(f + "gradient.stops.size"), c.entries);
        std::string last = f + "gradient.stops." + std::to_string(c.entries - 1) + ".";
        EXPECT_EQ(d.num(last + "ratio"), 255);
        // With a single entry, stop 0 is also the last one and has ratio 255, so the check for 0
        // applies only from two entries up.
        if (c.entries > 1) {
            EXPECT_EQ(d.num(f + "gradient.stops.0.ratio"), 0);
        }
        // For 15 entries the last index is 14: red 238 and alpha 255 - 14 = 241 give #ee00fff1.
        EXPECT_EQ(d.str(last + "color"), hex({static_cast<std::uint8_t>((c.entries - 1) * 17), 0,
                                              255, static_cast<std::uint8_t>(256 - c.entries)}));
        if (c.type == 0x13) {
            // Exact comparison works because 1, -0.25 and 0.5 are whole multiples of 1/256, the
            // step of the 8.8 fixed-point field.
            EXPECT_EQ(d.num(f + "gradient.focal_point"), c.focal);
        } else {
            EXPECT_FALSE(d.has(f + "gradient.focal_point"));
        }
    }
}

TEST_F(StyleRoundTrip, SixteenthEntryIsDroppedWithAWarning) {
    swf::Gradient *g = swf::Gradient::create();
    // The ratios run from 0 to 15/15 = 1, all within range, so the single warning comes from the
    // count and not from a ratio.
    for (int i = 0; i < 16; ++i)
        g->add_entry(i / 15.0f, {});
    EXPECT_EQ(g->entries().size(), 15u);
    EXPECT_EQ(warnings.size(), 1u);
    swf::destroy(g);
}

TEST_F(StyleRoundTrip, LineStylesKeepTheirFlags) {
    struct Case {
        // As the rows show, 0x4000 and 0x0001 remove the start and end cap, 0x8000 and 0x0002 make
        // them square, 0x1000 bevels the join, 0x2000 miters it, and none of these leaves round.
        // 0x0004 sets no_close. Each row has 0x0100, hence the constant pixel_hinting check.
        std::uint16_t flags;
        const char *start_cap, *end_cap, *join;
        bool no_close;
        bool miter_written;
    };
    // The engine's words: open round, closed, open square + bevel, closed
    // butt + miter, open butt + miter.
    const Case cases[] = {
        {0x0104, "round", "round", "round", true, false},
        {0x4101, "none", "none", "round", false, false},
        {0x0100 | 0x0004 | 0x8002 | 0x1000, "square", "square", "bevel", true, false},
        {0x4101 | 0x2000, "none", "none", "miter", false, true},
        {0x4105 | 0x2000, "none", "none", "miter", true, true},
    };
    swf::Movie *m = swf::Movie::create();
    std::vector<swf::Shape *> shapes;
    for (const auto &c : cases) {
        swf::Shape *s = swf::Shape::create();
        s->set_line2(2.5f, {10, 20, 30, 40}, c.flags, 3.5f);
        rectangle(*s);
        m->add(s);
        shapes.push_back(s);
    }
    Dump d = dump_movie(*m, "lines.swf");
    swf::destroy(m);
    for (auto *s : shapes)
        swf::destroy(s);
    if (!tools_available()) GTEST_SKIP() << "swf-dump not found under " PEL_SHARED_TOOLS;
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.num("warning_count"), 0) << d.str("warnings.0");
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto &c = cases[k];
        SCOPED_TRACE(k);
        // If the tag is absent the index is -1, no key matches, and the lookups below fail on NaN
        // or an empty string.
        std::string t = "tags." + std::to_string(d.tag_index(83, static_cast<int>(k))) + ".";
        std::string l = t + "line_styles.0.";
        // 2.5 units * 20 = 50 twips.
        EXPECT_EQ(d.num(l + "width"), 50);
        EXPECT_EQ(d.str(l + "start_cap"), c.start_cap);
        EXPECT_EQ(d.str(l + "end_cap"), c.end_cap);
        EXPECT_EQ(d.str(l + "join"), c.join);
        EXPECT_EQ(d.num(l + "no_close"), c.no_close);
        EXPECT_EQ(d.num(l + "pixel_hinting"), 1);
        EXPECT_EQ(d.str(l + "color"), "#0a141e28");
        // Any key that begins with "miter" is accepted, whatever the rest of its name. The value
        // is compared as text, so the limit passed to set_line2 must be printed as exactly 3.5.
        bool miter = false;
        for (const auto &[key, value] : d.fields)
            if (key.rfind(l + "miter", 0) == 0) miter = value == "3.5";
        EXPECT_EQ(miter, c.miter_written);
        // The stroke pads the shape bounds by half its width.
        EXPECT_EQ(d.num(t + "bounds.xmin"), 200 - 25);
        // The edge bounds cover the path without its stroke: 10 units * 20 = 200, against 175 for
        // the padded bounds.
        EXPECT_EQ(d.num(t + "edge_bounds.xmin"), 200);
    }
}

TEST_F(StyleRoundTrip, FilledLineAndOldLineStyle) {
    swf::Gradient *g = swf::Gradient::create();
    g->add_entry(0, {255, 0, 0, 255});
    g->add_entry(1, {0, 0, 255, 255});
    swf::FillStyle *gs = swf::FillStyle::create_gradient(g, 0x10);
    swf::Shape *filled = swf::Shape::create();
    filled->set_line2_filled(4, gs, 0x0104, 0);
    rectangle(*filled);
    swf::Shape *old = swf::Shape::create(); // a LINESTYLE stays DefineShape3
    old->set_line(0, {0, 0, 0, 0});
    swf::FillStyle *solid = old->add_solid_fill_style({1, 2, 3, 4});
    old->set_left_fill_style(solid);
    rectangle(*old);
    swf::Movie *m = swf::Movie::create();
    m->add(filled);
    m->add(old);
    Dump d = dump_movie(*m, "filled_line.swf");
    // Users are destroyed before what they use: the movie, then each shape, then its fill style,
    // and the gradient last.
    swf::destroy(m);
    swf::destroy(old);
    swf::destroy(solid);
    swf::destroy(filled);
    swf::destroy(gs);
    swf::destroy(g);
    if (!tools_available()) GTEST_SKIP() << "swf-dump not found under " PEL_SHARED_TOOLS;
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.num("warning_count"), 0) << d.str("warnings.0");
    std::string t = "tags." + std::to_string(d.tag_index(83)) + ".line_styles.0.";
    EXPECT_EQ(d.num(t + "fill.type"), 0x10);
    EXPECT_EQ(d.num(t + "fill.gradient.stops.size"), 2);
    std::string o = "tags." + std::to_string(d.tag_index(32)) + ".";
    // Tag 32 is DefineShape3. Finding it shows that the plain line did not push the shape up to
    // version 4.
    ASSERT_NE(d.tag_index(32), -1);
    // A missing key would read as NaN, so this also shows that a zero-width, fully transparent
    // line is still written.
    EXPECT_EQ(d.num(o + "line_styles.0.width"), 0);
    EXPECT_EQ(d.str(o + "line_styles.0.color"), "#00000000");
    EXPECT_EQ(d.str(o + "fill_styles.0.color"), "#01020304");
}

// The written matrix maps the gradient square where 20 M, re-expressed on
// the shape's box, says: checked on the square's corners.
TEST_F(StyleRoundTrip, GradientMatrixIsMappedOntoTheShapeBox) {
    // The fixed seed repeats the same cases on each run with a given standard library. Braced
    // initialisers are evaluated left to right, so the draws land in the same fields.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(-1500, 1500), size(0.5, 1500), factor(-2, 2);
    struct Case {
        double x0, y0, w, h;
        float a, b, c, d, e, f;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 40; ++i)
        cases.push_back({pos(rng), pos(rng), size(rng), size(rng), float(factor(rng)),
                         float(factor(rng)), float(factor(rng)), float(factor(rng)),
                         float(pos(rng)), float(pos(rng))});
    // Must stay last, at index 40, because the closing checks look up that shape by number.
    cases.push_back({0, 0, 100, 50, 1, 0, 0, 1, 0, 0}); // the worked check
    swf::Movie *m = swf::Movie::create();
    std::vector<swf::Object *> owned;
    swf::Gradient *g = swf::Gradient::create();
    g->add_entry(0, {});
    g->add_entry(1, {255, 255, 255, 255});
    for (const auto &c : cases) {
        // The matrix is set on the Fill while the shape receives only the FillStyle, so the test
        // relies on the two sharing it. Each case therefore needs its own pair; only the gradient
        // is common to all.
        swf::FillStyle *fs = swf::FillStyle::create_gradient(g, 0x10);
        swf::Fill *fill = swf::Fill::create(fs);
        fill->set_matrix(c.a, c.b, c.c, c.d, c.e, c.f);
        swf::Shape *s = swf::Shape::create();
        s->set_left_fill_style(fs);
        s->move_pen_to(c.x0, c.y0);
        s->draw_line_to(c.x0 + c.w, c.y0);
        // The curve ends at the bottom left with its control on the bottom-right corner. It never
        // leaves the box, so the bounds are w by h whether or not control points are counted.
        s->draw_curve_to(c.x0 + c.w, c.y0 + c.h, c.x0, c.y0 + c.h); // control on the box
        s->draw_line_to(c.x0, c.y0);
        m->add(s);
        owned.insert(owned.end(), {s, fill, fs});
    }
    Dump d = dump_movie(*m, "mapping.swf");
    swf::destroy(m);
    for (auto *o : owned)
        swf::destroy(o);
    swf::destroy(g);
    if (!tools_available()) GTEST_SKIP() << "swf-dump not found under " PEL_SHARED_TOOLS;
    ASSERT_TRUE(d.ok);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const auto &c = cases[k];
        SCOPED_TRACE(k);
        std::string f = "tags." + std::to_string(d.tag_index(83, static_cast<int>(k))) +
                        ".fill_styles.0.matrix.";
        // Size and centre of the box in twips. For the worked case W = 2000 and cx = 1000, so the
        // corner u = 16384 lands on 16384 * 2000 / 32768 + 1000 = 2000, the right edge, and u =
        // -16384 on 0.
        double W = c.w * 20, H = c.h * 20, cx = c.x0 * 20 + W / 2, cy = c.y0 * 20 + H / 2;
        for (double u : {-16384.0, 16384.0}) {
            for (double v : {-16384.0, 16384.0}) {
                // Where the shape box's frame puts the square's corner.
                double ex = (c.a * u + c.c * v) * W / 32768 + c.e * 20.0 + cx;
                double ey = (c.b * u + c.d * v) * H / 32768 + c.f * 20.0 + cy;
                double gx = d.num(f + "a") * u + d.num(f + "c") * v + d.num(f + "tx");
                double gy = d.num(f + "b") * u + d.num(f + "d") * v + d.num(f + "ty");
                // FB precision over 16384 units, plus the twip of the translation.
                EXPECT_NEAR(gx, ex, 2 * 16384.0 / 65536 + 1);
                // Two coefficients, each off by up to 1/65536, move a corner by at most 0.25 twips
                // apiece; with the whole twip the tolerance is 1.5.
                EXPECT_NEAR(gy, ey, 2 * 16384.0 / 65536 + 1);
            }
        }
    }
    std::string w = "tags." + std::to_string(d.tag_index(83, 40)) + ".fill_styles.0.matrix.";
    // The expected scales are 4000/65536 and 2000/65536, both exact in 16.16 fixed point, and the
    // translation is the centre of the box.
    EXPECT_NEAR(d.num(w + "a"), 2000.0 / 32768, 1.0 / 65536);
    EXPECT_NEAR(d.num(w + "d"), 1000.0 / 32768, 1.0 / 65536);
    EXPECT_EQ(d.num(w + "tx"), 1000);
    EXPECT_EQ(d.num(w + "ty"), 500);
}

} // namespace
} // namespace swftest
