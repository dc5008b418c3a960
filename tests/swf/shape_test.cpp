// Drawing scripts against the edge lists the shared dumper reads back.

#include "swf_test.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace swftest {
namespace {

class ShapeRoundTrip : public SwfTest {};

// draw works in pixels and expected is in twips, 20 to a pixel. An edge is m, l or c with its end
// point; a curve's control point follows its end point.
struct Script {
    const char *name;
    std::function<void(swf::Shape &)> draw;
    std::vector<Edge> expected;
};

// Returns positions in the dump's tag list, in file order, so that the n-th shape tag can be
// matched with the n-th script. Codes 32 and 83 are DefineShape3 and DefineShape4.
std::vector<int> shape_tags(const Dump &d) {
    std::vector<int> out;
    int n = static_cast<int>(d.num("tags.size"));
    for (int i = 0; i < n; ++i) {
        double code = d.num("tags." + std::to_string(i) + ".code");
        if (code == 32 || code == 83) out.push_back(i);
    }
    return out;
}

TEST_F(ShapeRoundTrip, ScriptsGiveTheirEdges) {
    const Script scripts[] = {
        {"negative coordinates",
         [](swf::Shape &s) {
             s.move_pen_to(-10, -5);
             s.draw_line_to(10, -5);
             s.draw_line_to(0, 5);
         },
         {{'m', -200, -100}, {'l', 200, -100}, {'l', 0, 100}}},
        {"line beyond 17 bits is split",
         [](swf::Shape &s) {
             // An edge field has 17 signed bits and ends at 65535. The 80000 twips here do not
             // fit, so the line is cut at its middle, 40000.
             s.move_pen_to(0, 0);
             s.draw_line_to(4000, -4000);
         },
         {{'m', 0, 0}, {'l', 40000, -40000}, {'l', 80000, -80000}}},
        {"curve beyond 17 bits is halved",
         [](swf::Shape &s) {
             // The curve is cut at its midpoint: x is (0 + 2 * 80000 + 80000) / 4 = 60000 and y is
             // 80000 / 4 = 20000. The new control points are the middles of the old control legs,
             // 40000, 0 and 80000, 40000.
             s.move_pen_to(0, 0);
             s.draw_curve_to(4000, 0, 4000, 4000);
         },
         {{'m', 0, 0}, {'c', 60000, 20000, 40000, 0}, {'c', 80000, 80000, 80000, 40000}}},
        {"zero-length edge is kept",
         [](swf::Shape &s) {
             s.move_pen_to(5, 5);
             s.draw_line_to(5, 5);
         },
         {{'m', 100, 100}, {'l', 100, 100}}},
        {"a shape that only moves has no records",
         [](swf::Shape &s) {
             // The shape still gets a tag, just an empty one; otherwise the tag count below would
             // not match the number of scripts.
             s.move_pen_to(1, 1);
             s.move_pen(2, 2);
         },
         {}},
        {"first record moves even to the origin",
         [](swf::Shape &s) { s.draw_curve_to(10, 0, 10, 10); },
         {{'m', 0, 0}, {'c', 200, 200, 200, 0}}},
        {"relative moves start at the origin",
         [](swf::Shape &s) {
             // A relative move counts from the pen's last position, which is the origin at first
             // and 0, 0 again after the line.
             s.move_pen(3, 4);
             s.draw_line_to(0, 0);
             s.move_pen(1, 1);
             s.draw_line_to(2, 2);
         },
         {{'m', 60, 80}, {'l', 0, 0}, {'m', 20, 20}, {'l', 40, 40}}},
        {"rounding does not add up along a path",
         [](swf::Shape &s) {
             // Each target is rounded from its exact position: 0.52, 1.04, 1.56 give 1, 1, 2, and
             // the tenth, 5.2, gives 5. Rounding each 0.52 step by itself would end at 10.
             s.move_pen_to(0, 0);
             for (int i = 1; i <= 10; ++i)
                 s.draw_line_to(0.026 * i, 0); // 0.52 twip steps
         },
         {{'m', 0, 0},
          {'l', 1, 0},
          {'l', 1, 0},
          {'l', 2, 0},
          {'l', 2, 0},
          {'l', 3, 0},
          {'l', 3, 0},
          {'l', 4, 0},
          {'l', 4, 0},
          {'l', 5, 0},
          {'l', 5, 0}}},
        {"pen moves and styles wait for the next edge",
         [](swf::Shape &s) {
             // Only the second move may be written, since no edge was drawn from the first.
             s.move_pen_to(1, 1);
             s.move_pen_to(2, 2);
             s.hide_line();
             s.draw_line_to(3, 2);
             s.draw_line_to(3, 3);
         },
         {{'m', 40, 40}, {'l', 60, 40}, {'l', 60, 60}}},
    };
    swf::Movie *m = swf::Movie::create();
    std::vector<swf::Shape *> shapes;
    for (const auto &script : scripts) {
        shapes.push_back(swf::Shape::create());
        script.draw(*shapes.back());
        m->add(shapes.back());
    }
    Dump d = dump_movie(*m, "scripts.swf");
    swf::destroy(m);
    for (auto *s : shapes)
        swf::destroy(s);
    // Checked after the objects are released, so the library still draws and writes all scripts
    // where the dump tool is not installed.
    if (!tools_available()) GTEST_SKIP() << "swf-dump not found under " PEL_SHARED_TOOLS;
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.num("warning_count"), 0) << d.str("warnings.0");
    auto tags = shape_tags(d);
    ASSERT_EQ(tags.size(), std::size(scripts));
    for (std::size_t i = 0; i < tags.size(); ++i) {
        SCOPED_TRACE(scripts[i].name);
        EXPECT_EQ(dumped_edges(d, tags[i]), scripts[i].expected);
    }
    EXPECT_TRUE(warnings.empty());
}

