// Movies read back with the tests' independent reader: file-level checks on
// every kind of record, exact style and placement values, and the release
// order the converter uses.

#include "swf_test.h"
#include "swfread.h"

#include <random>

namespace swftest {
namespace {

class RoundTrip : public SwfTest {
  protected:
    // Writes the movie out and reads the bytes back. The tests go on using the result after they
    // destroy m and its objects, so it must not refer to either, nor to the local buffer.
    static swfread::Movie parse(swf::Movie &m) {
        Bytes bytes = movie_bytes(m);
        return swfread::parse(bytes);
    }
};

// Everything the converter makes, in one movie, built and released as the
// converter does: the movie first, then the objects newest first.
TEST_F(RoundTrip, EveryRecordKindPassesTheFileChecks) {
    // Receives the objects the movie uses, oldest first, so the loop after parsing can release
    // them backwards. The movie is not in it and goes before them.
    std::vector<swf::Object *> registry;
    auto keep = [&](auto *o) {
        registry.push_back(o);
        return o;
    };
    swf::Movie *m = swf::Movie::create();
    m->set_dimension(200, 100);
    m->set_rate(25);
    const std::uint8_t action[] = {0x07};
    m->add(swf::Action::from_bytes(action, 1));

    swf::Gradient *g = keep(swf::Gradient::create());
    g->add_entry(0, {255, 0, 0, 255});
    g->add_entry(1, {0, 0, 255, 128});
    // The end of the focal range. It is stored in 8.8 fixed point, hence the 256 expected below.
    g->set_focal_point(1);
    swf::FillStyle *gs = keep(swf::FillStyle::create_gradient(g, 0x13));
    keep(swf::Fill::create(gs))->set_matrix(1, 0, 0, 1, 0, 0);
    const std::uint8_t px[8] = {255, 1, 2, 3, 128, 64, 0, 0};
    swf::Bitmap *b = keep(swf::Bitmap::from_raw(px, 0, 3, 2, 1));
    swf::FillStyle *bs = keep(swf::FillStyle::create_bitmap(b, 0x40));
    // The scale of 20 is in twips per bitmap pixel, while the offsets are in pixels: 5 comes back
    // as a tx of 100.
    keep(swf::Fill::create(bs))->set_matrix(20, 0, 0, 20, 5, 5);

    swf::Shape *s = keep(swf::Shape::create());
    s->use_version(4);
    // The width comes back as 3 * 20 = 60 twips and the miter limit as 2.5 * 256 = 640. The
    // library adds 0x0800 to the flags, since this line is painted with a fill style rather than a
    // colour.
    s->set_line2_filled(3, bs, 0x4101 | 0x2000, 2.5f);
    s->set_left_fill_style(gs);
    s->move_pen_to(10, 10);
    // The format has straight and quadratic edges only, so a cubic becomes several edges. That is
    // why the edge count below is a lower bound and the checks look at how the edges join.
    s->draw_cubic_to(50, -20, 90, 40, 100, 90);
    s->draw_curve_to(50, 120, 10, 10);
    swf::MovieClip *clip = keep(swf::MovieClip::create());
    swf::DisplayItem *layer = clip->add(s);
    swf::DisplayItem *content = clip->add(b);
    // The shape was added first and the bitmap second, so the level is depth 2, which is the
    // clip_depth read back.
    layer->set_mask_level(content->depth());
    clip->next_frame();
    const float lum[20] = {0, 0, 0, 0, 0, 0,       0,       0,       0, 0,
                           0, 0, 0, 0, 0, 0.2125f, 0.7154f, 0.0721f, 0, 0};
    swf::FilterMatrix *fm = keep(swf::FilterMatrix::create(5, 4, lum));
    swf::Filter *f = keep(swf::Filter::create_color_matrix(fm));
    // The clip is placed twice but must be defined once, as the sprite count below checks. The
    // filter, cache and blend mode make this placement a version 3 record; the second has just a
    // matrix and a colour, and stays version 2.
    swf::DisplayItem *i1 = m->add(clip);
    i1->add_filter(f);
    i1->cache_as_bitmap(true);
    i1->set_blend_mode(11);
    i1->set_name("é-id");
    swf::DisplayItem *i2 = m->add(clip);
    i2->set_matrix(0.5, 0.25, -0.25, 0.5, 100, 50);
    // Colour factors are 8.8 fixed point: 0.3 * 256 = 76.8, rounded to 77.
    i2->set_color_mult(1, 1, 1, 0.3f);
    m->next_frame();

    swfread::Movie r = parse(*m);
    // r was read from the written bytes, so the library's objects can go before the checks.
    // Releasing them here also exercises the order when a shape, a clip and two placements shared
    // them.
    swf::destroy(m);
    for (auto it = registry.rbegin(); it != registry.rend(); ++it)
        swf::destroy(*it);

    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(swfread::check_movie(r), std::vector<std::string>{});
    // Sizes are written in twips, 20 to a pixel: 200 x 100 becomes 4000 x 2000.
    EXPECT_EQ(r.header.frame.xmax, 4000);
    EXPECT_EQ(r.header.frame.ymax, 2000);
    EXPECT_EQ(r.header.frame_rate_raw, 25 * 256);
    EXPECT_EQ(r.header.frame_count, 1);

    auto shapes = swfread::find_tags_deep(r, swfread::kDefineShape4);
    ASSERT_EQ(shapes.size(), 1u);
    const swfread::Shape &shape = *shapes[0]->shape();
    ASSERT_EQ(shape.lines.size(), 1u);
    const swfread::LineStyle &line = shape.lines[0];
    EXPECT_EQ(line.flags, 0x4101 | 0x2000 | 0x0800);
    EXPECT_EQ(line.width, 60);
    EXPECT_TRUE(line.has_miter);
    EXPECT_EQ(line.miter_raw, 640);
    ASSERT_TRUE(line.fill.has_value());
    EXPECT_EQ(line.fill->type, 0x40);
    ASSERT_EQ(shape.fills.size(), 1u);
    EXPECT_TRUE(shape.fills[0].gradient.focal);
    EXPECT_EQ(shape.fills[0].gradient.focal_raw, 256);
    EXPECT_EQ(shape.fills[0].gradient.records[1].color, (swfread::Rgba{0, 0, 255, 128}));
    // The bitmap the line fills with is the one defined, and so is the one
    // its implicit shape fills with.
    auto bitmaps = swfread::find_tags(r.tags, swfread::kDefineBitsLossless2);
    // The bitmap is used as a line fill and placed on its own in the clip, yet has to be defined
    // once.
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(line.fill->bitmap_id, bitmaps[0]->bitmap()->id);
    EXPECT_EQ(line.fill->matrix.tx, 100);
    EXPECT_EQ(bitmaps[0]->bitmap()->pixels, Bytes(px, px + 8));
    // Every edge ends where the next starts, and the path closes.
    auto edges = swfread::outline(shape);
    ASSERT_GE(edges.size(), 3u);
    for (std::size_t k = 1; k < edges.size(); ++k) {
        EXPECT_EQ(edges[k].x0, edges[k - 1].x1);
        EXPECT_EQ(edges[k].y0, edges[k - 1].y1);
    }
    // The path starts and ends at x 10, which is 200 twips.
    EXPECT_EQ(edges.front().x0, 200);
    EXPECT_EQ(edges.back().x1, 200);

    auto places = swfread::placements(r.tags);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0]->version, 3);
    EXPECT_EQ(places[0]->name, "é-id");
    EXPECT_EQ(places[0]->blend_mode, 11);
    EXPECT_TRUE(places[0]->bitmap_cache_read);
    ASSERT_EQ(places[0]->filters.size(), 1u);
    // Compared without a tolerance: the filter matrix is written as floats, so the values must
    // come back bit for bit.
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(places[0]->filters[0].matrix[k], lum[k]);
    EXPECT_EQ(places[1]->version, 2);
    // 0.25 has an exact fixed-point form, so this comparison can be exact too.
    EXPECT_EQ(places[1]->matrix.b(), 0.25);
    EXPECT_EQ(places[1]->matrix.c(), -0.25);
    EXPECT_EQ(places[1]->matrix.tx, 2000);
    EXPECT_EQ(places[1]->cxform.mult[3], 77);
    auto sprites = swfread::find_tags(r.tags, swfread::kDefineSprite);
    ASSERT_EQ(sprites.size(), 1u);
    auto inner = swfread::placements(sprites[0]->sprite()->tags);
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(inner[0]->clip_depth, 2);
    EXPECT_EQ(sprites[0]->sprite()->frame_count, 1);
    EXPECT_TRUE(errors.empty());
}

