// Display list: depths, clip layers, PlaceObject3 only when needed, filters,
// blend modes, and definitions written once before their first use.

#include "swf_test.h"

#include <algorithm>

namespace swftest {
namespace {

// Fills movies and clips through add, then checks what is written: the sequence of tag codes,
// single bytes of placement tags, or fields of the dump. The item that add returns is changed in
// place and stays with its container, while shapes, clips, bitmaps and filters are destroyed by
// the test itself, after the movie that uses them. Most expectations rest on the order of tags,
// because a character has to be defined before its first placement and must not be defined again.
class DisplayList : public SwfTest {
  protected:
    // The path runs along two sides and back over the diagonal, so it is a closed triangle that is
    // size wide and high, with no fill or line style set. The caller destroys it.
    static swf::Shape *square(double size) {
        swf::Shape *s = swf::Shape::create();
        s->move_pen_to(0, 0);
        s->draw_line_to(size, 0);
        s->draw_line_to(size, size);
        s->draw_line_to(0, 0);
        return s;
    }
    // Codes come in file order and include the closing End tag, 0.
    static std::vector<int> codes(const Bytes &file) {
        std::vector<int> out;
        for (const auto &t : raw_tags(file))
            out.push_back(t.code);
        return out;
    }
};

TEST_F(DisplayList, PlacementsKeepTheirProperties) {
    // Four rows of five: the first three are zero, and the fourth makes alpha from the weighted
    // red, green and blue. Its weights are entries 15 to 17, which are looked up in the dump
    // below.
    const float luminance[20] = {0, 0, 0, 0, 0, 0,       0,       0,       0, 0,
                                 0, 0, 0, 0, 0, 0.2125f, 0.7154f, 0.0721f, 0, 0};
    swf::FilterMatrix *fm = swf::FilterMatrix::create(5, 4, luminance);
    swf::Filter *filter = swf::Filter::create_color_matrix(fm);
    ASSERT_NE(filter, nullptr);
    swf::Shape *a = square(10), *b = square(20);
    swf::MovieClip *clip = swf::MovieClip::create();
    swf::DisplayItem *layer = clip->add(a);
    swf::DisplayItem *content = clip->add(b);
    // A clip layer names the highest depth it masks, so the content has to be added first for its
    // depth to be known.
    layer->set_mask_level(content->depth());
    clip->next_frame();
    swf::Movie *m = swf::Movie::create();
    // The same shape is already inside the clip, so this placement and the one in the sprite must
    // share one definition.
    swf::DisplayItem *plain = m->add(a);
    plain->set_name("plain");
    swf::DisplayItem *masked = m->add(clip);
    masked->add_filter(filter);
    masked->cache_as_bitmap(true);
    swf::DisplayItem *blended = m->add(b);
    blended->set_blend_mode(11);
    blended->set_color_mult(1, 1, 1, 0.25f);
    // Depths count from 1 in each container separately, so the clip's items start again at 1.
    EXPECT_EQ(plain->depth(), 1);
    EXPECT_EQ(masked->depth(), 2);
    EXPECT_EQ(blended->depth(), 3);
    EXPECT_EQ(layer->depth(), 1);
    EXPECT_EQ(content->depth(), 2);
    m->next_frame();
    // Expected order: FileAttributes, shape a, its PlaceObject2, shape b, the sprite that uses
    // both, two PlaceObject3 tags, ShowFrame, End. Shape b is not defined again for its own
    // placement.
    Bytes file = movie_bytes(*m);
    // Children come before the sprite; each shape is defined once.
    EXPECT_EQ(codes(file), (std::vector<int>{69, 32, 26, 32, 39, 70, 70, 1, 0}));
    // Byte 1 of PlaceObject3 is the second flags byte: 1 for filters, 2 for a blend mode, 4 for
    // the cache setting. The masked clip has filters and cache, so 5; the blended shape has 2, as
    // its colour transform is flagged in byte 0.
    auto place3 = tags_with_code(file, 70);
    ASSERT_EQ(place3.size(), 2u);
    // The cache byte closes the tag whenever its flag is set.
    EXPECT_EQ(place3[0].body[1], 0x05);
    EXPECT_EQ(place3[0].body.back(), 1);
    EXPECT_EQ(place3[1].body[1], 0x02);
    EXPECT_EQ(place3[1].body.back(), 11);
    Dump d = dump_movie(*m, "display.swf");
    swf::destroy(m);
    swf::destroy(clip);
    swf::destroy(b);
    swf::destroy(a);
    swf::destroy(filter);
    swf::destroy(fm);
    if (!tools_available()) GTEST_SKIP() << "swf-dump not found under " PEL_SHARED_TOOLS;
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.num("warning_count"), 0) << d.str("warnings.0");
    // Indexes into the tag order checked above: the plain placement is tag 2, the two PlaceObject3
    // tags are 5 and 6.
    std::string p1 = "tags.2.", p2 = "tags.5.", p3 = "tags.6.";
    EXPECT_EQ(d.str(p1 + "name"), "plain");
    EXPECT_EQ(d.num(p2 + "depth"), 2);
    EXPECT_EQ(d.num(p2 + "cache_as_bitmap"), 1);
    EXPECT_EQ(d.num(p2 + "filters.size"), 1);
    EXPECT_NEAR(d.num(p2 + "filters.0.matrix.15"), 0.2125, 1e-6);
    EXPECT_NEAR(d.num(p2 + "filters.0.matrix.16"), 0.7154, 1e-6);
    EXPECT_NEAR(d.num(p2 + "filters.0.matrix.17"), 0.0721, 1e-6);
    EXPECT_EQ(d.num(p3 + "blend_mode_code"), 11);
    // Colour factors are written in 1/256 steps, so 0.25 becomes 64.
    EXPECT_EQ(d.num(p3 + "cxform.mult.3"), 64);
    // Inside the sprite: the clip layer reaches the content's depth.
    bool found = false;
    for (const auto &[key, value] : d.fields)
        if (key.find("clip_depth") != std::string::npos) found = value == "2";
    EXPECT_TRUE(found);
}

TEST_F(DisplayList, SharedCharactersAreDefinedOnce) {
    // A marker clip placed three times, and a bitmap shared by two shapes
    // and also placed on its own.
    const std::uint8_t px[4 * 4] = {255, 255, 0, 0,   255, 0,  255, 0,
                                    255, 0,   0, 255, 128, 64, 64,  64};
    swf::Bitmap *bmp = swf::Bitmap::from_raw(px, 0, 3, 2, 2);
    ASSERT_NE(bmp, nullptr);
    swf::FillStyle *pattern = swf::FillStyle::create_bitmap(bmp, 0x40);
    swf::Fill *fill = swf::Fill::create(pattern);
    fill->set_matrix(20, 0, 0, 20, 0, 0);
    swf::Shape *s1 = square(10), *s2 = square(30);
    // The style has to be set before the extra line, so that an edge is drawn with it and the
    // shape really uses the bitmap.
    for (swf::Shape *s : {s1, s2}) {
        s->set_left_fill_style(pattern);
        s->draw_line_to(5, 5);
    }
    swf::MovieClip *marker = swf::MovieClip::create();
    marker->add(s1);
    marker->next_frame();
    swf::Movie *m = swf::Movie::create();
    for (int i = 0; i < 3; ++i)
        m->add(marker)->set_matrix(1, 0, 0, 1, 10.0 * i, 0);
    m->add(s2);
    m->add(bmp);
    m->add(bmp);
    // The bitmap (36) comes once, ahead of the first shape that uses it. The marker's sprite is
    // followed by its three placements, then s2 with its own. Placing the bitmap itself adds one
    // more shape, tag 9, which both placements share. The movie never calls next_frame, yet its
    // frame is closed by a ShowFrame.
    Bytes file = movie_bytes(*m);
    EXPECT_EQ(codes(file),
              (std::vector<int>{69, 36, 32, 39, 26, 26, 26, 32, 26, 32, 26, 26, 1, 0}));
    Dump d = dump_movie(*m, "shared.swf");
    swf::destroy(m);
    swf::destroy(marker);
    swf::destroy(s2);
    swf::destroy(s1);
    swf::destroy(fill);
    swf::destroy(pattern);
    swf::destroy(bmp);
    if (!tools_available()) GTEST_SKIP() << "swf-dump not found under " PEL_SHARED_TOOLS;
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.num("warning_count"), 0) << d.str("warnings.0");
    // The placed bitmap is a rectangle of its size with a clipped fill.
    std::string implicit = "tags.9.";
    EXPECT_EQ(d.num(implicit + "fill_styles.0.type"), 0x41);
    // Two pixels of 20 twips each.
    EXPECT_EQ(d.num(implicit + "bounds.xmax"), 40);
    EXPECT_EQ(d.num(implicit + "fill_styles.0.matrix.a"), 20);
    EXPECT_EQ(d.num("tags.10.id"), d.num("tags.11.id"));
}

