#include "shape_fixture.h"

#include "converter/fill_style.h"
#include "swf/shape.h"

using namespace shapetest;

namespace {

void draw_rect(pel_engine_t *engine, double x, double y, double w, double h) {
    svgdoc_length_t lx = px(x), ly = px(y), lw = px(w), lh = px(h), r = px(0);
    ASSERT_EQ(pel_render_rect(engine, &lx, &ly, &lw, &lh, &r, &r), 0);
}

// The parameter of a linear gradient at a shape point, in user units: 0 where the square's
// x axis starts, 1 where it ends.
double linear_param(const swfread::FillStyle &f, double x, double y) {
    const swfread::Matrix &m = f.matrix;
    const double det = m.a() * m.d() - m.b() * m.c();
    const double u = (m.d() * (x * 20 - m.tx) - m.c() * (y * 20 - m.ty)) / det;
    return (u + 16384) / 32768;
}

// The fill numbers the shape's style changes select, in order.
std::vector<std::uint32_t> fills_selected(const swfread::Shape &s) {
    std::vector<std::uint32_t> out;
    for (const swfread::ShapeRecord &r : s.records)
        if (r.kind == swfread::ShapeRecord::kStyleChange && r.has_fill0) out.push_back(r.fill0);
    return out;
}

} // namespace

TEST_F(ShapeTest, ShapesOfOneFillShareItsStyleYetEachFitsAndNumbersItsOwn) {
    GradientRecord g(SVGDOC_GRADIENT_LINEAR, SVGDOC_UNITS_OBJECT_BOUNDING_BOX);
    g.geometry({0, 0, 1, 0});
    g.add_stop(0, 0xff0000);
    g.add_stop(1, 0x0000ff);
    struct Fill {
        const char *name;
        svgdoc_paint_t paint;
    } fills[] = {{"gradient", gradient_paint(&g.g)}, {"solid", color_paint(0x336699)}};
    for (const Fill &f : fills) {
        state->fill_paint = f.paint;
        draw_rect(engine, 0, 0, 10, 10);
        const std::size_t before = movie->objects.size();
        draw_rect(engine, 40, 20, 10, 10); // the same fill on a box of the same size elsewhere
        EXPECT_EQ(movie->objects.size() - before, 1u) << f.name << ": only the shape is new";
    }
    // One shape given the same fill twice lists it twice, as it would with styles of its own.
    swf::Shape *shape = nullptr;
    ASSERT_EQ(pel_shape_new(engine, &shape), SVGDOC_STATUS_SUCCESS);
    const pel_bbox_t box{0, 0, 10, 10};
    for (int i = 0; i < 2; ++i) {
        pel_paint_set_fill(engine, state, &box, shape);
        shape->move_pen_to(0, 0);
        shape->draw_line_to(10, 0);
        shape->draw_line_to(0, 10);
        shape->draw_line_to(0, 0);
    }
    ASSERT_EQ(pel_shape_place(engine, state, shape, &box), SVGDOC_STATUS_SUCCESS);

    finish();
    const auto all = shapes();
    ASSERT_EQ(all.size(), 5u);
    // The shared gradient lies on each shape's own box.
    const double lefts[] = {0, 40}, tops[] = {0, 20};
    for (int i : {0, 1}) {
        const swfread::FillStyle &f = all[i]->fills.at(0);
        ASSERT_TRUE(f.is_gradient());
        EXPECT_NEAR(linear_param(f, lefts[i], tops[i] + 5), 0, 1e-3) << i;
        EXPECT_NEAR(linear_param(f, lefts[i] + 10, tops[i] + 5), 1, 1e-3) << i;
    }
    const swfread::Rgba blue{0x33, 0x66, 0x99, 255};
    for (int i : {2, 3}) {
        ASSERT_EQ(all[i]->fills.size(), 1u);
        EXPECT_EQ(all[i]->fills[0].color, blue);
    }
    ASSERT_EQ(all[4]->fills.size(), 2u);
    EXPECT_EQ(all[4]->fills[0].color, blue);
    EXPECT_EQ(all[4]->fills[1].color, blue);
    EXPECT_EQ(fills_selected(*all[4]), (std::vector<std::uint32_t>{1, 2}));
}

// Shapes whose colours come round in turn (a sheet's classes, say) share a style per colour,
// and each still shows its own colour.
TEST_F(ShapeTest, ColoursInTurnShareTheirStyles) {
    const std::uint32_t colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0x336699,
                                     0x102030, 0xfefefe, 0x000001, 0x808080};
    for (std::uint32_t c : colours) {
        state->fill_paint = color_paint(c);
        draw_rect(engine, 0, 0, 10, 10);
    }
    const std::size_t before = movie->objects.size();
    for (std::uint32_t c : colours) {
        state->fill_paint = color_paint(c);
        draw_rect(engine, 20, 0, 10, 10);
    }
    EXPECT_EQ(movie->objects.size() - before, std::size(colours)) << "only the shapes are new";

    finish();
    const auto all = shapes();
    ASSERT_EQ(all.size(), 2 * std::size(colours));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::uint32_t c = colours[i % std::size(colours)];
        ASSERT_EQ(all[i]->fills.size(), 1u) << i;
        EXPECT_EQ(all[i]->fills[0].color, (swfread::Rgba{static_cast<std::uint8_t>(c >> 16),
                                                         static_cast<std::uint8_t>(c >> 8),
                                                         static_cast<std::uint8_t>(c), 255}))
            << i;
    }
}
