// Cubic curves as quadratic edges: within the threshold's tolerance, end
// points exact, never fewer edges for a lower threshold.

#include "swf_test.h"

#include <cmath>
#include <random>

namespace swftest {
namespace {

// Draws cubic curves into shapes and checks the straight and quadratic edges they turn into. The
// long test writes its shapes to one movie, reads the edges back from the dump, makes a polyline
// of them with trace, and uses distance_to to measure how far samples from cubic_at lie from it.
// Shorter tests look at one shape's records or dumped edges. The threshold is set by a free
// function, not on the shape, so tests that depend on it set it before drawing.
class CubicApproximation : public SwfTest {};

struct Pt {
    double x, y;
};

Pt cubic_at(const Pt p[4], double t) {
    double u = 1 - t;
    return {
        u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
        u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y};
}

// Dense points of the edges from the dump.
std::vector<Pt> trace(const std::vector<Edge> &edges) {
    std::vector<Pt> out;
    Pt at{0, 0};
    // Edge coordinates are absolute, and a move adds just its own point. distance_to joins
    // neighbouring points, so this suits shapes with a single move at the start.
    for (const auto &e : edges) {
        if (e.kind == 'm') {
            at = {double(e.x), double(e.y)};
            out.push_back(at);
            continue;
        }
        // Starts at 1 since the previous edge already left its end point; i = 16 gives t = 1,
        // which lands on the end of this edge.
        for (int i = 1; i <= 16; ++i) {
            double t = i / 16.0, u = 1 - t;
            if (e.kind == 'l')
                out.push_back({at.x + (e.x - at.x) * t, at.y + (e.y - at.y) * t});
            else
                out.push_back({u * u * at.x + 2 * u * t * e.cx + t * t * e.x,
                               u * u * at.y + 2 * u * t * e.cy + t * t * e.y});
        }
        at = {double(e.x), double(e.y)};
    }
    return out;
}

double distance_to(const std::vector<Pt> &pts, Pt q) {
    // With fewer than two points the result stays infinite, so an empty outline fails the
    // tolerance check.
    double best = INFINITY;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        Pt a = pts[i - 1], b = pts[i];
        double vx = b.x - a.x, vy = b.y - a.y, l2 = vx * vx + vy * vy;
        // The projection is clamped to the segment: for a = (0, 0), b = (10, 0), q = (13, 4), t is
        // 1.3 cut to 1 and the distance is 5. Coinciding points would divide by zero, so they take
        // t = 0.
        double t = l2 > 0 ? std::clamp(((q.x - a.x) * vx + (q.y - a.y) * vy) / l2, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(q.x - a.x - t * vx, q.y - a.y - t * vy));
    }
    return best;
}

TEST_F(CubicApproximation, StaysWithinToleranceAndEdgesGrowAsThresholdFalls) {
    // Must fall from left to right, as edge counts are compared with those of the threshold
    // before.
    const int thresholds[] = {1000, 200, 100, 20, 5, 1};
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> coord(-1500, 1500);
    std::vector<std::array<Pt, 4>> curves;
    for (int i = 0; i < 12; ++i)
        curves.push_back({Pt{coord(rng), coord(rng)}, Pt{coord(rng), coord(rng)},
                          Pt{coord(rng), coord(rng)}, Pt{coord(rng), coord(rng)}});
    curves.push_back({Pt{0, 0}, Pt{100, 0}, Pt{0, 100}, Pt{100, 100}}); // S curve
    curves.push_back({Pt{0, 0}, Pt{50, 50}, Pt{50, 50}, Pt{0, 0}});     // closed loop

    swf::Movie *m = swf::Movie::create();
    std::vector<swf::Shape *> shapes;
    for (int t : thresholds) {
        swf::set_cubic_threshold(t);
        for (const auto &c : curves) {
            swf::Shape *s = swf::Shape::create();
            s->move_pen_to(c[0].x, c[0].y);
            s->draw_cubic_to(c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y);
            m->add(s);
            shapes.push_back(s);
        }
    }
    Dump d = dump_movie(*m, "cubic.swf");
    swf::destroy(m);
    for (auto *s : shapes)
        swf::destroy(s);
    if (!tools_available()) GTEST_SKIP() << "swf-dump not found under " PEL_SHARED_TOOLS;
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.num("warning_count"), 0) << d.str("warnings.0");
    std::vector<std::size_t> previous(curves.size(), 0);
    // Shapes were added threshold by threshold with the curves in order, so one running count
    // finds the matching DefineShape3 tag, up to 84 for 6 thresholds and 14 curves.
    int nth = 0;
    for (int t : thresholds) {
        for (std::size_t k = 0; k < curves.size(); ++k, ++nth) {
            SCOPED_TRACE(testing::Message() << "threshold " << t << " curve " << k);
            auto edges = dumped_edges(d, d.tag_index(32, nth));
            ASSERT_GE(edges.size(), 2u);
            Pt p[4];
            for (int i = 0; i < 4; ++i)
                p[i] = {curves[k][i].x * 20, curves[k][i].y * 20};
            EXPECT_EQ(edges.back().x, std::lround(p[3].x));
            EXPECT_EQ(edges.back().y, std::lround(p[3].y));
            auto pts = trace(edges);
            // Measured in twips against t / 20 + 1.5, which is 51.5 at threshold 1000 and 1.55 at
            // threshold 1.
            double worst = 0;
            for (int i = 0; i <= 200; ++i)
                worst = std::max(worst, distance_to(pts, cubic_at(p, i / 200.0)));
            // Tolerance plus the rounding of each written point to a twip.
            EXPECT_LE(worst, t / 20.0 + 1.5);
            EXPECT_GE(edges.size() - 1, previous[k]);
            previous[k] = edges.size() - 1;
        }
    }
    // At threshold 1 (0.05 twip) a large curve needs many pieces.
    EXPECT_GT(previous[0], 8u);
}

