/*
 * Checks how a font-family list ends up as a font file or a device font. The first tests cover the
 * two plain functions underneath, one making a font path absolute and one cutting the list into
 * names. The others use the Registry fixture, which gives each test a new engine, so registered
 * entries, the font cache and the failed marks start out empty. There, add registers faces and
 * resolve turns the answer of pel_font_resolve into a string that can be compared. The last tests
 * go on to measuring and drawing text with the font found.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "converter/engine.h"
#include "converter/fonts.h"
#include "converter/text.h"
#include "process.h"
#include "swf/font.h"

namespace {

const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
const std::string sans = dejavu + "DejaVuSans.ttf";
const std::string sans_bold = dejavu + "DejaVuSans-Bold.ttf";
const std::string sans_oblique = dejavu + "DejaVuSans-Oblique.ttf";
const std::string sans_bold_oblique = dejavu + "DejaVuSans-BoldOblique.ttf";

// The expected paths are built from the directory the test happens to run in; an empty string
// means that getcwd failed.
std::string cwd() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// A name is kept as it is when it begins with a slash or has a colon as its second character, even
// without a backslash after it, as in "x:y". A leading backslash does not make a name absolute.
TEST(FontPath, RelativeNamesGoUnderTheCurrentDirectory) {
    struct Case {
        std::string name, expected;
    };
    const std::vector<Case> cases = {
        {"fonts/a.ttf", cwd() + "/fonts/a.ttf"},
        {"a.ttf", cwd() + "/a.ttf"},
        {"\\fonts\\a.ttf", cwd() + "/\\fonts\\a.ttf"},
        {"C:\\fonts\\a.ttf", "C:\\fonts\\a.ttf"},
        {"x:y", "x:y"},
        {"/usr/share/a.ttf", "/usr/share/a.ttf"},
    };
    for (const Case &c : cases) {
        char *path = pel_font_absolute_path(c.name.c_str());
        ASSERT_NE(path, nullptr) << c.name;
        EXPECT_EQ(std::string(path), c.expected) << c.name;
        // The result is the caller's to free, also where the name came back unchanged.
        free(path);
    }
}

TEST(FontPath, LongNamesAreKeptWhole) {
    // With 200 + 1 + 200 + 4 = 405 characters, a copy into a short fixed buffer would show as a
    // cut result.
    const std::string relative = std::string(200, 'a') + "/" + std::string(200, 'b') + ".ttf";
    struct Case {
        std::string name, expected;
    };
    const std::vector<Case> cases = {
        {"C:" + std::string(400, 'a'), "C:" + std::string(400, 'a')},
        {"/" + relative, "/" + relative},
        {relative, cwd() + "/" + relative},
    };
    for (const Case &c : cases) {
        char *path = pel_font_absolute_path(c.name.c_str());
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(std::string(path), c.expected);
        free(path);
    }
}

// Every name the tokenizer gives for a list, in order.
std::vector<std::string> families(const char *list) {
    std::vector<std::string> out;
    // One byte more than the 127 passed on, which leaves room for the terminating zero of a name
    // cut to that length.
    char buffer[128];
    const char *cursor = list;
    while (pel_font_family_next(&cursor, buffer, 127)) {
        out.emplace_back(buffer);
        if (out.size() > 10) break; // a cursor that never moves
    }
    // The end is signalled by a null cursor, also where an empty name stops the walk with text
    // still left, as in ",serif".
    EXPECT_EQ(cursor, nullptr) << list;
    return out;
}

// An empty name ends the list and is not skipped: "a,,b" gives only a. Unquoted names lose their
// outer blanks and have inner runs reduced to one space; quoted names keep blanks and commas.
// Whatever stands between a closing quote and the next comma is dropped. A vertical tab does not
// count as a blank.
TEST(FontFamilyList, Tokens) {
    struct Case {
        const char *list;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"serif", {"serif"}},
        {"'Times New Roman', serif", {"Times New Roman", "serif"}},
        {"Times   New Roman  , serif", {"Times New Roman", "serif"}},
        {"  Arial\t\n,sans-serif", {"Arial", "sans-serif"}},
        {"\"a, b \" , c", {"a, b ", "c"}},
        {"'quoted' trailing junk, next", {"quoted", "next"}},
        {"'unterminated", {"unterminated"}},
        {"a,,b", {"a"}},
        {"", {}},
        {"   ", {}},
        {",serif", {}},
        {"'', serif", {}},
        {"\"\"", {}},
        {"\vx", {"\vx"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(families(c.list), c.names) << c.list;
}

TEST(FontFamilyList, LongNamesAreCut) {
    const std::string list = std::string(200, 'n') + ", serif";
    // The name is cut to 127 characters but still read to its end, so the next token is serif and
    // not the remaining 73 letters.
    EXPECT_EQ(families(list.c_str()), (std::vector<std::string>{std::string(127, 'n'), "serif"}));
    const std::string quoted = "'" + std::string(200, 'q') + "'";
    EXPECT_EQ(families(quoted.c_str()), (std::vector<std::string>{std::string(127, 'q')}));
}

// An engine with its registry; lookups answer with the file the chosen font came from.
struct Registry : ::testing::Test {
    // Stays null when SetUp skips. GoogleTest runs TearDown even then, so the destroy call there
    // is handed a pointer to null.
    pel_engine_t *engine = nullptr;
    void SetUp() override {
        if (access(sans.c_str(), R_OK) != 0) GTEST_SKIP() << "DejaVu fonts are not installed";
        ASSERT_EQ(pel_engine_create(&engine), 1);
    }
    void TearDown() override { pel_engine_destroy(&engine); }

    // Entries keep the order of these calls, on which the style and failure tests depend. A failed
    // assertion leaves only this helper; the calling test carries on.
    void add(const char *family, const std::string &file, int bold, int italic, int oblique) {
        ASSERT_EQ(pel_engine_register_font(engine, family, file.c_str(), bold, italic, oblique), 1);
    }
    // "file:PATH", "device:NAME" or "none".
    std::string resolve(const char *list, int bold = 0, int italic = 0, int oblique = 0) {
        // Starts as null so that the "none" answer can check that no font was handed out.
        swf::Object *font = nullptr;
        switch (pel_font_resolve(engine, list, bold, italic, oblique, &font)) {
        case PEL_FONT_NONE:
            EXPECT_EQ(font, nullptr);
            return "none";
        case PEL_FONT_DEVICE:
            // The cast is unchecked and relies on the kind: a device answer comes with a
            // BrowserFont.
            return "device:" + static_cast<swf::BrowserFont *>(font)->name();
        case PEL_FONT_FILE:
            // The answer carries no path, so the file is found by looking for the same font object
            // in the engine's cache.
            for (int i = 0; i < engine->font_cache_count; ++i)
                if (engine->font_cache[i].font == font)
                    return "file:" + std::string(engine->font_cache[i].path);
            return "file:?";
        }
        return "?";
    }
};

// The wanted name must be the beginning of a registered family: "Oth" finds "Other", while "Times
// New Roman Bold" is longer than its entry and misses. A name without a match becomes a device
// font of that name, except that the three generic families get the player's names. An empty first
// name gives no font at all, even with a registered family after it.
TEST_F(Registry, FamilyMatchIsACaseSensitivePrefixOfTheFirstFamily) {
    add("Times New Roman", sans, 0, 0, 0);
    add("Other", sans_bold, 0, 0, 0);
    struct Case {
        const char *list;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"'Times New Roman', serif", "file:" + sans},
        {"Times   New Roman  , serif", "file:" + sans},
        {"Times", "file:" + sans},
        {"Oth", "file:" + sans_bold},
        {"times", "device:times"},
        {"Times New Roman Bold", "device:Times New Roman Bold"},
        // Only the first family is tried.
        {"Nope, Other", "device:Nope"},
        {"serif", "device:_serif"},
        {"sans-serif", "device:_sans"},
        {"monospace", "device:_typewriter"},
        {"Serif", "device:Serif"},
        {"", "none"},
        {"'', Other", "none"},
    };
    // The cases share one engine, so device entries made by one case are still there for the next.
    for (const Case &c : cases)
        EXPECT_EQ(resolve(c.list), c.expected) << c.list;
}

TEST_F(Registry, StyleFallbacks) {
    struct Face {
        // Points to one of the path constants above, which outlive the table.
        const std::string *file;
        int bold, italic, oblique;
    };
    struct Case {
        const char *what;
        std::vector<Face> faces;
        int bold, italic, oblique;
        const std::string *expected;
    };
    // What counts is the style given at registration, not the one in the file: the same oblique
    // face is registered once as italic and once as oblique. Where a regular or plain bold face
    // comes first, the closer style has to win over the order. A normal request without a normal
    // face takes the first entry.
    const std::vector<Case> cases = {
        {"exact", {{&sans, 0, 0, 0}, {&sans_bold, 1, 0, 0}}, 1, 0, 0, &sans_bold},
        {"italic served by oblique",
         {{&sans, 0, 0, 0}, {&sans_oblique, 0, 0, 1}},
         0,
         1,
         0,
         &sans_oblique},
        {"oblique served by italic",
         {{&sans, 0, 0, 0}, {&sans_oblique, 0, 1, 0}},
         0,
         0,
         1,
         &sans_oblique},
        {"normal takes the first of any style",
         {{&sans_oblique, 0, 1, 0}, {&sans_bold_oblique, 0, 0, 1}},
         0,
         0,
         0,
         &sans_oblique},
        {"bold with only a regular face", {{&sans, 0, 0, 0}}, 1, 0, 0, &sans},
        {"bold italic served by bold oblique",
         {{&sans_bold, 1, 0, 0}, {&sans_bold_oblique, 1, 0, 1}},
         1,
         1,
         0,
         &sans_bold_oblique},
    };
    for (const Case &c : cases) {
        // SetUp has already made an engine. It is replaced for each case, since faces registered
        // under "F" by an earlier case would otherwise take part in the match.
        pel_engine_destroy(&engine);
        ASSERT_EQ(pel_engine_create(&engine), 1);
        for (const Face &f : c.faces)
            add("F", *f.file, f.bold, f.italic, f.oblique);
        EXPECT_EQ(resolve("F", c.bold, c.italic, c.oblique), "file:" + *c.expected) << c.what;
    }
}

// The order of preference is a registered family, then the default font, then a device font. With
// a default set, even the generic names are drawn from its file.
TEST_F(Registry, DefaultFontServesEveryUnregisteredFamily) {
    add("Known", sans_bold, 0, 0, 0);
    ASSERT_EQ(pel_engine_register_default_font(engine, sans.c_str()), 1);
    EXPECT_EQ(resolve("serif"), "file:" + sans);
    EXPECT_EQ(resolve("Arial"), "file:" + sans);
    EXPECT_EQ(resolve("Known"), "file:" + sans_bold);
    EXPECT_EQ(engine->font_cache_count, 2); // one load per file
    // A NULL family registers the default font; a NULL file clears it.
    EXPECT_EQ(pel_engine_register_font(engine, nullptr, sans_bold.c_str(), 0, 0, 0), 1);
    EXPECT_EQ(resolve("Arial"), "file:" + sans_bold);
    // Clearing answers 0, where setting a file answers 1.
    EXPECT_EQ(pel_engine_register_default_font(engine, nullptr), 0);
    EXPECT_EQ(resolve("Arial"), "device:Arial");
}

TEST_F(Registry, FailedFilesAreNeverTriedAgain) {
    testsupport::TempDir dir;
    const std::string missing = dir.file("missing.ttf");
    const std::string not_a_font = dir.write("junk.ttf", "this is no font");
    // All three entries have the same family and style, so the lookup has to pass over two
    // failures to reach the third. Registering succeeds even for a file that does not exist.
    add("F", missing, 0, 0, 0);
    add("F", not_a_font, 0, 0, 0);
    add("F", sans_bold, 0, 0, 0);
    ASSERT_EQ(pel_engine_register_default_font(engine, missing.c_str()), 1);
    EXPECT_EQ(resolve("F"), "file:" + sans_bold);
    EXPECT_EQ(engine->fonts[0].failed, 1);
    EXPECT_EQ(engine->fonts[1].failed, 1);
    EXPECT_EQ(engine->fonts[2].failed, 0);
    // The missing default fails once, then a device font serves.
    EXPECT_EQ(resolve("G"), "device:G");
    EXPECT_EQ(engine->default_font.failed, 1);
    // A file that appears later is still passed over: the entry stays failed.
    dir.write("missing.ttf", testsupport::read_file(sans));
    // The file now holds a real font, so a second attempt at the first entry would answer with its
    // path instead.
    EXPECT_EQ(resolve("F"), "file:" + sans_bold);
    EXPECT_EQ(resolve("G"), "device:G");
    // Only the bold face was loaded; failed files take up no place in the cache.
    EXPECT_EQ(engine->font_cache_count, 1);
}

TEST_F(Registry, DeviceEntriesAreMadeOncePerFamily) {
    EXPECT_EQ(resolve("Arial"), "device:Arial");
    const int count = engine->font_count;
    EXPECT_EQ(resolve("Arial, serif"), "device:Arial");
    EXPECT_EQ(engine->font_count, count);
    // Guards the index count - 1 used next; the newest entry is the last one.
    ASSERT_GE(count, 1);
    swf::BrowserFont *first = engine->fonts[count - 1].device_font;
    swf::Object *font = nullptr;
    EXPECT_EQ(pel_font_resolve(engine, "Arial", 0, 0, 0, &font), PEL_FONT_DEVICE);
    // The same object must come back, not merely one of the same name.
    EXPECT_EQ(font, first);
    // A generic family's entry holds the player's name: the first one keeps serving.
    swf::Object *serif1 = nullptr, *serif2 = nullptr;
    EXPECT_EQ(pel_font_resolve(engine, "serif", 0, 0, 0, &serif1), PEL_FONT_DEVICE);
    EXPECT_EQ(pel_font_resolve(engine, "serif", 0, 0, 0, &serif2), PEL_FONT_DEVICE);
    EXPECT_EQ(serif1, serif2);
    // ... and no entry is added per lookup.
    const int with_serif = engine->font_count;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(resolve("serif"), "device:_serif");
    EXPECT_EQ(engine->font_count, with_serif);
}

TEST_F(Registry, TextWithoutAUsableFamilyFailsWithStatus2) {
    // In each list the first family is empty, so the resolver finds no font, whatever follows the
    // comma.
    for (const char *list : {"", "  ", "'', serif", ",serif"}) {
        engine->state->font_family = list;
        // Not a possible width, so the 0 expected further down must have been written by a call.
        double advance = -1;
        EXPECT_EQ(pel_set_text_advance_x(engine, "abc", &advance), SVGDOC_STATUS_IO_ERROR) << list;
        EXPECT_EQ(pel_render_text(engine, "abc"), SVGDOC_STATUS_IO_ERROR) << list;
        // No text needs no font.
        EXPECT_EQ(pel_set_text_advance_x(engine, nullptr, &advance), SVGDOC_STATUS_SUCCESS);
        EXPECT_EQ(advance, 0);
        EXPECT_EQ(pel_render_text(engine, nullptr), SVGDOC_STATUS_SUCCESS);
    }
}

TEST_F(Registry, AdvanceIsTheRunWidthInUserUnits) {
    add("F", sans, 0, 0, 0);
    engine->state->font_family = "F";
    engine->state->font_size = {40.0, 20.0}; // a state scaled by 2
    double one = 0, two = 0;
    ASSERT_EQ(pel_set_text_advance_x(engine, "W", &one), SVGDOC_STATUS_SUCCESS);
    ASSERT_EQ(pel_set_text_advance_x(engine, "WW", &two), SVGDOC_STATUS_SUCCESS);
    // A W about one em wide measures near 20 at size 20 and near 40 at size 40; the limits of 10
    // and 30 let only the first pass.
    EXPECT_GT(one, 10);
    EXPECT_LT(one, 30); // about one em of 20, not of 40
    EXPECT_NEAR(two, 2 * one, 0.1);
    // A device font switches the mode on; from then on nothing is measured.
    engine->state->font_family = "Device";
    ASSERT_EQ(pel_set_text_advance_x(engine, "W", &one), SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(one, 0);
    EXPECT_EQ(engine->device_font_mode, 1);
    EXPECT_EQ(engine->font_kind, PEL_FONT_DEVICE);
    // The family has its file font as before, but the mode outlasts the change of family, so the
    // width is still reported as 0.
    engine->state->font_family = "F";
    ASSERT_EQ(pel_set_text_advance_x(engine, "W", &one), SVGDOC_STATUS_SUCCESS);
    EXPECT_EQ(one, 0);
}

} // namespace
