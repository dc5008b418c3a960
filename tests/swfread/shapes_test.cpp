// DefineShape records: styles, LINESTYLE2 words, gradients, edges and the
// absolute outline.
#include "swf_bytes.h"
#include "swfread.h"

#include <gtest/gtest.h>

using namespace swfbytes;

namespace {

swfread::Tag parse(std::uint16_t code, const Bytes &body, std::vector<std::string> &w) {
    return swfread::parse_tag(code, body, w);
}

// DefineShape4 header: id 1, bounds and edge bounds (0..2000, 0..1600), flags.
Bits shape4_head(std::uint8_t flags = 0x01) {
    Bits b;
    b.u16(1);
    // The two rectangles use different widths, 13 and 12 bits, and different values, so mixing
    // them up would show. Each is padded to a byte before the next field.
    b.ub(5, 13).sb(13, 0).sb(13, 2000).sb(13, 0).sb(13, 1600).align();
    b.ub(5, 12).sb(12, 100).sb(12, 1900).sb(12, 100).sb(12, 1500).align();
    return b.u8(flags);
}

// One line style, then a path: line 1, move to (100, 100), one edge, end.
Bytes shape4_with_line(const Bytes &line_style) {
    Bits b = shape4_head();
    // No fill styles and one line style. The caller supplies that style's bytes in full, including
    // any miter limit or fill.
    b.u8(0).u8(1).raw(line_style);
    b.ub(4, 0).ub(4, 1);
    // Flags 0x09 are move and line. 8-bit fields reach 127, enough for 100.
    b.ub(1, 0).ub(5, 0x09).ub(5, 8).sb(8, 100).sb(8, 100).ub(1, 1);
    // A straight horizontal edge: width value 10 means 12-bit deltas, and only the x delta is
    // stored.
    b.ub(1, 1).ub(1, 1).ub(4, 10).ub(1, 0).ub(1, 0).sb(12, 1000);
    b.ub(1, 0).ub(5, 0);
    return b.bytes();
}

TEST(SwfReadShapes, LineStyle2Words) {
    // The first flags byte holds, from the top, start cap (2 bits), join (2), fill, no horizontal
    // scale, no vertical scale and pixel hinting. The second holds no-close in bit 2 and the end
    // cap in the lowest two. So 0x96 0x02 is 10 01 0 1 1 0: cap 2, join 1, neither scale, no
    // hinting, then end cap 2. Only join 2 is followed by a miter limit, little-endian 8.8: 0x80
    // 0x01 is 1.5.
    struct Case {
        const char *what;
        Bytes bytes; // width 40, the flags word and what follows
        unsigned start_cap, join, end_cap;
        bool pixel_hinting, no_close, no_h, no_v, has_miter;
        double miter;
    } cases[] = {
        {"open round-capped",
         {40, 0, 0x01, 0x04, 1, 2, 3, 4},
         0,
         0,
         0,
         true,
         true,
         false,
         false,
         false,
         0},
        {"closed, no caps",
         {40, 0, 0x41, 0x01, 1, 2, 3, 4},
         1,
         0,
         1,
         true,
         false,
         false,
         false,
         false,
         0},
        {"butt-capped miter 4.0",
         {40, 0, 0x61, 0x01, 0x00, 0x04, 1, 2, 3, 4},
         1,
         2,
         1,
         true,
         false,
         false,
         false,
         true,
         4.0},
        {"bevel, square caps, no scale",
         {40, 0, 0x96, 0x02, 1, 2, 3, 4},
         2,
         1,
         2,
         false,
         false,
         true,
         true,
         false,
         0},
        {"miter 1.5",
         {40, 0, 0x20, 0x00, 0x80, 0x01, 1, 2, 3, 4},
         0,
         2,
         0,
         false,
         false,
         false,
         false,
         true,
         1.5},
    };
    for (const Case &c : cases) {
        std::vector<std::string> w;
        swfread::Tag t = parse(swfread::kDefineShape4, shape4_with_line(c.bytes), w);
        ASSERT_NE(t.shape(), nullptr) << c.what;
        EXPECT_TRUE(w.empty()) << c.what << ": " << w.front();
        ASSERT_EQ(t.shape()->lines.size(), 1u) << c.what;
        const swfread::LineStyle &ls = t.shape()->lines[0];
        EXPECT_TRUE(ls.is_line2);
        EXPECT_EQ(ls.width, 40) << c.what;
        // The byte read first becomes the high half, so 0x61 0x01 is kept as 0x6101, unlike the
        // little-endian width before it.
        EXPECT_EQ(ls.flags, (c.bytes[2] << 8) | c.bytes[3]) << c.what;
        EXPECT_EQ(ls.start_cap, c.start_cap) << c.what;
        EXPECT_EQ(ls.join, c.join) << c.what;
        EXPECT_EQ(ls.end_cap, c.end_cap) << c.what;
        EXPECT_EQ(ls.pixel_hinting, c.pixel_hinting) << c.what;
        EXPECT_EQ(ls.no_close, c.no_close) << c.what;
        EXPECT_EQ(ls.no_hscale, c.no_h) << c.what;
        EXPECT_EQ(ls.no_vscale, c.no_v) << c.what;
        EXPECT_EQ(ls.has_miter, c.has_miter) << c.what;
        EXPECT_DOUBLE_EQ(ls.miter(), c.miter) << c.what;
        EXPECT_FALSE(ls.fill.has_value()) << c.what;
        // The colour follows the optional miter limit, so it is right only if the limit was
        // consumed exactly when present.
        EXPECT_EQ(ls.color, (swfread::Rgba{1, 2, 3, 4})) << c.what;
        // One edge means the path after the style was read from the right bit; style changes and
        // the end record are not counted.
        EXPECT_EQ(swfread::edge_count(*t.shape()), 1u) << c.what;
    }
}

TEST(SwfReadShapes, FilledLineStyle2AndShape4Header) {
    // HasFill: a focal gradient instead of the colour.
    Bits ls;
    // Bit 3 of the first flags byte (0x08) puts a fill style where the colour would be. It begins
    // here with type 0x13 and an empty matrix.
    ls.u16(100).u8(0x08).u8(0x00).u8(0x13).u8(0x00);
    // Spread 2, one entry, then the focal point 0x0100, which is 1.0. No line colour is written,
    // since the fill replaces it.
    ls.ub(2, 2).ub(2, 0).ub(4, 1).u8(0).raw({9, 8, 7, 6}).u16(0x0100);
    std::vector<std::string> w;
    swfread::Tag t = parse(swfread::kDefineShape4, shape4_with_line(ls.bytes()), w);
    ASSERT_NE(t.shape(), nullptr);
    EXPECT_TRUE(w.empty()) << w.front();
    const swfread::Shape &s = *t.shape();
    EXPECT_EQ(s.version, 4);
    EXPECT_EQ(s.bounds, (swfread::Rect{0, 2000, 0, 1600, 13}));
    EXPECT_TRUE(s.has_edge_bounds);
    EXPECT_EQ(s.edge_bounds, (swfread::Rect{100, 1900, 100, 1500, 12}));
    EXPECT_TRUE(s.uses_scaling_strokes);
    EXPECT_FALSE(s.uses_non_scaling_strokes);
    ASSERT_EQ(s.lines.size(), 1u);
    // Asserted because the next line dereferences the optional.
    ASSERT_TRUE(s.lines[0].fill.has_value());
    const swfread::FillStyle &f = *s.lines[0].fill;
    EXPECT_EQ(f.type, 0x13);
    EXPECT_EQ(f.gradient.spread, 2u);
    EXPECT_TRUE(f.gradient.focal);
    EXPECT_DOUBLE_EQ(f.gradient.focal_point(), 1.0);
    ASSERT_EQ(f.gradient.records.size(), 1u);
    EXPECT_EQ(f.gradient.records[0].color, (swfread::Rgba{9, 8, 7, 6}));
}

TEST(SwfReadShapes, FillStyleKinds) {
    // Fill arrays of DefineShape3 (RGB for 1 and 2) and 4, one style each.
    Bytes mtx = Bits()
                    .ub(1, 1)
                    .ub(5, 20)
                    .sb(20, 2000 * 2)
                    .sb(20, 1000 * 2)
                    .ub(1, 0)
                    .ub(5, 12)
                    .sb(12, 1000)
                    .sb(12, 500)
                    .bytes();
    // Spreads the ratios evenly over 0..255 and puts the entry's index in red, so the last entry
    // can be recognised. A single entry would divide by zero, so n == 1 divides by 1 and gives
    // ratio 0. The count field has four bits, so n can be at most 15.
    auto gradient = [](unsigned spread, unsigned interp, int n) {
        Bits g;
        g.ub(2, spread).ub(2, interp).ub(4, n);
        for (int i = 0; i < n; ++i)
            g.u8(static_cast<std::uint8_t>(i * 255 / (n > 1 ? n - 1 : 1)))
                .raw({std::uint8_t(i), 0, 0, 255});
        return g.bytes();
    };
    // Fields that do not apply to a kind are 0 and are either skipped or expected as 0. Two-byte
    // values are little-endian: 0x34 0x12 is bitmap 0x1234, and the focal bytes 0x80 0xFF are -128
    // / 256 = -0.5.
    struct Case {
        const char *what;
        std::uint16_t code;
        Bytes style;
        std::uint8_t type;
        std::size_t entries;
        unsigned spread, interp;
        double focal;
        std::uint16_t bitmap;
    } cases[] = {
        {"solid RGBA", swfread::kDefineShape3, {0x00, 10, 20, 30, 40}, 0x00, 0, 0, 0, 0, 0},
        {"solid RGB in DefineShape",
         swfread::kDefineShape,
         {0x00, 10, 20, 30},
         0x00,
         0,
         0,
         0,
         0,
         0},
        {"linear pad, 2 entries", swfread::kDefineShape3, cat({{0x10}, mtx, gradient(0, 0, 2)}),
         0x10, 2, 0, 0, 0, 0},
        {"linear repeat linear-RGB, 15 entries", swfread::kDefineShape4,
         cat({{0x10}, mtx, gradient(2, 1, 15)}), 0x10, 15, 2, 1, 0, 0},
        {"radial reflect, 1 entry", swfread::kDefineShape3, cat({{0x12}, mtx, gradient(1, 0, 1)}),
         0x12, 1, 1, 0, 0, 0},
        {"focal -0.5", swfread::kDefineShape4, cat({{0x13}, mtx, gradient(0, 0, 2), {0x80, 0xFF}}),
         0x13, 2, 0, 0, -0.5, 0},
        {"repeating smoothed bitmap", swfread::kDefineShape3, cat({{0x40, 7, 0}, mtx}), 0x40, 0, 0,
         0, 0, 7},
        {"clipped smoothed bitmap", swfread::kDefineShape3, cat({{0x41, 0x34, 0x12}, mtx}), 0x41, 0,
         0, 0, 0, 0x1234},
    };
    for (const Case &c : cases) {
        Bits b;
        // One-bit fields make the bounds 9 bits long, so the padding to the next byte is exercised
        // too.
        b.u16(5).ub(5, 1).ub(1, 0).ub(1, 0).ub(1, 0).ub(1, 0).align();
        // DefineShape4 alone has edge bounds, here an empty RECT, and a flags byte before its
        // styles.
        if (c.code == swfread::kDefineShape4) b.u8(0).u8(0);
        b.u8(1).raw(c.style).u8(0).ub(4, 1).ub(4, 0);
        b.ub(1, 0).ub(5, 0x03).ub(5, 0).ub(1, 1); // move to (0, 0), fill0 1
        // A width value of 0 still means two bits, the narrowest an edge delta can be. This one
        // goes down by 1.
        b.ub(1, 1).ub(1, 1).ub(4, 0).ub(1, 0).ub(1, 1).sb(2, 1);
        b.ub(1, 0).ub(5, 0);
        std::vector<std::string> w;
        swfread::Tag t = parse(c.code, b.bytes(), w);
        ASSERT_NE(t.shape(), nullptr) << c.what;
        EXPECT_TRUE(w.empty()) << c.what << ": " << w.front();
        ASSERT_EQ(t.shape()->fills.size(), 1u) << c.what;
        const swfread::FillStyle &f = t.shape()->fills[0];
        EXPECT_EQ(f.type, c.type) << c.what;
        if (c.type == 0) {
            // DefineShape stores no alpha, so the reader must supply 255. The other solid case has
            // 40 as its fourth byte.
            std::uint8_t a = c.code == swfread::kDefineShape ? 255 : 40;
            EXPECT_EQ(f.color, (swfread::Rgba{10, 20, 30, a})) << c.what;
            continue;
        }
        // The raw scale is 4000 in 16.16. Dividing by a power of two is exact in a double, so the
        // expected value carries no rounding.
        EXPECT_DOUBLE_EQ(f.matrix.a(), 2000 * 2 / 65536.0) << c.what;
        EXPECT_DOUBLE_EQ(f.matrix.d(), 1000 * 2 / 65536.0) << c.what;
        EXPECT_EQ(f.matrix.tx, 1000) << c.what;
        EXPECT_EQ(f.matrix.ty, 500) << c.what;
        EXPECT_EQ(f.bitmap_id, c.bitmap) << c.what;
        // Bitmap fills end here, as they have no entries to compare.
        if (!f.is_gradient()) continue;
        EXPECT_EQ(f.gradient.records.size(), c.entries) << c.what;
        EXPECT_EQ(f.gradient.spread, c.spread) << c.what;
        EXPECT_EQ(f.gradient.interpolation, c.interp) << c.what;
        EXPECT_EQ(f.gradient.focal, c.type == 0x13) << c.what;
        EXPECT_DOUBLE_EQ(f.gradient.focal_point(), c.focal) << c.what;
        EXPECT_EQ(f.gradient.records.back().ratio, c.entries > 1 ? 255 : 0) << c.what;
        // Red holds the index, so this catches entries that were reordered or read at a wrong
        // offset.
        EXPECT_EQ(f.gradient.records.back().color.r, c.entries - 1) << c.what;
    }
}

TEST(SwfReadShapes, EveryEdgeKindGivesAbsolutePositions) {
    Bits b;
    b.u16(3).ub(5, 0).align().u8(1).raw({0x00, 255, 0, 0, 255}).u8(1).u16(20).raw({0, 0, 255, 255});
    b.ub(4, 1).ub(4, 1);
    // The pen starts at (100, -50). The edges below store deltas from it, so an error in one
    // shifts all that follow until the next move.
    b.ub(1, 0).ub(5, 0x0B).ub(5, 9).sb(9, 100).sb(9, -50).ub(1, 1).ub(1, 1); // move, fill0, line
    b.ub(1, 1).ub(1, 1).ub(4, 7).ub(1, 1).sb(9, 200).sb(9, 30);              // general line
    b.ub(1, 1).ub(1, 1).ub(4, 5).ub(1, 0).ub(1, 0).sb(7, -50);               // horizontal
    b.ub(1, 1).ub(1, 1).ub(4, 6).ub(1, 0).ub(1, 1).sb(8, 70);                // vertical
    // The second pair is relative to the control point, not to the pen: (250, 50) + (10, 20) gives
    // the control (260, 70), and adding (30, -40) gives the end (290, 30).
    b.ub(1, 1).ub(1, 0).ub(4, 5).sb(7, 10).sb(7, 20).sb(7, 30).sb(7, -40);   // curve
    b.ub(1, 1).ub(1, 1).ub(4, 0).ub(1, 0).ub(1, 1).sb(2, 0);                 // zero-length
    // Index 0 switches the line off. Flag 0x08 leaves the fills alone, so fill 0 stays selected.
    b.ub(1, 0).ub(5, 0x08).ub(1, 0);                                         // line off
    // A move counts from the shape's origin and not from the pen, so this lands on (-1, 1) and not
    // near (290, 30).
    b.ub(1, 0).ub(5, 0x01).ub(5, 2).sb(2, -1).sb(2, 1);                      // move only
    // 15 is the largest width value, giving 17-bit deltas. From (-1, 1) the edge ends at (-1 -
    // 65536, 1 + 65535) = (-65537, 65536).
    b.ub(1, 1).ub(1, 1).ub(4, 15).ub(1, 1).sb(17, -65536).sb(17, 65535);     // widest edge
    b.ub(1, 0).ub(5, 0);
    std::vector<std::string> w;
    swfread::Tag t = parse(swfread::kDefineShape3, b.bytes(), w);
    ASSERT_NE(t.shape(), nullptr);
    EXPECT_TRUE(w.empty()) << w.front();
    using E = swfread::Edge;
    // The three points are start, control and end; a straight edge repeats its start as the
    // control. The last row has its line at 0 because the line was switched off before it.
    std::vector<E> want = {
        {false, 100, -50, 100, -50, 300, -20, 1, 0, 1, 0},
        {false, 300, -20, 300, -20, 250, -20, 1, 0, 1, 0},
        {false, 250, -20, 250, -20, 250, 50, 1, 0, 1, 0},
        {true, 250, 50, 260, 70, 290, 30, 1, 0, 1, 0},
        {false, 290, 30, 290, 30, 290, 30, 1, 0, 1, 0},
        {false, -1, 1, -1, 1, -65537, 65536, 1, 0, 0, 0},
    };
    std::vector<E> got = swfread::outline(*t.shape());
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i], want[i]) << "edge " << i;
    // The zero-length edge counts, while the moves and the line change do not.
    EXPECT_EQ(swfread::edge_count(*t.shape()), 6u);
    EXPECT_EQ(*swfread::edge_extent(*t.shape()), (swfread::Rect{-65537, 300, -50, 65536, 0}));
    // Without control points the curve's (260, 70) drops out.
    swfread::Shape curve_only = *t.shape();
    // Keeps the first style change and four edges, up to the curve. The far edge would otherwise
    // hide the control point's effect on the extent.
    curve_only.records.resize(5);
    EXPECT_EQ(*swfread::edge_extent(curve_only, false), (swfread::Rect{100, 300, -50, 50, 0}));
    EXPECT_EQ(*swfread::edge_extent(curve_only, true), (swfread::Rect{100, 300, -50, 70, 0}));
}

