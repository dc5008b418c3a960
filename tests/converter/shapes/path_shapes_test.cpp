#include "shape_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "converter/outline.h"
#include "svgdoc/path_data.h"

using namespace shapetest;

namespace {

const double pi = std::numbers::pi;

// Edges with the line style index in force, and whether that style is transparent.
struct LineUse {
    std::uint32_t line;
    bool transparent;
};

LineUse line_of(const swfread::Shape &s, const swfread::Edge &e) {
    if (e.line == 0 || e.line > s.lines.size()) return {e.line, true};
    return {e.line, s.lines[e.line - 1].color.a == 0};
}

} // namespace

TEST_F(ShapeTest, ArcSegmentCountsFollowTheSweep) {
    struct Case {
        double degrees;
        int segments;
    } cases[] = {{30, 1}, {45, 1}, {90, 2}, {100, 3}, {170, 4}, {270, 6}, {359, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.degrees);
        TearDown();
        SetUp();
        state->fill_paint = no_paint();
        state->stroke_paint = color_paint(0);
        const double t = c.degrees * pi / 180;
        const double ex = 100 * std::cos(t), ey = 100 * std::sin(t);
        char d[128];
        std::snprintf(d, sizeof d, "M 100 0 A 100 100 0 %d 1 %.17g %.17g", c.degrees > 180, ex, ey);
        PathList path(d);
        ASSERT_EQ(pel_render_path(engine, path.head()), 0);
        auto edges = swfread::outline(only_shape());
        ASSERT_EQ(edges.size(), static_cast<size_t>(c.segments));
        for (const auto &e : edges)
            EXPECT_TRUE(e.curved);
        // The last segment ends exactly at the arc's end point.
        EXPECT_EQ(edges.back().x1, static_cast<int>(std::lround(ex * 20)));
        EXPECT_EQ(edges.back().y1, static_cast<int>(std::lround(ey * 20)));
    }
}

TEST_F(ShapeTest, DegenerateArcs) {
    state->fill_paint = no_paint();
    state->stroke_paint = color_paint(0);
    // Same end point: nothing; a zero radius: a straight edge.
    PathList path("M 10 10 A 5 5 0 0 1 10 10 A 0 5 0 0 1 30 10");
    ASSERT_EQ(pel_render_path(engine, path.head()), 0);
    auto edges = swfread::outline(only_shape());
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_FALSE(edges[0].curved);
    EXPECT_EQ(edges[0].x0, tw(10));
    EXPECT_EQ(edges[0].x1, tw(30));
}

TEST_F(ShapeTest, ArcPointsAndBoundsAgree) {
    // Every drawn point of an arc lies inside the box its bounds report.
    const struct {
        double x0, y0, rx, ry, rot;
        int large, sweep;
        double x, y;
    } arcs[] = {{0, 0, 30, 10, 30, 1, 0, 40, 5},
                {5, 5, 1, 1, 0, 0, 1, 25, 5},
                {0, 0, 20, 20, 0, 1, 1, 0, 1}};
    for (const auto &a : arcs) {
        pel_bbox_t box;
        pel_bbox_init(&box);
        pel_arc_bounds(a.x0, a.y0, a.rx, a.ry, a.rot, a.large, a.sweep, a.x, a.y, &box);
        double cx, cy, rx, ry, start, sweep;
        ASSERT_EQ(pel_arc_center_params(a.x0, a.y0, a.rx, a.ry, a.rot, a.large, a.sweep, a.x, a.y,
                                        &cx, &cy, &rx, &ry, &start, &sweep),
                  0);
        const int n = pel_arc_segment_count(sweep);
        for (int i = 0; i < n; ++i) {
            double qx, qy, ex, ey;
            pel_arc_segment(cx, cy, start + i * sweep / n, start + (i + 1) * sweep / n, rx, ry,
                            a.rot, &qx, &qy, &ex, &ey);
            for (auto [px_, py_] : {std::pair{qx, qy}, std::pair{ex, ey}}) {
                EXPECT_GE(px_, box.min_x - 1e-9);
                EXPECT_LE(px_, box.max_x + 1e-9);
                EXPECT_GE(py_, box.min_y - 1e-9);
                EXPECT_LE(py_, box.max_y + 1e-9);
            }
        }
        EXPECT_TRUE(a.x >= box.min_x && a.x <= box.max_x && a.y >= box.min_y && a.y <= box.max_y);
    }
}