// Random line styles and solid fills come back exactly.
TEST_F(RoundTrip, StyleValuesSurviveExactly) {
    // A fixed seed repeats the same values on each run, so a failing index can be reproduced.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> byte(0, 255), join(0, 2), cap(0, 2), bit(0, 1);
    std::uniform_real_distribution<float> width(0.05f, 200), miter(1, 100);
    // The values expected in the file, in its units. A miter of 0 means that no miter field is
    // written; real limits start at 1, or 256 in raw form, so the two cannot be confused.
    struct Want {
        std::uint16_t flags, width, miter;
        swf::Rgba color, fill;
    };
    std::vector<Want> wants;
    std::vector<swf::Object *> objects;
    swf::Movie *m = swf::Movie::create();
    for (int i = 0; i < 60; ++i) {
        int j = join(rng), c = cap(rng);
        // The cap value goes in twice, in the top two bits and the bottom two, for the two ends of
        // the line; the join sits in bits 12 and 13. With cap 1, join 2 and both random bits set,
        // this gives 0x6105.
        auto flags =
            static_cast<std::uint16_t>(c << 14 | j << 12 | bit(rng) << 8 | bit(rng) << 2 | c);
        float w = width(rng), mi = miter(rng);
        swf::Rgba color{std::uint8_t(byte(rng)), std::uint8_t(byte(rng)), std::uint8_t(byte(rng)),
                        std::uint8_t(byte(rng))};
        swf::Rgba fill{std::uint8_t(byte(rng)), std::uint8_t(byte(rng)), std::uint8_t(byte(rng)),
                       std::uint8_t(byte(rng))};
        swf::Shape *s = swf::Shape::create();
        s->set_line2(w, color, flags, mi);
        swf::FillStyle *fs = s->add_solid_fill_style(fill);
        s->set_left_fill_style(fs);
        s->move_pen_to(i, 0);
        s->draw_line_to(i + 10, 10);
        m->add(s);
        objects.insert(objects.end(), {s, fs});
        // A width is rounded to whole twips but must not fall below 1. The largest, 200 px, gives
        // 4000 and fits 16 bits. Multiplying as double avoids a float rounding before the real
        // one.
        auto tw = static_cast<std::uint16_t>(std::max(1.0, std::round(double(w) * 20)));
        wants.push_back({flags, tw,
                         static_cast<std::uint16_t>(j == 2 ? std::lround(double(mi) * 256) : 0),
                         color, fill});
    }
    swfread::Movie r = parse(*m);
    swf::destroy(m);
    for (auto *o : objects)
        swf::destroy(o);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(swfread::check_movie(r), std::vector<std::string>{});
    auto shapes = swfread::find_tags(r.tags, swfread::kDefineShape4);
    // Shapes are defined in the order they were added, so shape k can be compared with wants[k].
    ASSERT_EQ(shapes.size(), wants.size());
    for (std::size_t k = 0; k < wants.size(); ++k) {
        SCOPED_TRACE(k);
        const auto &sh = *shapes[k]->shape();
        ASSERT_EQ(sh.lines.size(), 1u);
        EXPECT_EQ(sh.lines[0].flags, wants[k].flags);
        EXPECT_EQ(sh.lines[0].width, wants[k].width);
        EXPECT_EQ(sh.lines[0].has_miter, wants[k].miter != 0);
        if (sh.lines[0].has_miter) {
            EXPECT_EQ(sh.lines[0].miter_raw, wants[k].miter);
        }
        const auto &c = wants[k].color, &f = wants[k].fill;
        EXPECT_EQ(sh.lines[0].color, (swfread::Rgba{c.r, c.g, c.b, c.a}));
        ASSERT_EQ(sh.fills.size(), 1u);
        EXPECT_EQ(sh.fills[0].color, (swfread::Rgba{f.r, f.g, f.b, f.a}));
    }
}

