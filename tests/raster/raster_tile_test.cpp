#include "raster_fixture.h"

#include "doc_fixture.h"

#include "svgdoc/document.h"
#include "svgdoc/element.h"
#include "svgdoc/refs.h"

#include <cmath>
#include <limits>
#include <memory>

using namespace rfix;

// Tiles as the SWF engine's pattern fill draws them: content reached through an element
// handle, drawn onto the caller's surface, and nested tiles painted from a pattern paint.

namespace {

const uint32_t blue = argb(255, 0, 0, 255);

struct HandleDeleter {
    void operator()(svgdoc_element_handle_t *h) const { svgdoc_element_handle_free(h); }
};
using Handle = std::unique_ptr<svgdoc_element_handle_t, HandleDeleter>;

// A document and a handle on its element with the id "c", the content of the tile.
struct Content {
    docfix::Doc doc;
    Handle handle;
};

Content content_of(const char *body) {
    Content c;
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    c.doc = docfix::parse_body(body, &s);
    EXPECT_EQ(s, 0);
    if (s != 0) return c;
    svgdoc_element_t *e = svgdoc_lookup_id(c.doc.get(), "c");
    EXPECT_NE(e, nullptr);
    svgdoc_element_handle_t *h = nullptr;
    if (e && svgdoc_element_handle_create(&h, e) == 0) c.handle.reset(h);
    return c;
}

svgdoc_pattern_ref_t pattern_of(const svgdoc_element_handle_t *handle, double w, double h) {
    svgdoc_pattern_ref_t p{};
    p.handle = const_cast<svgdoc_element_handle_t *>(handle);
    p.units = SVGDOC_UNITS_USER_SPACE_ON_USE;
    p.content_units = SVGDOC_UNITS_USER_SPACE_ON_USE;
    p.width = px(w, SVGDOC_ORIENTATION_HORIZONTAL);
    p.height = px(h, SVGDOC_ORIENTATION_VERTICAL);
    p.transform = svgdoc_matrix_t{1, 0, 0, 1, 0, 0};
    return p;
}

svgdoc_paint_t pattern_paint(const svgdoc_pattern_ref_t *p) {
    svgdoc_paint_t paint{};
    paint.kind = SVGDOC_PAINT_PATTERN;
    paint.pattern = p;
    return paint;
}

} // namespace

class RasterTile : public Canvas {
  protected:
    // The calls of the pattern fill around the content: a tile of size pixels, content
    // scaled by factor.
    svgdoc_status_t draw_tile(const Content &c, double tile, double factor) {
        svgdoc_status_t s = ops->begin_group(closure, 1.0, nullptr, nullptr);
        svgdoc_length_t zero_h = px(0, SVGDOC_ORIENTATION_HORIZONTAL),
                        zero_v = px(0, SVGDOC_ORIENTATION_VERTICAL),
                        w = px(tile, SVGDOC_ORIENTATION_HORIZONTAL),
                        h = px(tile, SVGDOC_ORIENTATION_VERTICAL);
        if (s == 0) s = ops->set_viewport(closure, &zero_h, &zero_v, &w, &h);
        svgdoc_matrix_t scale{factor, 0, 0, factor, 0, 0};
        if (s == 0) s = ops->transform(closure, &scale);
        if (s == 0) s = raster_engine_render_element_list(engine, c.doc.get(), c.handle.get(), cr);
        if (s == 0) s = ops->end_group(closure, 1.0);
        return s;
    }
};

TEST_F(RasterTile, OpacityGroupInsideATileCoversTheWholeTile) {
    // The group's viewport is 20 units while the content, scaled by 4, reaches 80 pixels.
    Content c = content_of("<g id='c' opacity='0.5'><rect width='20' height='20' fill='blue'/>"
                           "</g>");
    ASSERT_TRUE(c.handle);
    ASSERT_EQ(draw_tile(c, 20, 4), 0);
    for (int at : {5, 40, 79})
        EXPECT_NEAR(alpha_of(pixel(at, at)), 128, 1) << at;
    EXPECT_EQ(pixel(85, 85), 0u);
    EXPECT_EQ(engine->tile_depth, 0);
}