// The drawing reuses the rotation's cosine and sine that the centre conversion took; the
// curves must be bit for bit those of a conversion that takes them itself, for rotations
// that skip the call (0, -0), ordinary and far-out ones, and arcs that do not convert.
TEST_F(ShapeTest, SharedRotationGivesTheSameCurves) {
    const struct {
        double x0, y0;
        svgdoc_arc_t arc;
    } arcs[] = {
        {0, 0, {40, 5, 30, 10, 30, 1, 0}},       {0, 0, {40, 5, 30, 10, -0.0, 1, 0}},
        {5, 5, {25, 5, 1, 1, 0, 0, 1}},          {1, 2, {-7, 9, 3, 8, -123.4, 0, 0}},
        {0, 0, {3, 4, 2, 2, 1e-300, 1, 1}},      {0, 0, {10, 0, 5, 5, 7200.5, 0, 1}},
        {0, 0, {0, 0, 5, 5, 45, 0, 1}},          {0, 0, {10, 0, 0, 5, 45, 0, 1}},
        {0, 0, {10, 0, 1e300, 1e300, 45, 0, 1}},
    };
    for (const auto &a : arcs) {
        pel_arc_curve_t own, shared;
        pel_arc_convert(a.x0, a.y0, a.arc.rx, a.arc.ry, a.arc.x_axis_rotation, a.arc.large_arc,
                        a.arc.sweep, a.arc.x, a.arc.y, &own);
        svgdoc_arc_center_t c{};
        double cr = 1, sr = 0;
        const int result = svgdoc_arc_to_center_rotation(a.x0, a.y0, &a.arc, &c, &cr, &sr);
        pel_arc_convert_center_rotated(result, &c, cr, sr, a.arc.x, a.arc.y, &shared);
        EXPECT_EQ(own.result, shared.result) << a.arc.x_axis_rotation;
        ASSERT_EQ(own.count, shared.count) << a.arc.x_axis_rotation;
        EXPECT_EQ(std::memcmp(own.seg, shared.seg, sizeof(double) * 4 * own.count), 0)
            << a.arc.x_axis_rotation;
    }
}

// Arcs that share their start angle, their sweep, or both (the same arc elsewhere or
// larger), among many others: each is drawn on its own ellipse with its own segment count,
// and converting them again in another order gives the same curves bit for bit.
TEST_F(ShapeTest, ArcsOfSharedAnglesKeepTheirOwnCurves) {
    struct Arc {
        double x0, y0, rx, ry, rot;
        int large, sweep;
        double x, y;
    };
    std::vector<Arc> arcs = {
        {0, 0, 30, 10, 30, 1, 0, 40, 5},                                       // the same arc moved
        {100, 200, 30, 10, 30, 1, 0, 140, 205},                                //
        {0, 0, 60, 20, 30, 1, 0, 80, 10},                                      // twice the size
        {0, 0, 30, 10, 75, 1, 0, 40, 5},                                       // other rotation
        {100, 0, 100, 100, 0, 0, 1, 0, 100},                                   // start 0, a quarter
        {100, 0, 100, 100, 0, 1, 1, -93.969262078590838, -34.202014332566873}, // start 0, 200
        {0, 100, 100, 100, 0, 0, 1, -100, 0},                                  // a quarter from 90
        {5, 5, 1, 1, 0, 0, 1, 25, 5},                                          // radii enlarged
    };
    for (int i = 0; i < 80; ++i)
        arcs.push_back({0, 0, 10.0 + i, 7, 3.0 * i, i % 2, i / 2 % 2, 9, 4});
    auto convert = [](const Arc &a) {
        pel_arc_curve_t curve;
        pel_arc_convert(a.x0, a.y0, a.rx, a.ry, a.rot, a.large, a.sweep, a.x, a.y, &curve);
        return curve;
    };
    std::vector<pel_arc_curve_t> first;
    for (const Arc &a : arcs)
        first.push_back(convert(a));
    for (std::size_t k = 0; k < arcs.size(); ++k) {
        const Arc &a = arcs[k];
        SCOPED_TRACE(k);
        double cx, cy, rx, ry, start, sweep;
        ASSERT_EQ(pel_arc_center_params(a.x0, a.y0, a.rx, a.ry, a.rot, a.large, a.sweep, a.x, a.y,
                                        &cx, &cy, &rx, &ry, &start, &sweep),
                  0);
        const int n = pel_arc_segment_count(sweep);
        ASSERT_EQ(first[k].count, n);
        for (int i = 0; i < n; ++i) {
            double q[4];
            pel_arc_segment(cx, cy, start + i * sweep / n, start + (i + 1) * sweep / n, rx, ry,
                            a.rot, &q[0], &q[1], &q[2], &q[3]);
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(first[k].seg[i][j], q[j], 1e-9) << "segment " << i << " value " << j;
        }
    }
    for (std::size_t k = arcs.size(); k-- > 0;) {
        const pel_arc_curve_t again = convert(arcs[k]);
        ASSERT_EQ(again.count, first[k].count) << k;
        EXPECT_EQ(std::memcmp(again.seg, first[k].seg, sizeof(double) * 4 * again.count), 0) << k;
    }
}