// Style lists grow past what a shape holds inline, also after the shape was placed and its
// records packed: every style is written once, in order, and each change selects its own.
TEST_F(RoundTrip, ManyStylesOfOneShapeKeepTheirOrderAndNumbers) {
    swf::Movie *m = swf::Movie::create();
    swf::Shape *s = swf::Shape::create();
    std::vector<swf::FillStyle *> fills;
    for (int i = 0; i < 40; ++i) {
        // The red value is the fill's own number and the green of the line is i % 20, so the
        // colours read back show whether a list kept its order.
        fills.push_back(swf::FillStyle::create_solid({static_cast<std::uint8_t>(i), 0, 0, 255}));
        s->set_left_fill_style(fills.back());
        s->set_line(1, {0, static_cast<std::uint8_t>(i % 20), 0, 255}); // 20 line styles, reused
        s->move_pen_to(i, 0);
        s->draw_line_to(i, 10);
        // Placed after 21 edges, so the other 19, with their fills, are drawn on a shape already
        // in the movie. They must still reach the file.
        if (i == 20) m->add(s);
    }
    swfread::Movie r = parse(*m);
    swf::destroy(m);
    swf::destroy(s);
    for (auto *f : fills)
        swf::destroy(f);
    ASSERT_TRUE(r.ok);
    auto shapes = swfread::find_tags(r.tags, swfread::kDefineShape3);
    ASSERT_EQ(shapes.size(), 1u);
    const swfread::Shape &sh = *shapes[0]->shape();
    ASSERT_EQ(sh.fills.size(), 40u);
    // Setting a line style equal to an earlier one must reuse it: the second twenty passes add
    // none.
    ASSERT_EQ(sh.lines.size(), 20u);
    for (std::size_t k = 0; k < 40; ++k)
        EXPECT_EQ(sh.fills[k].color.r, k) << k;
    for (std::size_t k = 0; k < 20; ++k)
        EXPECT_EQ(sh.lines[k].color.g, k) << k;
    std::vector<std::uint32_t> fill_picks, line_picks;
    for (const swfread::ShapeRecord &rec : sh.records) {
        // The selections are collected in file order. Each pass changes both fill and line, even
        // from 19 to 0, so there must be 40 of each.
        if (rec.has_fill0) fill_picks.push_back(rec.fill0);
        if (rec.has_line) line_picks.push_back(rec.line);
    }
    ASSERT_EQ(fill_picks.size(), 40u);
    ASSERT_EQ(line_picks.size(), 40u);
    for (std::uint32_t i = 0; i < 40; ++i) {
        EXPECT_EQ(fill_picks[i], i + 1) << i;
        EXPECT_EQ(line_picks[i], i % 20 + 1) << i;
    }
}

