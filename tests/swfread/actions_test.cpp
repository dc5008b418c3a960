// The action listing: every payload form, and bad payloads marked, not trusted.
#include "swf_bytes.h"
#include "swfread.h"

#include <gtest/gtest.h>

using namespace swfbytes;

namespace {

// Action bytes put together by hand go through swfread, and the text it prints is compared in
// full. This helper wraps a body in a DoAction tag and drops the parser's warnings, so bad
// payloads are judged by the marks in the listing itself. The last test instead builds a whole
// movie, because turning glyph indices into text needs the font tag as well as the text tag.
std::string listing(const Bytes &body) {
    std::vector<std::string> w;
    swfread::Tag t = swfread::parse_tag(swfread::kDoAction, body, w);
    return t.action() ? swfread::disassemble(*t.action()) : "no action";
}

TEST(SwfReadActions, Listing) {
    // Codes below 0x80 are a single byte; from 0x80 on, a 16-bit length and that many bytes
    // follow. The lengths are written by hand and must match unless the case is about a wrong one:
    // for the constant pool, 2 for the count, 2 for "x" and 3 for "yz", each with its zero byte,
    // make 7.
    struct Case {
        const char *what;
        Bytes body;
        // One line per action, without a line for the closing 0 code. Branch offsets are signed,
        // so 0xFFFB prints as -5. A payload that ends early is marked as malformed after what
        // could be read, and unread bytes are counted: three bytes for a one-byte register leave
        // 2.
        const char *want;
    } cases[] = {
        {"plain codes", {0x06, 0x07, 0x47, 0x4E, 0x00}, "Play\nStop\nAdd2\nGetMember\n"},
        // 1.5 is 0x3FF8000000000000: high word 3FF80000 first, each little-endian.
        {"push of every kind",
         Bits()
             .u8(0x96)
             .u16(35)
             .u8(0)
             .str("a\"b")
             .u8(7)
             .u32(0xFFFFFFFE)
             .u8(6)
             .u32(0x3FF80000)
             .u32(0)
             .u8(5)
             .u8(1)
             .u8(2)
             .u8(3)
             .u8(4)
             .u8(2)
             .u8(8)
             .u8(3)
             .u8(9)
             .u16(300)
             .u8(1)
             .u32(0x3FC00000)
             .u8(0)
             .bytes(),
         "Push string \"a\\\"b\", int -2, double 1.5, bool true, null, undefined, register r2, "
         "constant c3, constant c300, float 1.5\n"},
        {"branches", Bits().u8(0x99).u16(2).u16(12).u8(0x9D).u16(2).u16(0xFFFB).u8(0).bytes(),
         "Jump +12\nIf -5\n"},
        {"constant pool", Bits().u8(0x88).u16(7).u16(2).str("x").str("yz").u8(0).bytes(),
         "ConstantPool \"x\", \"yz\"\n"},
        {"define function",
         Bits().u8(0x9B).u16(10).str("f").u16(2).str("a").str("b").u16(4).u8(0).bytes(),
         "DefineFunction \"f\" (a, b) size 4\n"},
        {"define function 2",
         Bits()
             .u8(0x8E)
             .u16(12)
             .str("g")
             .u16(1)
             .u8(3)
             .u16(0x002A)
             .u8(1)
             .str("p")
             .u16(9)
             .u8(0)
             .bytes(),
         "DefineFunction2 \"g\" (r1:p) registers 3 flags 0x002a size 9\n"},
        {"frame and url actions",
         Bits()
             .u8(0x81)
             .u16(2)
             .u16(4)
             .u8(0x83)
             .u16(4)
             .str("u")
             .str("t")
             .u8(0x87)
             .u16(1)
             .u8(2)
             .u8(0x9F)
             .u16(3)
             .u8(3)
             .u16(7)
             .u8(0x9A)
             .u16(1)
             .u8(0x40)
             .u8(0)
             .bytes(),
         "GotoFrame 4\nGetURL \"u\" \"t\"\nStoreRegister r2\nGotoFrame2 play bias 7\nGetURL2 "
         "0x40\n"},
        {"unknown codes", Bits().u8(0x70).u8(0xC0).u16(2).u16(0).u8(0).bytes(),
         "Action0x70\nAction0xc0 (2 bytes)\n"},
        {"payload too short", Bits().u8(0x99).u16(1).u8(5).u8(0).bytes(), "Jump +5 <malformed>\n"},
        {"payload too long", Bits().u8(0x87).u16(3).u8(1).u8(2).u8(3).u8(0).bytes(),
         "StoreRegister r1 <2 bytes left>\n"},
        {"unknown push type", Bits().u8(0x96).u16(2).u8(42).u8(0).u8(0).bytes(),
         "Push type42? <malformed>\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(listing(c.body), c.want) << c.what;
}

TEST(SwfReadActions, StaticTextThroughTheFontCodeTable) {
    // A font with three glyphs and 16-bit codes. Offsets count from the start of the offset table,
    // which is four entries or 8 bytes long, so the two-byte shapes lie at 8, 10 and 12 and the
    // code table at 14.
    Bytes font = Bits()
                     .u16(1)
                     .u8(0x04)
                     .u8(1)
                     .u8(1)
                     .u8('f')
                     .u16(3)
                     .u16(8)
                     .u16(10)
                     .u16(12)
                     .u16(14)
                     .raw({0x10, 0x00, 0x10, 0x00, 0x10, 0x00})
                     .u16('h')
                     .u16(0xE9)
                     .u16(0x263A)
                     .bytes();
    Bits text;
    // Empty bounds and an identity matrix, then 2 bits for a glyph index and 1 bit for an advance.
    text.u16(2).ub(5, 0).align().u8(0).u8(2).u8(1);
    // The first record names font 1 at 240 twips and uses glyphs 0, 1 and 2, all with advance 0.
    text.u8(0x88).u16(1).u16(240).u8(3).ub(2, 0).sb(1, 0).ub(2, 1).sb(1, 0).ub(2, 2).sb(1, 0);
    // Records start on a byte boundary, hence the align. The second one names no font, so the
    // reader must carry font 1 over. Its index 3 is the largest that 2 bits hold and one past the
    // last glyph.
    text.align().u8(0x80).u8(1).ub(2, 3).sb(1, 0).align().u8(0);
    // The font stands before the text that uses it, and the text is the third tag, which is why it
    // is fetched as tags[2] below.
    Bytes m =
        movie(cat({file_attributes(), tag(48, font), tag(33, text.bytes()), show_frame(), end()}));
    swfread::Movie mv = swfread::parse(m);
    ASSERT_TRUE(mv.ok);
    // The index past the font is no parse warning; it shows up only when the text is decoded. The
    // message is built only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(mv.warnings.empty()) << mv.warnings.front();
    const swfread::Text *t = mv.tags[2].text();
    ASSERT_NE(t, nullptr);
    // h, e acute, a smiley, then an index beyond the font: a replacement.
    EXPECT_EQ(swfread::text_utf8(mv, *t), "h\xC3\xA9\xE2\x98\xBA\xEF\xBF\xBD");
}

} // namespace
