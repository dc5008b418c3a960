// Basic records (RECT, MATRIX, CXFORMWITHALPHA), including bytes worked out by
// hand, so a mistake made the same way in the fixtures and the reader shows.
#include "swf_bytes.h"
#include "swfread.h"

#include <gtest/gtest.h>

using namespace swfbytes;

namespace {

// The frame rect of a movie whose header ends with these RECT bytes.
swfread::Movie movie_with_rect(const Bytes &rect) {
    // The length is written as 0 and patched once the size is known. 0x1900 is 25.0 in 8.8 fixed
    // point, and the frame count of 1 matches the single ShowFrame, so only the RECT can cause a
    // warning.
    Bits b;
    b.raw({'F', 'W', 'S', 8}).u32(0).raw(rect).u16(0x1900).u16(1);
    b.raw(cat({file_attributes(), show_frame(), end()}));
    Bytes m = b.bytes();
    // Patches only the low byte, which holds as long as the movie stays under 256 bytes. The
    // widest RECT takes 17, so there is ample room.
    m[4] = static_cast<std::uint8_t>(m.size());
    return swfread::parse(m);
}

TEST(SwfReadRecords, RectGoldenBytes) {
    // Values are in twips, 20 to a pixel, in the order x min, x max, y min, y max, then the field
    // width. For the 550 by 400 stage, 0x78 starts with 01111, so nbits is 15, and 550 * 20 gives
    // 11000.
    struct Case {
        const char *what;
        Bytes bytes;
        swfread::Rect want;
    } cases[] = {
        // 550 by 400 pixels: the classic header bytes.
        {"550x400 stage",
         {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00},
         {0, 11000, 0, 8000, 15}},
        {"100x80 stage", {0x60, 0x00, 0x3E, 0x80, 0x00, 0x32, 0x00}, {0, 2000, 0, 1600, 12}},
        {"empty, nbits 0", {0x00}, {0, 0, 0, 0, 0}},
        // nbits 2: -1, 1, -2, 0 -> 00010 11 01 10 00 + pad.
        {"negative values", {0x16, 0xC0}, {-1, 1, -2, 0, 2}},
    };
    for (const Case &c : cases) {
        swfread::Movie m = movie_with_rect(c.bytes);
        ASSERT_TRUE(m.ok) << c.what << ": " << m.error;
        EXPECT_EQ(m.header.frame, c.want) << c.what;
        // Checked apart because Rect equality leaves nbits out: the wide-field test below compares
        // equal to a Rect that gives no width.
        EXPECT_EQ(m.header.frame.nbits, c.want.nbits) << c.what;
        // The RECT's padding counts towards its bytes; after it come two bytes of frame rate and
        // two of frame count.
        EXPECT_EQ(m.header.header_size, 8 + c.bytes.size() + 4) << c.what;
        EXPECT_DOUBLE_EQ(m.header.frame_rate(), 25.0) << c.what;
        // The message is evaluated only when the check fails, so front() then has an element to
        // return.
        EXPECT_TRUE(m.warnings.empty()) << c.what << ": " << m.warnings.front();
    }
}

// Uses both ends of the signed 31-bit range. The sign sits in bit 30 of the field, so a reader
// that does not extend it would return large positive numbers for the negative values.
TEST(SwfReadRecords, RectWideFieldsKeepTheirSign) {
    // 31-bit fields, the widest a RECT can declare.
    Bytes rect = Bits()
                     .ub(5, 31)
                     .sb(31, -(1 << 30))
                     .sb(31, (1 << 30) - 1)
                     .sb(31, -5)
                     .sb(31, 123456789)
                     .bytes();
    swfread::Movie m = movie_with_rect(rect);
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(m.header.frame, (swfread::Rect{-(1 << 30), (1 << 30) - 1, -5, 123456789}));
    EXPECT_EQ(m.header.frame.nbits, 31u);
}

// A PlaceObject2 with only a matrix, to read MATRIX records through a tag.
swfread::Matrix read_matrix(const Bytes &matrix_bytes) {
    // Flags 0x06 announce a character and a matrix, so the bytes under test come last in the body
    // and a misread length would show as a warning.
    Bytes body = Bits().u8(0x06).u16(1).u16(1).raw(matrix_bytes).bytes();
    std::vector<std::string> w;
    swfread::Tag t = swfread::parse_tag(swfread::kPlaceObject2, body, w);
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(w.empty()) << w.front();
    return t.place() ? t.place()->matrix : swfread::Matrix{};
}

TEST(SwfReadRecords, MatrixForms) {
    // Scale and rotation are 16.16 fixed point. 2 << 16 is 131072, one more than 18 signed bits
    // can hold, so that case needs 19. In the first case, 0x0E 0x51 0x40 reads as 0, 0, 00111,
    // 0010100, 0101000 and three bits of padding.
    struct Case {
        const char *what;
        Bytes bytes;
        double a, b, c, d;
        int tx, ty;
        double px, py; // image of (100, 0)
    } cases[] = {
        // Worked by hand: no scale, no rotation, 7 translate bits, 20 and 40.
        {"translate only", {0x0E, 0x51, 0x40}, 1, 0, 0, 1, 20, 40, 120, 40},
        {"identity", {0x00}, 1, 0, 0, 1, 0, 0, 100, 0},
        {"scale 2 and -0.5",
         Bits().ub(1, 1).ub(5, 19).sb(19, 2 << 16).sb(19, -(1 << 15)).ub(1, 0).ub(5, 0).bytes(), 2,
         0, 0, -0.5, 0, 0, 200, 0},
        // 90 degrees: RotateSkew0 is b, so (100, 0) goes to (0, 100).
        {"rotate 90",
         Bits()
             .ub(1, 1)
             .ub(5, 2)
             .sb(2, 0)
             .sb(2, 0)
             .ub(1, 1)
             .ub(5, 18)
             .sb(18, 1 << 16)
             .sb(18, -(1 << 16))
             .ub(5, 0)
             .bytes(),
         0, 1, -1, 0, 0, 0, 0, 100},
        {"rotate without scale keeps a = d = 1",
         Bits()
             .ub(1, 0)
             .ub(1, 1)
             .ub(5, 17)
             .sb(17, 1 << 15)
             .sb(17, 0)
             .ub(5, 12)
             .sb(12, -2000)
             .sb(12, 1000)
             .bytes(),
         1, 0.5, 0, 1, -2000, 1000, -1900, 1050},
    };
    for (const Case &c : cases) {
        swfread::Matrix m = read_matrix(c.bytes);
        EXPECT_DOUBLE_EQ(m.a(), c.a) << c.what;
        EXPECT_DOUBLE_EQ(m.b(), c.b) << c.what;
        EXPECT_DOUBLE_EQ(m.c(), c.c) << c.what;
        EXPECT_DOUBLE_EQ(m.d(), c.d) << c.what;
        EXPECT_EQ(m.tx, c.tx) << c.what;
        EXPECT_EQ(m.ty, c.ty) << c.what;
        double x, y;
        // With y at 0 the point exercises a, b and the translation only; c and d rest on the
        // direct checks above. In the last case x is 100 - 2000 = -1900 and y is 100 * 0.5 + 1000
        // = 1050.
        m.apply(100, 0, x, y);
        EXPECT_DOUBLE_EQ(x, c.px) << c.what;
        EXPECT_DOUBLE_EQ(y, c.py) << c.what;
    }
}

TEST(SwfReadRecords, ColorTransformWithAlpha) {
    // Multipliers are 8.8 fixed point, so 256 means 1.0. In the "add only" case, -4 is the lowest
    // value three signed bits can hold.
    struct Case {
        const char *what;
        Bytes bytes;
        bool has_add, has_mult;
        std::int32_t mult[4], add[4];
    } cases[] = {
        // Worked by hand: mult only, 10 bits, 256 256 256 128 (alpha 0.5).
        {"alpha 0.5",
         {0x69, 0x00, 0x40, 0x10, 0x02, 0x00},
         false,
         true,
         {256, 256, 256, 128},
         {0, 0, 0, 0}},
        // Add terms come first in the flags but after the mult terms in the data.
        {"add and mult",
         Bits()
             .ub(1, 1)
             .ub(1, 1)
             .ub(4, 10)
             .sb(10, 256)
             .sb(10, 0)
             .sb(10, -256)
             .sb(10, 64)
             .sb(10, -10)
             .sb(10, 20)
             .sb(10, 255)
             .sb(10, -255)
             .bytes(),
         true,
         true,
         {256, 0, -256, 64},
         {-10, 20, 255, -255}},
        {"add only",
         Bits().ub(1, 1).ub(1, 0).ub(4, 3).sb(3, 1).sb(3, -1).sb(3, 2).sb(3, -4).bytes(),
         true,
         false,
         {256, 256, 256, 256},
         {1, -1, 2, -4}},
    };
    for (const Case &c : cases) {
        // Flags 0x0A announce a character and a colour transform but no matrix, so the transform
        // directly follows character 7.
        Bytes body = Bits().u8(0x0A).u16(3).u16(7).raw(c.bytes).bytes();
        std::vector<std::string> w;
        swfread::Tag t = swfread::parse_tag(swfread::kPlaceObject2, body, w);
        ASSERT_NE(t.place(), nullptr);
        EXPECT_TRUE(w.empty()) << c.what << ": " << w.front();
        const swfread::ColorTransform &cx = t.place()->cxform;
        EXPECT_EQ(cx.has_add, c.has_add) << c.what;
        EXPECT_EQ(cx.has_mult, c.has_mult) << c.what;
        // The absent group is compared as well: missing multipliers must read as 256 and missing
        // add terms as 0, so that applying them changes nothing.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(cx.mult[i], c.mult[i]) << c.what << " mult " << i;
            EXPECT_EQ(cx.add[i], c.add[i]) << c.what << " add " << i;
        }
    }
}

} // namespace