// Random edge lists, at the format's limits too, come back as drawn.
TEST_F(RoundTrip, RandomPathsComeBackWithinATwip) {
    std::mt19937 rng(5);
    // Up to 9000 px is 180000 twips either way, far more than the 65535 an edge field holds, so
    // many of these edges must be split.
    std::uniform_real_distribution<double> coord(-9000, 9000);
    std::uniform_int_distribution<int> kind(0, 3);
    swf::Movie *m = swf::Movie::create();
    std::vector<swf::Shape *> shapes;
    std::vector<std::vector<std::array<double, 4>>> drawn; // kind, x, y per step (twips)
    for (int i = 0; i < 20; ++i) {
        swf::Shape *s = swf::Shape::create();
        std::vector<std::array<double, 4>> steps;
        for (int k = 0; k < 30; ++k) {
            // Four numbers are drawn on each step even if the kind needs two, which keeps the
            // sequence independent of the kind.
            double x = coord(rng), y = coord(rng), cx = coord(rng), cy = coord(rng);
            switch (kind(rng)) {
            case 0:
                s->move_pen_to(x, y);
                steps.push_back({0, x * 20, y * 20, 0});
                break;
            case 1:
            case 2:
                s->draw_line_to(x, y);
                steps.push_back({1, x * 20, y * 20, 0});
                break;
            default:
                s->draw_curve_to(cx, cy, x, y);
                steps.push_back({2, x * 20, y * 20, 0});
            }
        }
        m->add(s);
        shapes.push_back(s);
        drawn.push_back(steps);
    }
    swfread::Movie r = parse(*m);
    swf::destroy(m);
    for (auto *s : shapes)
        swf::destroy(s);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(swfread::check_movie(r), std::vector<std::string>{});
    auto tags = swfread::find_tags(r.tags, swfread::kDefineShape3);
    ASSERT_EQ(tags.size(), drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        auto edges = swfread::outline(*tags[i]->shape());
        // Each drawn edge's end point is the end of some read edge, in order
        // (long edges are split, so a drawn edge may be several read ones).
        std::size_t at = 0;
        for (const auto &st : drawn[i]) {
            // Moves paint nothing, and one followed by another move leaves no trace in the file,
            // so they are not looked for.
            if (st[0] == 0) continue;
            // Half a twip is the most that rounding to whole twips can shift a point. A larger gap
            // would mean that errors add up from edge to edge.
            while (at < edges.size() &&
                   (std::abs(edges[at].x1 - st[1]) > 0.5 || std::abs(edges[at].y1 - st[2]) > 0.5))
                ++at;
            ASSERT_LT(at, edges.size()) << "edge to " << st[1] << "," << st[2] << " missing";
            // Consumes the match, so the next drawn edge must be found further on. Since the
            // search does not go back, edges in the wrong order run off the end and fail.
            ++at;
        }
    }
}

} // namespace
} // namespace swftest
