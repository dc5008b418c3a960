// Shapes and path data as trace lines and as edges read back from the movie.

#include "geometry_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using outfix::section;
using outfix::trace;

// The expected lines include both ends of the section, so each list closes with end_element().
struct TraceCase {
    const char *body;
    std::vector<std::string> drawn; // from the drawing call to end_element
};

// Numbers are printed with six decimals and lengths keep their unit, so 3cm stays in centimetres.
// Path coordinates are absolute and have no unit.
TEST(ShapeTrace, DrawingCallsCarryTheGeometry) {
    // In the long path a minus sign starts a new number, so 10-20 is an implicit line to 10,-20;
    // h5 and v5 lead to 15,-15, H0 and V0 to 0,0, and m2 2 from 1,1 to 3,3. The s curve mirrors
    // control 2,2 at 3,3 into 4,4, and T mirrors 10,0 at 10,10 into 10,20. In the compact arc, 015
    // reads as flag 0, flag 1 and the x value 5.
    const TraceCase cases[] = {
        {"<rect x='1' y='2' width='3' height='4' ry='10%'/>",
         {"render_rect(1.000000px, 2.000000px, 3.000000px, 4.000000px, 10.000000%, 10.000000%)",
          "end_element()"}},
        {"<circle cx='3cm' r='1e1'/>",
         {"render_circle(3.000000cm, 0.000000px, 10.000000px)", "end_element()"}},
        {"<ellipse rx='2' ry='3mm'/>",
         {"render_ellipse(0.000000px, 0.000000px, 2.000000px, 3.000000mm)", "end_element()"}},
        {"<line x1='-1' y2='5'/>",
         {"render_line(-1.000000px, 0.000000px, 0.000000px, 5.000000px)", "end_element()"}},
        {"<polyline points='1,2 3,4'/>",
         {"render_path(", "move_to {1.000000, 2.000000}", "line_to {3.000000, 4.000000}", ")",
          "end_element()"}},
        // Every command, relative ones resolved, with implicit repeats and compact flags.
        {"<path d='M1 2 10-20h5v5H0V0l1 1m2 2z'/>",
         {"render_path(", "move_to {1.000000, 2.000000}", "line_to {10.000000, -20.000000}",
          "line_to {15.000000, -20.000000}", "line_to {15.000000, -15.000000}",
          "line_to {0.000000, -15.000000}", "line_to {0.000000, 0.000000}",
          "line_to {1.000000, 1.000000}", "move_to {3.000000, 3.000000}", ")", "end_element()"}},
        {"<path d='M0 0c1 1 2 2 3 3s4 4 5 5'/>",
         {"render_path(", "move_to {0.000000, 0.000000}",
          "curve_to {{1.000000, 1.000000}, {2.000000, 2.000000}, {3.000000, 3.000000}}",
          "curve_to {{4.000000, 4.000000}, {7.000000, 7.000000}, {8.000000, 8.000000}}", ")",
          "end_element()"}},
        {"<path d='M0 0Q10 0 10 10T20 20'/>",
         {"render_path(", "move_to {0.000000, 0.000000}",
          "curve_to {{10.000000, 0.000000}, {10.000000, 10.000000}}",
          "curve_to {{10.000000, 20.000000}, {20.000000, 20.000000}}", ")", "end_element()"}},
        {"<path d='M0 0a5 5 0 015 5A4 3 30 1 0 20 0'/>",
         {"render_path(", "move_to {0.000000, 0.000000}",
          "arc_to {{5.000000, 5.000000}, 0.000000, false, true, {5.000000, 5.000000}}",
          "arc_to {{4.000000, 3.000000}, 30.000000, true, false, {20.000000, 0.000000}}", ")",
          "end_element()"}},
        // An incomplete group is dropped.
        {"<path d='M0 0 C 1 2 3 4 5 L 6 7'/>",
         {"render_path(", "move_to {0.000000, 0.000000}", "line_to {6.000000, 7.000000}", ")",
          "end_element()"}},
    };
    for (const TraceCase &c : cases) {
        const auto lines = trace(c.body);
        EXPECT_EQ(section(lines, "render_", "end_element"), c.drawn) << outfix::joined(lines);
    }
}

// One bad attribute fails the whole document, and the failure is the last line of the trace.
TEST(ShapeTrace, BadPathDataFailsTheDocument) {
    const char *bodies[] = {"<path d='M0 0 L5 5 a5 5 0 2 1 5 5'/>", "<path d='M0 0 Z 5 5'/>",
                            "<rect width='-1' height='1'/>", "<circle/>"};
    for (const char *body : bodies) {
        const auto lines = trace(body);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("status 1", 0), 0u) << body << "\n" << outfix::joined(lines);
        // The first path has a valid move and line before its bad arc flag, yet nothing of it is
        // drawn.
        EXPECT_TRUE(section(lines, "render_", "end_element").empty()) << body;
    }
}

