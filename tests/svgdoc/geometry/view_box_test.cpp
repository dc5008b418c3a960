/*
 * Checks how a viewBox string and an aspect ratio string fill one svgdoc_view_box_t, and how that
 * box and a viewport size then give a matrix. The two parsers write different parts of the same
 * struct, so the tests run them in both roles: alone on a freshly initialised box, and one after
 * the other. The matrix tests feed such a box to the matrix functions and check where points land.
 * A box has to go through svgdoc_view_box_init first, since the parsers keep some of what they
 * find in it.
 */
#include <gtest/gtest.h>

#include <string>

#include "svgdoc/view_box.h"

namespace {

// Numbers may be parted by spaces, a comma or both, and text after the fourth number is ignored. A
// zero size parses; a negative one gives INVALID_VALUE, while too few numbers or a foreign
// character give PARSE_ERROR.
TEST(ViewBoxParse, SeparatorsAndResults) {
    struct Case {
        const char *text;
        svgdoc_status_t status;
        // Compared for the successful rows alone; in a failing row these numbers have no effect.
        double x, y, w, h;
    } cases[] = {
        {"0 0 100 50", SVGDOC_STATUS_SUCCESS, 0, 0, 100, 50},
        {"0,0,100,50", SVGDOC_STATUS_SUCCESS, 0, 0, 100, 50},
        {"0 0, 100 50", SVGDOC_STATUS_SUCCESS, 0, 0, 100, 50},
        {"  -5 .5e1 1e2 50 ", SVGDOC_STATUS_SUCCESS, -5, 5, 100, 50},
        {"0 0 10 10 junk", SVGDOC_STATUS_SUCCESS, 0, 0, 10, 10},
        {"0 0 0 0", SVGDOC_STATUS_SUCCESS, 0, 0, 0, 0},
        {"0 0 -1 10", SVGDOC_STATUS_INVALID_VALUE, 0, 0, -1, 0},
        {"0 0 10 -1", SVGDOC_STATUS_INVALID_VALUE, 0, 0, 10, -1},
        {"0 0 10", SVGDOC_STATUS_PARSE_ERROR, 0, 0, 10, 0},
        {"", SVGDOC_STATUS_PARSE_ERROR, 0, 0, 0, 0},
        {"a b c d", SVGDOC_STATUS_PARSE_ERROR, 0, 0, 0, 0},
        {"0 0 ; 10 10", SVGDOC_STATUS_PARSE_ERROR, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        svgdoc_view_box_t box;
        svgdoc_view_box_init(&box);
        EXPECT_EQ(svgdoc_view_box_parse(c.text, &box), c.status) << c.text;
        if (c.status == 0) {
            EXPECT_EQ(box.x, c.x) << c.text;
            EXPECT_EQ(box.y, c.y) << c.text;
            EXPECT_EQ(box.width, c.w) << c.text;
            EXPECT_EQ(box.height, c.h) << c.text;
            // The string says nothing of alignment, so parsing into a fresh box has to supply the
            // default, xMidYMid meet.
            EXPECT_EQ(box.align, SVGDOC_ALIGN_XMIDYMID) << c.text;
            EXPECT_EQ(box.meet_or_slice, SVGDOC_MEET) << c.text;
        } else {
            // A failed parse must leave the box as init made it, even when some numbers were read
            // before the error, as in "0 0 10".
            EXPECT_TRUE(svgdoc_view_box_is_unset(&box)) << c.text;
        }
    }
}

// The default alignment is filled in just where none is set, so the two attributes can be parsed
// in this order without the viewBox undoing the aspect ratio.
TEST(ViewBoxParse, KeepsAnAlignmentParsedEarlier) {
    svgdoc_view_box_t box;
    svgdoc_view_box_init(&box);
    ASSERT_EQ(svgdoc_view_box_parse_aspect_ratio("xMinYMax slice", &box), 0);
    ASSERT_EQ(svgdoc_view_box_parse("0 0 1 1", &box), 0);
    EXPECT_EQ(box.align, SVGDOC_ALIGN_XMINYMAX);
    EXPECT_EQ(box.meet_or_slice, SVGDOC_SLICE);
}

// Keywords are case-sensitive, and a leading "defer" is skipped. The scaling word is matched by
// its beginning, which is why "meetly" counts as meet. With "xMidYMid stretch" the alignment has
// already been stored when the second word fails, so an error can leave align set and
// meet_or_slice unknown.
TEST(AspectRatioParse, Keywords) {
    struct Case {
        const char *text;
        svgdoc_status_t status;
        svgdoc_align_t align;
        svgdoc_meet_or_slice_t mos;
    } cases[] = {
        {"xMinYMax slice", SVGDOC_STATUS_SUCCESS, SVGDOC_ALIGN_XMINYMAX, SVGDOC_SLICE},
        {"defer xMidYMid meet", SVGDOC_STATUS_SUCCESS, SVGDOC_ALIGN_XMIDYMID, SVGDOC_MEET},
        {" xMidYMid meet", SVGDOC_STATUS_SUCCESS, SVGDOC_ALIGN_XMIDYMID, SVGDOC_MEET},
        {"xMidYMid meetly", SVGDOC_STATUS_SUCCESS, SVGDOC_ALIGN_XMIDYMID, SVGDOC_MEET},
        {"xMaxYMin   slice", SVGDOC_STATUS_SUCCESS, SVGDOC_ALIGN_XMAXYMIN, SVGDOC_SLICE},
        {"xMinYMin meet", SVGDOC_STATUS_SUCCESS, SVGDOC_ALIGN_XMINYMIN, SVGDOC_MEET},
        {"xMidYMin meet", SVGDOC_STATUS_SUCCESS, SVGDOC_ALIGN_XMIDYMIN, SVGDOC_MEET},
        {"xMinYMid meet", SVGDOC_STATUS_SUCCESS, SVGDOC_ALIGN_XMINYMID, SVGDOC_MEET},
        {"xMaxYMid meet", SVGDOC_STATUS_SUCCESS, SVGDOC_ALIGN_XMAXYMID, SVGDOC_MEET},
        {"xMidYMax meet", SVGDOC_STATUS_SUCCESS, SVGDOC_ALIGN_XMIDYMAX, SVGDOC_MEET},
        {"xMaxYMax meet", SVGDOC_STATUS_SUCCESS, SVGDOC_ALIGN_XMAXYMAX, SVGDOC_MEET},
        // An alignment alone means meet.
        {"xMidYMid", SVGDOC_STATUS_SUCCESS, SVGDOC_ALIGN_XMIDYMID, SVGDOC_MEET},
        {"xMaxYMax   ", SVGDOC_STATUS_SUCCESS, SVGDOC_ALIGN_XMAXYMAX, SVGDOC_MEET},
        {"XMIDYMID meet", SVGDOC_STATUS_PARSE_ERROR, SVGDOC_ALIGN_UNKNOWN,
         SVGDOC_MEET_OR_SLICE_UNKNOWN},
        {"xMidYMid stretch", SVGDOC_STATUS_PARSE_ERROR, SVGDOC_ALIGN_XMIDYMID,
         SVGDOC_MEET_OR_SLICE_UNKNOWN},
        {"", SVGDOC_STATUS_PARSE_ERROR, SVGDOC_ALIGN_UNKNOWN, SVGDOC_MEET_OR_SLICE_UNKNOWN},
        {"xMid", SVGDOC_STATUS_PARSE_ERROR, SVGDOC_ALIGN_UNKNOWN, SVGDOC_MEET_OR_SLICE_UNKNOWN},
    };
    for (const Case &c : cases) {
        svgdoc_view_box_t box;
        svgdoc_view_box_init(&box);
        EXPECT_EQ(svgdoc_view_box_parse_aspect_ratio(c.text, &box), c.status) << c.text;
        EXPECT_EQ(box.align, c.align) << c.text;
        EXPECT_EQ(box.meet_or_slice, c.mos) << c.text;
    }
}

// "none" ends the parse at once: what follows is not examined, and the meet_or_slice value already
// in the box survives.
TEST(AspectRatioParse, NoneKeepsTheScalingRule) {
    svgdoc_view_box_t box;
    svgdoc_view_box_init(&box);
    box.meet_or_slice = SVGDOC_SLICE;
    ASSERT_EQ(svgdoc_view_box_parse_aspect_ratio("none slice-ignored", &box), 0);
    EXPECT_EQ(box.align, SVGDOC_ALIGN_NONE);
    EXPECT_EQ(box.meet_or_slice, SVGDOC_SLICE);
}

// One point and its expected image. Box 100x50 in viewport 200x200 has the ratios 2 and 4. Meet
// takes 2, the content is 200x100, and Mid puts half of the spare 100 above it, so (0, 0) goes to
// (0, 50). Slice takes 4, the content is 400x200, and the overflow of 200 is halved, so (0, 0)
// goes to (-100, 0). "none" uses 2 across and 4 down.
struct MapCase {
    const char *aspect;    // null: leave the alignment unset
    double bx, by, bw, bh; // the box
    double vw, vh;         // the viewport
    double px, py, qx, qy; // (px, py) must map to (qx, qy)
};

TEST(ViewBoxMatrix, MapsBoxCornersIntoTheViewport) {
    const MapCase cases[] = {
        {"xMidYMid meet", 0, 0, 100, 50, 200, 200, 0, 0, 0, 50},
        {"xMidYMid meet", 0, 0, 100, 50, 200, 200, 100, 50, 200, 150},
        {"xMidYMid slice", 0, 0, 100, 50, 200, 200, 0, 0, -100, 0},
        {"xMidYMid slice", 0, 0, 100, 50, 200, 200, 100, 50, 300, 200},
        {"none", 0, 0, 100, 50, 200, 200, 100, 50, 200, 200},
        {"none", 10, 20, 100, 50, 200, 200, 10, 20, 0, 0},
        {"xMinYMin meet", 0, 0, 100, 50, 200, 200, 0, 0, 0, 0},
        {"xMaxYMax meet", 0, 0, 100, 50, 200, 200, 100, 50, 200, 200},
        {"xMinYMax meet", 0, 0, 100, 50, 200, 200, 0, 50, 0, 200},
        {"xMaxYMin slice", 0, 0, 50, 100, 200, 200, 50, 0, 200, 0},
        {"xMidYMax slice", 0, 0, 50, 100, 200, 200, 25, 100, 100, 200},
        {"xMinYMid meet", 10, 10, 100, 50, 200, 200, 10, 10, 0, 50},
        {"xMidYMid meet", -50, -25, 100, 50, 100, 100, 0, 0, 50, 50},
        // Without an alignment: the scale alone (slice rule), no translation.
        {nullptr, 10, 10, 100, 50, 200, 200, 10, 10, 40, 40},
    };
    for (const MapCase &c : cases) {
        std::string why = std::string(c.aspect ? c.aspect : "(unset)") + " box " +
                          std::to_string(c.bx) + "," + std::to_string(c.by) + " point " +
                          std::to_string(c.px) + "," + std::to_string(c.py);
        svgdoc_view_box_t box;
        svgdoc_view_box_init(&box);
        // The fields are set directly because svgdoc_view_box_parse would also install the default
        // alignment, and the row with a null aspect needs it unset.
        box.x = c.bx;
        box.y = c.by;
        box.width = c.bw;
        box.height = c.bh;
        if (c.aspect) {
            ASSERT_EQ(svgdoc_view_box_parse_aspect_ratio(c.aspect, &box), 0) << why;
        }
        svgdoc_matrix_t m;
        ASSERT_EQ(svgdoc_view_box_get_matrix(&box, c.vw, c.vh, &m), 0);
        double x, y;
        svgdoc_matrix_transform_point(&m, c.px, c.py, &x, &y);
        EXPECT_NEAR(x, c.qx, 1e-9) << why;
        EXPECT_NEAR(y, c.qy, 1e-9) << why;
    }
}

// Each row has a single zero, in turn the box width, box height, viewport width and viewport
// height. A ratio of such sizes would be zero or a division by zero, so the result is defined as
// six zeros.
TEST(ViewBoxMatrix, EmptyBoxOrViewportGivesTheZeroMatrix) {
    const double sizes[][4] = {
        {0, 50, 200, 200}, {100, 0, 200, 200}, {100, 50, 0, 200}, {100, 50, 200, 0}};
    for (const auto &s : sizes) {
        svgdoc_view_box_t box;
        svgdoc_view_box_init(&box);
        ASSERT_EQ(svgdoc_view_box_parse("5 5 1 1", &box), 0);
        svgdoc_view_box_set_size(&box, s[0], s[1]);
        EXPECT_EQ(box.x, 5); // set_size changes nothing else
        // Starts as all ones, so a zero found below must have been written by the call.
        svgdoc_matrix_t m = {1, 1, 1, 1, 1, 1};
        svgdoc_view_box_compute_matrix(&box, s[2], s[3], &m);
        EXPECT_EQ(m.a, 0);
        EXPECT_EQ(m.b, 0);
        EXPECT_EQ(m.c, 0);
        EXPECT_EQ(m.d, 0);
        EXPECT_EQ(m.e, 0);
        EXPECT_EQ(m.f, 0);
    }
}

} // namespace