TEST_F(CubicApproximation, StraightCubicGivesStraightEdges) {
    swf::set_cubic_threshold(1);
    swf::Shape *s = swf::Shape::create();
    s->move_pen_to(0, 0);
    // The control points and the end lie on y = x / 2, so even the strictest threshold used here
    // has no bend to follow. The end is (2000, 1000) in twips.
    s->draw_cubic_to(30, 15, 60, 30, 100, 50);
    swf::Movie *m = swf::Movie::create();
    m->add(s);
    Dump d = dump_movie(*m, "straight_cubic.swf");
    swf::destroy(m);
    swf::destroy(s);
    if (!tools_available()) GTEST_SKIP() << "swf-dump not found under " PEL_SHARED_TOOLS;
    auto edges = dumped_edges(d, d.tag_index(32));
    ASSERT_GE(edges.size(), 2u);
    for (std::size_t i = 1; i < edges.size(); ++i)
        EXPECT_EQ(edges[i].kind, 'l');
    EXPECT_EQ(edges.back(), (Edge{'l', 2000, 1000}));
}

TEST_F(CubicApproximation, NonFiniteControlPointDrawsOneLineWithAWarning) {
    swf::Shape *s = swf::Shape::create();
    s->move_pen_to(0, 0);
    s->draw_cubic_to(NAN, 0, 5, 5, 10, 0);
    // Record 0 is the move, record 1 the line that replaces the whole curve.
    ASSERT_EQ(s->records().size(), 2u);
    EXPECT_EQ(s->records()[1].kind, swf::Shape::Record::straight_edge);
    EXPECT_EQ(warnings.size(), 1u);
    swf::destroy(s);
}

TEST_F(CubicApproximation, PieceCountTurnsAtEachCube) {
    // A straight cubic from (0, 0) whose only far point is the end: the error measure is
    // sqrt(3) / 36 times its length, in tolerances (one twip at threshold 20). Just past a
    // cube k^3 it takes k + 1 pieces, just short of it k, however close.
    swf::set_cubic_threshold(20);
    // The length at which the error measure is exactly one tolerance, about 20.78 twips. For k = 2
    // the length is 8 times that, about 166.3 twips: a hair more takes 3 pieces, a hair less takes
    // 2.
    const double per_unit = 36.0 / std::sqrt(3.0);
    for (int k : {1, 2, 5}) {
        for (double e : {1e-7, -1e-7, 1e-10, -1e-10}) {
            const double length = k * k * k * (1 + e) * per_unit;
            swf::Shape *s = swf::Shape::create();
            s->move_to_twips(0, 0);
            s->cubic_to_twips(0, 0, 0, 0, length, 0);
            const int pieces = static_cast<int>(s->records().size()) - 1;
            EXPECT_EQ(pieces, e > 0 ? k + 1 : k) << "k " << k << ", off by " << e;
            swf::destroy(s);
        }
    }
}

} // namespace
} // namespace swftest