// Movie edges, in twips (20 per unit at this size).
TEST(ShapeMovie, RectLineAndPolygonEdgesLandWhereTheDocumentPutsThem) {
    // The rect spans x 10 to 40 and y 20 to 60, which is 200 to 800 and 400 to 1200 twips. The
    // closing side counts as an edge, so the polygon has three, and so does the path with h, v and
    // z.
    const swfread::Movie m =
        outfix::convert("<rect x='10' y='20' width='30' height='40'/>"
                        "<polygon points='100,100 200,100 150,200'/>"
                        "<line x1='0' y1='300' x2='50' y2='350' stroke='black'/>"
                        "<path d='M300 300 h 50 v 50 z' fill='none' stroke='red'/>");
    const auto all = outfix::shapes(m);
    // Each element gives one shape in document order, which lets the loop pair them by index.
    ASSERT_EQ(all.size(), 4u);
    struct Expect {
        int edges;
        swfread::Rect extent;
    };
    const Expect expected[] = {
        {4, {200, 800, 400, 1200}},
        {3, {2000, 4000, 2000, 4000}},
        {1, {0, 1000, 6000, 7000}},
        {3, {6000, 7000, 6000, 7000}},
    };
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(swfread::edge_count(*all[i]), static_cast<size_t>(expected[i].edges)) << i;
        // The extent covers the edges alone, so the strokes of the last two shapes do not widen
        // it.
        auto extent = swfread::edge_extent(*all[i]);
        ASSERT_TRUE(extent) << i;
        EXPECT_EQ(extent->xmin, expected[i].extent.xmin) << i;
        EXPECT_EQ(extent->xmax, expected[i].extent.xmax) << i;
        EXPECT_EQ(extent->ymin, expected[i].extent.ymin) << i;
        EXPECT_EQ(extent->ymax, expected[i].extent.ymax) << i;
    }
}

// Curves are checked by where their edges end, with a tolerance, because the movie holds whole
// twips and approximated outlines.
TEST(ShapeMovie, CurvedShapesStayOnTheirOutline) {
    const swfread::Movie m = outfix::convert(
        "<circle cx='100' cy='100' r='50'/><ellipse cx='300' cy='100' rx='80' ry='40'/>"
        "<rect x='10' y='300' width='100' height='60' rx='20'/>"
        "<path d='M300 300 a 50 50 0 1 1 100 0'/>");
    const auto all = outfix::shapes(m);
    ASSERT_EQ(all.size(), 4u);
    struct Outline {
        double cx, cy, rx, ry;
    };
    // Every edge end lies on the ellipse (rounded rects: on a corner or a side).
    const Outline rings[] = {{100, 100, 50, 50}, {300, 100, 80, 40}};
    for (int i = 0; i < 2; ++i) {
        const auto edges = swfread::outline(*all[i]);
        EXPECT_GE(edges.size(), 8u);
        for (const swfread::Edge &e : edges) {
            // Moving the centre to the origin and dividing by the radii maps the ellipse onto the
            // unit circle, so each edge must end at distance 1 whatever the radii are.
            const double x = (e.x1 / 20.0 - rings[i].cx) / rings[i].rx;
            const double y = (e.y1 / 20.0 - rings[i].cy) / rings[i].ry;
            EXPECT_NEAR(std::hypot(x, y), 1.0, 0.01) << i;
        }
    }
    auto rect = swfread::edge_extent(*all[2], false);
    ASSERT_TRUE(rect);
    // The rounded corners must not push the box outwards: x 10 to 110 and y 300 to 360 give 200 to
    // 2200 and 6000 to 7200.
    EXPECT_EQ(rect->xmin, 200);
    EXPECT_EQ(rect->xmax, 2200);
    EXPECT_EQ(rect->ymin, 6000);
    EXPECT_EQ(rect->ymax, 7200);
    EXPECT_GT(swfread::edge_count(*all[2]), 4u) << "rounded corners are curves";
    // The half circle from (300, 300) to (400, 300) over the top: centre (350, 300).
    for (const swfread::Edge &e : swfread::outline(*all[3])) {
        if (!e.curved) continue; // the invisible closing edge of the fill
        // The tolerance of 0.2 units is four twips.
        EXPECT_NEAR(std::hypot(e.x1 / 20.0 - 350, e.y1 / 20.0 - 300), 50, 0.2);
        // The y axis points down, so the upper half has y values up to 300 units, or 6000 twips,
        // with one twip allowed for rounding.
        EXPECT_LE(e.y1, 6000 + 1);
    }
}

} // namespace