// Points far outside the coordinate fields: the drawing ends, every edge fits its field, and
// a point that only overflows once scaled to twips is left out like a non-finite one.
TEST(ShapeRange, EdgesToFarPointsStayBoundedAndInTheirFields) {
    const struct {
        const char *name;
        std::function<void(swf::Shape &)> draw;
        // A ceiling on the pieces a far edge may be split into. 40000 pieces of 65535 twips span
        // about 2.6e9, a little over the 32-bit range, so a pen at -1e300 has to be pulled in
        // before splitting.
        std::size_t most_records;
    } cases[] = {
        {"line from a far pen",
         [](swf::Shape &s) {
             s.move_pen_to(-1e300, 0);
             s.draw_line_to(10, 10);
             s.draw_line_to(20, 10);
         },
         40000},
        {"curve through a far control point",
         [](swf::Shape &s) {
             s.move_pen_to(0, 0);
             s.draw_curve_to(1e300, -1e300, 10, 10);
         },
         70000},
        {"cubic to a far end",
         [](swf::Shape &s) {
             s.move_pen_to(0, 0);
             s.draw_cubic_to(1e250, 0, 0, 1e250, -1e300, 1e300);
         },
         70000},
        {"points that overflow once scaled",
         [](swf::Shape &s) {
             s.move_pen_to(0, 0);
             // 1.7e308 is a finite double, but times 20 it is infinite, so the check must look at
             // the scaled value. Dropping these points leaves very few records.
             s.draw_line_to(-1.7e308, 0);
             s.draw_curve_to(1.7e308, 1, 5, 5);
             s.move_pen_to(1.7e308, 0);
             s.draw_line_to(1, 1);
         },
         4},
    };
    for (const auto &c : cases) {
        swf::Shape *s = swf::Shape::create();
        c.draw(*s);
        // Read straight from the shape, so this test needs neither a movie nor the dump tool.
        const auto records = s->records();
        EXPECT_LE(records.size(), c.most_records) << c.name;
        for (const auto &r : records) {
            // A style change carries a position and style numbers, not edge deltas, so the 17-bit
            // limit does not apply.
            if (r.kind == swf::Shape::Record::style_change) continue;
            const auto deltas =
                r.kind == swf::Shape::Record::straight_edge
                    ? std::vector<std::int32_t>{r.straight.dx, r.straight.dy}
                    : std::vector<std::int32_t>{r.curved.control_dx, r.curved.control_dy,
                                                r.curved.anchor_dx, r.curved.anchor_dy};
            for (std::int32_t v : deltas)
                ASSERT_LE(std::abs(v), 65535) << c.name;
        }
        swf::destroy(s);
    }
}

