// Baked shapes: a shape's definition kept as its bytes alone writes the tag the shape
// itself would have written, stays as it was when the shape changes or goes, and is
// refused where the bytes cannot be known yet.

#include "swf_test.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace swftest {
namespace {

class BakedShape : public SwfTest {};

// The objects a case makes, released after the movies that use them.
struct Made {
    std::vector<swf::Object *> objects;
    template <class T> T *keep(T *o) {
        objects.push_back(o);
        return o;
    }
    ~Made() {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            swf::destroy(*it);
    }
};

void draw_triangle(swf::Shape &s, double size) {
    s.move_pen_to(0, 0);
    s.draw_line_to(size, 0);
    s.draw_curve_to(size, size, 0, size);
    s.draw_line_to(0, 0);
}

// The movie that places `c` twice (in the movie and in a clip placed after it); empty when
// it cannot be written.
Bytes placed_twice(swf::Character *c) {
    swf::Movie *m = swf::Movie::create();
    swf::MovieClip *clip = swf::MovieClip::create();
    m->add(c)->set_matrix(1, 0, 0, 1, 5, 5);
    clip->add(c);
    m->add(clip);
    Bytes bytes;
    if (!m->serialize(bytes)) bytes.clear();
    swf::destroy(m);
    swf::destroy(clip);
    return bytes;
}

TEST_F(BakedShape, WritesTheTagTheShapeWouldWrite) {
    struct Case {
        const char *name;
        std::function<void(swf::Shape &, Made &)> draw;
    };
    const Case cases[] = {
        {"empty", [](swf::Shape &, Made &) {}},
        {"solid fill, odd line width",
         [](swf::Shape &s, Made &m) {
             s.set_left_fill_style(m.keep(swf::FillStyle::create_solid({1, 2, 3, 255})));
             s.set_line(0.15f, {4, 5, 6, 255});
             draw_triangle(s, 40);
         }},
        {"two fills, line2 and long edges",
         [](swf::Shape &s, Made &m) {
             s.set_left_fill_style(m.keep(swf::FillStyle::create_solid({1, 2, 3, 255})));
             s.set_line2(3, {9, 8, 7, 128}, 0x2104, 4);
             draw_triangle(s, 40);
             s.set_left_fill_style(m.keep(swf::FillStyle::create_solid({7, 7, 7, 7})));
             s.move_pen_to(-50000000, 40000000);
             s.draw_line_to(-49999999, 40000000);
             s.draw_cubic_to(-49999000, 40001000, -50001000, 40000500, -50000000, 39999000);
         }},
        {"gradient fill and gradient line",
         [](swf::Shape &s, Made &m) {
             swf::Gradient *g = m.keep(swf::Gradient::create());
             g->add_entry(0, {255, 0, 0, 255});
             g->add_entry(1, {0, 0, 255, 255});
             swf::FillStyle *f = m.keep(swf::FillStyle::create_gradient(g, 0x10));
             m.keep(swf::Fill::create(f))->set_matrix(0.5f, 0.1f, 0, 2, 3, 4);
             swf::FillStyle *lf = m.keep(swf::FillStyle::create_gradient(g, 0x12));
             s.set_left_fill_style(f);
             s.set_line2_filled(2, lf, 0x0000, 0);
             draw_triangle(s, 70);
         }},
        {"extent beyond 31 bits, with a wide line",
         [](swf::Shape &s, Made &) {
             s.set_line(200, {4, 5, 6, 255});
             s.move_pen_to(-50000000, -50000000);
             s.draw_line_to(50000000, 50000000);
         }},
        {"forced DefineShape4",
         [](swf::Shape &s, Made &) {
             s.use_version(4);
             draw_triangle(s, 5);
         }},
        {"records beyond a shared block",
         [](swf::Shape &s, Made &m) {
             s.set_left_fill_style(m.keep(swf::FillStyle::create_solid({1, 2, 3, 255})));
             s.move_pen_to(0, 0);
             for (int i = 1; i <= 4000; ++i)
                 s.draw_line_to(i % 2 ? 3000 : 0, i);
         }},
        {"placed before it was baked",
         [](swf::Shape &s, Made &m) {
             s.set_left_fill_style(m.keep(swf::FillStyle::create_solid({1, 2, 3, 255})));
             draw_triangle(s, 40);
             swf::Movie *movie = m.keep(swf::Movie::create());
             movie->add(&s);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Made made;
        swf::Shape *s = made.keep(swf::Shape::create());
        c.draw(*s, made);
        swf::Character *baked = made.keep(s->bake());
        ASSERT_NE(baked, nullptr);
        EXPECT_EQ(baked->width(), s->width());
        EXPECT_EQ(baked->height(), s->height());
        const Bytes want = placed_twice(s);
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(placed_twice(baked), want);
        // Written once, however often it is placed.
        EXPECT_EQ(tags_with_code(want, s->needs_version4() ? 83 : 32).size(), 1u);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(BakedShape, StaysAsItWasWhenTheShapeChangesOrGoes) {
    Made made;
    swf::FillStyle *red = made.keep(swf::FillStyle::create_solid({255, 0, 0, 255}));
    swf::Shape *s = swf::Shape::create();
    s->set_left_fill_style(red);
    draw_triangle(*s, 30);
    const Bytes want = placed_twice(s);
    swf::Character *baked = made.keep(s->bake());
    ASSERT_NE(baked, nullptr);
    // Drawn on, restyled and placed (which packs it) after baking, then destroyed.
    s->set_left_fill_style(made.keep(swf::FillStyle::create_solid({0, 0, 255, 255})));
    s->set_line(1, {0, 0, 0, 255});
    s->draw_line_to(90, 90);
    EXPECT_NE(placed_twice(s), want);
    swf::destroy(s);
    // Other shapes packed after it share its block; their bytes must not reach it.
    for (int i = 0; i < 200; ++i) {
        swf::Shape *other = made.keep(swf::Shape::create());
        draw_triangle(*other, i + 1);
        made.keep(swf::Movie::create())->add(other);
    }
    EXPECT_EQ(placed_twice(baked), want);
}

// Baked shapes live in the blocks that hold their bytes, many to a block; releasing them in
// any order must leave the others whole and free every block once (the address and leak
// checkers watch).
TEST_F(BakedShape, ManySharingBlocksGoInAnyOrder) {
    Made made;
    swf::FillStyle *red = made.keep(swf::FillStyle::create_solid({255, 0, 0, 255}));
    std::vector<swf::Character *> baked;
    std::vector<Bytes> want;
    for (int i = 0; i < 600; ++i) {
        swf::Shape *s = swf::Shape::create();
        s->set_left_fill_style(red);
        if (i % 3 == 0) s->set_line(i % 7 + 1, {0, 0, 0, 255});
        draw_triangle(*s, i + 1);
        want.push_back(placed_twice(s));
        const float width = s->width(), height = s->height();
        baked.push_back(s->bake());
        swf::destroy(s);
        ASSERT_NE(baked.back(), nullptr);
        EXPECT_EQ(baked.back()->width(), width);
        EXPECT_EQ(baked.back()->height(), height);
    }
    auto release_and_check = [&](auto &&pick) {
        for (std::size_t i = 0; i < baked.size(); ++i) {
            if (!baked[i] || !pick(i)) continue;
            swf::destroy(baked[i]);
            baked[i] = nullptr;
        }
        for (std::size_t i = 0; i < baked.size(); ++i) {
            if (!baked[i]) continue;
            SCOPED_TRACE(i);
            ASSERT_EQ(placed_twice(baked[i]), want[i]);
        }
    };
    release_and_check([](std::size_t i) { return i % 2 == 1; });
    release_and_check([](std::size_t i) { return i % 5 == 0; });
    release_and_check([](std::size_t) { return true; });
}

// A movie written to a file takes the baked shapes' bytes from where they are kept, between
// the other tags: the file must hold the bytes the movie gives in memory, whatever the mix
// of small and large shapes, shapes placed twice or in clips, and unbaked ones; and a movie
// that fails once baked shapes were written out leaves the file empty.
TEST_F(BakedShape, FileHoldsTheBytesOfTheMovieInMemory) {
    Made made, lists; // the lists go first
    swf::FillStyle *red = made.keep(swf::FillStyle::create_solid({255, 0, 0, 255}));
    swf::Movie *m = lists.keep(swf::Movie::create());
    swf::MovieClip *clip = lists.keep(swf::MovieClip::create());
    auto bake = [&](swf::Shape *s) {
        swf::Character *baked = made.keep(s->bake());
        swf::destroy(s);
        return baked;
    };
    // Many small shapes sharing blocks: more than the writer's buffer holds in all.
    for (int i = 0; i < 3000; ++i) {
        swf::Shape *s = swf::Shape::create();
        s->set_left_fill_style(red);
        draw_triangle(*s, i + 1);
        swf::Character *c = bake(s);
        m->add(c)->set_matrix(1, 0, 0, 1, i, i);
        if (i % 100 == 0) clip->add(c);
    }
    // One large shape, written as it is, and an unbaked shape between baked ones.
    swf::Shape *large = swf::Shape::create();
    large->move_pen_to(0, 0);
    for (int i = 0; i < 80000; ++i)
        large->draw_curve_to(i % 97, i % 89, i % 83, i % 79);
    m->add(bake(large));
    swf::Shape *plain = made.keep(swf::Shape::create());
    draw_triangle(*plain, 7);
    m->add(plain);
    m->add(clip);
    m->next_frame();

    Bytes want;
    ASSERT_TRUE(m->serialize(want));
    ASSERT_GT(want.size(), 600u * 1024);
    const std::string path = scratch_path("baked.swf");
    std::FILE *out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(m->output(out), static_cast<long>(want.size()));
    std::fclose(out);
    EXPECT_EQ(read_file(path), want);
    // Space reserved ahead of the writes must not add to the file, whatever the mode.
    for (const Bytes &before : {Bytes{}, Bytes{'a', 'b', 'c'}}) {
        write_file(path, before);
        out = std::fopen(path.c_str(), "ab");
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(m->output(out), static_cast<long>(want.size()));
        std::fclose(out);
        Bytes expected = before;
        expected.insert(expected.end(), want.begin(), want.end());
        EXPECT_EQ(read_file(path), expected);
    }

    swf::MovieClip *loop = lists.keep(swf::MovieClip::create());
    loop->add(loop);
    m->add(loop);
    out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(m->output(out), -1);
    std::fclose(out);
    EXPECT_TRUE(read_file(path).empty());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(BakedShape, RefusedWhereTheBytesAreNotKnownYet) {
    const std::uint8_t px[4] = {255, 0, 0, 255};
    struct Case {
        const char *name;
        std::function<void(swf::Shape &, Made &)> draw;
    };
    auto bitmap_fill = [px](Made &m) {
        swf::Bitmap *b = m.keep(swf::Bitmap::from_raw(px, 0, 3, 1, 1));
        return m.keep(swf::FillStyle::create_bitmap(b, 0x41));
    };
    const Case cases[] = {
        {"bitmap fill",
         [&](swf::Shape &s, Made &m) {
             s.set_left_fill_style(bitmap_fill(m));
             draw_triangle(s, 10);
         }},
        {"bitmap line fill",
         [&](swf::Shape &s, Made &m) {
             s.set_line2_filled(1, bitmap_fill(m), 0, 0);
             draw_triangle(s, 10);
         }},
        {"more styles than a shape holds",
         [](swf::Shape &s, Made &m) {
             for (int i = 0; i <= 32767; ++i)
                 s.add_fill_style(m.keep(swf::FillStyle::create_solid({1, 1, 1, 255})));
             draw_triangle(s, 10);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Made made;
        swf::Shape *s = made.keep(swf::Shape::create());
        c.draw(*s, made);
        EXPECT_EQ(s->bake(), nullptr);
        // The shape itself is left as it was: the same movie (or the same failure, with
        // its message) as an unbaked twin's.
        swf::Shape *twin = made.keep(swf::Shape::create());
        c.draw(*twin, made);
        errors.clear();
        const Bytes got = placed_twice(s);
        const auto got_errors = errors;
        errors.clear();
        EXPECT_EQ(got, placed_twice(twin));
        EXPECT_EQ(got_errors, errors);
    }
}

} // namespace
} // namespace swftest