TEST_F(ShapeTest, FilledOpenPathIsClosedByATransparentEdge) {
    for (bool filled : {true, false}) {
        SCOPED_TRACE(filled);
        TearDown();
        SetUp();
        state->fill_paint = filled ? color_paint(0xff0000) : no_paint();
        state->stroke_paint = color_paint(0x00ff00);
        PathList path("M 0 0 L 100 0 L 100 100");
        ASSERT_EQ(pel_render_path(engine, path.head()), 0);
        const swfread::Shape &s = only_shape();
        auto edges = swfread::outline(s);
        ASSERT_EQ(edges.size(), filled ? 3u : 2u);
        EXPECT_FALSE(line_of(s, edges[0]).transparent);
        EXPECT_FALSE(line_of(s, edges[1]).transparent);
        if (filled) {
            EXPECT_EQ(edges[2].x1, 0);
            EXPECT_EQ(edges[2].y1, 0);
            EXPECT_TRUE(line_of(s, edges[2]).transparent);
            // The closing line keeps the stroke width.
            EXPECT_EQ(s.lines[edges[2].line - 1].width, 20);
        }
    }
}

TEST_F(ShapeTest, LaterSubpathsKeepTheirStrokeAfterAnInvisibleClose) {
    state->fill_paint = color_paint(0xff0000);
    state->stroke_paint = color_paint(0x0000ff);
    PathList path("M 0 0 L 10 0 L 10 10 M 20 20 L 30 20 L 30 30");
    ASSERT_EQ(pel_render_path(engine, path.head()), 0);
    const swfread::Shape &s = only_shape();
    auto edges = swfread::outline(s);
    ASSERT_EQ(edges.size(), 6u);
    const bool transparent[] = {false, false, true, false, false, true};
    for (size_t i = 0; i < edges.size(); ++i)
        EXPECT_EQ(line_of(s, edges[i]).transparent, transparent[i]) << "edge " << i;
    // Each subpath is closed back to its own start.
    EXPECT_EQ(edges[2].x1, 0);
    EXPECT_EQ(edges[5].x1, tw(20));
    EXPECT_EQ(edges[5].y1, tw(20));
    // Both strokes use the same visible style.
    EXPECT_EQ(edges[0].line, edges[3].line);
}

TEST_F(ShapeTest, ClosedFlagComesFromTheFirstSubpath) {
    struct Case {
        const char *d;
        bool no_close;
    } cases[] = {
        {"M 0 0 L 10 0 L 10 10 Z M 20 20 L 30 30", false},
        {"M 0 0 L 10 10", true},
        {"M 0 0 L 10 10 M 20 20 L 30 30 Z", true},
        {"L 10 10 Z", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.d);
        TearDown();
        SetUp();
        state->fill_paint = no_paint();
        state->stroke_paint = color_paint(0);
        state->line_cap = SVGDOC_LINE_CAP_ROUND;
        state->line_join = SVGDOC_LINE_JOIN_ROUND;
        PathList path(c.d);
        ASSERT_EQ(pel_render_path(engine, path.head()), 0);
        const swfread::Shape &s = only_shape();
        ASSERT_EQ(s.lines.size(), 1u);
        EXPECT_EQ(s.lines[0].no_close, c.no_close);
        EXPECT_EQ(s.lines[0].flags, c.no_close ? 0x0104 : 0x4101);
    }
}