TEST_F(ShapeRoundTrip, InvisibleClosingEdgeSwitchesStyleAndBack) {
    const swf::Rgba blue{0, 0, 255, 255}, clear{0, 0, 0, 0};
    swf::Shape *s = swf::Shape::create();
    s->set_line2(2, blue, 0x0104, 4);
    swf::FillStyle *fill = s->add_solid_fill_style({255, 0, 0, 255});
    s->set_left_fill_style(fill);
    for (int k = 0; k < 3; ++k) { // three open subpaths, each closed invisibly
        double o = 20.0 * k;
        s->move_pen_to(o, o);
        s->draw_line_to(o + 10, o);
        s->draw_line_to(o + 10, o + 10);
        s->set_line2(2, clear, 0x0104, 4);
        s->draw_line_to(o, o);
        // Restoring blue writes nothing yet: the change waits and joins the next subpath's move in
        // one record. After the last subpath no edge follows, so it is not written at all. That
        // gives 2 changes per subpath, 6 in total.
        s->set_line2(2, blue, 0x0104, 4);
    }
    swf::Movie *m = swf::Movie::create();
    m->add(s);
    Dump d = dump_movie(*m, "closing.swf");
    swf::destroy(m);
    swf::destroy(fill);
    swf::destroy(s);
    if (!tools_available()) GTEST_SKIP() << "swf-dump not found under " PEL_SHARED_TOOLS;
    ASSERT_TRUE(d.ok);
    int t = d.tag_index(83);
    ASSERT_GE(t, 0);
    std::string tag = "tags." + std::to_string(t) + ".";
    EXPECT_EQ(d.num(tag + "line_styles.size"), 2); // reused, not grown
    EXPECT_EQ(d.str(tag + "line_styles.1.color"), "#00000000");
    // Line index in force before each edge: 1, 1, 2 per subpath.
    std::vector<int> lines;
    int current = 0;
    int n = static_cast<int>(d.num(tag + "records.size"));
    for (int i = 0; i < n; ++i) {
        std::string r = tag + "records." + std::to_string(i) + ".";
        if (d.str(r + "type") == "style") {
            // A style record without a line field leaves the line as it was, so the last index
            // carries over.
            if (d.has(r + "line")) current = static_cast<int>(d.num(r + "line"));
        } else {
            lines.push_back(current);
        }
    }
    EXPECT_EQ(lines, (std::vector<int>{1, 1, 2, 1, 1, 2, 1, 1, 2}));
    // One change per subpath plus one per switch to the transparent line.
    EXPECT_EQ(d.num(tag + "style_changes"), 6);
}

// Every record kind and field width the packer has: moves of 0 and of 31 bits, short and
// long general lines, horizontal, vertical and zero-length lines, curves of 13, 16 and 17 bits,
// and selections of fills and lines beyond the first.
void draw_every_kind(swf::Shape &s, swf::FillStyle *a, swf::FillStyle *b, int from, int to) {
    const std::function<void()> steps[] = {
        [&] { s.set_left_fill_style(a); },
        [&] { s.move_pen_to(0, 0); },
        [&] { s.draw_line_to(1, 2); },
        [&] { s.draw_line_to(-150, 300); },
        [&] { s.draw_line_to(-150, -40); },
        [&] { s.draw_line_to(90, -40); },
        [&] { s.draw_line_to(90, -40); },
        [&] {
            s.set_line(1, {1, 2, 3, 255});
        },
        [&] { s.draw_curve_to(100, -30, 95, -20); },
        [&] { s.draw_curve_to(1000, -1500, -500, 800); },
        [&] { s.draw_curve_to(3000, -3200, 0, 3200); },
        [&] { s.move_pen_to(-50000000, 40000000); },
        [&] { s.set_left_fill_style(b); },
        [&] {
            s.set_line2(3, {9, 8, 7, 128}, 0x0104, 4);
        },
        [&] { s.draw_line_to(-49999999, 40000000); },
        [&] { s.hide_line(); },
        [&] { s.set_left_fill_style(nullptr); },
        [&] { s.draw_cubic_to(-49999000, 40001000, -50001000, 40000500, -50000000, 39999000); },
    };
    for (int i = from; i < to; ++i)
        steps[i]();
}
// Has to equal the number of entries in steps: a larger value would index past the array, a
// smaller one would leave the last steps out.
constexpr int every_kind_steps = 18;

