// Texts drawn by a real player: glyphs of an embedded font where their
// outlines are, device text inside its field's box.

#include "png_rgb.h"
#include "render_tools.h"
#include "swf_test.h"

#include <cstdlib>
#include <filesystem>
#include <png.h>

namespace swftest {
namespace {

const char *const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextRender : public SwfTest {};

TEST_F(TextRender, GlyphsAndFieldsShowWhereExpected) {
    if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    PEL_SKIP_WITHOUT_RENDER_TOOLS();
    swf::Font *font = swf::Font::load(dejavu);
    ASSERT_NE(font, nullptr);
    swf::BrowserFont *device = swf::BrowserFont::create("_sans");

    // "HI" at 60 units, baseline at y 70 from x 20. In DejaVu Sans (2048
    // units) H's left stem spans x 201..403, its bar y 0.33..0.42 em up,
    // cap height 1493.
    swf::Text *t = swf::Text::create();
    t->set_font(font);
    t->set_height(60);
    t->add_utf8_string("HI");
    swf::Movie *glyphs = swf::Movie::create();
    glyphs->add(t)->set_matrix(1, 0, 0, 1, 20, 70);
    glyphs->set_dimension(200, 100);
    glyphs->next_frame();

    // A field box at (100, 20) in a movie otherwise empty.
    swf::TextField *tf = swf::TextField::create();
    tf->set_font(device);
    tf->set_height(30);
    tf->set_field_height(37.5f);
    tf->set_flags(8);
    tf->add_utf8_string("MMM");
    swf::Movie *field = swf::Movie::create();
    field->add(tf)->set_matrix(1, 0, 0, 1, 100, 20);
    field->set_dimension(200, 100);
    field->next_frame();

    std::vector<std::pair<std::string, std::string>> jobs;
    std::vector<std::string> pngs;
    int k = 0;
    for (swf::Movie *m : {glyphs, field}) {
        std::string swf_path = scratch_path("text" + std::to_string(k) + ".swf");
        write_file(swf_path, movie_bytes(*m));
        pngs.push_back(scratch_path("text" + std::to_string(k++) + ".png"));
        jobs.emplace_back(swf_path, pngs.back());
    }
    float field_w = tf->width(), field_h = tf->height();
    for (swf::Object *o : std::initializer_list<swf::Object *>{field, glyphs, tf, t, device, font})
        swf::destroy(o);
    EXPECT_TRUE(errors.empty());
    const auto batch = testsupport::render_batch(
        "swf-render", jobs, std::filesystem::path(scratch_path("x")).parent_path().string());
    PEL_SKIP_UNLESS_STARTED(batch);
    const std::string log = batch.process.err;
    int w, h;
    Bytes rgb;

    auto grey = [&](int x, int y) {
        const std::uint8_t *p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
        return (p[0] + p[1] + p[2]) / 3;
    };
    ASSERT_TRUE(testsupport::read_png_rgb(pngs[0], w, h, rgb)) << log;
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 100);
    struct Probe {
        int x, y;
        bool dark;
    } probes[] = {
        {29, 50, true},  // H's left stem
        {29, 30, true},  // near its top
        {42, 47, true},  // H's bar
        {42, 35, false}, // above the bar, between the stems
        {42, 62, false}, // below it
        {29, 20, false}, // above the cap height
        {29, 78, false}, // below the baseline
        {10, 50, false}, // before the text
        {150, 50, false},
    };
    for (const auto &p : probes) {
        int g = grey(p.x, p.y);
        if (p.dark)
            EXPECT_LT(g, 80) << "at " << p.x << "," << p.y;
        else
            EXPECT_GT(g, 200) << "at " << p.x << "," << p.y;
    }
    // The I follows the H's advance (1540 units = 45 px): a stem near x 70.
    int darkest = 255;
    for (int x = 66; x <= 76; ++x)
        darkest = std::min(darkest, grey(x, 50));
    EXPECT_LT(darkest, 80);

    ASSERT_TRUE(testsupport::read_png_rgb(pngs[1], w, h, rgb)) << log;
    long inside = 0, outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (grey(x, y) > 128) continue;
            bool in =
                x >= 100 - 1 && x <= 100 + field_w + 1 && y >= 20 - 1 && y <= 20 + field_h + 1;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 50) << "no device text drawn in the field";
    EXPECT_EQ(outside, 0);
}

} // namespace
} // namespace swftest
