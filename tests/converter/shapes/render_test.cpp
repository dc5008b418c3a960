// Movies drawn by the engine, rendered by the shared player tool, checked at chosen pixels
// where a picture is the truth: gradient spreads and focus, caps and joins. (The miter
// limit is checked in the written record only: the player draws every miter in full.)
#include "png_rgb.h"
#include "render_tools.h"
#include "shape_fixture.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using namespace shapetest;

namespace {

// The colour expected at one pixel of the rendered picture. The tolerance applies to each channel
// on its own and includes its limit.
struct Probe {
    int x, y;
    std::uint8_t r, g, b;
    int tolerance;
};

// One movie to draw and the pixels to look at afterwards. The name also becomes the file name of
// the SWF and the PNG, so two pictures with the same name would overwrite each other.
struct Picture {
    const char *name;
    std::function<void(pel_engine_t *, pel_gstate_t *)> draw;
    std::vector<Probe> probes;
};

// Passes from 231 up in each channel, so a probe has to stay clear of antialiased edges.
constexpr Probe white(int x, int y) {
    return {x, y, 255, 255, 255, 24};
}
constexpr Probe black(int x, int y) {
    return {x, y, 0, 0, 0, 24};
}

// The gradient runs from x = 40 to x = 60, so t = (x - 40) / 20 before the spread applies: x = 45
// gives 0.25. Each call adds a record that lives until the program ends; the vector holds
// pointers, so the references returned earlier stay valid when it grows.
GradientRecord &red_to_blue(svgdoc_spread_t spread) {
    static std::vector<std::unique_ptr<GradientRecord>> keep;
    keep.push_back(std::make_unique<GradientRecord>(SVGDOC_GRADIENT_LINEAR));
    GradientRecord &g = *keep.back();
    g.geometry({40, 0, 60, 0});
    g.g.spread = spread;
    g.add_stop(0, 0xff0000);
    g.add_stop(1, 0x0000ff);
    return g;
}

// Covers the whole 100 by 100 stage with square corners, so every gradient probe lands on the
// paint. The fill must be set on the state before the call.
void full_rect(pel_engine_t *e) {
    svgdoc_length_t x = px(0), y = px(0), w = px(100), h = px(100), r = px(0);
    pel_render_rect(e, &x, &y, &w, &h, &r, &r);
}

// The stroke covers y = 40 to 60 between x = 30 and 70, and a cap can add 10 at either end. The
// point (22, 42) tells round from square: it is about 11.3 from the end point (30, 50), outside a
// round cap but inside a square one.
void thick_line(pel_engine_t *e, pel_gstate_t *s, int cap) {
    s->stroke_paint = color_paint(0);
    s->stroke_width = px(20);
    s->line_cap = cap;
    svgdoc_length_t x1 = px(30), y1 = px(50), x2 = px(70), y2 = px(50);
    pel_render_line(e, &x1, &y1, &x2, &y2);
}

// Half the apex angle has a tangent of 30 / 60, which makes the miter ratio about 2.24. A limit of
// 4 therefore leaves the miter uncut. The path is built once and shared by the join pictures.
void apex(pel_engine_t *e, pel_gstate_t *s, int join, double miter_limit) {
    static PathList path("M 20 80 L 50 20 L 80 80");
    s->fill_paint = no_paint();
    s->stroke_paint = color_paint(0);
    s->stroke_width = px(10);
    s->line_join = join;
    s->miter_limit = miter_limit;
    pel_render_path(e, path.head());
}

// Between red (t = 0) and blue (t = 1).
Probe mix(int x, int y, double t) {
    // The cast truncates, so adding 0.5 rounds to the nearest value: t = 0.25 gives red 191 and
    // blue 64.
    return {x,
            y,
            static_cast<std::uint8_t>(255 * (1 - t) + 0.5),
            0,
            static_cast<std::uint8_t>(255 * t + 0.5),
            40};
}

const std::vector<Picture> &pictures() {
    static const std::vector<Picture> all = {
        {"spread pad",
         [](pel_engine_t *e, pel_gstate_t *s) {
             // Outside the gradient t is clamped: x = 10 gives -1.5 and shows pure red, x = 90
             // gives 2.5 and shows pure blue.
             s->fill_paint = gradient_paint(&red_to_blue(SVGDOC_SPREAD_PAD).g);
             full_rect(e);
         },
         {mix(10, 50, 0), mix(50, 50, 0.5), mix(90, 50, 1)}},
        // t = 1.25 at x = 65: repeat starts over, reflect runs back.
        {"spread repeat",
         [](pel_engine_t *e, pel_gstate_t *s) {
             s->fill_paint = gradient_paint(&red_to_blue(SVGDOC_SPREAD_REPEAT).g);
             full_rect(e);
         },
         {mix(65, 50, 0.25), mix(45, 50, 0.25), mix(85, 50, 0.25)}},
        {"spread reflect",
         [](pel_engine_t *e, pel_gstate_t *s) {
             // At x = 85 t is 2.25; the third stretch runs forwards again, hence 0.25 as with
             // repeat.
             s->fill_paint = gradient_paint(&red_to_blue(SVGDOC_SPREAD_REFLECT).g);
             full_rect(e);
         },
         {mix(65, 50, 0.75), mix(45, 50, 0.25), mix(85, 50, 0.25)}},
        {"radial focus",
         [](pel_engine_t *e, pel_gstate_t *s) {
             static GradientRecord g(SVGDOC_GRADIENT_RADIAL);
             g.geometry({50, 50, 40, 70, 50});
             // The record is static, so the stops are added only on the first draw. The probe at x
             // = 15 lies 55 along the 60 from the focus at x = 70 to the circle's edge at x = 10,
             // which gives 0.92.
             if (g.stops.empty()) {
                 g.add_stop(0, 0xff0000);
                 g.add_stop(1, 0x0000ff);
             }
             s->fill_paint = gradient_paint(&g.g);
             full_rect(e);
         },
         // Red at the focus, blue on and outside the circle, mostly blue far from the focus.
         {mix(70, 50, 0), mix(50, 95, 1), mix(2, 2, 1), mix(15, 50, 0.92)}},
        {"cap butt",
         [](pel_engine_t *e, pel_gstate_t *s) { thick_line(e, s, 0); },
         {black(31, 50), black(69, 45), white(27, 50), white(73, 50)}},
        {"cap round",
         [](pel_engine_t *e, pel_gstate_t *s) { thick_line(e, s, 1); },
         {black(24, 50), black(76, 50), white(22, 42), white(78, 58)}},
        {"cap square",
         [](pel_engine_t *e, pel_gstate_t *s) { thick_line(e, s, 2); },
         {black(24, 50), black(22, 42), black(78, 58), white(18, 50)}},
        // The apex at (50, 20): a miter reaches up to y = 8.8, a bevel stops at 17.8, a
        // round join at 15.
        {"join miter",
         [](pel_engine_t *e, pel_gstate_t *s) { apex(e, s, SVGDOC_LINE_JOIN_MITER, 4); },
         {black(50, 12), black(50, 16), white(50, 6)}},
        {"join bevel",
         [](pel_engine_t *e, pel_gstate_t *s) { apex(e, s, SVGDOC_LINE_JOIN_BEVEL, 4); },
         {white(50, 12), white(50, 15), black(50, 19)}},
        {"join round",
         [](pel_engine_t *e, pel_gstate_t *s) { apex(e, s, SVGDOC_LINE_JOIN_ROUND, 4); },
         {white(50, 12), black(50, 16)}},
    };
    return all;
}

} // namespace

