// Fonts: loading TrueType and font-definition files, silent failures, the
// DefineFont2 subset, and font-definition files made from written fonts.

#include "swf_test.h"
#include "swfread.h"

#include <filesystem>

namespace swftest {
namespace {

const char *const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *const dejavu_bold_oblique =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";

class FontTest : public SwfTest {
  protected:
    void SetUp() override {
        SwfTest::SetUp();
        if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    }
};

// The DefineFont2 body after the font id, worked out by hand: family "Sq",
// layout and wide codes, one glyph for 'A', a triangle (0,0) (512,0)
// (0,-512), advance 600, ascent 800, descent 200.
const Bytes triangle_font_tail = {
    0x84, 0x01, 0x02, 'S',  'q', // flags, language, name
    0x01, 0x00,                  // one glyph
    0x04, 0x00, 0x10, 0x00,      // offset, CodeTableOffset
    0x10, 0x0C, 0x1E, 0x44, 0x01, 0xC6, 0x00, 0x80, 0x39, 0x50, 0x00, 0x00, // SHAPE
    0x41, 0x00,                                                             // code table
    0x20, 0x03, 0xC8, 0x00, 0x00, 0x00,       // ascent, descent, leading
    0x58, 0x02,                               // advance
    0x58, 0x00, 0x40, 0x18, 0x00, 0x00, 0x00, // bounds
    0x00, 0x00,                               // no kerning
};

Bytes fdb_from(const Bytes &font_tail) {
    Bytes b{'f', 'd', 'b', 0};
    b.insert(b.end(), font_tail.begin(), font_tail.end());
    return b;
}

std::string fdb_file(const std::string &name, const Bytes &bytes) {
    std::string path = scratch_path(name);
    write_file(path, bytes);
    return path;
}

// A movie with one static text of s in font f.
Bytes text_movie(swf::Font *f, const char *s) {
    swf::Text *t = swf::Text::create();
    t->set_font(f);
    t->set_height(12);
    t->add_utf8_string(s);
    swf::Movie *m = swf::Movie::create();
    m->add(t);
    m->next_frame();
    Bytes b = movie_bytes(*m);
    swf::destroy(m);
    swf::destroy(t);
    return b;
}

TEST_F(FontTest, FontDefinitionFileIsReadAndWrittenBackExactly) {
    swf::Font *f = swf::Font::load(fdb_file("sq.fdb", fdb_from(triangle_font_tail)).c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name(), "Sq");
    EXPECT_EQ(f->ascent(), 800);
    EXPECT_EQ(f->descent(), 200);
    const swf::Glyph *g = f->glyph('A');
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->advance, 600);
    // The outline as read, independent of how it is written again.
    ASSERT_EQ(g->outline.size(), 4u);
    const int expected[4][3] = {{swf::GlyphSegment::move, 0, 0},
                                {swf::GlyphSegment::line, 512, 0},
                                {swf::GlyphSegment::line, 0, -512},
                                {swf::GlyphSegment::line, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g->outline[i].kind, expected[i][0]) << i;
        EXPECT_EQ(g->outline[i].x, expected[i][1]) << i;
        EXPECT_EQ(g->outline[i].y, expected[i][2]) << i;
    }
    EXPECT_EQ(f->glyph('B'), nullptr);

    Bytes file = text_movie(f, "A");
    auto fonts = tags_with_code(file, 48);
    ASSERT_EQ(fonts.size(), 1u);
    Bytes expected_body{0x01, 0x00};
    expected_body.insert(expected_body.end(), triangle_font_tail.begin(), triangle_font_tail.end());
    EXPECT_EQ(fonts[0].body, expected_body);

