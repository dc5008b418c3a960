// Static texts and text fields: measurements, records, subsets per movie,
// and the DefineText2 / DefineEditText tags.

#include "swf_test.h"
#include "swfread.h"

#include <filesystem>

namespace swftest {
namespace {

// Static texts and text fields are put into movies, and the written bytes are either read back
// with swfread or compared with tag bodies worked out by hand. The fixture loads one real font for
// each test and destroys whatever the helpers put in its list. Where heights and widths are
// multiplied by 20 below, that turns user units into twips at 20 twips per unit; tests that need
// another ratio call set_scale before the calls it should affect. Expected numbers come from the
// font's EM of 1024, so a measure is its EM value times height / 1024.
const char *const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TextTest : public SwfTest {
  protected:
    void SetUp() override {
        SwfTest::SetUp();
        // A skip here keeps the test body from running, but TearDown still runs, with font null
        // and the list empty. The hand-made golden tests share this SetUp, so they are skipped as
        // well when the font is not installed.
        if (!std::filesystem::exists(dejavu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
        font = swf::Font::load(dejavu);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        // Newest first, and the font after all of them, because the texts made by text() were
        // given that font.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            swf::destroy(*it);
        swf::destroy(font);
        SwfTest::TearDown();
    }
    // Font, height and colour are set before the string because a run takes the colour in force
    // when it is added. A null string gives an empty text, which is enough for measuring.
    swf::Text *text(const char *s, float height = 12, swf::Rgba color = {0, 0, 0, 255}) {
        swf::Text *t = swf::Text::create();
        objects.push_back(t);
        t->set_font(font);
        t->set_height(height);
        t->set_color(color);
        if (s) t->add_utf8_string(s);
        return t;
    }
    swf::Movie *movie() {
        swf::Movie *m = swf::Movie::create();
        objects.push_back(m);
        return m;
    }
    // Every movie read this way must also pass check_movie without a complaint. That check is an
    // EXPECT, so a failing movie is still returned and the test goes on to its own checks.
    static swfread::Movie read(swf::Movie &m) {
        swfread::Movie r = swfread::parse(movie_bytes(m));
        EXPECT_EQ(swfread::check_movie(r), std::vector<std::string>{});
        return r;
    }
    swf::Font *font = nullptr;
    // Whatever is listed here is destroyed in TearDown. A test that destroys an object itself must
    // not list it, or it would be destroyed twice.
    std::vector<swf::Object *> objects;
};

// DejaVu Sans advances at EM 1024: H 770, e 630, l 285, o 627 (2597 for
// "Hello"); ascent 951, descent 242.
TEST_F(TextTest, MeasurementsAreUserUnitsAtAnyScale) {
    // At height 10 the width of "Hello" is 2597 * 10 / 1024, about 25.36 units, whatever the
    // scale. Height 1024 makes k equal to 1, so the font's own numbers come out directly.
    struct Case {
        float scale, height;
    } cases[] = {{20, 10}, {20, 1024}, {1, 10}, {0.05f, 300}, {7.5f, 16}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " height " << c.height);
        // Set before the text exists, so that set_height and the measuring calls run at the same
        // scale.
        swf::set_scale(c.scale);
        swf::Text *t = text(nullptr, c.height);
        double k = c.height / 1024.0;
        EXPECT_NEAR(t->utf8_string_width("Hello"), 2597 * k, 1e-3 * k);
        EXPECT_NEAR(t->ascent(), 951 * k, 1e-3 * k);
        EXPECT_NEAR(t->descent(), 242 * k, 1e-3 * k);
        // Measuring adds nothing: the text stays empty and widths of
        // nothing are 0.
        EXPECT_TRUE(t->runs().empty());
        EXPECT_EQ(t->utf8_string_width(""), 0);
    }
    // Without a font there is nothing to measure with: the answers are 0, not an error the caller
    // has to catch.
    swf::Text *no_font = swf::Text::create();
    objects.push_back(no_font);
    EXPECT_EQ(no_font->utf8_string_width("Hello"), 0);
    EXPECT_EQ(no_font->ascent(), 0);
}

TEST_F(TextTest, WrittenAdvancesAddUpToTheMeasuredWidth) {
    const char *s = "Hello, wide world";
    // 13.7 units are 274 twips, the record height expected below. An uneven size makes the
    // advances need rounding, which is what this test is about.
    swf::Text *t = text(s, 13.7f);
    swf::Movie *m = movie();
    m->add(t);
    swfread::Movie r = read(*m);
    auto texts = swfread::find_tags(r.tags, swfread::kDefineText2);
    ASSERT_EQ(texts.size(), 1u);
    const swfread::Text &rt = *texts[0]->text();
    long sum = 0;
    for (const auto &rec : rt.records)
        for (const auto &g : rec.glyphs)
            sum += g.advance;
    // Rounded per pen position, so the total is within one twip.
    EXPECT_NEAR(sum, t->utf8_string_width(s) * 20, 1.0);
    // The record holds glyph indices only; the reader turns them back into characters through the
    // font's code table, so this also checks that text and font agree on the order of glyphs.
    EXPECT_EQ(swfread::text_utf8(r, rt), s);
    ASSERT_EQ(rt.records.size(), 1u);
    EXPECT_EQ(rt.records[0].height, 274);
    // 0.05 units is one twip at 20 twips per unit.
    EXPECT_NEAR(t->width(), t->utf8_string_width(s), 0.05);
    EXPECT_NEAR(t->height(), t->ascent() + t->descent(), 0.05);
    // Bounds from (0, -ascent) to (width, descent).
    EXPECT_EQ(rt.bounds.xmin, 0);
    EXPECT_NEAR(rt.bounds.xmax, sum, 1);
    EXPECT_NEAR(rt.bounds.ymin, -t->ascent() * 20, 1);
    EXPECT_NEAR(rt.bounds.ymax, t->descent() * 20, 1);
}

TEST_F(TextTest, LongRunIsSplitIntoRecordsOfAtMost255Glyphs) {
    std::string s;
    for (int i = 0; i < 300; ++i)
        s += static_cast<char>('a' + i % 26);
    // Height 6 (120 twips) keeps the start of the last record within a signed 16-bit offset, so
    // all three records can state their x. The next test uses twice the size to pass that limit.
    swf::Text *t = text(s.c_str(), 6);
    // Set after the first string, so only the run added next takes it: the 300 letters stay black.
    t->set_color({200, 10, 20, 128});
    t->add_utf8_string("Z"); // a second run in another colour
    swf::Movie *m = movie();
    m->add(t);
    swfread::Movie r = read(*m);
    const swfread::Text &rt = *swfread::find_tags(r.tags, swfread::kDefineText2)[0]->text();
    // A record's glyph count is one byte, so 300 glyphs become 255 + 45, and the "Z" of the second
    // run gets a record of its own.
    ASSERT_EQ(rt.records.size(), 3u);
    EXPECT_EQ(rt.records[0].glyphs.size(), 255u);
    EXPECT_EQ(rt.records[1].glyphs.size(), 45u);
    EXPECT_EQ(rt.records[2].glyphs.size(), 1u);
    // Offsets are absolute: each record starts where the glyphs before end.
    long x = 0;
    for (const auto &rec : rt.records) {
        // Each record repeats font and colour, even the second one, which merely continues the
        // same run.
        EXPECT_TRUE(rec.has_x && rec.has_font && rec.has_color);
        EXPECT_EQ(rec.x_offset, x);
        for (const auto &g : rec.glyphs)
            x += g.advance;
    }
    EXPECT_EQ(rt.records[0].color, (swfread::Rgba{0, 0, 0, 255}));
    EXPECT_EQ(rt.records[2].color, (swfread::Rgba{200, 10, 20, 128}));
    EXPECT_EQ(swfread::text_utf8(r, rt), s + "Z");
}

TEST_F(TextTest, RunsBeyond16BitOffsetsContinueFromThePen) {
    // At 12 units (240 twips) 300 glyphs run past 32767 twips: an SI16
    // offset cannot hold the later records' x, so they go on from the pen.
    std::string s(300, 'm');
    // The first record holds 255 glyphs, so an advance of 129 twips is already enough to start the
    // second one beyond 32767 (255 * 129 = 32895).
    swf::Text *t = text(s.c_str());
    t->add_utf8_string("mm");
    swf::Movie *m = movie();
    m->add(t);
    swfread::Movie r = read(*m);
    const swfread::Text &rt = *swfread::find_tags(r.tags, swfread::kDefineText2)[0]->text();
    ASSERT_EQ(rt.records.size(), 3u);
    long x = 0;
    for (const auto &rec : rt.records) {
        SCOPED_TRACE(x);
        // The offset must be present exactly when it fits. A record without one starts where the
        // pen stands, which is the sum of the advances so far, so x goes on being right for the
        // records after it.
        EXPECT_EQ(rec.has_x, x <= 32767);
        if (rec.has_x) {
            EXPECT_EQ(rec.x_offset, x);
        }
        for (const auto &g : rec.glyphs)
            x += g.advance;
    }
    EXPECT_GT(x, 32767);
    EXPECT_NEAR(x, t->width() * 20, 1);
    // Leaving the offset out loses nothing, so it must not be reported.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(TextTest, SubsetHoldsExactlyTheUsedCodePointsSorted) {
    swf::Movie *m = movie();
    m->add(text("hello"));
    swf::MovieClip *clip = swf::MovieClip::create();
    objects.push_back(clip);
    clip->add(text("Äbc é"));
    clip->next_frame();
    // Placed twice on purpose: the clip and its text must still be written once, which the count
    // of two text tags below confirms.
    m->add(clip);
    m->add(clip);
    text("never placed: XYZ"); // measuring texts are not written
    swfread::Movie r = read(*m);
    // The deep search is needed because the second text lies inside the clip's own tag list, not
    // at the top level.
    auto fonts = swfread::find_tags_deep(r, swfread::kDefineFont2);
    ASSERT_EQ(fonts.size(), 1u);
    const swfread::Font &f = *fonts[0]->font();
    // The union of "hello" and "Äbc é", each character once and in code order; the space comes
    // from the second text. X, Y and Z are missing because that text was never added to a movie.
    EXPECT_EQ(f.codes, (std::vector<std::uint16_t>{' ', 'b', 'c', 'e', 'h', 'l', 'o', 0xC4, 0xE9}));
    // Codes, shapes and advances are parallel lists indexed by glyph, so their lengths must match.
    EXPECT_EQ(f.glyphs.size(), f.codes.size());
    EXPECT_EQ(f.advances.size(), f.codes.size());
    EXPECT_EQ(f.name, "DejaVu Sans");
    EXPECT_TRUE(f.has_layout && f.wide_codes);
    auto texts = swfread::find_tags_deep(r, swfread::kDefineText2);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(swfread::text_utf8(r, *texts[0]->text()), "hello");
    EXPECT_EQ(swfread::text_utf8(r, *texts[1]->text()), "Äbc é");
    // The font comes before both texts.
    EXPECT_LT(fonts[0]->offset, texts[0]->offset);
}

TEST_F(TextTest, OneFontServesTwoMoviesWithTheirOwnSubsets) {
    swf::Movie *a = movie();
    a->add(text("ab"));
    swf::Movie *b = movie();
    b->add(text("xyz"));
    // Movie a is written, then b, then a again. Equal bytes show that writing b left nothing in
    // the shared font that changes a's subset or glyph indices.
    Bytes a1 = movie_bytes(*a);
    swfread::Movie rb = read(*b);
    EXPECT_EQ(swfread::find_tags(rb.tags, swfread::kDefineFont2)[0]->font()->codes,
              (std::vector<std::uint16_t>{'x', 'y', 'z'}));
    Bytes a2 = movie_bytes(*a);
    EXPECT_EQ(a1, a2);
    swfread::Movie ra = swfread::parse(a2);
    EXPECT_EQ(swfread::find_tags(ra.tags, swfread::kDefineFont2)[0]->font()->codes,
              (std::vector<std::uint16_t>{'a', 'b'}));
}

TEST_F(TextTest, MissingGlyphsAreLeftOutWithOneWarningEach) {
    // U+E000 is not in the font; U+1F600 is, but does not fit a 16-bit code table.
    swf::Text *t = text("a\xEE\x80\x80"
                        "b\xEE\x80\x80\xF0\x9F\x98\x80"
                        "c");
    t->add_utf8_string("\xEE\x80\x80");
    // Two different code points are missing, so two warnings, although U+E000 occurs three times
    // and once in a later call. They are counted before the movie is written, so they come from
    // adding the text.
    EXPECT_EQ(warnings.size(), 2u);
    swf::Movie *m = movie();
    m->add(t);
    swfread::Movie r = read(*m);
    EXPECT_EQ(swfread::text_utf8(r, *swfread::find_tags(r.tags, swfread::kDefineText2)[0]->text()),
              "abc");
    EXPECT_TRUE(errors.empty());
}

TEST_F(TextTest, BrokenUtf8NeverCrashesAndMeasuresLikeWhatIsWritten) {
    // In order: a two-byte form cut short, a three-byte form cut short after a letter, a five-byte
    // form that UTF-8 does not allow, an overlong slash, and an encoded surrogate (U+D800).
    const char *cases[] = {"\xC3", "a\xE2\x82", "\xF8\x88\x80\x80\x80z", "\xC0\xAF",
                           "\xED\xA0\x80"};
    for (const char *s : cases) {
        swf::Text *t = text(s);
        // Adding and measuring must decode broken input alike, otherwise a caller's layout would
        // drift from the text drawn. Run advances are in twips, hence the factor 20 below.
        double written = 0;
        for (const auto &run : t->runs())
            for (const auto &g : run.glyphs)
                written += g.advance;
        EXPECT_NEAR(written, t->utf8_string_width(s) * 20, 2.0);
    }
}

// DefineText2 worked out by hand over the triangle font of the font tests:
// "AA" at 1024 twips (scale 1), advance 600 each.
TEST_F(TextTest, GoldenDefineText2) {
    const Bytes fdb = {'f',  'd',  'b',  0,    0x84, 0x01, 0x02, 'S',  'q',  0x01, 0x00, 0x04,
                       0x00, 0x10, 0x00, 0x10, 0x0C, 0x1E, 0x44, 0x01, 0xC6, 0x00, 0x80, 0x39,
                       0x50, 0x00, 0x00, 0x41, 0x00, 0x20, 0x03, 0xC8, 0x00, 0x00, 0x00, 0x58,
                       0x02, 0x58, 0x00, 0x40, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00};
    std::string path = scratch_path("golden.fdb");
    write_file(path, fdb);
    swf::Font *sq = swf::Font::load(path.c_str());
    ASSERT_NE(sq, nullptr);
    // One twip per unit, and a height equal to the EM, so the font's numbers reach the tag
    // unscaled.
    swf::set_scale(1);
    swf::Text *t = swf::Text::create();
    t->set_font(sq);
    t->set_height(1024);
    t->set_color({255, 0, 0, 128});
    t->add_utf8_string("AA");
    swf::Movie *m = swf::Movie::create();
    m->add(t);
    auto tags = tags_with_code(movie_bytes(*m), 33);
    ASSERT_EQ(tags.size(), 1u);
    // The bounds need 12 bits per value (1200 takes 11 and a sign), so 5 + 4 * 12 = 53 bits fill 7
    // bytes. An advance of 600 takes 10 bits and a sign, hence 0x0B; with one bit for the index
    // each glyph is 12 bits, and two of them fill 3 bytes.
    EXPECT_EQ(tags[0].body, (Bytes{
                                0x02, 0x00,                               // id (font is 1)
                                0x60, 0x00, 0x25, 0x86, 0x70, 0x06, 0x40, // 0..1200, -800..200
                                0x00,                                     // identity
                                0x01, 0x0B,                               // glyph, advance bits
                                0x8F, 0x01, 0x00, 0xFF, 0x00, 0x00, 0x80, // font, colour
                                0x00, 0x00, 0x00, 0x00, 0x00, 0x04,       // x, y, height
                                0x02, 0x25, 0x82, 0x58,                   // two glyphs
                                0x00,
                            }));
    // Users go before what they use: the movie, then the text, then the font.
    swf::destroy(m);
    swf::destroy(t);
    swf::destroy(sq);
}

// DefineEditText worked out by hand: "_sans" at 12, box 15 high, read-only,
// centred, blue; the box is 0.65 em per character plus the gutter.
TEST_F(TextTest, GoldenDefineEditText) {
    swf::BrowserFont *bf = swf::BrowserFont::create("_sans");
    swf::TextField *tf = swf::TextField::create();
    tf->set_font(bf);
    tf->set_height(12);
    tf->set_field_height(15);
    tf->set_flags(8);
    tf->set_alignment(2);
    tf->set_color({0, 0, 255, 255});
    tf->add_utf8_string("Hi");
    // A second call appends to the field's text, so the tag holds one string, "Hi!".
    tf->add_utf8_string("!");
    // Three characters at 0.65 * 240 twips are 468, and the gutter of 4 units adds 80, which makes
    // 548.
    EXPECT_FLOAT_EQ(tf->width(), 548 / 20.0f);
    EXPECT_FLOAT_EQ(tf->height(), 15);
    swf::Movie *m = swf::Movie::create();
    m->add(tf);
    Bytes file = movie_bytes(*m);
    auto tags = tags_with_code(file, 37);
    ASSERT_EQ(tags.size(), 1u);
    // 548 takes 10 bits and a sign, so the bounds use 11 bits per value: 5 + 44 = 49 bits in 7
    // bytes.
    EXPECT_EQ(tags[0].body, (Bytes{
                                0x02, 0x00,                                     // id (font is 1)
                                0x58, 0x00, 0x44, 0x80, 0x00, 0x96, 0x00,       // 0..548, 0..300
                                0x8D, 0x20,                                     // flags
                                0x01, 0x00, 0xF0, 0x00,                         // font, height 240
                                0x00, 0x00, 0xFF, 0xFF,                         // colour
                                0x02, 0,    0,    0,    0,    0,    0,    0, 0, // layout
                                0x00, 'H',  'i',  '!',  0x00,                   // variable, text
                            }));
    swfread::Movie r = swfread::parse(file);
    const swfread::EditText &e =
        *swfread::find_tags(r.tags, swfread::kDefineEditText)[0]->edit_text();
    EXPECT_TRUE(e.read_only && e.has_text && e.has_font && e.has_color && e.has_layout);
    EXPECT_FALSE(e.multiline || e.word_wrap || e.html || e.use_outlines);
    EXPECT_EQ(e.initial_text, "Hi!");
    swf::destroy(m);
    swf::destroy(tf);
    swf::destroy(bf);
}

TEST_F(TextTest, FieldSizeFollowsItsHeights) {
    swf::TextField *tf = swf::TextField::create();
    objects.push_back(tf);
    tf->set_height(20);
    EXPECT_FLOAT_EQ(tf->height(), 25); // 1.25 times the size until set
    EXPECT_FLOAT_EQ(tf->width(), 4);   // the gutter only
    // Four letters and one three-byte character. At size 20 the bound below is 4 * 13 for the
    // letters, 20 for the ideograph and 4 for the gutter, 76 in all.
    tf->add_utf8_string("WWWW\xE6\xBC\xA2");
    // Wide enough for four capitals and one ideograph of a real font.
    EXPECT_GE(tf->width(), 4 * 20 * 0.65 + 20 + 4);
    // Stored as 30 * 20 = 600 twips. After the scale changes to 10 the same 600 twips measure 60
    // units.
    tf->set_field_height(30);
    EXPECT_FLOAT_EQ(tf->height(), 30);
    swf::set_scale(10);
    EXPECT_FLOAT_EQ(tf->height(), 60); // twips fixed at the call, divided at measuring
}

TEST_F(TextTest, SharedDumperAgrees) {
    if (!tools_available()) GTEST_SKIP() << "swf-dump not found under " PEL_SHARED_TOOLS;
    swf::Movie *m = movie();
    m->add(text("Dump me"));
    swf::BrowserFont *bf = swf::BrowserFont::create("_serif");
    swf::TextField *tf = swf::TextField::create();
    objects.push_back(tf);
    tf->set_font(bf);
    tf->add_utf8_string("field");
    m->add(tf);
    Dump d = dump_movie(*m, "text.swf");
    // Not in the fixture's list, so it is destroyed by hand: after the dump, which needs the font,
    // and before the asserts, which may leave the function.
    swf::destroy(bf);
    ASSERT_TRUE(d.ok);
    int font_tag = d.tag_index(48), text_tag = d.tag_index(33), field = d.tag_index(37);
    ASSERT_GE(font_tag, 0);
    // A text refers to its font by id, so the font's tag has to come first.
    ASSERT_GT(text_tag, font_tag);
    ASSERT_GE(field, 0);
    std::string all;
    // Every warning entry is gathered except the count, so a failure prints the messages
    // themselves.
    for (const auto &[k, v] : d.fields)
        if (k.rfind("warnings", 0) == 0 && k != "warnings.size") all += k + "=" + v + "\n";
    EXPECT_EQ(all, "");
    // The dot after the index keeps tag 3 from also matching tag 30. Finding the string anywhere
    // under the text's tag is a pass and returns; running out of fields is the failure.
    for (const auto &[k, v] : d.fields)
        if (k.rfind("tags." + std::to_string(text_tag) + ".", 0) == 0 && v == "Dump me") return;
    ADD_FAILURE() << "the dumper did not decode the text";
}

} // namespace
} // namespace swftest