TEST_F(RasterTile, BrokenContextFailsEveryOperationAndTheTile) {
    // Any lasting cairo error: the context draws nothing more from here on.
    cairo_restore(cr);
    ASSERT_EQ(cairo_status(cr), CAIRO_STATUS_INVALID_RESTORE);
    svgdoc_paint_t fill = color_paint(0x0000ff);
    svgdoc_length_t l = px(1);
    double advance = 0, x = 0, y = 0;
    const svgdoc_status_t results[] = {
        ops->begin_element(closure, nullptr, nullptr),
        ops->begin_group(closure, 0.5, nullptr, nullptr),
        ops->set_fill_paint(closure, &fill),
        ops->set_stroke_width(closure, &l),
        ops->set_text_anchor(closure, 1),
        ops->set_text_advance_x(closure, "a", &advance),
        ops->render_path(closure, nullptr),
        ops->render_text(closure, ""),
        rect(0, 0, 10, 10),
        ops->measure_position(closure, &l, &l, &x, &y),
    };
    for (size_t i = 0; i < std::size(results); ++i)
        EXPECT_EQ(results[i], SVGDOC_STATUS_UNEXPECTED_ERROR) << "operation " << i;
    EXPECT_EQ(raster_status_from_cairo(CAIRO_STATUS_NO_MEMORY), SVGDOC_STATUS_NO_MEMORY);
    EXPECT_EQ(raster_status_from_cairo(CAIRO_STATUS_SUCCESS), SVGDOC_STATUS_SUCCESS);

    Content c = content_of("<g id='c'><rect width='5' height='5' fill='blue'/></g>");
    ASSERT_TRUE(c.handle);
    EXPECT_NE(raster_engine_render_element_list(engine, c.doc.get(), c.handle.get(), cr), 0);
    EXPECT_NE(svgdoc_get_status(c.doc.get()), 0);
}

TEST_F(RasterTile, NestedTileRepeatsFromTheUserOrigin) {
    Content c = content_of("<g id='c'><rect width='5' height='10' fill='blue'/></g>");
    ASSERT_TRUE(c.handle);
    const svgdoc_pattern_ref_t p = pattern_of(c.handle.get(), 10, 10);
    begin(pattern_paint(&p));
    ASSERT_EQ(rect(20, 0, 80, 100), 0);
    end();
    for (int x : {22, 32, 92})
        EXPECT_EQ(pixel(x, 50), blue) << x;
    for (int x : {2, 27, 97})
        EXPECT_EQ(pixel(x, 50), 0u) << x;
    EXPECT_EQ(engine->tile_depth, 0);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
}

TEST_F(RasterTile, NestedTilesOfHostileSizes) {
    // Every side of the content rectangle is 40 % of the tile's, so a drawn tile shows blue
    // near its top-left corner whatever resolution it was drawn at (unless so low that the
    // canvas is smaller than one of its pixels: then only the run's soundness is checked).
    Content c = content_of("<g id='c'><rect width='40%' height='40%' fill='blue'/></g>");
    ASSERT_TRUE(c.handle);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    enum { transparent, drawn, unchecked };
    struct Case {
        double w, h;
        int shows;
    } cases[] = {{1e5, 1e5, drawn},      {1e5, 2e4, drawn},          {1e9, 1e9, unchecked},
                 {nan, 10, transparent}, {10, -3, transparent},      {0.2, 0.2, transparent},
                 {inf, 10, transparent}, {1e308, 1e308, transparent}};
    for (const Case &k : cases) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // Percentages inside the tile follow the tile's viewport.
        const svgdoc_pattern_ref_t p = pattern_of(c.handle.get(), k.w, k.h);
        svgdoc_length_t zero = px(0), w = px(k.w, SVGDOC_ORIENTATION_HORIZONTAL),
                        h = px(k.h, SVGDOC_ORIENTATION_VERTICAL);
        ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
        ASSERT_EQ(ops->set_viewport(closure, &zero, &zero, &w, &h), 0);
        begin(pattern_paint(&p));
        EXPECT_EQ(rect(0, 0, 100, 100), 0) << k.w;
        end();
        end();
        EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << k.w;
        EXPECT_EQ(svgdoc_get_status(c.doc.get()), 0) << k.w;
        if (k.shows != unchecked) {
            EXPECT_EQ(pixel(50, 50), k.shows == drawn ? blue : 0u) << k.w;
        }
    }
}

TEST_F(RasterTile, NestedTilesShareOneBudget) {
    // Three tiles of the largest side nested in one another: the two outer ones use the whole
    // budget, so the innermost is left out; two nested ones are drawn.
#define SIDE "width='4096' height='4096'"
    svgdoc_status_t s = SVGDOC_STATUS_SUCCESS;
    docfix::Doc doc = docfix::parse_body(
        "<defs><pattern id='c' patternUnits='userSpaceOnUse' " SIDE ">"
        "<rect " SIDE " fill='#0000ff'/></pattern>"
        "<pattern id='b' patternUnits='userSpaceOnUse' " SIDE "><rect " SIDE " fill='url(#c)'/>"
        "</pattern>"
        "<pattern id='a' patternUnits='userSpaceOnUse' " SIDE "><rect " SIDE " fill='url(#b)'/>"
        "</pattern></defs>"
        "<rect width='10' height='10' fill='url(#b)'/>"
        "<rect x='20' width='10' height='10' fill='url(#a)'/>",
        &s);
#undef SIDE
    ASSERT_EQ(s, 0);
    ASSERT_EQ(raster_engine_render_document(engine, doc.get(), cr), 0);
    EXPECT_EQ(pixel(5, 5), blue);
    EXPECT_EQ(pixel(25, 5), 0u);
    EXPECT_EQ(engine->tile_pixels, 0);
    EXPECT_EQ(svgdoc_get_status(doc.get()), 0);
}
