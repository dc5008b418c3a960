#include "raster_fixture.h"

#include <cmath>
#include <limits>

using namespace rfix;

// Values no document should produce, but that must neither crash the engine nor put the
// caller's context into a lasting error state.

using RasterHostile = Canvas;

namespace {
const double not_a_number = std::numeric_limits<double>::quiet_NaN();
const double infinite = std::numeric_limits<double>::infinity();
} // namespace

TEST_F(RasterHostile, ExtremeViewportsForOpacityGroups) {
    for (double value : {not_a_number, infinite, -infinite, -5.0, 0.0, 1e300}) {
        svgdoc_length_t zero = px(0), w = px(value, SVGDOC_ORIENTATION_HORIZONTAL),
                        h = px(value, SVGDOC_ORIENTATION_VERTICAL);
        ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
        ASSERT_EQ(ops->set_viewport(closure, &zero, &zero, &w, &h), 0);
        ASSERT_EQ(ops->begin_group(closure, 0.5, nullptr, nullptr), 0) << value;
        begin(color_paint(0x0000ff));
        EXPECT_EQ(rect(0, 0, 10, 10), 0) << value;
        end();
        ASSERT_EQ(ops->end_group(closure, 0.5), 0) << value;
        end();
        EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << value;
    }
    // The two unbounded viewports still compose what lies on the target, each at half alpha;
    // the empty ones compose nothing.
    EXPECT_NEAR(alpha_of(pixel(5, 5)), 192, 1);
}

TEST_F(RasterHostile, BrokenWidthsAndArcs) {
    const double dashes[] = {5, -1};
    begin(color_paint(0x0000ff), color_paint(0xff0000));
    EXPECT_EQ(stroke_width(-3), 0);
    EXPECT_EQ(ops->set_stroke_dash_array(closure, dashes, 2), 0);
    EXPECT_EQ(stroke_width(not_a_number), 0);
    PathList p;
    p.op(SVGDOC_PATH_OP_MOVE_TO, {10, 10})
        .op(SVGDOC_PATH_OP_ARC_TO, {infinite, 1, 0, 1, 1, 20, 20})
        .op(SVGDOC_PATH_OP_ARC_TO, {1e-300, 1e-300, not_a_number, 1, 0, 30, 10})
        .op(SVGDOC_PATH_OP_ARC_TO, {1e300, 1e300, 45, 1, 1, 40, 40})
        .op(SVGDOC_PATH_OP_LINE_TO, {10, 40})
        .op(SVGDOC_PATH_OP_CLOSE_PATH);
    EXPECT_EQ(ops->render_path(closure, p.head()), 0);
    svgdoc_matrix_t broken{not_a_number, 0, 0, 1, 0, 0};
    EXPECT_EQ(ops->transform(closure, &broken), 0);
    end();
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
}

TEST_F(RasterHostile, BrokenPlacesAndSizes) {
    svgdoc_length_t bad = px(not_a_number), zero = px(0), ten = px(10), tiny = px(1e-300),
                    huge = px(1e300);
    begin(color_paint(0x0000ff), color_paint(0xff0000));
    EXPECT_EQ(ops->render_circle(closure, &bad, &ten, &ten), 0);
    EXPECT_EQ(ops->render_ellipse(closure, &ten, &ten, &tiny, &huge), 0);
    for (double value : {0.0, -4.0, not_a_number, infinite}) {
        ASSERT_EQ(ops->set_font_size(closure, value), 0);
        double advance = -1;
        EXPECT_EQ(ops->set_text_advance_x(closure, "abc", &advance), 0) << value;
        EXPECT_EQ(advance, 0) << value;
        EXPECT_EQ(ops->set_text_position_x(closure, &ten), 0);
        EXPECT_EQ(ops->render_text(closure, "abc"), 0) << value;
    }
    ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
    EXPECT_EQ(ops->set_viewport(closure, &bad, &zero, &ten, &ten), 0);
    EXPECT_EQ(rect(0, 0, 100, 100), 0); // in a broken space: not drawn
    end();
    end();
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(pixel(50, 50), 0u);
}

