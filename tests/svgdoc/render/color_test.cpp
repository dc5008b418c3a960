/*
 * Checks how colour text becomes a packed 0xRRGGBB value plus a flag for currentColor. A table of
 * texts drives the parser through its hexadecimal, functional and keyword forms, and a separate
 * test covers empty and null text. The keyword table is checked for its own order and then looked
 * up through the parser, so table and search are tested together. The last test packs three
 * channels and reads them back.
 */
#include "svgdoc/color.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Colour syntax, the keyword table and the channel accessors.

namespace {

struct ColorCase {
    const char *text;
    svgdoc_status_t status;
    uint32_t rgb;
    int current;
};

// Malformed hexadecimal still succeeds: a non-hex digit counts as 0, so "#1g2" gives 11 00 22, and
// fewer than three digits give black. In the functional form 300 clamps to 255, -5 to 0, and 50%
// is 127.5, cut to 127 (0x7f). Only the exact spelling "currentColor" sets the flag;
// "currentcolor" falls through to an unknown keyword.
const ColorCase kColorCases[] = {
    // Hexadecimal: six or more digits read as pairs, three to five as single digits.
    {"#ff0000", SVGDOC_STATUS_SUCCESS, 0xff0000, 0},
    {"#AbCdEf12", SVGDOC_STATUS_SUCCESS, 0xabcdef, 0},
    {"#abc", SVGDOC_STATUS_SUCCESS, 0xaabbcc, 0},
    {"#abcd", SVGDOC_STATUS_SUCCESS, 0xaabbcc, 0},
    {"#abcde", SVGDOC_STATUS_SUCCESS, 0xaabbcc, 0},
    {"#ab", SVGDOC_STATUS_SUCCESS, 0x000000, 0},
    {"#", SVGDOC_STATUS_SUCCESS, 0x000000, 0},
    {"#zzzzzz", SVGDOC_STATUS_SUCCESS, 0x000000, 0},
    {"#1g2", SVGDOC_STATUS_SUCCESS, 0x110022, 0},
    {"#12345g", SVGDOC_STATUS_SUCCESS, 0x123450, 0},
    // Functional form: clamped, percentages scaled, truncated toward zero.
    {"rgb(255, 0, 0)", SVGDOC_STATUS_SUCCESS, 0xff0000, 0},
    {"rgb(100%,0%,0%)", SVGDOC_STATUS_SUCCESS, 0xff0000, 0},
    {"rgb 255 0 0", SVGDOC_STATUS_SUCCESS, 0xff0000, 0},
    {"rgb(300, -5, 50%)", SVGDOC_STATUS_SUCCESS, 0xff007f, 0},
    {"rgb(254.9,0,0)", SVGDOC_STATUS_SUCCESS, 0xfe0000, 0},
    {"rgb((0,,,128,,255)))trailing", SVGDOC_STATUS_SUCCESS, 0x0080ff, 0},
    {"rgb( 10 % , 0 , 0 )", SVGDOC_STATUS_SUCCESS, 0x190000, 0},
    {"rgb(20%,50%,0)", SVGDOC_STATUS_SUCCESS, 0x337f00, 0},
    {"  rgb(1,2,3)", SVGDOC_STATUS_SUCCESS, 0x010203, 0},
    {"rgb(,0,0)", SVGDOC_STATUS_PARSE_ERROR, 0, 0},
    {"rgb(0,0)", SVGDOC_STATUS_PARSE_ERROR, 0, 0},
    {"rgba(0,0,0,0)", SVGDOC_STATUS_PARSE_ERROR, 0, 0},
    {"rgb(1e999,0,0)", SVGDOC_STATUS_PARSE_ERROR, 0, 0},
    // Keywords: ASCII case-insensitive, whole rest of the text, unknown gives black.
    {"Lime", SVGDOC_STATUS_SUCCESS, 0x00ff00, 0},
    {"RED", SVGDOC_STATUS_SUCCESS, 0xff0000, 0},
    {"aliceblue", SVGDOC_STATUS_SUCCESS, 0xf0f8ff, 0},
    {"yellowgreen", SVGDOC_STATUS_SUCCESS, 0x9acd32, 0},
    {"  navy", SVGDOC_STATUS_SUCCESS, 0x000080, 0},
    {"lime ", SVGDOC_STATUS_SUCCESS, 0x000000, 0},
    {"nosuchcolour", SVGDOC_STATUS_SUCCESS, 0x000000, 0},
    {"rebeccapurple", SVGDOC_STATUS_SUCCESS, 0x000000, 0},
    {"currentcolor", SVGDOC_STATUS_SUCCESS, 0x000000, 0},
    {"currentColor", SVGDOC_STATUS_SUCCESS, 0x000000, 1},
};

TEST(ColorParse, Cases) {
    for (const ColorCase &c : kColorCases) {
        SCOPED_TRACE(c.text);
        // Both fields start at values that no row expects together, so a successful parse that
        // forgot to write one of them would show.
        svgdoc_color_t color = {1, 0x123456};
        EXPECT_EQ(svgdoc_color_parse(&color, c.text), c.status);
        // The colour after a failed parse is not compared, so the zeros in the failing rows are
        // only placeholders.
        if (c.status == 0) {
            EXPECT_EQ(color.rgb, c.rgb);
            EXPECT_EQ(color.is_current_color, c.current);
        }
    }
}

TEST(ColorParse, EmptyTextFailsAndLeavesTheColourAlone) {
    // The cast gives both list elements the type const char *; a bare nullptr would leave the
    // loop's list without a single element type.
    for (const char *text : {"", static_cast<const char *>(nullptr)}) {
        svgdoc_color_t color = {1, 0x123456};
        EXPECT_EQ(svgdoc_color_parse(&color, text), 5);
        EXPECT_EQ(color.is_current_color, 1);
        EXPECT_EQ(color.rgb, 0x123456u);
    }
}

TEST(ColorNames, TableIsTheSortedSvgKeywordSetWithDistinctNames) {
    ASSERT_EQ(SVGDOC_COLOR_NAME_COUNT, 147);
    for (int i = 0; i < SVGDOC_COLOR_NAME_COUNT; ++i) {
        const svgdoc_color_name_t &row = svgdoc_color_names[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.color.is_current_color, 0);
        EXPECT_EQ(row.color.rgb >> 24, 0u);
        for (const char *p = row.name; *p; ++p)
            EXPECT_TRUE(*p >= 'a' && *p <= 'z');
        if (i > 0) {
            // Strictly less proves both the sort order and that no name occurs twice.
            EXPECT_LT(std::strcmp(svgdoc_color_names[i - 1].name, row.name), 0);
        }
        // Every row must be reachable by the search the parser makes.
        svgdoc_color_t parsed = {};
        EXPECT_EQ(svgdoc_color_parse(&parsed, row.name), 0);
        // The status alone proves little, since an unknown name also succeeds and gives black; the
        // value shows that the row was found.
        EXPECT_EQ(parsed.rgb, row.color.rgb);
    }
}

TEST(ColorNames, BothGreySpellingsAndSpotValues) {
    struct Pair {
        const char *name;
        uint32_t rgb;
    };
    // These values are written out by hand, because the test above compares the table only with
    // itself.
    const Pair pairs[] = {
        {"gray", 0x808080},          {"grey", 0x808080},
        {"darkslategrey", 0x2f4f4f}, {"lightgoldenrodyellow", 0xfafad2},
        {"green", 0x008000},         {"fuchsia", 0xff00ff},
        {"magenta", 0xff00ff},       {"cyan", 0x00ffff},
        {"aqua", 0x00ffff},          {"black", 0x000000},
        {"white", 0xffffff},         {"orange", 0xffa500},
    };
    for (const Pair &p : pairs) {
        svgdoc_color_t color = {};
        ASSERT_EQ(svgdoc_color_parse(&color, p.name), 0);
        EXPECT_EQ(color.rgb, p.rgb) << p.name;
    }
}

TEST(ColorChannels, SetAndTakeApart) {
    svgdoc_color_t color = {1, 0};
    // Three different values expose swapped channels, and 0xab and 0xff have their top bit set, so
    // a sign extension would spoil the packed result.
    EXPECT_EQ(svgdoc_color_set_rgb(&color, 0x12, 0xab, 0xff), 0);
    EXPECT_EQ(color.rgb, 0x12abffu);
    EXPECT_EQ(color.is_current_color, 1); // left as it was
    EXPECT_EQ(svgdoc_color_red(&color), 0x12u);
    EXPECT_EQ(svgdoc_color_green(&color), 0xabu);
    EXPECT_EQ(svgdoc_color_blue(&color), 0xffu);
}

} // namespace