TEST_F(ShapeTest, EveryPathCommandDraws) {
    state->fill_paint = no_paint();
    state->stroke_paint = color_paint(0);
    PathList path("M 0 0 H 50 V 50 Q 50 100 0 100 T -50 50 C -50 0 -25 0 0 0 "
                  "A 10 10 0 0 1 20 0 Z");
    ASSERT_EQ(pel_render_path(engine, path.head()), 0);
    auto edges = swfread::outline(only_shape());
    ASSERT_GE(edges.size(), 7u);
    EXPECT_EQ(edges[0].x1, tw(50));
    EXPECT_EQ(edges[1].y1, tw(50));
    EXPECT_TRUE(edges[2].curved);
    EXPECT_EQ(edges[2].cx, tw(50));
    EXPECT_EQ(edges[2].cy, tw(100));
    // T mirrors the control point: (2 * 0 - 50, 2 * 100 - 100).
    EXPECT_TRUE(edges[3].curved);
    EXPECT_EQ(edges[3].cx, tw(-50));
    EXPECT_EQ(edges[3].cy, tw(100));
    // Ends closed at the start.
    EXPECT_EQ(edges.back().x1, 0);
    EXPECT_EQ(edges.back().y1, 0);
    auto extent = swfread::edge_extent(only_shape());
    ASSERT_TRUE(extent);
    EXPECT_EQ(extent->xmin, tw(-50));
}

TEST_F(ShapeTest, NonFiniteCoordinatesAreDroppedSafely) {
    // Relative commands can overflow to infinity; nothing may crash or reach a bad conversion.
    state->fill_paint = color_paint(0xff);
    state->stroke_paint = color_paint(0);
    PathList path("M 0 0 l 1e308 0 1e308 0 l 10 10 a 5 5 0 0 1 1e308 1e308 Z");
    ASSERT_EQ(pel_render_path(engine, path.head()), 0);
    finish();
    EXPECT_EQ(shapes().size(), 1u);
    ASSERT_EQ(places().size(), 1u);
    EXPECT_TRUE(std::isfinite(places()[0]->matrix.a()));
}

TEST_F(ShapeTest, ExtremeArcRadiiStayInsideTheCoordinateFields) {
    // A tiny radius against a huge one: enlarged to reach the end point, the arc would run
    // far beyond any SWF coordinate; and a huge radius alone must not make the factor 0.
    const char *paths[] = {
        "a5 1 0 01 2M0  a5  1e308 0 0050 05 502 M a 5 1e154 0 0050 0 ",
        "M 0 0 A 1e-150 1e150 0 0 1 50 0",
        "M -1e308 0 L 1e308 0",
    };
    for (const char *d : paths) {
        SCOPED_TRACE(d);
        TearDown();
        SetUp();
        state->stroke_paint = color_paint(0);
        PathList path(d);
        ASSERT_EQ(pel_render_path(engine, path.head()), 0);
        finish();
        for (const swfread::Shape *s : shapes()) {
            auto extent = swfread::edge_extent(*s);
            if (!extent) continue;
            EXPECT_LE(std::max(std::abs(extent->xmin), std::abs(extent->xmax)), tw(2 * 3113));
            EXPECT_LE(std::max(std::abs(extent->ymin), std::abs(extent->ymax)), tw(2 * 3113));
        }
    }
}

TEST_F(ShapeTest, LongRunsOfArcsLandOnTheirEndsAndSides) {
    // Twelve half circles in one path, more than a path keeps at hand, drawn as given and
    // scaled down to fit the limit: each ends on its end point, each passes its top.
    for (double size : {1.0, 1000.0}) {
        SCOPED_TRACE(size);
        TearDown();
        SetUp();
        state->fill_paint = no_paint();
        state->stroke_paint = color_paint(0);
        std::string d = "M 0 0";
        char arc[96];
        for (int i = 1; i <= 12; ++i) {
            std::snprintf(arc, sizeof arc, " A %g %g 0 0 %d %g 0", 5 * size, 5 * size, i % 2,
                          10 * i * size);
            d += arc;
        }
        PathList path(d.c_str());
        const double f = pel_path_extent_factor(movie, path.head(), 1.0);
        EXPECT_EQ(f<1, size> 1);
        ASSERT_EQ(pel_render_path(engine, path.head()), 0);
        auto edges = swfread::outline(only_shape());
        std::vector<int> ends, tops;
        for (const auto &e : edges) {
            EXPECT_TRUE(e.curved);
            if (e.y1 == 0) ends.push_back(e.x1);
            if (std::abs(std::abs(e.y1) - tw(5 * size * f)) <= 1) tops.push_back(e.x1);
        }
        ASSERT_EQ(ends.size(), 12u);
        ASSERT_EQ(tops.size(), 12u);
        const int slack = size > 1 ? 1 : 0;
        for (int i = 1; i <= 12; ++i) {
            EXPECT_NEAR(ends[i - 1], tw(10 * i * size * f), slack);
            EXPECT_NEAR(tops[i - 1], tw((10 * i - 5) * size * f), slack);
        }
    }
}