TEST_F(RasterHostile, TextThatIsNotUtf8IsLeftOut) {
    const char *const texts[] = {"\xff", "a\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
    begin(color_paint(0x0000ff));
    ASSERT_EQ(ops->set_font_size(closure, 20), 0);
    for (const char *text : texts) {
        double advance = -1;
        EXPECT_EQ(ops->set_text_advance_x(closure, text, &advance), 0);
        EXPECT_EQ(advance, 0);
        EXPECT_EQ(ops->render_text(closure, text), 0);
    }
    // Well-formed text of every length still has its advance.
    double advance = 0;
    EXPECT_EQ(ops->set_text_advance_x(closure, "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", &advance),
              0);
    EXPECT_GT(advance, 0);
    end();
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
}

// Past 65,535 device pixels cairo cannot set the font up (and leaks what it had made, which
// the leak checker reports at exit): such text is left out, whether the size or the
// transform makes it that large, and a usable size after it still draws.
TEST_F(RasterHostile, FontSizesPastTheDeviceLimitAreLeftOut) {
    svgdoc_length_t ten = px(10), forty = px(40);
    const svgdoc_matrix_t scale_by_1000{1000, 0, 0, 1000, 0, 0};
    const struct {
        const char *name;
        double size;
        const svgdoc_matrix_t *transform;
    } cases[] = {
        {"huge size", 1059091402, nullptr},
        {"just past the limit", 65536, nullptr},
        {"scaled past the limit", 100, &scale_by_1000},
    };
    for (const auto &c : cases) {
        begin(color_paint(0x0000ff));
        if (c.transform) {
            ASSERT_EQ(ops->transform(closure, c.transform), 0);
        }
        ASSERT_EQ(ops->set_font_size(closure, c.size), 0);
        double advance = -1;
        EXPECT_EQ(ops->set_text_advance_x(closure, "abc", &advance), 0) << c.name;
        EXPECT_EQ(advance, 0) << c.name;
        EXPECT_EQ(ops->render_text(closure, "abc"), 0) << c.name;
        end();
        EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << c.name;
    }
    begin(color_paint(0x0000ff));
    ASSERT_EQ(ops->set_font_size(closure, 40), 0);
    double advance = 0;
    EXPECT_EQ(ops->set_text_advance_x(closure, "W", &advance), 0);
    EXPECT_GT(advance, 0);
    EXPECT_EQ(ops->set_text_position_x(closure, &ten), 0);
    EXPECT_EQ(ops->set_text_position_y(closure, &forty), 0);
    EXPECT_EQ(ops->render_text(closure, "W"), 0);
    end();
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
}

// cairo splits an arc by its size on the device: past its coordinate range (2^23 pixels) an
// ellipse would take it practically forever, so it is left out, whether its radius or the
// transform makes it that large; a usable one after it still draws.
TEST_F(RasterHostile, EllipsesPastTheDeviceLimitAreLeftOut) {
    svgdoc_length_t zero = px(0), two = px(2), fifty = px(50), ten = px(10), huge = px(1e113),
                    past = px(1e10), scaled = px(10000);
    const svgdoc_matrix_t scale_by_1000{1000, 0, 0, 1000, 0, 0};
    begin(color_paint(0x0000ff));
    EXPECT_EQ(ops->render_ellipse(closure, &zero, &zero, &huge, &two), 0);
    EXPECT_EQ(ops->render_circle(closure, &fifty, &fifty, &past), 0);
    ASSERT_EQ(ops->begin_element(closure, nullptr, nullptr), 0);
    ASSERT_EQ(ops->transform(closure, &scale_by_1000), 0);
    EXPECT_EQ(ops->render_ellipse(closure, &zero, &zero, &scaled, &ten), 0);
    end();
    end();
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(pixel(50, 50), 0u);
    begin(color_paint(0x0000ff));
    EXPECT_EQ(ops->render_circle(closure, &fifty, &fifty, &ten), 0);
    end();
    EXPECT_NE(pixel(50, 50), 0u);
}
