/*
 * Runs the converter as a program on small SVG documents, reads the movie back and checks how the
 * text was drawn. TextMovie::convert is the route each test takes: it writes the document, runs
 * the program, parses the output and sorts the placed characters into static texts and text
 * fields. A font file leads to static texts with embedded glyphs, a device font to fields that
 * only name their font. Movie lengths are in twips, 20 to a pixel, so expected values are document
 * units times 20.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "process.h"
#include "swfread.h"

using testsupport::run_pel;
using testsupport::TempDir;

namespace {

const std::string sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A 400x300 document: drawn at scale 1, so user units are pixels (20 twips).
std::string doc(const std::string &body) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='300'>" + body + "</svg>\n";
}

// One static text with its records folded together. It holds a single font, height and colour,
// which suits texts whose records all share them.
struct TextRun {
    std::string text;
    // In twips: a font-size of 20 gives 400. A scale on the text shows in the matrix and not here.
    std::uint16_t height = 0;
    swfread::Rgba color;
    std::uint16_t font_id = 0;
    int advance = 0; // sum of the glyph advances, twips
    swfread::Matrix matrix;
};

// The pointers in the last three lists lead into the parsed movie, so they are good only as long
// as it lives. A copy of this struct would still point into the movie of the original.
struct Converted {
    testsupport::ProcessResult result;
    swfread::Movie movie;
    std::vector<TextRun> runs; // static texts in placement order
    std::vector<const swfread::EditText *> fields;
    std::vector<const swfread::Place *> field_places;
    std::vector<const swfread::Font *> fonts;
};

class TextMovie : public ::testing::Test {
  protected:
    void SetUp() override {
        if (access(sans.c_str(), R_OK) != 0) GTEST_SKIP() << "DejaVu fonts are not installed";
    }

    TempDir dir;

    // The options go before the two file names on the command line. A non-empty whole is used as
    // the complete document, and body is then ignored.
    Converted convert(const std::string &body, std::vector<std::string> options = {},
                      const std::string &whole = "") {
        Converted c;
        // Both names are the same on each call, so a test that converts in a loop overwrites the
        // files of the round before.
        const std::string in = dir.write("in.svg", whole.empty() ? doc(body) : whole);
        const std::string out = dir.file("out.swf");
        options.push_back(in);
        options.push_back(out);
        c.result = run_pel(options);
        // After a failed run the output must not be read, as it could be left over from an earlier
        // call. The movie and the lists stay empty, and the caller judges the status.
        if (c.result.status != 0) return c;
        c.movie = swfread::parse_file(out);
        // The fatal ASSERT macros need a function returning void, so problems are recorded here
        // and the conversion result is still returned.
        EXPECT_TRUE(c.movie.ok) << c.movie.error;
        for (const auto &problem : swfread::check_movie(c.movie))
            ADD_FAILURE() << problem;
        for (const swfread::Tag *t : swfread::find_tags(c.movie.tags, swfread::kDefineFont2))
            c.fonts.push_back(t->font());
        // Drawn items lie inside the root viewport's clip.
        for (const swfread::Place *p : swfread::placements(c.movie.tags)) {
            const swfread::Tag *def = swfread::find_character(c.movie, p->character_id);
            // A placement without a definition is passed over, and one that is neither a text nor
            // a field, such as a shape, matches no branch below.
            if (!def) continue;
            if (const swfread::Text *text = def->text()) {
                TextRun run;
                run.text = swfread::text_utf8(c.movie, *text);
                run.matrix = p->matrix;
                for (const auto &record : text->records) {
                    // A record that sets no font or colour continues with the one before it, so a
                    // value is replaced only where a record carries a new one.
                    if (record.has_font) {
                        run.font_id = record.font_id;
                        run.height = record.height;
                    }
                    if (record.has_color) run.color = record.color;
                    for (const auto &g : record.glyphs)
                        run.advance += g.advance;
                }
                c.runs.push_back(run);
            } else if (const swfread::EditText *field = def->edit_text()) {
                c.fields.push_back(field);
                c.field_places.push_back(p);
            }
        }
        return c;
    }

    // Gives "?" for an id that is undefined or no font, so that a wrong id fails a comparison
    // instead of following a null pointer.
    std::string font_name(const Converted &c, std::uint16_t id) {
        const swfread::Tag *t = swfread::find_character(c.movie, id);
        return t && t->font() ? t->font()->name : "?";
    }
};

TEST_F(TextMovie, RunsInAFileFontBecomeStaticTextsWithASubsetFont) {
    const Converted c = convert("<text x='10' y='50' font-family='DejaVu Sans' font-size='20' "
                                "fill='#ff0000' fill-opacity='0.5'>Hello "
                                "<tspan fill='blue' fill-opacity='1'>World</tspan></text>",
                                {"--font", "DejaVu Sans", "N", sans});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    ASSERT_EQ(c.fonts.size(), 1u);
    EXPECT_EQ(c.fonts[0]->name, "DejaVu Sans");
    std::vector<std::uint16_t> codes = c.fonts[0]->codes;
    // Narrowing the 16-bit codes to char loses nothing here, since the text is plain ASCII.
    std::string chars(codes.begin(), codes.end());
    EXPECT_EQ(chars, " HWdelor"); // only what the texts use, each once
    ASSERT_EQ(c.runs.size(), 2u);
    EXPECT_EQ(c.runs[0].text, "Hello ");
    EXPECT_EQ(c.runs[1].text, "World");
    for (const TextRun &r : c.runs) {
        // Font size 20 times 20 twips.
        EXPECT_EQ(r.height, 400);
        EXPECT_EQ(font_name(c, r.font_id), "DejaVu Sans");
        EXPECT_NEAR(r.matrix.a(), 1.0, 1e-3);
        EXPECT_EQ(r.matrix.ty, 1000); // the baseline
    }
    EXPECT_EQ(c.runs[0].color.r, 255);
    EXPECT_EQ(c.runs[0].color.g, 0);
    // Half of 255 is 127.5, so the tolerance accepts it rounded either way.
    EXPECT_NEAR(c.runs[0].color.a, 128, 1);
    EXPECT_EQ(c.runs[1].color, (swfread::Rgba{0, 0, 255, 255}));
    EXPECT_EQ(c.runs[0].matrix.tx, 200);
    // The second run starts where the first one ends.
    EXPECT_NEAR(c.runs[1].matrix.tx, 200 + c.runs[0].advance, 2);
    EXPECT_TRUE(c.fields.empty());
}

TEST_F(TextMovie, AnchorShiftsTheChunksFirstRunOnly) {
    struct Case {
        const char *anchor;
        double shift; // of the chunk width
    };
    for (const Case k : {Case{"start", 0}, Case{"middle", 0.5}, Case{"end", 1}}) {
        const Converted c = convert(std::string("<text x='200' y='100' font-family='F' "
                                                "font-size='30' text-anchor='") +
                                        k.anchor + "'>Ab<tspan fill='red'>cd</tspan></text>",
                                    {"--font", "F", "N", sans});
        ASSERT_EQ(c.result.status, 0) << c.result.err;
        ASSERT_EQ(c.runs.size(), 2u) << k.anchor;
        // The width is taken from the movie's own advances, so no font metrics are written into
        // the test. With x = 200, or 4000 twips, and a width of 1000, the first run would start at
        // 4000, 3500 or 3000 for start, middle and end. The second run is never shifted by itself;
        // it only follows the first.
        const double width = c.runs[0].advance + c.runs[1].advance;
        EXPECT_NEAR(c.runs[0].matrix.tx, 4000 - k.shift * width, 3) << k.anchor;
        EXPECT_NEAR(c.runs[1].matrix.tx, c.runs[0].matrix.tx + c.runs[0].advance, 3) << k.anchor;
    }
}

TEST_F(TextMovie, PlacementFollowsTheTransformAndPositionShifts) {
    const Converted c =
        convert("<g transform='translate(100,20) scale(2)'><text x='10' y='30' dy='5' "
                "font-family='F' font-size='10'>A<tspan dx='7'>B</tspan></text></g>",
                {"--font", "F", "N", sans});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    ASSERT_EQ(c.runs.size(), 2u);
    EXPECT_NEAR(c.runs[0].matrix.a(), 2.0, 1e-3);
    EXPECT_NEAR(c.runs[0].matrix.d(), 2.0, 1e-3);
    // x = 10 is doubled by the scale and then moved by 100, which makes 120 pixels or 2400 twips.
    EXPECT_EQ(c.runs[0].matrix.tx, (100 + 2 * 10) * 20);
    // The dy of 5 is added to y before the transform: 20 + 2 * 35 = 90 pixels, or 1800 twips.
    EXPECT_EQ(c.runs[0].matrix.ty, (20 + 2 * 35) * 20);
    // Advances are in the text's own units; the dx of the second run adds 7 of them.
    EXPECT_NEAR(c.runs[1].matrix.tx, c.runs[0].matrix.tx + 2 * (c.runs[0].advance + 7 * 20), 4);
    EXPECT_EQ(c.runs[1].matrix.ty, c.runs[0].matrix.ty);
}

TEST_F(TextMovie, WeightAndStyleChooseTheFace) {
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    struct Case {
        const char *attributes;
        bool bold, italic;
    };
    // The weights 550 and 600 lie on either side of the limit for bold. No face is registered as
    // italic, so both slanted styles are served by the oblique ones, which the movie marks as
    // italic.
    const Case cases[] = {
        {"", false, false},
        {"font-weight='550'", false, false},
        {"font-weight='600'", true, false},
        {"font-style='italic'", false, true},
        {"font-style='oblique'", false, true},
        {"font-weight='bold' font-style='italic'", true, true},
    };
    for (const Case &k : cases) {
        const Converted c = convert(
            std::string("<text x='10' y='50' font-family='F' ") + k.attributes + ">x</text>",
            {"--font", "F", "N", sans, "--font", "F", "B", dejavu + "DejaVuSans-Bold.ttf", "--font",
             "F", "O", dejavu + "DejaVuSans-Oblique.ttf", "--font", "F", "BO",
             dejavu + "DejaVuSans-BoldOblique.ttf"});
        ASSERT_EQ(c.result.status, 0) << c.result.err;
        // Four faces are registered, but only the one in use may end up in the movie.
        ASSERT_EQ(c.fonts.size(), 1u) << k.attributes;
        EXPECT_EQ(c.fonts[0]->bold, k.bold) << k.attributes;
        EXPECT_EQ(c.fonts[0]->italic, k.italic) << k.attributes;
    }
}

TEST_F(TextMovie, TextsCountInTheMoviesSizeFromContent) {
    // No width or height on the root: the movie ends where the drawn content ends.
    const Converted c = convert("", {"--font", "F", "N", sans},
                                "<svg xmlns='http://www.w3.org/2000/svg'>"
                                "<text x='300' y='200' font-family='F' font-size='40'>Wide</text>"
                                "<text x='10' y='400' font-family='serif' font-size='40'>"
                                "device</text></svg>\n");
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    ASSERT_EQ(c.runs.size(), 1u);
    ASSERT_EQ(c.fields.size(), 1u);
    // Right edge: the static text's advance; bottom: the field's box below the baseline.
    EXPECT_NEAR(c.movie.header.frame.xmax, 300 * 20 + c.runs[0].advance, 25);
    const double h = (c.fields[0]->bounds.ymax - c.fields[0]->bounds.ymin) / 20.0;
    // The field's top is 400 - 42.8 - 2 = 355.2. With a height of 1.37 * 40 + 4 = 58.8 it ends at
    // 414 pixels, or 8280 twips, well below the static text.
    EXPECT_NEAR(c.movie.header.frame.ymax, (400 - 1.07 * 40 - 2 + h) * 20, 25);
}

TEST_F(TextMovie, DefaultFontDrawsEveryFamilyAsStaticText) {
    const Converted c = convert("<text x='10' y='50' font-family='serif'>one</text>"
                                "<text x='10' y='90' font-family='Arial'>two</text>",
                                {"--default-font", sans});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    ASSERT_EQ(c.runs.size(), 2u);
    EXPECT_EQ(c.runs[0].text, "one");
    EXPECT_EQ(c.runs[1].text, "two");
    EXPECT_EQ(font_name(c, c.runs[0].font_id), "DejaVu Sans");
    // Two families served by the same file share one font in the movie.
    EXPECT_EQ(c.runs[0].font_id, c.runs[1].font_id);
    EXPECT_TRUE(c.fields.empty());
}

TEST_F(TextMovie, AMissingFontFileFallsThroughToTheDefaultFont) {
    // The registered file cannot be loaded. That must neither stop the conversion nor turn the
    // text into a device field while a default font is there to serve it.
    const Converted c = convert("<text x='10' y='50' font-family='F'>x</text>",
                                {"--font", "F", "N", dir.file("none.ttf"), "--default-font", sans});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    ASSERT_EQ(c.runs.size(), 1u);
    EXPECT_EQ(font_name(c, c.runs[0].font_id), "DejaVu Sans");
}

// Font files deep in the file system: the whole name reaches the loader, and a name the
// system cannot open only passes that font over.
TEST_F(TextMovie, FontsUnderLongPathsDrawAsStaticText) {
    std::string deep = dir.path();
    // The length comes from nested directories of 100 characters each, since common file systems
    // limit a single name to 255. mkdir creates one level at a time, so it is called in each
    // round.
    while (deep.size() < 300) {
        deep += "/" + std::string(100, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0) << deep;
    }
    const std::string font = deep + "/DejaVuSans.ttf";
    // The copy that follows is written through a temporary stream, which is closed at the end of
    // its statement and so before the converter opens the file.
    ASSERT_GE(font.size(), 300u);
    { std::ofstream(font, std::ios::binary) << std::ifstream(sans, std::ios::binary).rdbuf(); }
    // One name component longer than the system allows.
    const std::string unopenable = dir.path() + "/" + std::string(300, 'n') + ".ttf";
    struct Case {
        std::vector<std::string> options;
        bool static_text;
    };
    const std::vector<Case> cases = {
        {{"--font", "F", "N", font}, true},
        {{"--default-font", font}, true},
        {{"--font", "F", "N", unopenable}, false},
        {{"--default-font", unopenable}, false},
        {{"--font", "F", "N", unopenable, "--default-font", font}, true},
    };
    for (const Case &k : cases) {
        // The font path is the fourth option after --font and the second after --default-font.
        SCOPED_TRACE(k.options.size() > 3 ? k.options[3] : k.options[1]);
        const Converted c =
            convert("<text x='10' y='50' font-family='F' font-size='20'>Deep</text>", k.options);
        ASSERT_EQ(c.result.status, 0) << c.result.err;
        if (!k.static_text) {
            EXPECT_TRUE(c.runs.empty());
            ASSERT_EQ(c.fields.size(), 1u);
            // With no file left to try, the field's font takes the name of the family itself.
            EXPECT_EQ(font_name(c, c.fields[0]->font_id), "F");
            continue;
        }
        ASSERT_EQ(c.runs.size(), 1u);
        EXPECT_EQ(c.runs[0].text, "Deep");
        EXPECT_EQ(font_name(c, c.runs[0].font_id), "DejaVu Sans");
        ASSERT_EQ(c.fonts.size(), 1u);
        EXPECT_EQ(c.fonts[0]->codes.size(), 3u); // D, e and p, with their outlines
        EXPECT_EQ(c.fonts[0]->glyphs.size(), 3u);
        EXPECT_TRUE(c.fields.empty());
    }
}

TEST_F(TextMovie, DeviceFontsMakeOneTextFieldPerTextElement) {
    struct Case {
        const char *family, *anchor;
        std::string device;
        int align; // 0 left, 1 right, 2 centre
    };
    const std::vector<Case> cases = {
        {"serif", "start", "_serif", 0},
        {"sans-serif", "middle", "_sans", 2},
        {"monospace", "end", "_typewriter", 1},
        {"Arial", "start", "Arial", 0},
    };
    for (const Case &k : cases) {
        const Converted c = convert(std::string("<text x='100' y='60' font-size='20' fill='lime' "
                                                "font-family='") +
                                    k.family + "' text-anchor='" + k.anchor +
                                    "'>ab<tspan dx='30'>cd</tspan></text>");
        ASSERT_EQ(c.result.status, 0) << c.result.err;
        EXPECT_TRUE(c.runs.empty()) << k.family;
        ASSERT_EQ(c.fields.size(), 1u) << k.family;
        const swfread::EditText &f = *c.fields[0];
        // Both parts are joined in one field. The dx between them has no effect, as the width
        // checked below allows only for the four characters.
        EXPECT_EQ(f.initial_text, "abcd") << k.family;
        EXPECT_EQ(font_name(c, f.font_id), k.device) << k.family;
        EXPECT_EQ(f.align, k.align) << k.family;
        EXPECT_TRUE(f.read_only);
        EXPECT_EQ(f.font_height, 400);
        EXPECT_EQ(f.color, (swfread::Rgba{0, 255, 0, 255}));
        // The box holds the player's line (1.07 em above the baseline, 0.3 em below) inside
        // its 2-pixel gutter, with the baseline on the text's y.
        const double h = (f.bounds.ymax - f.bounds.ymin) / 20.0;
        EXPECT_NEAR(h, 1.37 * 20 + 4, 0.1);
        // For a size of 20 the top of the box is 60 - 21.4 - 2 = 36.6 pixels, or 732 twips.
        EXPECT_NEAR(c.field_places[0]->matrix.ty, (60 - 1.07 * 20 - 2) * 20, 2) << k.family;
        // A full em for each of the four characters, and the gutter outside the anchor.
        const double w = (f.bounds.xmax - f.bounds.xmin) / 20.0;
        EXPECT_NEAR(w, 4 * 20 + 4, 0.1) << k.family;
        // The box is moved by its gutter so that the text, and not the edge of the box, meets x =
        // 100. With a width of 84 the left edge is 58 for centre, 18 for right and 98 for left.
        const double left = k.align == 2 ? 100 - w / 2 : k.align == 1 ? 100 + 2 - w : 100 - 2;
        EXPECT_NEAR(c.field_places[0]->matrix.tx, left * 20, 2) << k.family;
    }
}

TEST_F(TextMovie, DeviceFieldsAreWideEnoughForTheirWidestGlyphs) {
    struct Case {
        const char *text;
        double ems; // the box's width less its gutter
    };
    // Characters are counted, not bytes: one em each, or 1.5 em for ideographs, Hangul and
    // full-width forms, so Hangul between two letters needs 1 + 1.5 + 1 = 3.5. That literal is
    // split before its b, which would otherwise be read as one more hex digit of the escape.
    const Case cases[] = {
        {"WWWWWWWWWW MMMM", 15},
        {"\xE6\xBC\xA2\xE5\xAD\x97", 3}, // two ideographs, 1.5 em each
        {"a\xEA\xB0\x80"
         "b",
         3.5},                         // Hangul between two letters
        {"\xEF\xBC\xA1\xC3\xA9", 2.5}, // a full-width letter, then one accented
    };
    for (const Case &k : cases) {
        const Converted c = convert(std::string("<text x='10' y='60' font-size='20' "
                                                "font-family='sans-serif'>") +
                                    k.text + "</text>");
        ASSERT_EQ(c.result.status, 0) << c.result.err;
        ASSERT_EQ(c.fields.size(), 1u);
        const double w = (c.fields[0]->bounds.xmax - c.fields[0]->bounds.xmin) / 20.0;
        // Two ideographs, for example, need 3 * 20 + 4 = 64 pixels.
        EXPECT_NEAR(w, k.ems * 20 + 4, 0.1) << k.text;
    }
}

TEST_F(TextMovie, EachTextElementLooksItsFontUpAfresh) {
    // The file font stands between two device fonts. If the choice made for one element carried
    // over, the second text would come out as a field or the third as a static text.
    const Converted c = convert("<text x='10' y='50' font-family='serif'>dev</text>"
                                "<text x='10' y='90' font-family='F'>file</text>"
                                "<text x='10' y='130' font-family='serif'>again</text>",
                                {"--font", "F", "N", sans});
    ASSERT_EQ(c.result.status, 0) << c.result.err;
    ASSERT_EQ(c.runs.size(), 1u);
    EXPECT_EQ(c.runs[0].text, "file");
    ASSERT_EQ(c.fields.size(), 2u);
    EXPECT_EQ(c.fields[0]->initial_text, "dev");
    EXPECT_EQ(c.fields[1]->initial_text, "again");
}

TEST_F(TextMovie, NoUsableFamilyFailsTheConversion) {
    // Each value has an empty first family: empty quotes of either kind, a leading comma, or only
    // blanks. The serif after the comma does not help.
    for (const char *attribute : {"font-family=\"''\"", "font-family='\"\"'",
                                  "font-family=', serif'", "font-family='  '"}) {
        const Converted c = convert(std::string("<text x='10' y='50' ") + attribute + ">x</text>");
        // convert has returned early, so only the result is filled in. The font error reaches the
        // user as exit status 1 with a message.
        EXPECT_EQ(c.result.status, 1) << attribute;
        EXPECT_NE(c.result.err.find("i/o error"), std::string::npos) << c.result.err;
    }
}

} // namespace
