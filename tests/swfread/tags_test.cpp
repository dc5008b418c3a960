// Tags other than shapes: bitmaps, sprites, placements, actions, fonts and
// texts, the tag framing and compressed movies.
#include "swf_bytes.h"
#include "swfread.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace swfbytes;

namespace {

// compress takes the buffer's capacity in n and puts the real size there, hence the resize. The
// check is an EXPECT because ASSERT macros cannot be used in a function that returns a value.
Bytes zlib(const Bytes &data) {
    uLongf n = compressBound(data.size());
    Bytes out(n);
    EXPECT_EQ(compress(out.data(), &n, data.data(), data.size()), Z_OK);
    out.resize(n);
    return out;
}

// Matches a part of the text, in whichever warning it occurs, so tests need not repeat whole
// messages.
bool has_warning(const std::vector<std::string> &w, const std::string &what) {
    for (const std::string &s : w)
        if (s.find(what) != std::string::npos) return true;
    return false;
}

// Gives failure messages something to show; the empty case is caught because front() on an empty
// vector is undefined.
std::string first(const std::vector<std::string> &w) {
    return w.empty() ? "" : w.front();
}

TEST(SwfReadTags, LosslessBitmaps) {
    // Each pixel is alpha, red, green, blue, and no colour exceeds its alpha: the second has alpha
    // 128 and green 128, the highest value allowed there.
    Bytes argb = {255, 255, 0, 0, 128, 0, 128, 0, 0, 0, 0, 0}; // 3 by 1, premultiplied
    // Rows are padded to a multiple of four bytes, so the indexes 0, 1, 0 get one more zero, and
    // the whole is 6 + 4 = 10 bytes.
    Bytes colormapped = {1, 2, 3, 4, 5, 6, 0, 1, 0, 0};        // 2 RGB entries, 3 by 1 padded to 4
    // Each full header holds a 16-bit id, the format byte, and 16-bit width and height, low bytes
    // first. The colour-mapped case adds one byte for its table size.
    struct Case {
        const char *what;
        std::uint16_t code;
        Bytes body;
        // Size in bytes after inflating, not a count of pixels. Short data is kept as far as it
        // goes (4 of 8 bytes), while overlong data leaves the vector empty.
        std::size_t pixels;
        const char *warning; // "" for none
    } cases[] = {
        {"ARGB", swfread::kDefineBitsLossless2, cat({{1, 0, 5, 3, 0, 1, 0}, zlib(argb)}), 12, ""},
        {"colour-mapped RGB", swfread::kDefineBitsLossless,
         cat({{1, 0, 3, 3, 0, 1, 0, 1}, zlib(colormapped)}), 10, ""},
        {"not premultiplied", swfread::kDefineBitsLossless2,
         cat({{1, 0, 5, 1, 0, 1, 0}, zlib({10, 20, 0, 0})}), 4, "pixel 0 is not premultiplied"},
        {"short pixel data", swfread::kDefineBitsLossless2,
         cat({{1, 0, 5, 2, 0, 1, 0}, zlib({0, 0, 0, 0})}), 4, "bitmap data is 4 bytes, 8 expected"},
        {"long pixel data", swfread::kDefineBitsLossless2,
         cat({{1, 0, 5, 1, 0, 1, 0}, zlib({255, 1, 1, 1, 255, 2, 2, 2})}), 0,
         "bitmap data is longer than the 4 bytes expected"},
        {"broken zlib",
         swfread::kDefineBitsLossless2,
         {1, 0, 5, 1, 0, 1, 0, 0x78, 0x9C, 0xFF, 0xFF},
         0,
         "bitmap data: zlib data is"},
        {"short header", swfread::kDefineBitsLossless2, {1, 0, 5, 1}, 0, "bitmap header is short"},
        {"unknown format",
         swfread::kDefineBitsLossless2,
         {1, 0, 7, 1, 0, 1, 0, 0},
         0,
         "unknown bitmap format 7"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> w;
        swfread::Tag t = swfread::parse_tag(c.code, c.body, w);
        // Even a damaged body must give a bitmap, with the id still read; the fault shows only as
        // a warning.
        ASSERT_NE(t.bitmap(), nullptr) << c.what;
        // Faulty cases look for the expected text among the warnings and allow others beside it;
        // the good ones allow none at all.
        if (*c.warning)
            EXPECT_TRUE(has_warning(w, c.warning)) << c.what << ": got " << first(w);
        else
            EXPECT_TRUE(w.empty()) << c.what << ": " << first(w);
        EXPECT_EQ(t.bitmap()->pixels.size(), c.pixels) << c.what;
        EXPECT_EQ(t.bitmap()->id, 1) << c.what;
    }
    // The first two cases are parsed again to check header fields that the table has no columns
    // for.
    std::vector<std::string> w;
    swfread::Tag t = swfread::parse_tag(cases[0].code, cases[0].body, w);
    const swfread::Bitmap &b = *t.bitmap();
    EXPECT_EQ(b.format, 5);
    EXPECT_EQ(b.width, 3);
    EXPECT_EQ(b.height, 1);
    EXPECT_TRUE(b.inflated);
    EXPECT_EQ(b.pixels, argb);
    swfread::Tag cm = swfread::parse_tag(cases[1].code, cases[1].body, w);
    // The size byte in the body is 1 and stands for one entry less than the table holds, so it
    // reads back as 2.
    EXPECT_EQ(cm.bitmap()->color_table_size, 2);
}

TEST(SwfReadTags, JpegBitmaps) {
    // These are eight bytes, and the alpha offset written below must equal that size.
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0, 0, 0xFF, 0xD9};
    std::vector<std::string> w;
    swfread::Tag t = swfread::parse_tag(swfread::kDefineBitsJpeg2, cat({{4, 0}, jpeg}), w);
    ASSERT_NE(t.bitmap(), nullptr);
    EXPECT_EQ(t.bitmap()->id, 4);
    EXPECT_EQ(t.bitmap()->jpeg, jpeg);
    Bytes alpha = {255, 128};
    // The 32-bit value after the id counts the JPEG bytes that follow it, and the compressed alpha
    // starts right after them. With 8 the split falls exactly at the end of jpeg.
    swfread::Tag t3 = swfread::parse_tag(
        swfread::kDefineBitsJpeg3, cat({{5, 0}, Bits().u32(8).bytes(), jpeg, zlib(alpha)}), w);
    ASSERT_NE(t3.bitmap(), nullptr);
    EXPECT_EQ(t3.bitmap()->jpeg, jpeg);
    EXPECT_EQ(t3.bitmap()->alpha, alpha);
    EXPECT_TRUE(w.empty()) << first(w);
    // Only eight bytes follow the offset field, so 999 points past the end. The list was checked
    // to be empty just before, so the warning must come from this call.
    swfread::parse_tag(swfread::kDefineBitsJpeg3, cat({{5, 0}, Bits().u32(999).bytes(), jpeg}), w);
    EXPECT_TRUE(has_warning(w, "alpha data offset beyond the tag")) << first(w);
}

// PlaceObject3 with every field the writer uses.
Bytes place3_full() {
    Bits b;
    // 0x4E is 64 + 8 + 4 + 2: clip depth, colour transform, matrix and character are present. 0x07
    // adds filters, blend mode and the cache flag. Depth 2 and character 9 follow; the later
    // fields must keep to the order below.
    b.u8(0x4E).u8(0x07).u16(2).u16(9);
    // No scale and no rotation, then an 11-bit translation, wide enough for -300 with its sign.
    b.ub(1, 0).ub(1, 0).ub(5, 11).sb(11, 200).sb(11, -300).align(); // matrix
    // No add terms, only multipliers of nine signed bits, whose largest value is 255. The factors
    // are in 256ths, so the last one, 64, makes alpha 0.25.
    b.ub(1, 0).ub(1, 1).ub(4, 9).sb(9, 256 - 1).sb(9, 255).sb(9, 255).sb(9, 64).align();
    b.u16(5); // clip depth
    // One filter, with id 6, whose body is the 20 floats that follow.
    b.u8(1).u8(6);
    // Entries 0, 6 and 12 are 1 and entry 18 is 0.5; the others are -0.25 times their index, such
    // as -4.75 for entry 19. A value read from the wrong place therefore shows up.
    for (int i = 0; i < 20; ++i)
        b.f32(i == 18 ? 0.5f : (i % 6 == 0 ? 1.0f : -0.25f * i));
    // Blend mode, then the cache byte. The cache byte must stay last, because a test removes it
    // with pop_back.
    b.u8(11).u8(1);
    return b.bytes();
}

TEST(SwfReadTags, PlaceObject3Fields) {
    std::vector<std::string> w;
    swfread::Tag t = swfread::parse_tag(swfread::kPlaceObject3, place3_full(), w);
    ASSERT_NE(t.place(), nullptr);
    EXPECT_TRUE(w.empty()) << first(w);
    const swfread::Place &p = *t.place();
    EXPECT_EQ(p.version, 3);
    EXPECT_EQ(p.depth, 2);
    EXPECT_TRUE(p.has_character);
    EXPECT_EQ(p.character_id, 9);
    EXPECT_EQ(p.matrix.tx, 200);
    EXPECT_EQ(p.matrix.ty, -300);
    EXPECT_TRUE(p.has_cxform);
    EXPECT_DOUBLE_EQ(p.cxform.alpha_factor(), 0.25);
    EXPECT_TRUE(p.has_clip_depth);
    EXPECT_EQ(p.clip_depth, 5);
    EXPECT_FALSE(p.has_name);
    // Stops the test here if the list is empty, before filters[0] is read.
    ASSERT_EQ(p.filters.size(), 1u);
    EXPECT_EQ(p.filters[0].id, 6);
    EXPECT_FLOAT_EQ(p.filters[0].matrix[0], 1.0f);
    EXPECT_FLOAT_EQ(p.filters[0].matrix[1], -0.25f);
    EXPECT_FLOAT_EQ(p.filters[0].matrix[18], 0.5f);
    EXPECT_FLOAT_EQ(p.filters[0].matrix[19], -0.25f * 19);
    EXPECT_TRUE(p.has_blend_mode);
    EXPECT_EQ(p.blend_mode, 11);
    EXPECT_TRUE(p.has_cache_as_bitmap);
    // This tells that the byte itself was read, apart from the flag that announces it.
    EXPECT_TRUE(p.bitmap_cache_read);
    EXPECT_EQ(p.bitmap_cache, 1);

    // The cache byte missing, and other filters skipped by their sizes.
    Bytes no_cache = place3_full();
    // The flag still promises a cache byte, but the body now ends after the blend mode.
    no_cache.pop_back();
    swfread::parse_tag(swfread::kPlaceObject3, no_cache, w);
    EXPECT_TRUE(has_warning(w, "cache-as-bitmap flag without its byte")) << first(w);
    // Drops the warning just provoked, since the next parse must give none.
    w.clear();
    Bits blur_then_matrix;
    // Flags for a character and filters only, depth 1, character 3, then two filters. Filter 1 has
    // a body of nine bytes; skipping any other number would misread the id 6 after it and shift
    // the matrix.
    blur_then_matrix.u8(0x02).u8(0x01).u16(1).u16(3).u8(2).u8(1).raw(Bytes(9, 0)).u8(6);
    for (int i = 0; i < 20; ++i)
        blur_then_matrix.f32(float(i));
    swfread::Tag two = swfread::parse_tag(swfread::kPlaceObject3, blur_then_matrix.bytes(), w);
    EXPECT_TRUE(w.empty()) << first(w);
    ASSERT_EQ(two.place()->filters.size(), 2u);
    EXPECT_EQ(two.place()->filters[0].id, 1);
    // The last float is checked because it is right only if all the bytes before it were consumed
    // correctly.
    EXPECT_FLOAT_EQ(two.place()->filters[1].matrix[19], 19.0f);
}

TEST(SwfReadTags, PlaceObject2AndRemove) {
    Bits b;
    // 0x66 is 64 + 32 + 4 + 2: clip depth, name, matrix and character. The single zero byte is an
    // identity matrix: two absent parts and a zero translation width, 7 bits padded to 8.
    b.u8(0x66).u16(4).u16(12).u8(0).str("layer1").u16(4);
    std::vector<std::string> w;
    swfread::Tag t = swfread::parse_tag(swfread::kPlaceObject2, b.bytes(), w);
    ASSERT_NE(t.place(), nullptr);
    EXPECT_EQ(t.place()->name, "layer1");
    EXPECT_EQ(t.place()->character_id, 12);
    EXPECT_EQ(t.place()->clip_depth, 4);
    // A clip depth not above the item's own depth clips nothing.
    EXPECT_TRUE(has_warning(w, "clip depth 4 not above its depth 4")) << first(w);
    // The depth is stored low byte first, so 7, 1 reads as 0x107.
    swfread::Tag rm = swfread::parse_tag(swfread::kRemoveObject2, Bytes{7, 1}, w);
    ASSERT_NE(rm.remove(), nullptr);
    EXPECT_EQ(rm.remove()->depth, 0x107);
}

TEST(SwfReadTags, DoActionRecords) {
    // Push the double 1.5 (high word first), Pop, End.
    Bytes body = {0x96, 9, 0, 6, 0x00, 0x00, 0xF8, 0x3F, 0, 0, 0, 0, 0x17, 0x00};
    std::vector<std::string> w;
    swfread::Tag t = swfread::parse_tag(swfread::kDoAction, body, w);
    ASSERT_NE(t.action(), nullptr);
    EXPECT_TRUE(w.empty()) << first(w);
    EXPECT_EQ(t.action()->bytes, body);
    EXPECT_TRUE(t.action()->has_end);
    // Two, not three: the closing zero byte is reported through has_end and is not listed as an
    // action.
    ASSERT_EQ(t.action()->actions.size(), 2u);
    EXPECT_EQ(t.action()->actions[0].code, 0x96);
    EXPECT_EQ(t.action()->actions[0].data.size(), 9u);
    EXPECT_EQ(t.action()->actions[1].code, 0x17);
    // The record claims 20 bytes of data, but one is left.
    swfread::parse_tag(swfread::kDoAction, Bytes{0x96, 20, 0, 6}, w);
    EXPECT_TRUE(has_warning(w, "action 0x96 runs past the end")) << first(w);
}

// DefineFont2 with glyphs for 'A' and 'B' (one straight edge each) and a layout.
Bytes font2(std::uint8_t flags) {
    // One fill bit and no line bits, then a style change that moves to the origin and sets fill0
    // to 1. The edge is straight and vertical; its size field 8 means 10 bits, which just hold
    // -500. The 44 bits pad to 6 bytes.
    Bytes glyph = Bits()
                      .ub(4, 1)
                      .ub(4, 0)
                      .ub(1, 0)
                      .ub(5, 0x03)
                      .ub(5, 0)
                      .ub(1, 1)
                      .ub(1, 1)
                      .ub(1, 1)
                      .ub(4, 8)
                      .ub(1, 0)
                      .ub(1, 1)
                      .sb(10, -500)
                      .ub(1, 0)
                      .ub(5, 0)
                      .bytes();
    bool wide = flags & 0x08;
    // Offsets count from the start of the offset table, which has three entries: two glyphs and
    // the code table. The first glyph thus lies 12 or 6 bytes in.
    std::uint32_t table = wide ? 12 : 6;
    Bits b;
    b.u16(3).u8(flags).u8(1).u8(5).raw({'_', 's', 'a', 'n', 's'}).u16(2);
    auto off = [&](std::uint32_t v) { wide ? b.u32(v) : b.u16(static_cast<std::uint16_t>(v)); };
    off(table);
    off(table + glyph.size());
    // The code table follows both glyphs: with narrow offsets the three values are 6, 12 and 18.
    off(table + 2 * glyph.size());
    b.raw(glyph).raw(glyph).u16('A').u16('B');
    if (flags & 0x80) {
        // Ascent, descent and leading, then one advance for each glyph.
        b.u16(900).u16(200).u16(0).u16(600).u16(650);
        // The first glyph has an empty rectangle of zero-width fields, the second one of 11-bit
        // fields. Each is aligned by itself.
        b.ub(5, 0).align().ub(5, 11).sb(11, 0).sb(11, 600).sb(11, -500).sb(11, 0).align();
        // No kerning pairs.
        b.u16(0);
    }
    return b.bytes();
}

TEST(SwfReadTags, FontsAndTexts) {
    // Layout with narrow offsets, layout with wide offsets, and bold without a layout. All three
    // contain 0x04, as font2 needs.
    for (std::uint8_t flags : {std::uint8_t(0x84), std::uint8_t(0x8C), std::uint8_t(0x05)}) {
        std::vector<std::string> w;
        swfread::Tag t = swfread::parse_tag(swfread::kDefineFont2, font2(flags), w);
        ASSERT_NE(t.font(), nullptr);
        EXPECT_TRUE(w.empty()) << int(flags) << ": " << first(w);
        const swfread::Font &f = *t.font();
        EXPECT_EQ(f.id, 3);
        EXPECT_EQ(f.name, "_sans");
        EXPECT_EQ(f.bold, (flags & 1) != 0);
        EXPECT_EQ(f.wide_offsets, (flags & 8) != 0);
        ASSERT_EQ(f.glyphs.size(), 2u);
        // Takes the second glyph, which is found only if its offset was read with the right width.
        std::vector<swfread::Edge> e = swfread::outline(f.glyphs[1]);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].y1, -500);
        EXPECT_EQ(e[0].fill0, 1u);
        EXPECT_EQ(f.codes, (std::vector<std::uint16_t>{'A', 'B'}));
        if (flags & 0x80) {
            EXPECT_EQ(f.ascent, 900);
            EXPECT_EQ(f.descent, 200);
            EXPECT_EQ(f.advances, (std::vector<std::int16_t>{600, 650}));
            EXPECT_EQ(f.glyph_bounds[1], (swfread::Rect{0, 600, -500, 0, 11}));
        }
    }
    // A device font: no glyphs, code table offset 2.
    std::vector<std::string> w;
    // With no glyphs the offset table is just the code table's own offset, and 2 is the size of
    // that one 16-bit field.
    Bytes device =
        Bits().u16(1).u8(0x04).u8(1).u8(4).raw({'A', 'r', 'i', 'a'}).u16(0).u16(2).bytes();
    swfread::Tag d = swfread::parse_tag(swfread::kDefineFont2, device, w);
    EXPECT_TRUE(w.empty()) << first(w);
    EXPECT_EQ(d.font()->name, "Aria");
    EXPECT_EQ(d.font()->code_table_offset, 2u);

    // DefineText2: one record with font, colour, both offsets and two glyphs.
    Bits tb;
    // Id, bounds in 12-bit fields, and an identity matrix in one zero byte.
    tb.u16(4).ub(5, 12).sb(12, 0).sb(12, 1250).sb(12, -900).sb(12, 200).align().u8(0);
    // Glyph indexes take 1 bit and advances 11. 0x8F marks a record with font, colour and both
    // offsets; the x offset 0 comes before the y offset 900, then the height and the glyph count.
    tb.u8(1).u8(11).u8(0x8F).u16(3).raw({10, 20, 30, 128}).u16(0).u16(900).u16(400).u8(2);
    // Two entries of 1 + 11 bits fill exactly three bytes; the zero byte after them ends the
    // record list.
    tb.ub(1, 0).sb(11, 600).ub(1, 1).sb(11, 650).align().u8(0);
    swfread::Tag txt = swfread::parse_tag(swfread::kDefineText2, tb.bytes(), w);
    ASSERT_NE(txt.text(), nullptr);
    EXPECT_TRUE(w.empty()) << first(w);
    const swfread::Text &x = *txt.text();
    EXPECT_EQ(x.bounds, (swfread::Rect{0, 1250, -900, 200, 12}));
    ASSERT_EQ(x.records.size(), 1u);
    EXPECT_EQ(x.records[0].font_id, 3);
    EXPECT_EQ(x.records[0].color, (swfread::Rgba{10, 20, 30, 128}));
    EXPECT_EQ(x.records[0].y_offset, 900);
    EXPECT_EQ(x.records[0].height, 400);
    ASSERT_EQ(x.records[0].glyphs.size(), 2u);
    EXPECT_EQ(x.records[0].glyphs[1].index, 1u);
    EXPECT_EQ(x.records[0].glyphs[1].advance, 650);

    // DefineEditText: text, read-only, colour, font; layout; the two flag bytes.
    Bits eb;
    // The empty bounds still take one byte. 0x8D is 128 + 8 + 4 + 1, for text, read-only, colour
    // and font, and 0x20 is the layout.
    eb.u16(6).ub(5, 0).align().u8(0x8D).u8(0x20).u16(1).u16(240).raw({1, 2, 3, 255});
    // Alignment 2, four zero 16-bit layout values, an empty variable name and then the text, whose
    // last letter is two bytes in UTF-8.
    eb.u8(2).u16(0).u16(0).u16(0).u16(0).str("").str("caf\xC3\xA9");
    swfread::Tag et = swfread::parse_tag(swfread::kDefineEditText, eb.bytes(), w);
    ASSERT_NE(et.edit_text(), nullptr);
    EXPECT_TRUE(w.empty()) << first(w);
    const swfread::EditText &e = *et.edit_text();
    // The first flag byte forms the high half, unlike the document's 16-bit numbers, which are
    // stored low byte first.
    EXPECT_EQ(e.flags, 0x8D20);
    EXPECT_TRUE(e.read_only);
    EXPECT_TRUE(e.has_layout);
    EXPECT_FALSE(e.multiline);
    EXPECT_FALSE(e.use_outlines);
    EXPECT_EQ(e.font_height, 240);
    EXPECT_EQ(e.align, 2);
    EXPECT_EQ(e.initial_text, "caf\xC3\xA9");
}