TEST(SwfReadShapes, NewStylesStartAFreshGroup) {
    Bits b;
    b.u16(3).ub(5, 0).align().u8(1).raw({0x00, 1, 1, 1, 255}).u8(0);
    b.ub(4, 2).ub(4, 1);
    // Selects fill 1 of the first array with two-bit indices, although one bit would do; the spare
    // width is needed for the out-of-range index later.
    b.ub(1, 0).ub(5, 0x03).ub(5, 2).sb(2, 1).sb(2, 1).ub(2, 1);
    b.ub(1, 1).ub(1, 1).ub(4, 0).ub(1, 0).ub(1, 0).sb(2, 1);
    // New arrays: two fills, one line. The indices of this record are written
    // with the old bit counts but select from the new arrays.
    b.ub(1, 0).ub(5, 0x1C).ub(2, 2).ub(1, 1);
    b.u8(2).raw({0x00, 2, 2, 2, 255, 0x00, 3, 3, 3, 255}).u8(1).u16(20).raw({4, 4, 4, 255});
    // New index widths follow the new arrays and apply to the records after this one.
    b.ub(4, 2).ub(4, 1);
    b.ub(1, 1).ub(1, 1).ub(4, 0).ub(1, 0).ub(1, 1).sb(2, 1);
    b.ub(1, 0).ub(5, 0x06).ub(2, 3).ub(2, 0); // fill0 3: out of range in the new arrays
    b.ub(1, 0).ub(5, 0);
    std::vector<std::string> w;
    swfread::Tag t = parse(swfread::kDefineShape3, b.bytes(), w);
    ASSERT_NE(t.shape(), nullptr);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_NE(w[0].find("fill style 0 index 3 out of range (2 styles)"), std::string::npos) << w[0];
    std::vector<swfread::Edge> e = swfread::outline(*t.shape());
    // The last style change has no edge after it, so its bad index does not show in the outline.
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].style_group, 0u);
    EXPECT_EQ(e[0].fill0, 1u);
    EXPECT_EQ(e[1].style_group, 1u);
    EXPECT_EQ(e[1].fill0, 0u); // new arrays reset the selection
    EXPECT_EQ(e[1].fill1, 2u);
    EXPECT_EQ(e[1].line, 1u);
    // Record 0 is the first style change and record 1 the first edge, so the new arrays sit on
    // record 2.
    EXPECT_EQ(t.shape()->records[2].new_fills.size(), 2u);
    EXPECT_EQ(t.shape()->records[2].new_lines[0].width, 20);
}

