// Movies built straight through the library, drawn by a real player: the
// pixels must be what the calls describe. All movies go through one batch.

#include "png_rgb.h"
#include "render_tools.h"
#include "swf_test.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <jpeglib.h>
#include <png.h>

namespace swftest {
namespace {

class Render : public SwfTest {};

// Objects of one movie, destroyed after it, newest first.
struct Objects {
    // The movie stays out of this list, because the test destroys it by hand while these objects
    // are still alive.
    std::vector<swf::Object *> list;
    // Returns the object under its own type, so a create call can be wrapped in place. Keep an
    // object once at most: the destructor calls swf::destroy for each entry.
    template <class T> T *keep(T *o) {
        list.push_back(o);
        return o;
    }
    // Going backwards releases a user before what it uses: for linear the order is shape, Fill,
    // FillStyle, Gradient.
    ~Objects() {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            swf::destroy(*it);
    }
};

swf::Shape *rect(Objects &o, double x, double y, double w, double h, swf::Rgba c) {
    swf::Shape *s = o.keep(swf::Shape::create());
    s->set_left_fill_style(o.keep(s->add_solid_fill_style(c)));
    s->move_pen_to(x, y);
    s->draw_line_to(x + w, y);
    s->draw_line_to(x + w, y + h);
    s->draw_line_to(x, y + h);
    s->draw_line_to(x, y);
    return s;
}

// A black-to-white linear gradient over x 25..50 of a 100 x 100 square.
// A movie whose whole 100 x 100 stage is one square filled with fs.
swf::Movie *stage_filled_with(Objects &o, swf::FillStyle *fs) {
    swf::Shape *s = o.keep(swf::Shape::create());
    s->set_left_fill_style(fs);
    s->move_pen_to(0, 0);
    s->draw_line_to(100, 0);
    s->draw_line_to(100, 100);
    s->draw_line_to(0, 100);
    s->draw_line_to(0, 0);
    swf::Movie *m = swf::Movie::create();
    m->add(s);
    return m;
}

// The gradient position is t = (x - 25) / 25, and spread decides what happens outside 0..1: 0
// holds the end colour, 1 folds back, 2 starts again. At the centre of pixel 72, t is 47.5 / 25 =
// 1.9, so folding gives 0.1, about 26 in grey, and restarting gives 0.9, about 230.
swf::Movie *linear(Objects &o, int spread) {
    swf::Gradient *g = o.keep(swf::Gradient::create());
    g->set_spread_mode(spread);
    g->add_entry(0, {0, 0, 0, 255});
    g->add_entry(1, {255, 255, 255, 255});
    swf::FillStyle *fs = o.keep(swf::FillStyle::create_gradient(g, 0x10));
    // Relative to the 2000-twip box: a quarter of its width, centred at 37.5.
    o.keep(swf::Fill::create(fs))->set_matrix(0.25f, 0, 0, 1, -12.5f, 0);
    return stage_filled_with(o, fs);
}

// Without corner this is a 20 px wide line from x 30 to 70, for its ends; with corner a 10 px wide
// peak with its apex at 50, 20, for its join. The miter limit of 10 is far above the 2.2 or so
// this peak needs, so it does not cut the miter off.
swf::Movie *stroke(Objects &o, std::uint16_t flags, bool corner) {
    swf::Shape *s = o.keep(swf::Shape::create());
    s->set_line2(corner ? 10 : 20, {0, 0, 0, 255}, flags, 10);
    if (corner) {
        s->move_pen_to(20, 80);
        s->draw_line_to(50, 20);
        s->draw_line_to(80, 80);
    } else {
        s->move_pen_to(30, 50);
        s->draw_line_to(70, 50);
    }
    swf::Movie *m = swf::Movie::create();
    m->add(s);
    return m;
}

// A real JPEG, 16 x 16: left half red, right half blue.
Bytes jpeg_halves() {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *buf = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output and may move it as it grows, so buf and size are final only
    // after jpeg_finish_compress. jpeg_destroy_compress does not free it, hence the free below.
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = 16;
    c.image_height = 16;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults are chosen from in_color_space, so that is set first; they also set a quality
    // of their own, so ours has to follow.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::uint8_t row[16 * 3];
    for (int x = 0; x < 16; ++x) {
        row[x * 3] = x < 8 ? 255 : 0;
        row[x * 3 + 1] = 0;
        row[x * 3 + 2] = x < 8 ? 0 : 255;
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row;
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    Bytes out(buf, buf + size);
    jpeg_destroy_compress(&c);
    std::free(buf);
    return out;
}

struct Probe {
    int x, y;
    int r, g, b;
    int tolerance;
};

// build returns a movie for the caller to destroy and registers what it uses in Objects. Size and
// frame are left to the test, which sets them alike for each movie. The name also becomes a file
// name, so two cases must not share one.
struct Case {
    const char *name;
    std::function<swf::Movie *(Objects &)> build;
    std::vector<Probe> probes;
};

constexpr int black = 0, white = 255;

// The static list gives the drawing loop and the checking loop the same order, so pngs[k] belongs
// to cases()[k].
const std::vector<Case> &cases() {
    static const std::vector<Case> all = {
        {"solid",
         [](Objects &o) {
             swf::Movie *m = swf::Movie::create();
             m->add(rect(o, 0, 0, 50, 100, {255, 0, 0, 255}));
             m->add(rect(o, 50, 0, 50, 100, {0, 0, 255, 255}));
             m->add(rect(o, 20, 20, 20, 20, {0, 255, 0, 128})); // half alpha over red
             return m;
         },
         {{10, 80, 255, 0, 0, 8}, {75, 50, 0, 0, 255, 8}, {30, 30, 127, 128, 0, 12}}},
        {"linear pad",
         [](Objects &o) { return linear(o, 0); },
         {{10, 50, black, black, black, 12},
          {90, 50, white, white, white, 12},
          {37, 50, 122, 122, 122, 24}}},
        {"linear reflect",
         [](Objects &o) { return linear(o, 1); },
         {{62, 50, 122, 122, 122, 24}, {72, 50, 26, 26, 26, 24}, {10, 50, 150, 150, 150, 24}}},
        {"linear repeat",
         [](Objects &o) { return linear(o, 2); },
         {{62, 50, 122, 122, 122, 24}, {72, 50, 230, 230, 230, 24}, {10, 50, 105, 105, 105, 24}}},
        {"focal radial",
         [](Objects &o) {
             swf::Gradient *g = o.keep(swf::Gradient::create());
             g->add_entry(0, {255, 255, 255, 255});
             g->add_entry(1, {0, 0, 0, 255});
             // The focus lies half a radius right of the centre: 50 + 0.5 * 40 = 70. From there
             // the left rim at x 10 is 60 px away, so x 30 is two thirds along, about 85 in grey
             // and within the probe's 128 plus or minus 60. x 95 is past the right rim at 90 and
             // takes the last colour.
             g->set_focal_point(0.5f);
             swf::FillStyle *fs = o.keep(swf::FillStyle::create_gradient(g, 0x13));
             // Radius 40 px around the centre; focus at 70, 50.
             o.keep(swf::Fill::create(fs))->set_matrix(0.8f, 0, 0, 0.8f, 0, 0);
             return stage_filled_with(o, fs);
         },
         {{70, 50, white, white, white, 30},
          {5, 5, black, black, black, 12},
          {95, 50, black, black, black, 12},
          {30, 50, 128, 128, 128, 60}}},
        {"bitmap fill tiles",
         [](Objects &o) {
             // 2 x 2 pixels, premultiplied ARGB: red, green / blue, white.
             const std::uint8_t px[16] = {255, 255, 0, 0,   255, 0,   255, 0,
                                          255, 0,   0, 255, 255, 255, 255, 255};
             // Read the probes modulo the 20 px tile: 35, 15 falls at 15, 15, in the white pixel,
             // and 45, 65 falls at 5, 5, in the red one.
             swf::Bitmap *b = o.keep(swf::Bitmap::from_raw(px, 0, 3, 2, 2));
             swf::FillStyle *fs = o.keep(swf::FillStyle::create_bitmap(b, 0x40));
             // 10 px per bitmap pixel, a tile of 20 px.
             o.keep(swf::Fill::create(fs))->set_matrix(200, 0, 0, 200, 0, 0);
             return stage_filled_with(o, fs);
         },
         {{5, 5, 255, 0, 0, 40},
          {15, 5, 0, 255, 0, 40},
          {5, 15, 0, 0, 255, 40},
          {35, 15, 255, 255, 255, 40},
          {45, 65, 255, 0, 0, 40}}},
        {"placed bitmap with alpha",
         [](Objects &o) {
             // Opaque blue, then red at alpha 128 (premultiplied).
             const std::uint8_t px[8] = {255, 0, 0, 255, 128, 128, 0, 0};
             swf::Bitmap *b = o.keep(swf::Bitmap::from_raw(px, 0, 3, 2, 1));
             swf::Movie *m = swf::Movie::create();
             // A placement matrix scales to pixels, where a fill matrix scales to twips: 50 makes
             // a bitmap pixel 50 px wide, while 200 in the tiled fill makes it 10. Red at alpha
             // 128 over white gives 128 + 127 = 255 red and 127 in green and blue.
             m->add(b)->set_matrix(50, 0, 0, 50, 0, 0);
             return m;
         },
         {{20, 25, 0, 0, 255, 30}, {80, 25, 255, 127, 127, 30}, {50, 80, white, white, white, 4}}},
        {"placed jpeg",
         [](Objects &o) {
             Bytes j = jpeg_halves();
             // The Input is handed a malloc block of its own, since the vector frees its storage
             // when the lambda returns. buf is not freed here after that.
             auto *buf = static_cast<unsigned char *>(std::malloc(j.size()));
             std::memcpy(buf, j.data(), j.size());
             swf::Input *in = o.keep(swf::Input::from_malloced(buf, j.size()));
             swf::Bitmap *b = o.keep(swf::Bitmap::from_jpeg(in));
             swf::Movie *m = swf::Movie::create();
             m->add(b)->set_matrix(5, 0, 0, 5, 10, 10);
             return m;
         },
         {{25, 50, 255, 0, 0, 40}, {75, 50, 0, 0, 255, 40}, {5, 5, white, white, white, 4}}},
        {"round cap",
         [](Objects &o) { return stroke(o, 0x0104, false); },
         {{25, 50, black, black, black, 40}, {21, 41, white, white, white, 40}}},
        {"butt cap",
         [](Objects &o) { return stroke(o, 0x4105, false); },
         {{25, 50, white, white, white, 40}, {35, 50, black, black, black, 8}}},
        {"square cap",
         [](Objects &o) { return stroke(o, 0x8106, false); },
         {{22, 42, black, black, black, 40}}},
        {"miter join",
         [](Objects &o) { return stroke(o, 0x2104, true); },
         {{50, 12, black, black, black, 60}}},
        {"round join",
         [](Objects &o) { return stroke(o, 0x0104, true); },
         {{50, 16, black, black, black, 60}, {50, 11, white, white, white, 40}}},
        {"bevel join",
         [](Objects &o) { return stroke(o, 0x1104, true); },
         {{50, 15, white, white, white, 40}}},
        {"clip layer",
         [](Objects &o) {
             swf::MovieClip *c = o.keep(swf::MovieClip::create());
             swf::DisplayItem *clip = c->add(rect(o, 0, 0, 50, 100, {0, 0, 0, 255}));
             swf::DisplayItem *content = c->add(rect(o, 0, 0, 100, 100, {255, 0, 0, 255}));
             // The mask level is the depth of the last item to be clipped, so content has to be
             // added before it is known. The clip shape only limits: its black does not show.
             clip->set_mask_level(content->depth());
             c->next_frame();
             swf::Movie *m = swf::Movie::create();
             m->add(c);
             return m;
         },
         {{25, 50, 255, 0, 0, 8}, {75, 50, white, white, white, 8}}},
        {"luminance mask",
         [](Objects &o) {
             const float lum[20] = {0, 0, 0, 0, 0, 0,       0,       0,       0, 0,
                                    0, 0, 0, 0, 0, 0.2125f, 0.7154f, 0.0721f, 0, 0};
             // The first three of the four rows are zero, and the last sums red, green and blue by
             // weights that add up to 1. The filter thus turns brightness into alpha: grey 128
             // becomes about 0.5.
             swf::Filter *f = o.keep(
                 swf::Filter::create_color_matrix(o.keep(swf::FilterMatrix::create(5, 4, lum))));
             swf::MovieClip *group = o.keep(swf::MovieClip::create());
             swf::MovieClip *content = o.keep(swf::MovieClip::create());
             swf::MovieClip *mask = o.keep(swf::MovieClip::create());
             content->add(rect(o, 0, 0, 100, 100, {255, 0, 0, 255}));
             // White, mid-grey and almost black thirds (the player leaves
             // exactly zero alpha unmasked).
             mask->add(rect(o, 0, 0, 34, 100, {255, 255, 255, 255}));
             mask->add(rect(o, 34, 0, 33, 100, {128, 128, 128, 255}));
             mask->add(rect(o, 67, 0, 33, 100, {6, 6, 6, 255}));
             content->next_frame();
             mask->next_frame();
             group->add(content);
             swf::MovieClip *wrapper = o.keep(swf::MovieClip::create());
             // The filtered copy supplies the alpha, and the wrapper carries it onto the red
             // content. Over the white stage, a mask grey of 6 leaves green at 255 - 6 = 249,
             // where the probe expects 250.
             swf::DisplayItem *a = wrapper->add(mask);
             a->cache_as_bitmap(true);
             a->add_filter(f);
             swf::DisplayItem *b = wrapper->add(mask);
             b->cache_as_bitmap(true);
             b->set_blend_mode(11);
             wrapper->next_frame();
             swf::DisplayItem *w = group->add(wrapper);
             w->cache_as_bitmap(true);
             w->set_blend_mode(11);
             group->next_frame();
             swf::Movie *m = swf::Movie::create();
             m->add(group)->set_blend_mode(2);
             return m;
         },
         {{15, 50, 255, 0, 0, 12}, {50, 50, 255, 150, 150, 45}, {85, 50, 255, 250, 250, 12}}},
        {"opacity group",
         [](Objects &o) {
             swf::MovieClip *inner = o.keep(swf::MovieClip::create());
             inner->add(rect(o, 0, 0, 60, 100, {0, 0, 255, 255}));
             inner->add(rect(o, 40, 0, 60, 100, {0, 0, 255, 255}));
             inner->next_frame();
             swf::MovieClip *wrapper = o.keep(swf::MovieClip::create());
             wrapper->add(inner);
             wrapper->next_frame();
             swf::Movie *m = swf::Movie::create();
             swf::DisplayItem *i = m->add(wrapper);
             i->set_blend_mode(2);
             i->set_color_mult(1, 1, 1, 0.5f);
             return m;
         },
         // The overlap (x 40..60) is left out: this player applies a layer's
         // colour transform to each child.
         {{20, 50, 127, 127, 255, 10}, {80, 50, 127, 127, 255, 10}}},
    };
    return all;
}

TEST_F(Render, MoviesShowTheExpectedPixels) {
    PEL_SKIP_WITHOUT_RENDER_TOOLS();
    std::vector<std::pair<std::string, std::string>> jobs;
    std::vector<std::string> pngs;
    for (const auto &c : cases()) {
        // Declared inside the loop so that it outlives m: the file is written, m is destroyed, and
        // what m used goes at the end of the turn.
        Objects objects;
        swf::Movie *m = c.build(objects);
        ASSERT_NE(m, nullptr);
        m->set_dimension(100, 100);
        m->next_frame();
        std::string name = c.name;
        for (char &ch : name)
            if (ch == ' ') ch = '_';
        std::string swf_path = scratch_path(name + ".swf");
        write_file(swf_path, movie_bytes(*m));
        swf::destroy(m);
        pngs.push_back(scratch_path(name + ".png"));
        jobs.emplace_back(swf_path, pngs.back());
    }
    EXPECT_TRUE(errors.empty());
    const auto batch = testsupport::render_batch(
        "swf-render", jobs, std::filesystem::path(scratch_path("x")).parent_path().string());
    PEL_SKIP_UNLESS_STARTED(batch);
    const std::string log = batch.process.err;
    int w, h;
    Bytes rgb;
    for (std::size_t k = 0; k < cases().size(); ++k) {
        const Case &c = cases()[k];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsupport::read_png_rgb(pngs[k], w, h, rgb)) << log;
        // The size is checked before a pixel is read, because the probes index by w and assume 100
        // x 100.
        ASSERT_EQ(w, 100);
        ASSERT_EQ(h, 100);
        for (const Probe &p : c.probes) {
            const std::uint8_t *px = &rgb[(static_cast<std::size_t>(p.y) * w + p.x) * 3];
            EXPECT_NEAR(px[0], p.r, p.tolerance) << "at " << p.x << "," << p.y;
            EXPECT_NEAR(px[1], p.g, p.tolerance) << "at " << p.x << "," << p.y;
            EXPECT_NEAR(px[2], p.b, p.tolerance) << "at " << p.x << "," << p.y;
        }
    }
}

} // namespace
} // namespace swftest