TEST_F(DisplayList, FramesActionsAndHeaderCount) {
    const std::uint8_t stop[] = {0x07};
    swf::Movie *m = swf::Movie::create();
    // One frame is ended below, so two more ShowFrame tags have to be added to reach the declared
    // count.
    m->set_number_of_frames(3);
    swf::Shape *s = square(5);
    EXPECT_TRUE(m->add(swf::Action::from_bytes(stop, 1)));
    m->add(s);
    EXPECT_TRUE(m->add(swf::Action::from_bytes(stop, 1)));
    m->next_frame();
    Bytes file = movie_bytes(*m);
    swf::destroy(m);
    swf::destroy(s);
    // Actions and placements in call order, then padding to three frames.
    EXPECT_EQ(codes(file), (std::vector<int>{69, 12, 32, 26, 12, 1, 1, 1, 0}));
    // Makes the reads below stay inside the file even if the header is cut short.
    ASSERT_GE(file.size(), 21u);
    // The frame rectangle starts at byte 8 with a 5-bit field width, followed by four fields of
    // that width, rounded up to whole bytes. With 12 bits it takes 7 bytes, so the rate is at 15
    // and the frame count at 17, low byte first.
    int nbits = file[8] >> 3;
    std::size_t at = 8 + (5 + 4 * nbits + 7) / 8;
    EXPECT_EQ(file[at + 2] | file[at + 3] << 8, 3);
}