// A path that fits is measured, bounded and converted in one walk; its box must be the one
// pel_path_bounds gives on its own, to the bit, for every kind of operation, arcs that do
// and do not convert, several subpaths and points on both sides of 0.
TEST_F(ShapeTest, DrawnPathBoundsAreThoseOfThePathAlone) {
    const char *paths[] = {
        "M 10 10 L 50 20 C 60 0 70 40 80 10 Q 90 -30 100 20 z",
        "M 10 10 A 20 10 30 0 1 40 40 A 0 5 0 0 1 -20 40 A 5 5 0 0 1 -20 40 L 0 -7",
        "M -5 -5 A 30 30 0 1 0 20 -40 z M 200 100 a 10 20 -45 1 1 -30 5 l 4 4",
        "M 3 4",
        // Radii far too small, enlarged on a turned ellipse.
        "M 0 0 A 1e-3 2 45 0 1 -8 9 A 3 1 -200 1 0 -8.5 9.25",
    };
    state->fill_paint = color_paint(0xff);
    state->stroke_paint = no_paint();
    for (const char *d : paths) {
        SCOPED_TRACE(d);
        PathList path(d);
        ASSERT_EQ(pel_path_extent_factor(movie, path.head(), 1.0), 1.0);
        pel_bbox_t alone;
        pel_path_bounds(path.head(), 1.0, &alone);
        pel_bbox_t *drawn = pel_movie_bounds(movie);
        pel_bbox_init(drawn);
        ASSERT_EQ(pel_render_path(engine, path.head()), 0);
        EXPECT_EQ(drawn->min_x, alone.min_x);
        EXPECT_EQ(drawn->min_y, alone.min_y);
        EXPECT_EQ(drawn->max_x, alone.max_x);
        EXPECT_EQ(drawn->max_y, alone.max_y);
        EXPECT_TRUE(pel_bbox_is_valid(drawn));
    }
}

// A path that fits is drawn on its element's own state, a larger one on a scaled copy;
// either way the element's state must come back as it was, also where the drawing changes
// it for a while (the transparent edge that closes an open subpath, a gradient's unit mode,
// a state already in bounding-box units).
TEST_F(ShapeTest, DrawingAPathLeavesItsStateAsItWas) {
    GradientRecord g(SVGDOC_GRADIENT_LINEAR, SVGDOC_UNITS_OBJECT_BOUNDING_BOX);
    g.geometry({0, 0, 1, 0});
    g.add_stop(0, 0xff0000);
    g.add_stop(1, 0x0000ff);
    const char *paths[] = {"M 0 0 l 30 0 l 0 30 M 50 50 l 10 0 l 0 10",
                           "M 0 0 l 3000 3000 l 3000 -3000 M 0 0 l 5 5"};
    for (bool bbox_units : {false, true}) {
        for (const char *d : paths) {
            SCOPED_TRACE(d);
            state->fill_paint = gradient_paint(&g.g);
            state->stroke_paint = color_paint(0x102030);
            if (bbox_units) pel_gstate_enter_bbox_units(state, 1.0);
            const pel_gstate_t before = *state;
            PathList path(d);
            ASSERT_EQ(pel_render_path(engine, path.head()), 0);
            EXPECT_EQ(engine->state, state);
            EXPECT_EQ(state->stroke_paint.kind, before.stroke_paint.kind);
            EXPECT_EQ(state->fill_paint.kind, before.fill_paint.kind);
            EXPECT_EQ(state->scale, before.scale);
            EXPECT_EQ(state->saved_scale, before.saved_scale);
            EXPECT_EQ(state->bbox_units, before.bbox_units);
            EXPECT_EQ(std::memcmp(&state->ctm, &before.ctm, sizeof before.ctm), 0);
            EXPECT_EQ(state->parent, before.parent);
            if (bbox_units) pel_gstate_leave_bbox_units(state);
        }
    }
    finish();
    EXPECT_EQ(shapes().size(), 4u);
}