// The fields a record of its kind holds, in file order.
std::vector<std::int32_t> record_fields(const swf::Shape::Record &r) {
    switch (r.kind) {
    case swf::Shape::Record::style_change:
        return {r.change.move_x, r.change.move_y, r.change.fill, r.change.line};
    case swf::Shape::Record::straight_edge:
        return {r.straight.dx, r.straight.dy};
    case swf::Shape::Record::curved_edge:
        return {r.curved.control_dx, r.curved.control_dy, r.curved.anchor_dx, r.curved.anchor_dy};
    }
    return {};
}

TEST_F(ShapeRoundTrip, PlacedShapesKeepTheirRecords) {
    swf::FillStyle *a = swf::FillStyle::create_solid({255, 0, 0, 255});
    swf::FillStyle *b = swf::FillStyle::create_solid({0, 255, 0, 255});
    swf::Shape *kept = swf::Shape::create(), *placed = swf::Shape::create();
    draw_every_kind(*kept, a, b, 0, every_kind_steps);
    draw_every_kind(*placed, a, b, 0, every_kind_steps);
    swf::Movie *m = swf::Movie::create();
    m->add(placed);
    // kept was not placed and serves as the reference; placed must give equal records although
    // placing has packed them.
    const auto want = kept->records(), got = placed->records();
    ASSERT_EQ(got.size(), want.size());
    // Guards against two equal but nearly empty lists, which would pass the comparison.
    ASSERT_GT(want.size(), 12u);
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_EQ(got[i].has_move, want[i].has_move);
        EXPECT_EQ(got[i].has_fill, want[i].has_fill);
        EXPECT_EQ(got[i].has_line, want[i].has_line);
        EXPECT_EQ(record_fields(got[i]), record_fields(want[i]));
    }
    swf::destroy(m);
    for (swf::Object *o : {static_cast<swf::Object *>(kept), static_cast<swf::Object *>(placed),
                           static_cast<swf::Object *>(a), static_cast<swf::Object *>(b)})
        swf::destroy(o);
}

TEST_F(ShapeRoundTrip, DrawingAfterPlacingIsWritten) {
    swf::FillStyle *a = swf::FillStyle::create_solid({255, 0, 0, 255});
    swf::FillStyle *b = swf::FillStyle::create_solid({0, 255, 0, 255});
    // Placed whole, and placed early then drawn on (and restyled) until complete, in a
    // clip as well as in the movie.
    Bytes want, got;
    // The whole drawing comes first, because it fills want for the others. Splitting at 3 places
    // the shape after its first line, at 9 after its first curve, and at 13 while a move and a
    // fill change still wait for an edge.
    for (int split : {every_kind_steps, 3, 9, 13}) {
        SCOPED_TRACE(split);
        swf::Shape *s = swf::Shape::create();
        swf::MovieClip *clip = swf::MovieClip::create();
        swf::Movie *m = swf::Movie::create();
        draw_every_kind(*s, a, b, 0, split);
        clip->add(s);
        m->add(s);
        draw_every_kind(*s, a, b, split, every_kind_steps);
        m->add(clip);
        // Written after the last step, so the bytes must hold what was drawn since placing, and
        // match the movie whose shape was complete from the start.
        Bytes bytes = movie_bytes(*m);
        (split == every_kind_steps ? want : got) = bytes;
        if (split != every_kind_steps) {
            EXPECT_EQ(got, want);
        }
        swf::destroy(m);
        swf::destroy(clip);
        swf::destroy(s);
    }
    EXPECT_TRUE(errors.empty());
    // The fills are shared by the shapes of all four turns, so they go last.
    swf::destroy(a);
    swf::destroy(b);
}

} // namespace
} // namespace swftest