TEST_F(DisplayList, ActionsAndPlacementsKeepCallOrderAcrossFrames) {
    // 'A' adds an action, 'S' places the shape, '|' ends the frame; one frame is declared.
    struct Case {
        // In "S||AS" the first frame defines and places the shape, the second is empty, and the
        // last holds the action and a placement without a new definition. Its ShowFrame is added
        // although no '|' ends it, whereas "A|S|" gets no extra empty frame.
        const char *calls;
        std::vector<int> codes;
    } cases[] = {
        {"", {69, 1, 0}},
        {"|", {69, 1, 0}},
        {"A", {69, 12, 1, 0}},
        {"S|A", {69, 32, 26, 1, 12, 1, 0}},
        {"A|S|", {69, 12, 1, 32, 26, 1, 0}},
        {"S||AS", {69, 32, 26, 1, 1, 12, 26, 1, 0}},
        {"SASA|AAS", {69, 32, 26, 12, 26, 12, 1, 12, 12, 26, 1, 0}},
        {"||A||", {69, 1, 1, 12, 1, 1, 0}},
    };
    const std::uint8_t stop[] = {0x07};
    for (const Case &c : cases) {
        swf::Movie *m = swf::Movie::create();
        swf::Shape *s = square(5);
        for (const char *p = c.calls; *p; ++p) {
            if (*p == 'A') {
                EXPECT_TRUE(m->add(swf::Action::from_bytes(stop, 1)));
            } else if (*p == 'S') {
                EXPECT_NE(m->add(s), nullptr);
            } else {
                m->next_frame();
            }
        }
        EXPECT_EQ(codes(movie_bytes(*m)), c.codes) << '"' << c.calls << '"';
        swf::destroy(m);
        swf::destroy(s);
    }
}