// A small but complete movie: a shape, a sprite placing it, placements.
Bytes sample_movie() {
    Bits shape;
    shape.u16(1).ub(5, 11).sb(11, 0).sb(11, 1000).sb(11, 0).sb(11, 800).align();
    // One solid fill, opaque red, and no line styles; then one fill bit and no line bits.
    shape.u8(1).raw({0x00, 255, 0, 0, 255}).u8(0).ub(4, 1).ub(4, 0);
    // Moves to the origin, selects fill 1 and draws one diagonal line. Its size field 10 means 12
    // bits for each delta, and the line spans the declared bounds of 1000 by 800.
    shape.ub(1, 0)
        .ub(5, 0x03)
        .ub(5, 0)
        .ub(1, 1)
        .ub(1, 1)
        .ub(1, 1)
        .ub(4, 10)
        .ub(1, 1)
        .sb(12, 1000)
        .sb(12, 800)
        .ub(1, 0)
        .ub(5, 0);
    // The sprite body is its id, its frame count and a tag list with an end tag of its own. It
    // places character 1 at depth 1.
    Bytes sprite =
        cat({Bits().u16(2).u16(1).bytes(), tag(26, {0x06, 1, 0, 1, 0, 0}), show_frame(), end()});
    return movie(cat({file_attributes(), tag(9, {255, 255, 255}), tag(32, shape.bytes()),
                      tag(39, sprite), tag(26, {0x06, 1, 0, 2, 0, 0}),
                      tag(26, {0x26, 2, 0, 2, 0, 0, 'm', 0}), show_frame(), end()}));
}