    swfread::Movie r = swfread::parse(file);
    EXPECT_EQ(swfread::check_movie(r), std::vector<std::string>{});
    auto read = swfread::find_tags(r.tags, swfread::kDefineFont2);
    ASSERT_EQ(read.size(), 1u);
    const swfread::Font &font = *read[0]->font();
    ASSERT_EQ(font.glyphs.size(), 1u);
    auto edges = swfread::outline(font.glyphs[0]);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges[0].fill0, 1u);
    EXPECT_EQ(edges[1].x1, 0);
    EXPECT_EQ(edges[1].y1, -512);
    EXPECT_TRUE(errors.empty());
    swf::destroy(f);
}

TEST_F(FontTest, FontDefinitionWithoutLayoutTakesMetricsFromOutlines) {
    Bytes tail(triangle_font_tail.begin(), triangle_font_tail.begin() + 25);
    tail[0] = 0x04; // wide codes, no layout
    swf::Font *f = swf::Font::load(fdb_file("nolayout.fdb", fdb_from(tail)).c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ascent(), 512);
    EXPECT_EQ(f->descent(), 0);
    ASSERT_NE(f->glyph('A'), nullptr);
    EXPECT_EQ(f->glyph('A')->advance, 512);
    swf::destroy(f);
}

TEST_F(FontTest, UnreadableFontsGiveNullSilently) {
    Bytes zero_name = fdb_from(triangle_font_tail);
    zero_name[6] = 0; // name length 0: not a font-definition file, nor TrueType
    Bytes cut = fdb_from(triangle_font_tail);
    cut.resize(20); // inside the glyph shape
    Bytes bad_offset = fdb_from(triangle_font_tail);
    bad_offset[11] = 0x00;
    bad_offset[12] = 0x7F; // code table beyond the end
    Bytes ttf = read_file(dejavu);
    ttf.resize(ttf.size() / 3);
    Bytes garbage(4096);
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 131 + 7);
    struct Case {
        const char *name;
        Bytes bytes;
    } cases[] = {{"empty", {}},
                 {"zero-name.fdb", zero_name},
                 {"cut.fdb", cut},
                 {"offset.fdb", bad_offset},
                 {"cut.ttf", ttf},
                 {"garbage", garbage},
                 {"fdb-only", {'f', 'd', 'b'}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        swf::Font *f = swf::Font::load(fdb_file(c.name, c.bytes).c_str());
        EXPECT_EQ(f, nullptr);
        swf::destroy(f);
    }
    EXPECT_EQ(swf::Font::load(scratch_path("no-such-file.ttf").c_str()), nullptr);
    EXPECT_EQ(swf::Font::load(nullptr), nullptr);
    EXPECT_EQ(swf::Font::load(scratch_path("").c_str()), nullptr); // a directory
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(warnings.empty());
}