TEST_F(DisplayList, ItemsStayWhereTheyWerePlacedAcrossStorageBlocks) {
    // Enough items to fill the growing blocks and several full ones after them.
    swf::Shape *s = square(1);
    swf::MovieClip *clip = swf::MovieClip::create();
    // Keeps the addresses add returned, so that an item moved by later growth of the storage shows
    // up below.
    std::vector<const swf::DisplayItem *> placed;
    for (int i = 0; i < 1500; ++i) {
        swf::DisplayItem *item = clip->add(s);
        ASSERT_NE(item, nullptr);
        item->set_matrix(1, 0, 0, 1, i, 0);
        placed.push_back(item);
    }
    const auto &items = clip->list().items();
    ASSERT_EQ(items.size(), placed.size());
    std::size_t i = 0;
    // Walks the items by iterator and by index together, as both have to step over block borders
    // in the same way.
    for (const swf::DisplayItem *item : items) {
        SCOPED_TRACE(i);
        ASSERT_EQ(item, placed[i]);
        EXPECT_EQ(items[i], item);
        EXPECT_EQ(item->depth(), static_cast<int>(i) + 1);
        ASSERT_TRUE(item->matrix().has_value());
        // Positions are set in pixels and kept in twips: item 3 is at 60.
        EXPECT_EQ(item->matrix()->x, static_cast<double>(i) * 20);
        ++i;
    }
    EXPECT_EQ(i, placed.size());
    EXPECT_EQ(items.back(), placed.back());
    swf::destroy(clip);
    swf::destroy(s);
}