TEST(SwfReadTags, MovieWithSprite) {
    Bytes bytes = sample_movie();
    swfread::Movie m = swfread::parse(bytes);
    ASSERT_TRUE(m.ok) << m.error;
    EXPECT_TRUE(m.warnings.empty()) << first(m.warnings);
    EXPECT_TRUE(swfread::check_movie(m).empty()) << first(swfread::check_movie(m));
    EXPECT_EQ(m.header.signature, "FWS");
    EXPECT_EQ(m.header.file_length, bytes.size());
    EXPECT_EQ(m.header.frame, (swfread::Rect{0, 2000, 0, 1600, 13}));
    EXPECT_EQ(m.header.frame_count, 1);
    EXPECT_EQ(m.frames, 1u);
    ASSERT_EQ(m.tags.size(), 8u);
    EXPECT_EQ(m.tags[0].offset, m.header.header_size);
    // The first tag is a 2-byte header and a 4-byte body.
    EXPECT_EQ(m.tags[1].offset, m.header.header_size + 6);
    EXPECT_EQ(m.tags[1].name, "SetBackgroundColor");
    EXPECT_EQ(m.tags[1].background()->color, (swfread::Rgba{255, 255, 255, 255}));
    const swfread::Sprite *sp = m.tags[3].sprite();
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->frame_count, 1);
    ASSERT_EQ(sp->tags.size(), 3u);
    // Offsets of nested tags count from the start of the movie, not of the sprite; the 4 bytes
    // skipped are the sprite's id and frame count.
    EXPECT_EQ(sp->tags[0].offset, m.tags[3].body_offset + 4);
    EXPECT_EQ(swfread::placements(sp->tags)[0]->character_id, 1);
    EXPECT_EQ(swfread::find_tags(m.tags, swfread::kPlaceObject2).size(), 2u);
    // The deep search adds the placement inside the sprite to the two at the top level.
    EXPECT_EQ(swfread::find_tags_deep(m, swfread::kPlaceObject2).size(), 3u);
    std::vector<int> levels;
    swfread::walk(m.tags, [&](const swfread::Tag &t, int level) {
        if (t.code == swfread::kShowFrame) levels.push_back(level);
    });
    // The walk enters a sprite where it stands in the list, so its frame at level 1 comes before
    // the movie's own at level 0.
    EXPECT_EQ(levels, (std::vector<int>{1, 0}));
    auto chars = swfread::characters(m);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars.at(1)->code, swfread::kDefineShape3);
    // The result points into the movie's own tag list, hence the comparison of addresses.
    EXPECT_EQ(swfread::find_character(m, 2), &m.tags[3]);
    EXPECT_EQ(swfread::find_character(m, 3), nullptr);
    EXPECT_EQ(swfread::placements(m.tags)[1]->name, "m");
    // The last member of a Rect holds the field width as read from the file, such as 13 for the
    // frame; it is 0 for this extent, which is computed from edges.
    EXPECT_EQ(*swfread::edge_extent(*m.tags[2].shape()), (swfread::Rect{0, 1000, 0, 800, 0}));

    // The same movie compressed reads the same.
    Bytes cws(bytes.begin(), bytes.begin() + 8);
    // The first eight bytes stay uncompressed, and their length field still gives the uncompressed
    // size. Only the signature changes, and the rest goes through zlib.
    cws[0] = 'C';
    Bytes z = zlib(Bytes(bytes.begin() + 8, bytes.end()));
    cws.insert(cws.end(), z.begin(), z.end());
    swfread::Movie c = swfread::parse(cws);
    ASSERT_TRUE(c.ok) << c.error;
    EXPECT_TRUE(c.header.compressed);
    EXPECT_EQ(c.header.actual_length, bytes.size());
    EXPECT_TRUE(c.warnings.empty()) << first(c.warnings);
    ASSERT_EQ(c.tags.size(), m.tags.size());
    for (std::size_t i = 0; i < m.tags.size(); ++i) {
        EXPECT_EQ(c.tags[i].body, m.tags[i].body);
        // Offsets refer to the inflated movie, so they agree although the compressed bytes lie
        // elsewhere.
        EXPECT_EQ(c.tags[i].offset, m.tags[i].offset);
    }
}

