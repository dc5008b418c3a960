// Records worked out by hand from the file format, so that a mistake made
// the same way by writer and reader cannot hide.

#include "swf_test.h"

#include <functional>

namespace swftest {
namespace {

// Builds very small movies, writes them to memory and compares the bytes with literals. Only the
// header test compares a whole file; the others pick tags by code or position and skip the leading
// fields they are not about, with rect_size stepping over packed rectangles. Because no reader of
// the format is involved, each expected byte has to follow from the format itself.
class GoldenBytes : public SwfTest {};

// The top five bits give the width of the four fields behind them, and the total is rounded up to
// whole bytes. For 0x60 the width is 12, so 5 + 48 bits take 7 bytes.
std::size_t rect_size(std::uint8_t first) {
    return (5 + 4 * (first >> 3) + 7) / 8;
}

TEST_F(GoldenBytes, HeaderHoldsSizeRateAndFrameCount) {
    swf::Movie *m = swf::Movie::create();
    m->set_rate(25.0f);
    m->set_dimension(100, 50);
    m->next_frame();
    Bytes file = movie_bytes(*m);
    swf::destroy(m);
    // FWS 8, length, RECT 0..2000 x 0..1000 in 12 bits, 25.0 fps, 1 frame,
    // FileAttributes (69, 4 bytes of 0), ShowFrame, End.
    Bytes expected = {'F',  'W',  'S',  8,    31,   0,    0,    0,    0x60, 0x00,
                      0x3e, 0x80, 0x00, 0x1f, 0x40, 0x00, 0x19, 0x01, 0x00, 0x44,
                      0x11, 0,    0,    0,    0,    0x40, 0x00, 0x00, 0x00};
    // The length counts the whole file with its header, 29 bytes here, so its low byte is enough.
    expected[4] = static_cast<std::uint8_t>(expected.size());
    EXPECT_EQ(file, expected);
}

struct PlaceCase {
    const char *name;
    std::function<void(swf::DisplayItem &)> set;
    bool cxform;
    Bytes expected; // PlaceObject2 body from the matrix on
};

TEST_F(GoldenBytes, PlacementMatrixAndColourTransform) {
    // Translation by (10, 20) pixels is 200 and 400 twips: two zero bits for no scale and no
    // rotation, width 10 in five bits, then both values in 10 bits, which packs to 14 64 32 00. In
    // the rotation case both scales are 0 and take no bits, while 65536 needs 18 signed bits. Half
    // alpha is 128 of 256.
    const PlaceCase cases[] = {
        {"identity", [](swf::DisplayItem &) {}, false, {0x00}},
        {"translation",
         [](swf::DisplayItem &i) { i.set_matrix(1, 0, 0, 1, 10, 20); },
         false,
         {0x14, 0x64, 0x32, 0x00}},
        {"rotation",
         [](swf::DisplayItem &i) { i.set_matrix(0, 1, -1, 0, 0, 0); },
         false,
         {0x83, 0x24, 0x00, 0x03, 0x00, 0x00, 0x00}},
        {"scale",
         [](swf::DisplayItem &i) { i.set_matrix(2, 0, 0, 0.5, -1, 1.5); },
         false,
         {0xcd, 0x00, 0x00, 0x08, 0x00, 0x01, 0xac, 0x78}},
        {"alpha half",
         [](swf::DisplayItem &i) { i.set_color_mult(1, 1, 1, 0.5f); },
         true,
         {0x00, 0x69, 0x00, 0x40, 0x10, 0x02, 0x00}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        swf::Movie *m = swf::Movie::create();
        swf::Shape *s = swf::Shape::create();
        c.set(*m->add(s));
        auto places = tags_with_code(movie_bytes(*m), 26);
        swf::destroy(m);
        swf::destroy(s);
        ASSERT_EQ(places.size(), 1u);
        const Bytes &body = places[0].body;
        // Flags, depth and id take five bytes; the matrix follows. Bit 0x08 of the flags tells
        // that a colour transform comes after it.
        ASSERT_GE(body.size(), 5u);
        EXPECT_EQ(body[0] & 0x08, c.cxform ? 0x08 : 0);
        EXPECT_EQ(Bytes(body.begin() + 5, body.end()), c.expected);
    }
}

TEST_F(GoldenBytes, LineStyle2FlagsAreWrittenHighByteFirst) {
    struct Case {
        std::uint16_t flags;
        // Written as 8.8 fixed point, low byte first, so 4.0 is 00 04, and just when the flags
        // choose a miter join. The bevel case passes 4.0 too and must not write it.
        float miter;
        Bytes expected; // width, flags, [miter], colour
    };
    const Case cases[] = {
        {0x0104, 0, {0x14, 0x00, 0x01, 0x04, 1, 2, 3, 4}},                // open, round caps
        {0x4101, 0, {0x14, 0x00, 0x41, 0x01, 1, 2, 3, 4}},                // closed
        {0x6101, 4.0f, {0x14, 0x00, 0x61, 0x01, 0x00, 0x04, 1, 2, 3, 4}}, // miter 4.0
        {0x1104, 4.0f, {0x14, 0x00, 0x11, 0x04, 1, 2, 3, 4}},             // bevel: no miter
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        swf::Movie *m = swf::Movie::create();
        swf::Shape *s = swf::Shape::create();
        s->set_line2(1.0f, {1, 2, 3, 4}, c.flags, c.miter);
        s->move_pen_to(0, 0);
        s->draw_line_to(10, 0);
        m->add(s);
        auto shapes = tags_with_code(movie_bytes(*m), 83);
        swf::destroy(m);
        swf::destroy(s);
        ASSERT_EQ(shapes.size(), 1u);
        const Bytes &b = shapes[0].body;
        // Steps over the shape id and the shape bounds; the next line steps over the edge bounds
        // and the flags byte, which leaves at on the fill count.
        std::size_t at = 2 + rect_size(b[2]);
        at += rect_size(b[at]) + 1;
        ASSERT_EQ(b[at - 1], 0x01); // uses scaling strokes
        ASSERT_EQ(b[at], 0);        // no fills
        ASSERT_EQ(b[at + 1], 1);    // one line
        EXPECT_EQ(Bytes(b.begin() + at + 2, b.begin() + at + 2 + c.expected.size()), c.expected);
    }
}

TEST_F(GoldenBytes, DefineShape4WithFocalGradient) {
    swf::set_scale(1.0f); // coordinates are twips
    swf::Gradient *g = swf::Gradient::create();
    // Shares one byte with the number of stops: mode 1 in the top two bits and 2 stops in the low
    // four make 0x42.
    g->set_spread_mode(1);
    g->add_entry(0, {0xff, 0, 0, 0xff});
    g->add_entry(1, {0, 0, 0xff, 0xff});
    g->set_focal_point(0.5f);
    swf::FillStyle *fs = swf::FillStyle::create_gradient(g, 0x13);
    swf::Fill *fill = swf::Fill::create(fs);
    // Identity here means stretched over the shape's bounds. The gradient square is 32768 units
    // wide, so a 100 twip box needs the scale 100/32768, which is 200/65536.
    fill->set_matrix(1, 0, 0, 1, 0, 0);
    swf::Shape *s = swf::Shape::create();
    s->set_left_fill_style(fs);
    s->move_pen_to(0, 0);
    s->draw_line_to(100, 0);
    s->draw_line_to(100, 50);
    s->draw_line_to(0, 0);
    swf::Movie *m = swf::Movie::create();
    m->add(s);
    auto shapes = tags_with_code(movie_bytes(*m), 83);
    swf::destroy(m);
    swf::destroy(s);
    swf::destroy(fill);
    swf::destroy(fs);
    swf::destroy(g);
    ASSERT_EQ(shapes.size(), 1u);
    // Box 100 x 50 twips: matrix (200/65536, 100/65536) translated to the
    // centre (50, 25); reflect; stops; focal 0.5 = 128; edges h100, v50,
    // (-100, -50).
    Bytes expected = {0x01, 0x00, 0x40, 0x03, 0x20, 0x01, 0x90, 0x40, 0x03, 0x20, 0x01, 0x90,
                      0x00, 0x01, 0x13, 0xa5, 0x90, 0x64, 0x1d, 0x91, 0x90, 0x42, 0x00, 0xff,
                      0x00, 0x00, 0xff, 0xff, 0x00, 0x00, 0xff, 0xff, 0x80, 0x00, 0x00, 0x10,
                      0x0c, 0x1d, 0x86, 0x4d, 0x56, 0x5b, 0x67, 0x33, 0x80};
    EXPECT_EQ(shapes[0].body, expected);
}

TEST_F(GoldenBytes, DoActionEndsWithZero) {
    const std::uint8_t push[] = {0x96, 0x01, 0x00, 0x02}; // push undefined
    swf::Movie *m = swf::Movie::create();
    EXPECT_TRUE(m->add(swf::Action::from_bytes(push, sizeof push)));
    Bytes file = movie_bytes(*m);
    swf::destroy(m);
    auto tags = raw_tags(file);
    // FileAttributes, the action, ShowFrame and End. The frame is closed although next_frame was
    // not called.
    ASSERT_GE(tags.size(), 4u);
    EXPECT_EQ(tags[0].code, 69);
    EXPECT_EQ(tags[1].code, 12);
    // The terminating zero is added by the writer; the bytes passed in do not have one.
    EXPECT_EQ(tags[1].body, (Bytes{0x96, 0x01, 0x00, 0x02, 0x00}));
}

} // namespace
} // namespace swftest
