/*
 * Shared base for the raster tests: value builders, pixel helpers, the fixture and a path builder.
 * The fixture creates a surface, a cairo context and an engine for each test, and the tests then
 * call the operations in the engine's table, passing the closure that came with it. Drawing goes
 * between begin and end, which have to balance, and pixel reads the result back. Lengths, paints
 * and paths are handed over by pointer, so they must live at least until the call returns.
 */
#pragma once

// An engine drawing into a small image surface, driven through its operation table.

#include "packed_path.h"
#include "raster/raster_engine.h"

#include "svgdoc/color.h"
#include "svgdoc/gradient.h"
#include "svgdoc/length.h"
#include "svgdoc/paint.h"
#include "svgdoc/path_op.h"
#include "svgdoc/render_ops.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdint>
#include <vector>

namespace rfix {

// Without an orientation the length is neutral, which is enough for pixel values that need no
// viewport to resolve.
inline svgdoc_length_t px(double v, svgdoc_length_orientation_t o = SVGDOC_ORIENTATION_OTHER) {
    return svgdoc_length_t{v, SVGDOC_LENGTH_UNIT_PX, o};
}
inline svgdoc_length_t len(double v, svgdoc_length_unit_t unit,
                           svgdoc_length_orientation_t o = SVGDOC_ORIENTATION_OTHER) {
    return svgdoc_length_t{v, unit, o};
}

inline svgdoc_paint_t color_paint(uint32_t rgb) {
    svgdoc_paint_t p{};
    p.kind = SVGDOC_PAINT_COLOR;
    // A first field of 0 means that rgb itself is used; 1 would select the current colour.
    p.color = svgdoc_color_t{0, rgb};
    return p;
}
inline svgdoc_paint_t no_paint() {
    svgdoc_paint_t p{};
    p.kind = SVGDOC_PAINT_NONE;
    return p;
}
inline svgdoc_paint_t gradient_paint(const svgdoc_gradient_t *g) {
    svgdoc_paint_t p{};
    p.kind = SVGDOC_PAINT_GRADIENT;
    // Just the pointer is stored, so the gradient has to outlive the drawing done with this paint.
    p.gradient = g;
    return p;
}

// Premultiplied ARGB as cairo's image surface holds it in a 32-bit word.
inline uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) {
    // Packs the values as they are and does not multiply by alpha. Each must be at most 255, and
    // for a translucent pixel the colours must already be scaled.
    return (a << 24) | (r << 16) | (g << 8) | b;
}
inline unsigned alpha_of(uint32_t p) {
    return p >> 24;
}
inline unsigned red_of(uint32_t p) {
    return (p >> 16) & 0xff;
}
inline unsigned green_of(uint32_t p) {
    return (p >> 8) & 0xff;
}
inline unsigned blue_of(uint32_t p) {
    return p & 0xff;
}

// Test files give this class an alias, and the alias becomes the name of their test suite.
class Canvas : public ::testing::Test {
  protected:
    static constexpr int size = 100;

    void SetUp() override {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        cr = cairo_create(surface);
        ASSERT_EQ(raster_engine_create(&engine), 0);
        // The table and its closure come from the engine, so the engine has to exist first. The
        // context is set last, and the handlers need it to draw.
        raster_engine_get_render_ops(engine, &ops, &closure);
        ASSERT_EQ(raster_engine_set_cairo_context(engine, cr), 0);
    }
    void TearDown() override {
        // A test that destroys the engine itself sets the pointer to null. Otherwise the engine
        // goes first, while the context it was given still exists.
        if (engine) {
            EXPECT_EQ(raster_engine_destroy(engine), 0);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }

    uint32_t pixel(int x, int y) {
        // Pending drawing has to reach memory before it is read.
        cairo_surface_flush(surface);
        const unsigned char *data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // Rows are stride bytes apart and a pixel takes 4 bytes. Coordinates are not checked and
        // must lie within 0 to 99.
        return *reinterpret_cast<const uint32_t *>(data + y * stride + x * 4);
    }

    // begin_element, a fill and a stroke paint, then end_element is left to the caller.
    void begin(svgdoc_paint_t fill, svgdoc_paint_t stroke = no_paint()) {
        // A failed ASSERT leaves just this helper; the test itself carries on.
        ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
        ASSERT_EQ(ops->set_fill_paint(closure, &fill), 0);
        ASSERT_EQ(ops->set_stroke_paint(closure, &stroke), 0);
    }
    void end() { ASSERT_EQ(ops->end_element(closure), 0); }

    svgdoc_status_t rect(double x, double y, double w, double h, double rx = 0, double ry = 0) {
        svgdoc_length_t lx = px(x, SVGDOC_ORIENTATION_HORIZONTAL),
                        ly = px(y, SVGDOC_ORIENTATION_VERTICAL),
                        lw = px(w, SVGDOC_ORIENTATION_HORIZONTAL),
                        lh = px(h, SVGDOC_ORIENTATION_VERTICAL),
                        lrx = px(rx, SVGDOC_ORIENTATION_HORIZONTAL),
                        lry = px(ry, SVGDOC_ORIENTATION_VERTICAL);
        // The radii are passed even when they are 0, which stands for square corners here.
        return ops->render_rect(closure, &lx, &ly, &lw, &lh, &lrx, &lry);
    }

    svgdoc_status_t stroke_width(double w) {
        svgdoc_length_t l = px(w);
        return ops->set_stroke_width(closure, &l);
    }

    svgdoc_status_t line(double x1, double y1, double x2, double y2) {
        svgdoc_length_t a = px(x1), b = px(y1), c = px(x2), d = px(y2);
        return ops->render_line(closure, &a, &b, &c, &d);
    }

    cairo_surface_t *surface = nullptr;
    cairo_t *cr = nullptr;
    raster_engine_t *engine = nullptr;
    const svgdoc_render_ops_t *ops = nullptr;
    void *closure = nullptr;
};

// A path built node by node; the nodes stay owned by the builder.
class PathList {
  public:
    // Appends one node and returns the builder so that calls can be chained. The values have to
    // match the kind: six for a cubic, four for a quadratic, seven for an arc, two for a move or a
    // line, none for a close.
    PathList &op(svgdoc_path_op_kind_t kind, std::vector<double> v = {}) {
        svgdoc_path_op_t n{};
        n.kind = kind;
        if (kind == SVGDOC_PATH_OP_CURVE_TO) {
            n.x1 = v[0], n.y1 = v[1], n.x2 = v[2], n.y2 = v[3], n.x = v[4], n.y = v[5];
        } else if (kind == SVGDOC_PATH_OP_QUADRATIC_CURVE_TO) {
            n.x1 = v[0], n.y1 = v[1], n.x = v[2], n.y = v[3];
        } else if (kind == SVGDOC_PATH_OP_ARC_TO) {
            // The values arrive in SVG order (radii, rotation, the two flags, end point), while
            // the struct takes the end point first.
            n.arc = svgdoc_arc_t{v[5], v[6], v[0], v[1], v[2], int(v[3]), int(v[4])};
        } else if (v.size() >= 2) {
            n.x = v[0];
            n.y = v[1];
        }
        nodes.add(n);
        return *this;
    }
    const svgdoc_path_op_t *head() { return nodes.head(); }

  private:
    PackedPath nodes;
};

} // namespace rfix