// Each setting beyond the matrix moves the item's character into its extra settings; the
// item must still give and place the character it was made with, whichever setting came
// first and whatever follows.
TEST_F(DisplayList, ExtraSettingsKeepTheCharacter) {
    swf::FilterMatrix *fm = swf::FilterMatrix::create(5, 4, std::vector<float>(20, 0.5f).data());
    swf::Filter *filter = swf::Filter::create_color_matrix(fm);
    ASSERT_NE(filter, nullptr);
    using Setting = void (*)(swf::DisplayItem &, swf::Filter *);
    // Lambdas without captures convert to plain function pointers, so settings with and without a
    // filter fit one table.
    const Setting settings[] = {
        [](swf::DisplayItem &i, swf::Filter *) { i.set_name("n"); },
        [](swf::DisplayItem &i, swf::Filter *) { i.set_mask_level(9); },
        [](swf::DisplayItem &i, swf::Filter *) { i.set_color_mult(1, 1, 1, 0.5f); },
        [](swf::DisplayItem &i, swf::Filter *) { i.set_blend_mode(3); },
        [](swf::DisplayItem &i, swf::Filter *) { i.cache_as_bitmap(true); },
        [](swf::DisplayItem &i, swf::Filter *f) { i.add_filter(f); },
    };
    constexpr int n = std::size(settings);
    swf::Movie *m = swf::Movie::create();
    std::vector<swf::Shape *> shapes;
    for (int k = 0; k < n; ++k) {
        // A new size for each item gives it a shape of its own, so a mixed-up character cannot go
        // unnoticed.
        shapes.push_back(square(k + 1));
        swf::DisplayItem *item = m->add(shapes.back());
        ASSERT_NE(item, nullptr);
        // This item's own setting first, then the next one on top of it.
        settings[k](*item, filter);
        // Wraps round, so the last pair is filter then name, and each setting comes first once and
        // second once.
        settings[(k + 1) % n](*item, filter);
        item->set_matrix(1, 0, 0, 1, k, 0);
        EXPECT_EQ(item->character(), shapes.back()) << k;
        EXPECT_EQ(item->depth(), k + 1);
    }
    m->next_frame();
    Bytes file = movie_bytes(*m);
    // Every shape is defined, then placed under the id it was defined with.
    std::vector<int> defined, placed;
    for (const auto &t : raw_tags(file)) {
        if (t.code == 32) defined.push_back(t.body[0] | t.body[1] << 8);
        // PlaceObject2: flags, depth, id; PlaceObject3 has a second flags byte.
        if (t.code == 26) placed.push_back(t.body[3] | t.body[4] << 8);
        if (t.code == 70) placed.push_back(t.body[4] | t.body[5] << 8);
    }
    ASSERT_EQ(defined.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(placed, defined);
    swf::destroy(m);
    for (auto *s : shapes)
        swf::destroy(s);
    swf::destroy(filter);
    swf::destroy(fm);
}

// A placement that only ever had a matrix takes a path of its own; it must write what the
// general one writes for an item whose extra settings are back at their defaults.
TEST_F(DisplayList, PlainPlacementsWriteWhatTheGeneralPathWrites) {
    struct Case {
        const char *name;
        // False leaves the item without a matrix, which is a different state from having an
        // identity matrix set.
        bool set;
        double a, b, c, d, x, y;
    };
    // The widest case needs 31 bits, the largest width its 5-bit field can state: -16384 in 16.16
    // is -2^30, and 5e7 pixels are 1e9 twips, just under 2^30. The clamped case goes beyond that,
    // so both paths must limit it alike.
    const Case cases[] = {
        {"no matrix", false, 1, 0, 0, 1, 0, 0},
        {"identity", true, 1, 0, 0, 1, 0, 0},
        {"translation", true, 1, 0, 0, 1, -12.5, 7.25},
        {"scale", true, 2.5, 0, 0, -0.5, 3, 4},
        {"rotation", true, 0.6, 0.8, -0.8, 0.6, 100, 200},
        {"widest fields", true, -16384, 16383.99, 16383.99, -16384, -5e7, 5e7},
        {"clamped", true, 1e9, -1e9, 0, 1, 1e12, -1e12},
    };
    swf::Shape *s = square(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        swf::Movie *m = swf::Movie::create();
        swf::DisplayItem *plain = m->add(s);
        swf::DisplayItem *general = m->add(s);
        // Switching the cache on and off again leaves the item with extra settings that are back
        // at their defaults, so it is no longer plain but has nothing more to write.
        general->cache_as_bitmap(true);
        general->cache_as_bitmap(false);
        ASSERT_TRUE(plain->plain());
        ASSERT_FALSE(general->plain());
        if (c.set) {
            plain->set_matrix(c.a, c.b, c.c, c.d, c.x, c.y);
            general->set_matrix(c.a, c.b, c.c, c.d, c.x, c.y);
        }
        Bytes file = movie_bytes(*m);
        swf::destroy(m);
        auto places = tags_with_code(file, 26);
        ASSERT_EQ(places.size(), 2u);
        // The same but for the depth.
        ASSERT_GE(places[0].body.size(), 5u);
        // Byte 0 holds the flags and bytes 1 and 2 the depth. The second depth is set to the
        // first, so the rest can be compared whole.
        EXPECT_EQ(places[0].body[1], 1);
        EXPECT_EQ(places[1].body[1], 2);
        places[1].body[1] = 1;
        EXPECT_EQ(places[0].body, places[1].body);
    }
    swf::destroy(s);
}

TEST_F(DisplayList, ContainerLimitsAndCycles) {
    swf::MovieClip *a = swf::MovieClip::create(), *b = swf::MovieClip::create();
    // Adding accepts the loop; it is serialize that has to notice it, fail and report one error
    // rather than descend for ever.
    a->add(b);
    b->add(a);
    swf::Movie *m = swf::Movie::create();
    m->add(a);
    Bytes out;
    EXPECT_FALSE(m->serialize(out));
    EXPECT_EQ(errors.size(), 1u);
    swf::destroy(m);
    swf::destroy(b);
    swf::destroy(a);

    // The loop's error must go, since the next check counts exactly one.
    errors.clear();
    swf::Shape *s = square(1);
    swf::MovieClip *full = swf::MovieClip::create();
    // Fills the clip to the last depth that fits in 16 bits. The next add must return null, report
    // an error and leave the last item as it was.
    for (int i = 0; i < 65535; ++i)
        ASSERT_NE(full->add(s), nullptr);
    EXPECT_EQ(full->add(s), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "more than 65535 items in one movie clip");
    EXPECT_EQ(full->list().items().back()->depth(), 65535);
    swf::destroy(full);
    swf::destroy(s);
}

} // namespace
} // namespace swftest