// Damaged font-definition files load or fail, and what loads can be
// written; nothing reads out of bounds (the tests run under ASan).
TEST_F(FontTest, DamagedFontDefinitionFilesNeverCrash) {
    swf::Font *ttf = swf::Font::load(dejavu);
    ASSERT_NE(ttf, nullptr);
    Bytes tail;
    {
        auto tags = tags_with_code(text_movie(ttf, "g@Q&"), 48);
        ASSERT_EQ(tags.size(), 1u);
        tail.assign(tags[0].body.begin() + 2, tags[0].body.end());
    }
    swf::destroy(ttf);
    std::vector<Bytes> inputs;
    const Bytes *bases[] = {&triangle_font_tail, &tail};
    for (const Bytes *base : bases) {
        Bytes whole = fdb_from(*base);
        for (std::size_t n = 0; n < whole.size(); n += base == &tail ? 5 : 1)
            inputs.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        for (std::size_t i = 4; i < whole.size(); i += base == &tail ? 3 : 1)
            for (std::uint8_t v : {0x00, 0xFF, 0x80}) {
                Bytes b = whole;
                b[i] = v;
                inputs.push_back(b);
            }
    }
    std::string path = scratch_path("damaged.fdb");
    int loaded = 0;
    for (const auto &b : inputs) {
        write_file(path, b);
        swf::Font *f = swf::Font::load(path.c_str());
        if (!f) continue;
        ++loaded;
        text_movie(f, "ABCg@Q&\x01");
        swf::destroy(f);
    }
    EXPECT_GT(loaded, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FontTest, TrueTypeFaceNameStyleAndMetrics) {
    struct Case {
        const char *path;
        bool bold, italic;
    } cases[] = {{dejavu, false, false}, {dejavu_bold_oblique, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        swf::Font *f = swf::Font::load(c.path);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->name(), "DejaVu Sans");
        EXPECT_EQ(f->bold(), c.bold);
        EXPECT_EQ(f->italic(), c.italic);
        swf::destroy(f);
    }
    // DejaVu Sans has 2048 units to the em: ascender 1901, descender -483,
    // 'H' 1540 wide, a space 651.
    swf::Font *f = swf::Font::load(dejavu);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ascent(), 951);
    EXPECT_EQ(f->descent(), 242);
    EXPECT_EQ(f->glyph('H')->advance, 770);
    EXPECT_EQ(f->glyph(' ')->advance, 326);
    EXPECT_TRUE(f->glyph(' ')->outline.empty());
    // 'H' is two stems and a bar: one closed contour of straight edges,
    // y downwards, so the cap sits above the baseline at negative y.
    const swf::Glyph *h = f->glyph('H');
    EXPECT_LT(h->ymin, -700);
    EXPECT_EQ(h->ymax, 0);
    EXPECT_EQ(f->glyph(0xE000), nullptr);
    swf::destroy(f);
}

// A written subset turned into a font-definition file loads back to the
// same font: the same DefineFont2 again, so the .fdb reader and the writer
// agree on every glyph of a real font.
TEST_F(FontTest, WrittenSubsetServesAsFontDefinitionFile) {
    swf::Font *ttf = swf::Font::load(dejavu_bold_oblique);
    ASSERT_NE(ttf, nullptr);
    const char *s = "Quick brown fox, 0123456789 @&%";
    Bytes first = text_movie(ttf, s);
    auto font_tags = tags_with_code(first, 48);
    ASSERT_EQ(font_tags.size(), 1u);
    Bytes tail(font_tags[0].body.begin() + 2, font_tags[0].body.end());

    swf::Font *fdb = swf::Font::load(fdb_file("dejavu.fdb", fdb_from(tail)).c_str());
    ASSERT_NE(fdb, nullptr);
    EXPECT_EQ(fdb->name(), "DejaVu Sans");
    EXPECT_TRUE(fdb->bold());
    EXPECT_TRUE(fdb->italic());
    Bytes second = text_movie(fdb, s);
    EXPECT_EQ(second, first);

    swfread::Movie r = swfread::parse(second);
    auto texts = swfread::find_tags(r.tags, swfread::kDefineText2);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(swfread::text_utf8(r, *texts[0]->text()), s);
    EXPECT_TRUE(errors.empty());
    swf::destroy(fdb);
    swf::destroy(ttf);
}

TEST_F(FontTest, DeviceFontIsANamedFontWithoutGlyphs) {
    swf::BrowserFont *bf = swf::BrowserFont::create("_sans");
    ASSERT_NE(bf, nullptr);
    swf::TextField *tf = swf::TextField::create();
    tf->set_font(bf);
    tf->add_utf8_string("x");
    swf::Movie *m = swf::Movie::create();
    m->add(tf);
    m->add(tf);
    Bytes file = movie_bytes(*m);
    auto fonts = tags_with_code(file, 48);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].body, (Bytes{0x01, 0x00, 0x04, 0x01, 0x05, '_', 's', 'a', 'n', 's', 0x00,
                                    0x00, 0x02, 0x00}));
    swf::destroy(m);
    swf::destroy(tf);
    swf::destroy(bf);
    EXPECT_EQ(swf::BrowserFont::create(nullptr), nullptr);
}

} // namespace
} // namespace swftest