TEST(SwfReadTags, ParseFromAStream) {
    Bytes bytes = sample_movie();
    std::FILE *f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // Leaves the position at the end of the file, so a reader that started from the current
    // position would find nothing.
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    swfread::Movie m = swfread::parse_stream(f); // reads from the start, wherever the position is
    // The stream remains the caller's to close. Closing comes before the assertions, since a
    // failed ASSERT returns at once; it also deletes the temporary file.
    std::fclose(f);
    ASSERT_TRUE(m.ok) << m.error;
    EXPECT_EQ(m.header.actual_length, bytes.size());
    EXPECT_EQ(m.tags.size(), 8u);
    EXPECT_FALSE(swfread::parse_stream(nullptr).ok);
}

TEST(SwfReadTags, TagHeaderForms) {
    // The long form for a short body, as bitmap tags use it.
    Bytes bytes = movie(cat({file_attributes(), tag(12, {0}, true), show_frame(), end()}));
    swfread::Movie m = swfread::parse(bytes);
    ASSERT_TRUE(m.ok);
    EXPECT_TRUE(m.warnings.empty()) << first(m.warnings);
    EXPECT_TRUE(m.tags[1].long_form);
    EXPECT_EQ(m.tags[1].length, 1u);
    // The long header is 2 + 4 bytes, and with the one-byte body the next tag starts 7 bytes on.
    EXPECT_EQ(m.tags[2].offset, m.tags[1].offset + 7);
    EXPECT_FALSE(m.tags[0].long_form);
    // An undecoded tag keeps its raw body.
    swfread::Movie u = swfread::parse(
        movie(cat({file_attributes(), tag(777 & 0x3FF, {1, 2, 3}), show_frame(), end()})));
    // 777 fits into the ten bits of a tag code, so the mask above leaves it unchanged.
    EXPECT_EQ(u.tags[1].name, "Unknown(777)");
    EXPECT_EQ(u.tags[1].body, (Bytes{1, 2, 3}));
    EXPECT_TRUE(u.warnings.empty()) << first(u.warnings);
}

} // namespace
