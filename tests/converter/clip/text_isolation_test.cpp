// A clip path or mask that holds text, drawn while an outer text element is open, leaves
// that text alone: its pending device-font field, its mode and its pen position.

#include "movie_fixture.h"

#include "converter/engine.h"
#include "converter/handlers.h"
#include "converter/movie.h"
#include "converter/text.h"
#include "swf/movie.h"

#include <cstdio>
#include <unistd.h>

namespace {

struct PlacedText {
    std::string text;
    std::int32_t tx = 0, ty = 0;
    std::int32_t advance = 0;
};

// Every static text in placement order, inside sprites too.
std::vector<PlacedText> texts(const swfread::Movie &m) {
    std::vector<PlacedText> out;
    std::function<void(const std::vector<swfread::Tag> &)> visit =
        [&](const std::vector<swfread::Tag> &tags) {
            for (const swfread::Place *p : swfread::placements(tags)) {
                const swfread::Tag *t = swfread::find_character(m, p->character_id);
                if (!t) continue;
                if (const swfread::Sprite *s = t->sprite()) {
                    visit(s->tags);
                } else if (const swfread::Text *text = t->text()) {
                    PlacedText r{swfread::text_utf8(m, *text), p->matrix.tx, p->matrix.ty, 0};
                    for (const auto &record : text->records)
                        for (const auto &g : record.glyphs)
                            r.advance += g.advance;
                    out.push_back(r);
                }
            }
        };
    visit(m.tags);
    return out;
}

TEST(TextIsolation, RunsAfterAClippedOrMaskedRunContinueWhereItEnded) {
    // The bootstrap installs fonts-dejavu-core.
    ASSERT_EQ(access(clipfix::sans.c_str(), R_OK), 0) << "no DejaVu fonts";
    // The definitions' own texts stand far away; the run after the clipped one must not
    // start where they end.
    for (const char *reference : {"clip-path='url(#c)'", "mask='url(#m)'"}) {
        const auto c = clipfix::convert(
            std::string("<clipPath id='c'><text x='300' y='300' font-family='F' font-size='20'>"
                        "zzzz</text></clipPath>"
                        "<mask id='m'><text x='300' y='300' font-family='F' font-size='20' "
                        "fill='white'>zzzz</text></mask>"
                        "<text x='10' y='50' font-family='F' font-size='20'>AB<tspan ") +
                reference + ">CD</tspan>EF</text>",
            {"--font", "F", "N", clipfix::sans});
        ASSERT_EQ(c.result.status, 0) << c.result.err;
        std::vector<PlacedText> outer;
        for (const PlacedText &t : texts(c.movie))
            if (t.text != "zzzz") outer.push_back(t);
        ASSERT_EQ(outer.size(), 3u) << reference;
        EXPECT_EQ(outer[0].text, "AB");
        EXPECT_EQ(outer[1].text, "CD");
        EXPECT_EQ(outer[2].text, "EF");
        EXPECT_EQ(outer[0].tx, 200);
        EXPECT_NEAR(outer[1].tx, outer[0].tx + outer[0].advance, 2) << reference;
        EXPECT_NEAR(outer[2].tx, outer[1].tx + outer[1].advance, 2) << reference;
        for (const PlacedText &t : outer)
            EXPECT_EQ(t.ty, 1000) << reference << " " << t.text;
    }
}

// The engine driven call by call: a device-font text element is open with a pending field
// when a definition holding another text element is drawn.
struct Isolation : ::testing::Test {
    pel_engine_t *engine = nullptr;
    pel_movie_t *movie = nullptr;
    void SetUp() override {
        ASSERT_EQ(pel_engine_create(&engine), 1);
        movie = pel_movie_create();
        ASSERT_NE(movie, nullptr);
        engine->movie = movie;
    }
    void TearDown() override {
        pel_movie_destroy(&movie);
        pel_engine_destroy(&engine);
    }

    void open_text(const char *run) {
        ASSERT_EQ(pel_begin_group(engine, 1.0, nullptr, nullptr), 0);
        ASSERT_EQ(pel_set_font_family(engine, "serif"), 0);
        ASSERT_EQ(pel_set_font_size(engine, 20), 0);
        double advance = -1;
        ASSERT_EQ(pel_set_text_advance_x(engine, run, &advance), 0);
        ASSERT_EQ(pel_render_text(engine, run), 0);
    }
};

struct Seen {
    void *pending = reinterpret_cast<void *>(1);
    int mode = -1;
    void *inner_pending = nullptr;
};

TEST_F(Isolation, TheOuterFieldIsNeitherFlushedNorChanged) {
    open_text("outer ");
    void *outer_field = engine->pending_text_field;
    ASSERT_NE(outer_field, nullptr);
    ASSERT_EQ(engine->device_font_mode, 1);
    engine->text_x = 123;
    engine->text_y = 45;
    Seen seen;
    const svgdoc_status_t status = pel_engine_render_isolated(
        engine,
        [](pel_engine_t *e, void *closure) -> svgdoc_status_t {
            auto *s = static_cast<Seen *>(closure);
            s->pending = e->pending_text_field;
            s->mode = e->device_font_mode;
            e->text_x = 999;
            e->text_y = 999;
            // A whole text element of the definition's own: its field is placed at its end.
            if (pel_begin_group(e, 1.0, nullptr, nullptr)) return SVGDOC_STATUS_UNEXPECTED_ERROR;
            double advance = 0;
            if (pel_set_text_advance_x(e, "inner", &advance)) return SVGDOC_STATUS_UNEXPECTED_ERROR;
            if (pel_render_text(e, "inner")) return SVGDOC_STATUS_UNEXPECTED_ERROR;
            s->inner_pending = e->pending_text_field;
            return pel_end_group(e, 1.0);
        },
        &seen);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(seen.pending, nullptr) << "the definition starts without the outer field";
    EXPECT_EQ(seen.mode, 0);
    ASSERT_NE(seen.inner_pending, nullptr);
    EXPECT_NE(seen.inner_pending, outer_field);
    EXPECT_EQ(engine->pending_text_field, outer_field);
    EXPECT_EQ(engine->device_font_mode, 1);
    EXPECT_EQ(engine->text_x, 123);
    EXPECT_EQ(engine->text_y, 45);
    ASSERT_EQ(pel_render_text(engine, "continued"), 0);
    ASSERT_EQ(pel_end_group(engine, 1.0), 0);

    // Two fields in the movie: the definition's own, and the outer one with all its runs.
    std::FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_GT(pel_movie_swf(movie)->output(out), 0);
    const swfread::Movie m = swfread::parse_stream(out);
    std::fclose(out);
    ASSERT_TRUE(m.ok) << m.error;
    std::vector<std::string> fields;
    for (const swfread::Tag *t : swfread::find_tags_deep(m, swfread::kDefineEditText))
        fields.push_back(t->edit_text()->initial_text);
    EXPECT_EQ(fields, (std::vector<std::string>{"inner", "outer continued"}));
}

} // namespace