TEST(SwfReadShapes, InconsistenciesBecomeWarnings) {
    // Builds a DefineShape3 body with one fill and no lines, and lets the case write the records.
    // The parameter is auto so that each case can pass its own lambda. There is one line index bit
    // even without line styles, so a case can select a line that does not exist.
    auto shape3 = [](auto records) {
        Bits b;
        b.u16(3).ub(5, 0).align().u8(1).raw({0x00, 1, 1, 1, 255}).u8(0);
        b.ub(4, 2).ub(4, 1);
        records(b);
        return b.bytes();
    };
    // Style indices start at 1 and 0 means none, so index 2 is already beyond an array of one. In
    // the last case 0xF8 declares 31-bit bounds with only three bits left to read.
    struct Case {
        const char *what;
        Bytes body;
        const char *warning;
    } cases[] = {
        {"fill index beyond the array",
         shape3([](Bits &b) { b.ub(1, 0).ub(5, 0x03).ub(5, 0).ub(2, 2).ub(1, 0).ub(5, 0); }),
         "fill style 0 index 2 out of range (1 styles)"},
        {"line index with no line styles",
         shape3([](Bits &b) { b.ub(1, 0).ub(5, 0x09).ub(5, 0).ub(1, 1).ub(1, 0).ub(5, 0); }),
         "line style index 1 out of range (0 styles)"},
        {"no end record", shape3([](Bits &b) {
             // These fields take exactly 16 bits, so the body ends on a byte boundary. Trailing
             // padding of six or more zero bits would read as an end record and hide the fault.
             b.ub(1, 0).ub(5, 0x0B).ub(5, 1).sb(1, 0).sb(1, 0).ub(2, 1).ub(1, 0);
         }),
         "no end record"},
        {"bytes after the end record",
         cat({shape3([](Bits &b) { b.ub(1, 0).ub(5, 0x01).ub(5, 0).ub(1, 0).ub(5, 0); }), {0, 0}}),
         "2 bytes left over"},
        {"edge before any move", shape3([](Bits &b) {
             // The first record is an edge one unit down, with no move before it to place the pen.
             b.ub(1, 1).ub(1, 1).ub(4, 0).ub(1, 0).ub(1, 1).sb(2, 1).ub(1, 0).ub(5, 0);
         }),
         "edge before any move-to"},
        {"unknown fill type", Bits().u16(3).ub(5, 0).align().u8(1).u8(0x55).u8(0).bytes(),
         "unknown fill style type 0x55"},
        {"body cut inside the bounds", {3, 0, 0xF8}, "too short"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> w;
        swfread::Tag t = parse(swfread::kDefineShape3, c.body, w);
        // Even a body cut inside its bounds must yield a shape object, so callers can look at
        // whatever was read.
        ASSERT_NE(t.shape(), nullptr) << c.what;
        bool found = false;
        // Looks through all the warnings, since one fault can lead to several and their order is
        // not fixed here.
        for (const std::string &s : w)
            found |= s.find(c.warning) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": wanted \"" << c.warning << "\", got "
                           << (w.empty() ? "nothing" : w.front());
    }
}

} // namespace