TEST_F(ShapeTest, RenderedPicturesShowStylesAndSpreads) {
    PEL_SKIP_WITHOUT_RENDER_TOOLS();
    // The process id keeps test processes running at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("pel-shapes-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::pair<std::string, std::string>> jobs;
    std::vector<std::string> pngs;
    for (const Picture &p : pictures()) {
        // Each picture starts from a new fixture state, so a cap, join or paint set by one does
        // not carry over to the next.
        TearDown();
        SetUp();
        // One unit of the drawing is one pixel of the PNG, which lets the probes use drawing
        // coordinates.
        pel_movie_swf(movie)->set_dimension(100, 100);
        pel_movie_swf(movie)->set_background(swf::Rgba{255, 255, 255, 255});
        p.draw(engine, state);
        pel_movie_swf(movie)->next_frame();
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(pel_movie_swf(movie)->serialize(bytes));
        std::string name = p.name;
        for (char &c : name)
            if (c == ' ') c = '_';
        const std::string swf_path = (dir / (name + ".swf")).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the renderer opens it.
        std::ofstream(swf_path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Filled in the order of pictures(), because the checks below pair the two by index.
        pngs.push_back((dir / (name + ".png")).string());
        jobs.emplace_back(swf_path, pngs.back());
    }
    const auto batch = testsupport::render_batch("swf-render", jobs, dir.string());
    PEL_SKIP_UNLESS_STARTED(batch);
    const std::string log = batch.process.err;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    for (std::size_t k = 0; k < pictures().size(); ++k) {
        const Picture &p = pictures()[k];
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(testsupport::read_png_rgb(pngs[k], w, h, rgb)) << log;
        ASSERT_EQ(w, 100);
        ASSERT_EQ(h, 100);
        for (const Probe &q : p.probes) {
            // Rows follow one another with three bytes per pixel: (31, 50) starts at byte (50 *
            // 100 + 31) * 3 = 15093. The size checks above keep the probes inside the buffer.
            const std::uint8_t *c = &rgb[(static_cast<std::size_t>(q.y) * w + q.x) * 3];
            EXPECT_NEAR(c[0], q.r, q.tolerance) << "at " << q.x << "," << q.y;
            EXPECT_NEAR(c[1], q.g, q.tolerance) << "at " << q.x << "," << q.y;
            EXPECT_NEAR(c[2], q.b, q.tolerance) << "at " << q.x << "," << q.y;
        }
    }
    // Kept for a look when a probe failed.
    if (!HasFailure()) std::filesystem::remove_all(dir);
}
